#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velto::api {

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

}  // namespace velto::api
