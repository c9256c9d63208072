/*
 * Reads the system clock and turns epoch milliseconds into text, in UTC for the ISO forms and in
 * local time for local_hms. The two UTC forms share utc_parts and format_date_time. Since
 * utc_parts drops the milliseconds, iso_utc_millis takes them from the original value.
 */
#include "clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace velto::sim {

namespace {

std::tm utc_parts(Millis ms) {
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm parts{};
  gmtime_r(&secs, &parts);
  return parts;
}

std::string format_date_time(const std::tm& t) {
  char buf[64];
  // tm counts years from 1900 and months from 0.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

}  // namespace

Millis now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string iso_utc_millis(Millis ms) {
  char frac[8];
  // Padding to three digits turns 7 ms into .007Z.
  std::snprintf(frac, sizeof frac, ".%03dZ", static_cast<int>(ms % 1000));
  return format_date_time(utc_parts(ms)) + frac;
}

std::string iso_utc_seconds(Millis ms) { return format_date_time(utc_parts(ms)) + "Z"; }

std::string local_hms(Millis ms) {
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm parts{};
  localtime_r(&secs, &parts);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
  return buf;
}

}  // namespace velto::sim
