#pragma once

#include <nlohmann/json_fwd.hpp>

// The JSON DOM type without the library's definitions, for headers that only
// name it in declarations. Code that builds, reads or copies nodes includes
// framework/json/TeskJson.h.
using JsonNode = nlohmann::ordered_json;
