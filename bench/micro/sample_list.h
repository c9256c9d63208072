#pragma once

#include <cstddef>
#include <string>

namespace velto::bench {

// The project list body of a large account for `count` projects, shaped
// like a real one's: the list bench/run serves, as bench/account_list.py
// writes it (run here once per count).
std::string project_list_body(std::size_t count);

// The name of the last project in `body` whose name has a letter from
// `first` to `last` (code points) and none from `unless_first` to
// `unless_last`; throws when there is none.
std::string last_name_with(const std::string& body, char32_t first, char32_t last, char32_t unless_first = 0,
                           char32_t unless_last = 0);

// `name` with its Greek small letters in capitals, the accented ones too.
std::string greek_in_capitals(const std::string& name);

}  // namespace velto::bench
