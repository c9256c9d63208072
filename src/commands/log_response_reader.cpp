/*
 * Collects a log response as the parser delivers it, holding no more than `window_` lines. The
 * vector grows until it is full; from then on next_line() hands out the oldest slot to be
 * overwritten, and take() puts the ring back in order.
 */
#include "commands/log_response_reader.h"

#include <algorithm>
#include <utility>

namespace velto::commands {

namespace {

constexpr std::string_view dash = "-";

}  // namespace

LogResponseReader::LogResponseReader(std::size_t window)
    : JsonListReader(*this), window_(std::max<std::size_t>(window, 1)) {}

LogResponse LogResponseReader::take() {
  LogResponse response;
  response.unavailable = root().available.is(text::JsonLiteral::false_value);
  if (root().message.is_text()) response.message = std::string(root().message.text());
  std::rotate(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(next_), lines_.end());
  response.lines = std::move(lines_);
  lines_.clear();
  next_ = 0;
  return response;
}

void LogResponseReader::list_begins() {
  // A later "lines" replaces an earlier one, whatever it holds.
  lines_.clear();
  next_ = 0;
}

LogLine& LogResponseReader::next_line() {
  if (lines_.size() < window_) return lines_.emplace_back();
  LogLine& oldest = lines_[next_];
  next_ = (next_ + 1) % window_;
  return oldest;
}

void LogResponseReader::element(const LogLineFields& line) {
  LogLine& kept = next_line();
  // A reused slot still holds an old line, so all three members must be assigned.
  kept.ts.assign(line.ts.text_or(dash));
  kept.local.assign(line.local.text_or(dash));
  kept.text.assign(line.text.text_or(dash));
}

// A line that is no object reads as one without members: "-" each.
void LogResponseReader::other_element() {
  static const LogLineFields no_members;
  element(no_members);
}

}  // namespace velto::commands
