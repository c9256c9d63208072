#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velto::sim {

inline constexpr const char* demo_token = "vlt_demo_0123456789abcdef";
inline constexpr const char* token_prefix = "vlt_";

struct Account {
  std::string id;
  std::string name;
  std::string email;
};

// Every accepted token signs in as the one demo account: the simulator keeps a
// single set of projects.
struct Accounts {
  std::map<std::string, Account> by_token;
};

Account demo_account();

Accounts make_accounts(const std::vector<std::string>& tokens);

// The account of an "Authorization" header value, if it carries a known
// bearer token.
std::optional<Account> account_for_header(const Accounts& accounts, const std::string& header);

// One token per line; blank lines and lines starting with '#' are skipped and
// white space around a token is dropped. Returns nothing if the file cannot
// be read.
std::optional<std::vector<std::string>> read_tokens_file(const std::string& path);

}  // namespace velto::sim
