#pragma once

#include "model.h"

#include <string>

namespace velto::sim {

Millis now_ms();

// "2026-12-15T10:00:00.123Z"
std::string iso_utc_millis(Millis ms);

// "2026-12-15T10:00:00Z"
std::string iso_utc_seconds(Millis ms);

// "10:00:00" in the machine's local time zone.
std::string local_hms(Millis ms);

}  // namespace velto::sim
