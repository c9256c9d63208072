#pragma once

#include <cstdlib>
#include <list>
#include <map>
#include <optional>
#include <string>

namespace velto::test {

// Sets (or, with nullopt, removes) one variable of this process for the
// lifetime of the object, then puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    assign(value);
  }
  ~ScopedVariable() { assign(old_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void assign(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

  std::string name_;
  std::optional<std::string> old_;
};

// Sets several variables of this process the same way.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::map<std::string, std::string>& values) {
    for (const auto& [name, value] : values) variables_.emplace_back(name, value);
  }

 private:
  std::list<ScopedVariable> variables_;  // a list: a variable is never moved
};

}  // namespace velto::test
