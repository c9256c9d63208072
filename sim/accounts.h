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
  std::size_t projects = 0;  // which set of projects it owns; 0 is the demo account's
};

// Every token of --token and --tokens-file signs in as the demo account;
// each --account has a token and a set of projects of its own.
struct Accounts {
  std::map<std::string, Account> by_token;
};

Account demo_account();

Accounts make_accounts(const std::vector<std::string>& tokens);

// Adds an account of its own, with the next set of projects; false when the
// token already signs in to an account.
bool add_account(Accounts& accounts, const std::string& token, const std::string& name);

// How many sets of projects the accounts own.
std::size_t project_sets(const Accounts& accounts);

// The account of an "Authorization" header value, if it carries a known
// bearer token.
std::optional<Account> account_for_header(const Accounts& accounts, const std::string& header);

// One token per line; blank lines and lines starting with '#' are skipped and
// white space around a token is dropped. Returns nothing if the file cannot
// be read.
std::optional<std::vector<std::string>> read_tokens_file(const std::string& path);

}  // namespace velto::sim
