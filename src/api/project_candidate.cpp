/*
 * Copies a candidate's borrowed texts into owned strings; an absent text stays absent rather than
 * becoming empty.
 */
#include "api/project_candidate.h"

namespace velto::api {

namespace {

std::optional<std::string> owned(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return std::string(*text);
}

}  // namespace

ProjectCandidate ProjectCandidateView::copy() const { return {index, owned(id), owned(slug), owned(name)}; }

}  // namespace velto::api
