// JSON to and from Value.
//
// Reading: objects become tables with string keys, arrays become tables with keys 1..n, null
// becomes nil (so [1, null, 3] keeps 3 at key 3 and an object member that is null is absent).
// Errors come back as values with the parser's message and position; nothing throws. Nesting
// is limited to kMaxJsonDepth and the text to kMaxJsonBytes.
//
// Writing: a non-empty table with only an array part becomes a JSON array; any other table
// (the empty table too) an object whose keys are strings, numbers written as their shortest
// decimal text and booleans as "true"/"false". A table used as a key cannot be written.
// Whole numbers are written without a fraction; NaN and infinities become null. Invalid
// UTF-8 in strings is replaced by U+FFFD.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/value.h"

namespace qv {

constexpr int kMaxJsonDepth = 64;
constexpr size_t kMaxJsonBytes = size_t{64} << 20;

struct JsonParseResult {
  std::optional<Value> value;
  std::string error;  // empty on success

  bool ok() const { return value.has_value(); }
};

JsonParseResult parse_json(std::string_view text);

struct JsonWriteResult {
  std::optional<std::string> text;
  std::string error;

  bool ok() const { return text.has_value(); }
};

// pretty: indented by two spaces per level; otherwise compact.
JsonWriteResult write_json(const Value& v, bool pretty = false);

}  // namespace qv
