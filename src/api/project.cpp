#include "api/project.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "api/api_request.h"
#include "text/json_push_parser.h"
#include "api/project_choice.h"
#include "api/percent_encoding.h"
#include "platform/failure.h"
#include "platform/http.h"
#include "platform/text_form.h"

namespace velto::api {

namespace {

Json project_record(const ProjectCandidate& candidate) {
  Json record = Json::object();
  if (candidate.id) record["id"] = *candidate.id;
  if (candidate.slug) record["slug"] = *candidate.slug;
  if (candidate.name) record["name"] = *candidate.name;
  return record;
}

bool is_label_byte(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
         byte == '-';
}

constexpr std::uint64_t each_byte = 0x0101010101010101u, high_bits = 0x8080808080808080u;

// The top bit of each byte of `bytes` (each below 0x80) that is at least `low`.
constexpr std::uint64_t at_least(std::uint64_t bytes, unsigned char low) {
  return (bytes + (0x80 - low) * each_byte) & high_bits;
}

// is_label_byte for eight bytes at once: the table of a long list asks it of
// every slug.
constexpr bool all_label_bytes(std::uint64_t bytes) {
  const std::uint64_t ascii = bytes & ~high_bits, lower = ascii | 0x20 * each_byte;
  const std::uint64_t letters = at_least(lower, 'a') & ~at_least(lower, 'z' + 1);
  const std::uint64_t digits = at_least(ascii, '0') & ~at_least(ascii, '9' + 1);
  const std::uint64_t hyphens = ~at_least(ascii ^ ('-' * each_byte), 1) & high_bits;
  return ((letters | digits | hyphens) & ~bytes) == high_bits;
}

std::uint64_t word_at(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

bool is_plain_label(std::string_view slug) {
  const std::size_t size = slug.size();
  if (size < 8) {
    for (char c : slug) {
      if (!is_label_byte(static_cast<unsigned char>(c))) return false;
    }
    return true;
  }
  // Whole words, then the last eight bytes, which may overlap the words before.
  bool plain = all_label_bytes(word_at(slug.data() + size - 8));
  for (std::size_t at = 0; size - at > 8; at += 8) plain &= all_label_bytes(word_at(slug.data() + at));
  return plain;
}

// Kept apart from the plain case, which a long list's table meets for
// every slug and which then needs none of this function's set-up.
[[gnu::noinline]] std::string_view encoded_label(std::string_view slug, std::string& buffer) {
  std::string_view::size_type first = 0;
  while (is_label_byte(static_cast<unsigned char>(slug[first]))) ++first;
  buffer.assign(slug.substr(0, first));
  append_percent_encoded(buffer, slug.substr(first), is_label_byte);
  return buffer;
}

}  // namespace

Json resolve_project(const config::ConnectionSettings& settings, const std::string& project) {
  // The list can hold 100,000 projects: it is read as it arrives and only
  // the candidates are kept, never a tree of it.
  ProjectChoice choice(project);
  std::optional<ProjectCandidate> found;
  if (api_request_read(settings, "GET", "/projects", choice, platform::BodyLimit::none)) found = choice.take();
  if (!found) {
    platform::fail("no project called '" + platform::shown(project, platform::Stream::standard_error) +
                 "'. Run: velto projects");
  }
  return project_record(*found);
}

std::string_view address_label(std::string_view slug, std::string& buffer) {
  if (is_plain_label(slug)) [[likely]] return slug;
  return encoded_label(slug, buffer);
}

std::string project_address(const Json& record) {
  std::string buffer;
  const std::string slug = text_or_dash(record, "slug");
  std::string address(address_before_slug);
  address += address_label(slug, buffer);
  address += address_after_slug;
  return address;
}

}  // namespace velto::api
