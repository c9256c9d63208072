#pragma once

#include <string>

#include "text/json_members.h"

namespace velto::commands {

// What the account answer is read for.
struct Account {
  text::JsonField name, email;
};

inline constexpr text::JsonMembers<Account, 2> account_members = {{
    {"name", &Account::name},
    {"email", &Account::email},
}};

// "{name} <{email}>" and a line break, as standard output shows them; login
// prints it too.
std::string account_line(const Account& account);

}  // namespace velto::commands
