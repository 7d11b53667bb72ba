// The engine's records as JSON, shared by the headless dump and qvtool save.
#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/save/records.h"

namespace qvjson {

using Json = nlohmann::ordered_json;

// A fixed-size Shift-JIS field that may lack its terminator, as UTF-8.
std::string FieldText(const char* field, size_t size);
// Registers that are not zero, keyed by their number.
Json NonZeroInts(const int32_t* values, int count);
// The persistent settings by name.
Json Settings(const qv::PersistentState& s);
// The message numbers whose read flag is set.
Json ReadFlags(const qv::PersistentState& s);
// One save slot: time, scenario, position, description lines, registers.
Json Slot(const qv::GameState& g, int index);
// Every save slot in use.
Json SlotsInUse(const qv::PersistentState& s);

}  // namespace qvjson
