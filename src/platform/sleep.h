#pragma once

namespace velto::platform {

void sleep_seconds(unsigned seconds);

}  // namespace velto::platform
