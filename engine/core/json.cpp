/*
 * Converts JSON text to a Value and a Value to JSON text. Reading feeds parser events to a builder
 * that keeps a stack of unfinished tables: opening pushes a frame, closing pops it and adds the
 * finished table to the frame beneath, and a value added with no frame open is the root. Writing
 * walks the Value recursively into a json document and then dumps that. In both directions a
 * failure comes back as text in the result's error.
 */
#include "engine/core/json.h"

#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/text.h"

namespace qv {

namespace {

using nlohmann::json;

// Builds the Value directly from the parser's events, so no intermediate document is made and
// errors arrive as a call instead of an exception.
class ValueBuilder {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  bool null() { return add(Value()); }
  bool boolean(bool b) { return add(Value(b)); }
  bool number_integer(number_integer_t n) { return add(Value(static_cast<double>(n))); }
  // Numbers are held as doubles, so integers beyond 2^53 may be rounded: 9007199254740993 reads as
  // 9007199254740992.
  bool number_unsigned(number_unsigned_t n) { return add(Value(static_cast<double>(n))); }
  bool number_float(number_float_t d, const string_t&) { return add(Value(d)); }
  bool string(string_t& s) { return add(Value(std::move(s))); }
  bool binary(binary_t&) { return fail("binary values are not JSON"); }

  bool start_object(std::size_t) { return open(); }
  bool key(string_t& k) {
    frames_.back().key = Value(std::move(k));
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(); }
  bool end_array() { return close(); }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    if (error_.empty()) error_ = ex.what();
    (void)position;
    return false;
  }

  // have_root_ tells a parsed null, whose Value is nil, from no value at all, so the text "null"
  // succeeds with nil.
  std::optional<Value> take() { return have_root_ ? std::optional<Value>(std::move(root_)) : std::nullopt; }
  const std::string& error() const { return error_; }

 private:
  struct Frame {
    Value table = Value::table();
    Value key;        // set while inside an object
    double next = 1;  // next array index
  };

  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  // Puts a finished value where the innermost open table expects it. A pending key means an object
  // member, and the key is cleared once used; a nil key means an array, where next moves on even
  // for a null item so that later items keep their index.
  bool add(Value v) {
    if (frames_.empty()) {
      root_ = std::move(v);
      have_root_ = true;
      return true;
    }
    Frame& f = frames_.back();
    if (!f.key.is_nil()) {
      f.table.set(f.key, std::move(v));
      f.key = Value();
    } else {
      f.table.set(Value(f.next), std::move(v));
      f.next += 1;
    }
    return true;
  }

  bool open() {
    // With 64 frames open, a 65th level is refused; the false answer makes the parser stop.
    if (static_cast<int>(frames_.size()) >= kMaxJsonDepth) return fail("JSON nested deeper than 64 levels");
    frames_.emplace_back();
    return true;
  }

  bool close() {
    // The frame is popped before add runs, since add stores into the top frame, which must by then
    // be the parent.
    Value done = std::move(frames_.back().table);
    frames_.pop_back();
    return add(std::move(done));
  }

  std::vector<Frame> frames_;
  Value root_;
  bool have_root_ = false;
  std::string error_;
};

// A table key as JSON object member name; nullopt for keys JSON cannot name.
std::optional<std::string> key_text(const Value& k) {
  switch (k.type()) {
    case Value::Type::String: return k.as_string();
    case Value::Type::Number: return format_number(k.as_number());
    case Value::Type::Bool: return std::string(k.as_bool() ? "true" : "false");
    default: return std::nullopt;
  }
}

json number_json(double d) {
  if (!std::isfinite(d)) return nullptr;
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  // The range test keeps the cast to int64_t defined: 3.0 is written as 3, while 0.5 and 1e300
  // stay doubles.
  if (std::floor(d) == d && d > -kLimit && d < kLimit) return static_cast<int64_t>(d);
  return d;
}

bool to_json(const Value& v, json& out, std::string& error) {
  switch (v.type()) {
    case Value::Type::Nil: out = nullptr; return true;
    case Value::Type::Bool: out = v.as_bool(); return true;
    case Value::Type::Number: out = number_json(v.as_number()); return true;
    case Value::Type::String: out = v.as_string(); return true;
    case Value::Type::Table: break;
  }
  if (v.hash_part().empty() && v.length() > 0) {
    out = json::array();
    for (const Value& item : v.array_part()) {
      json j;
      if (!to_json(item, j, error)) return false;
      out.push_back(std::move(j));
    }
    return true;
  }
  out = json::object();
  const auto& array = v.array_part();
  for (size_t i = 0; i < array.size(); ++i) {
    json j;
    if (!to_json(array[i], j, error)) return false;
    // Array items of a mixed table become members named from 1: items 10 and 20 beside a key x
    // give "1", "2" and "x".
    out[format_number(static_cast<double>(i + 1))] = std::move(j);
  }
  for (const auto& [key, item] : v.hash_part()) {
    auto name = key_text(key);
    if (!name) {
      error = std::string("a ") + type_name(key.type()) + " key cannot be written as JSON";
      return false;
    }
    json j;
    if (!to_json(item, j, error)) return false;
    out[*name] = std::move(j);
  }
  return true;
}

}  // namespace

JsonParseResult parse_json(std::string_view text) {
  JsonParseResult r;
  if (text.size() > kMaxJsonBytes) {
    r.error = "JSON text larger than 64 MiB";
    return r;
  }
  ValueBuilder builder;
  try {
    bool ok = json::sax_parse(text.begin(), text.end(), &builder);
    if (ok) r.value = builder.take();
  } catch (const std::exception& e) {
    r.error = e.what();
  }
  // A refusal by the builder, such as too deep nesting, throws nothing, so its text is fetched
  // here; "invalid JSON" covers the case where no text was left.
  if (!r.value && r.error.empty()) r.error = builder.error().empty() ? "invalid JSON" : builder.error();
  return r;
}

JsonWriteResult write_json(const Value& v, bool pretty) {
  JsonWriteResult r;
  json j;
  if (!to_json(v, j, r.error)) return r;
  try {
    // An indent of -1 puts everything on one line; the false leaves non-ASCII characters
    // unescaped.
    r.text = j.dump(pretty ? 2 : -1, ' ', false, json::error_handler_t::replace);
  } catch (const std::exception& e) {
    r.error = e.what();
  }
  return r;
}

}  // namespace qv
