// The engine's table serialization: Value <-> "return {...}" text.
//
// Written form: "return " and the value; a table is "{", entries joined by ", ", "}", the array
// part 1..n positionally first, then the hash part as "[key] = value" in insertion order.
// Numbers are the shortest round-trip decimal; +inf/-inf are written 1e999/-1e999. NaN has no
// form: a NaN value is written as nil (so a NaN entry disappears, positions kept) and an entry
// with a NaN key cannot exist. Strings are double-quoted with \" \\ \n escapes and \ddd (three
// decimal digits) for the other bytes 0..31 and 127; bytes >= 128 are written raw.
//
// The reader is data-only: it never evaluates anything. Besides the written form it accepts
// white space anywhere between tokens, identifier keys (a = 1), ';' as separator, trailing
// separators, and the usual backslash escapes in strings. Limits: 64 MiB of text, tables nested
// at most 64 deep, at most kMaxSerializedElements values in all. Values deeper than the limit
// are written but do not read back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/value.h"

namespace qv {

constexpr size_t kMaxSerializedBytes = size_t{64} << 20;
constexpr int kMaxSerializedDepth = 64;
constexpr size_t kMaxSerializedElements = size_t{1} << 22;

std::string serialize(const Value& v);

struct DeserializeResult {
  std::optional<Value> value;  // set on success (may hold nil for "return nil")
  std::string error;           // "line 2, column 5 (byte 17): expected '}'"; empty on success
  size_t error_offset = 0;     // byte offset of the first error
  int error_line = 0;          // 1-based line of the first error

  bool ok() const { return value.has_value(); }
};

DeserializeResult deserialize(std::string_view text);

}  // namespace qv
