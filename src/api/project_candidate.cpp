#include "api/project_candidate.h"

#include <cstdint>
#include <cstring>

namespace velto {

namespace {

// Each entry: the rules byte, the index, then for each of id, slug and name
// a presence byte and, when present, its length and bytes.
template <class T>
void put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
T take(const char*& p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  p += sizeof value;
  return value;
}

void put_text(std::string& out, std::optional<std::string_view> text) {
  out += text ? '\1' : '\0';
  if (!text) return;
  put(out, static_cast<std::uint64_t>(text->size()));
  out += *text;
}

std::optional<std::string_view> take_text(const char*& p) {
  if (*p++ == '\0') return std::nullopt;
  auto size = static_cast<std::size_t>(take<std::uint64_t>(p));
  std::string_view text(p, size);
  p += size;
  return text;
}

std::optional<std::string> owned(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return std::string(*text);
}

}  // namespace

ProjectCandidate ProjectCandidateView::copy() const { return {index, owned(id), owned(slug), owned(name)}; }

void WaitingCandidates::add(const ProjectCandidateView& candidate, unsigned rules) {
  packed_ += static_cast<char>(rules);
  put(packed_, static_cast<std::uint64_t>(candidate.index));
  put_text(packed_, candidate.id);
  put_text(packed_, candidate.slug);
  put_text(packed_, candidate.name);
}

void WaitingCandidates::for_each(
    const std::function<bool(const ProjectCandidateView&, unsigned)>& visit) const {
  const char* p = packed_.data();
  const char* end = p + packed_.size();
  while (p < end) {
    auto rules = static_cast<unsigned char>(*p++);
    ProjectCandidateView candidate;
    candidate.index = static_cast<std::size_t>(take<std::uint64_t>(p));
    candidate.id = take_text(p);
    candidate.slug = take_text(p);
    candidate.name = take_text(p);
    if (!visit(candidate, rules)) return;
  }
}

std::optional<ProjectCandidate> WaitingCandidates::first(
    Rule rule, const std::function<bool(std::string_view)>& matches) const {
  std::optional<ProjectCandidate> found;
  for_each([&](const ProjectCandidateView& candidate, unsigned rules) {
    std::optional<std::string_view> text = rule == Rule::slug ? candidate.slug : candidate.name;
    if ((rules & static_cast<unsigned>(rule)) == 0 || !matches(*text)) return true;
    found = candidate.copy();
    return false;
  });
  return found;
}

}  // namespace velto
