/*
 * Keeps the map from access token to account and finds a request's account in it. make_accounts
 * fills the map with copies of the demo account, all on project set 0; add_account then gives a
 * further token the next unused set. That number is worked out from the map by project_sets, so no
 * counter has to be kept in step.
 */
#include "accounts.h"

#include <algorithm>
#include <fstream>
#include <strings.h>

namespace velto::sim {

namespace {

std::string trimmed(const std::string& s) {
  const char* space = " \t\r\n\v\f";
  auto first = s.find_first_not_of(space);
  if (first == std::string::npos) return {};
  auto last = s.find_last_not_of(space);
  return s.substr(first, last - first + 1);
}

}  // namespace

Account demo_account() { return {"acc_demo", "Demo User", "demo@example.com"}; }

Accounts make_accounts(const std::vector<std::string>& tokens) {
  Accounts accounts;
  for (const auto& token : tokens) accounts.by_token[token] = demo_account();
  return accounts;
}

bool add_account(Accounts& accounts, const std::string& token, const std::string& name) {
  const std::size_t set = project_sets(accounts);
  const std::string number = std::to_string(set + 1);
  return accounts.by_token.emplace(token, Account{"acc_" + number, name, "user" + number + "@example.com", set})
      .second;
}

std::size_t project_sets(const Accounts& accounts) {
  std::size_t sets = 1;
  for (const auto& [token, account] : accounts.by_token) sets = std::max(sets, account.projects + 1);
  return sets;
}

std::optional<Account> account_for_header(const Accounts& accounts, const std::string& header) {
  constexpr std::string_view scheme = "Bearer ";
  // The scheme name is case-insensitive in HTTP; the token is not.
  if (header.size() < scheme.size() ||
      strncasecmp(header.c_str(), scheme.data(), scheme.size()) != 0) {
    return std::nullopt;
  }
  auto it = accounts.by_token.find(header.substr(scheme.size()));
  if (it == accounts.by_token.end()) return std::nullopt;
  return it->second;
}

std::optional<std::vector<std::string>> read_tokens_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::vector<std::string> tokens;
  std::string line;
  while (std::getline(in, line)) {
    auto token = trimmed(line);
    if (token.empty() || token.front() == '#') continue;
    tokens.push_back(token);
  }
  // getline stops at the end of the file and on a read error alike; bad() tells them apart.
  if (in.bad()) return std::nullopt;
  return tokens;
}

}  // namespace velto::sim
