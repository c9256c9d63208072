/*
 * Finds the known names close enough to a mistyped one to suggest. similar_names drops candidates
 * of very different length, scores the others with jaro_similarity and sorts them in ascending
 * order, so the best suggestion is at the back.
 */
#include "cli/similarity.h"

#include <algorithm>

#include "text/utf8.h"

namespace velto::cli {

double jaro_similarity(std::string_view a_text, std::string_view b_text) {
  const std::u32string a = text::code_points(a_text);
  const std::u32string b = text::code_points(b_text);
  if (a.empty() && b.empty()) return 1.0;
  if (a.empty() || b.empty()) return 0.0;

  std::size_t window = std::max(a.size(), b.size()) / 2;
  // Matching characters may lie at most this far apart. Lengths up to 6 give 6 / 2 - 1 = 2; the
  // test for zero keeps the unsigned value from wrapping when both texts have one character.
  window = window == 0 ? 0 : window - 1;

  std::vector<bool> a_matched(a.size(), false);
  std::vector<bool> b_matched(b.size(), false);
  std::size_t matches = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::size_t low = i > window ? i - window : 0;
    std::size_t high = std::min(b.size(), i + window + 1);
    for (std::size_t j = low; j < high; ++j) {
      // Each character of b can be matched once, so a repeated letter in a does not count the same
      // partner twice.
      if (!b_matched[j] && a[i] == b[j]) {
        a_matched[i] = b_matched[j] = true;
        ++matches;
        break;
      }
    }
  }
  if (matches == 0) return 0.0;

  // Walks the matched characters of both texts in order and counts the places where they differ.
  // Both sides have equally many matches, so j finds a partner for each i and stays in range.
  std::size_t half_transpositions = 0;
  std::size_t j = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!a_matched[i]) continue;
    while (!b_matched[j]) ++j;
    if (a[i] != b[j]) ++half_transpositions;
    ++j;
  }
  const std::size_t transpositions = half_transpositions / 2;

  // For "prot" and "port" all 4 characters match and two places differ, which makes one
  // transposition: (4/4 + 4/4 + 3/4) / 3 is about 0.92.
  const double m = static_cast<double>(matches);
  return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) +
          static_cast<double>(matches - transpositions) / m) /
         3.0;
}

std::vector<std::string> similar_names(std::string_view typed,
                                       const std::vector<std::string_view>& candidates) {
  std::vector<std::pair<double, std::string_view>> scored;
  const std::size_t typed_length = text::character_count(typed);
  for (std::string_view candidate : candidates) {
    // With one text more than ten times the other, the similarity is below
    // (0.1 + 1 + 1) / 3 = 0.7; this spares comparing very long words in full.
    const std::size_t candidate_length = text::character_count(candidate);
    if (typed_length > 10 * candidate_length || candidate_length > 10 * typed_length) continue;
    double score = jaro_similarity(typed, candidate);
    if (score > 0.7) scored.emplace_back(score, candidate);
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> names;
  for (const auto& [score, name] : scored) names.emplace_back(name);
  return names;
}

}  // namespace velto::cli
