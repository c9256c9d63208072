#include "text/json_push_parser.h"

namespace velto::text {

// Readers that are told through the virtual interface share one parser.
template class JsonPushParser<JsonEvents>;

}  // namespace velto::text
