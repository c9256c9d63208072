#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velto {

// What the commands read of one element of the project list: its position
// and the texts of "id", "slug" and "name", each absent when the member is
// missing or no JSON string.
struct ProjectCandidate {
  std::size_t index = 0;
  std::optional<std::string> id, slug, name;
};

// The same, its texts borrowed from whoever holds them.
struct ProjectCandidateView {
  std::size_t index = 0;
  std::optional<std::string_view> id, slug, name;

  ProjectCandidate copy() const;
};

enum class Rule : unsigned char { slug = 1, name = 2 };

// Candidates whose slug or name waits to be compared until the Unicode
// library is worth loading, in list order. A long list can leave thousands
// waiting, so they are packed into one buffer rather than held as records.
class WaitingCandidates {
 public:
  // `rules` says which of the candidate's texts wait: Rule bits or-ed.
  void add(const ProjectCandidateView& candidate, unsigned rules);
  bool empty() const { return packed_.empty(); }
  std::size_t bytes() const { return packed_.size(); }
  void clear() { packed_.clear(); }

  // The first candidate whose text waits under `rule` and `matches`.
  std::optional<ProjectCandidate> first(Rule rule,
                                        const std::function<bool(std::string_view)>& matches) const;

 private:
  // Calls `visit` with each candidate and its waiting rules, in order,
  // until it returns false.
  void for_each(const std::function<bool(const ProjectCandidateView&, unsigned)>& visit) const;

  std::string packed_;
};

}  // namespace velto
