// Feeds arbitrary text through Value's string conversions (stored values and
// plist texts arrive as strings and are read as numbers and booleans).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Value v(std::string(reinterpret_cast<const char*>(data), size));
  (void)v.asInt();
  (void)v.asFloat();
  (void)v.asBool();
  engine::Value copy(engine::ValueVector{v, engine::Value(engine::ValueMap{{"k", v}})});
  return copy == copy ? 0 : 1;
}
