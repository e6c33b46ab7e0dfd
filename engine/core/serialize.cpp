/*
 * Writes a Value as text by recursively appending to one string, and reads text back with a
 * recursive-descent Reader that makes one forward pass. read_value picks the parser from the next
 * character; read_table loops over read_entry, which calls read_value again for keys and values.
 * The parse methods share one position, one element count and the first error, and return false up
 * the call chain once something fails. They expect white space to be skipped before they are
 * called. A result gets its value only after the whole text has been consumed; otherwise it gets
 * the error and its place.
 */
#include "engine/core/serialize.h"

#include <cmath>

#include "engine/core/text.h"

namespace qv {

namespace {

// ---- writing ----

void write_number(std::string& out, double d) {
  // Infinity has no decimal literal, so a number past the largest double (about 1.8e308) stands
  // for it.
  if (std::isinf(d)) {
    out += d > 0 ? "1e999" : "-1e999";
  } else {
    out += format_number(d);
  }
}

void write_string(std::string& out, const std::string& s) {
  out += '"';
  for (char c : s) {
    // Plain char may be signed; without the cast, bytes from 128 up could turn negative and be
    // escaped by the u < 32 test.
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 32 || u == 127) {
      // Always three digits, because the reader takes up to three: byte 7 followed by the
      // character 1 becomes \0071, which reads back as those two, while \71 would be read as one
      // byte. Byte 127 gives 1, 2, 7.
      out += '\\';
      out += static_cast<char>('0' + u / 100);
      out += static_cast<char>('0' + u / 10 % 10);
      out += static_cast<char>('0' + u % 10);
    } else {
      out += c;
    }
  }
  out += '"';
}

bool is_nan(const Value& v) { return v.is_number() && std::isnan(v.as_number()); }

void write_value(std::string& out, const Value& v) {
  switch (v.type()) {
    case Value::Type::Nil: out += "nil"; return;
    case Value::Type::Bool: out += v.as_bool() ? "true" : "false"; return;
    case Value::Type::Number:
      if (std::isnan(v.as_number())) {
        out += "nil";
      } else {
        write_number(out, v.as_number());
      }
      return;
    case Value::Type::String: write_string(out, v.as_string()); return;
    case Value::Type::Table: break;
  }
  out += '{';
  bool first = true;
  // Shared by both loops, so the first hash entry also gets a comma when array items came before
  // it.
  auto sep = [&] {
    if (!first) out += ", ";
    first = false;
  };
  for (const Value& item : v.array_part()) {
    sep();
    write_value(out, item);  // a NaN item becomes a positional nil: later positions stay
  }
  for (const auto& [key, item] : v.hash_part()) {
    // Skipped before sep(), so a dropped entry leaves no stray comma.
    if (is_nan(item)) continue;
    sep();
    out += '[';
    // Keys go through write_value in brackets, so string keys are quoted and reserved words or
    // names with spaces need no special case.
    write_value(out, key);
    out += "] = ";
    write_value(out, item);
  }
  out += '}';
}

// ---- reading ----

bool is_ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_ident_char(char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }

bool is_reserved(std::string_view w) {
  // Words that cannot be bare names before '='. They still work as quoted keys, as in ["end"] = 1.
  static constexpr std::string_view kWords[] = {"and",      "break",  "do",   "else", "elseif", "end",  "false", "for",
                                                "function", "goto",   "if",   "in",   "local",  "nil",  "not",   "or",
                                                "repeat",   "return", "then", "true", "until",  "while"};
  for (auto k : kWords) {
    if (w == k) return true;
  }
  return false;
}

// Parser for one text, used for a single run(). It keeps a view of the text, which must outlive
// it.
class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  DeserializeResult run() {
    DeserializeResult r;
    // Checked before any parsing, so an oversized text costs no work.
    if (s_.size() > kMaxSerializedBytes) {
      fail("text larger than 64 MiB");
    } else {
      skip_space();
      // read_word takes the longest identifier, so "return{" is accepted and "returned" is not.
      if (read_word() != "return") {
        fail_at(0, "expected 'return'");
      } else {
        skip_space();
        Value v;
        if (read_value(v, 0)) {
          skip_space();
          if (pos_ < s_.size()) {
            fail("unexpected text after the value");
          } else {
            // Set only here, after the end of the text is reached, so an empty optional means
            // failure even though "return nil" succeeds with a nil value.
            r.value = std::move(v);
          }
        }
      }
    }
    if (!r.value) fill_error(r);
    return r;
  }

 private:
  bool failed() const { return !error_.empty(); }

  bool fail(std::string message) { return fail_at(pos_, std::move(message)); }
  // Keeps the first error only, so a later, less exact message cannot replace it. Returns false
  // always, which lets callers fail and return in one statement.
  bool fail_at(size_t at, std::string message) {
    if (error_.empty()) {
      error_ = std::move(message);
      error_pos_ = at;
    }
    return false;
  }

  void fill_error(DeserializeResult& r) const {
    int line = 1;
    size_t line_start = 0;
    for (size_t i = 0; i < error_pos_ && i < s_.size(); ++i) {
      if (s_[i] == '\n') {
        ++line;
        line_start = i + 1;
      }
    }
    r.error_offset = error_pos_;
    r.error_line = line;
    r.error = "line " + std::to_string(line) + ", column " + std::to_string(error_pos_ - line_start + 1) + " (byte " +
              std::to_string(error_pos_) + "): " + error_;
  }

  bool at_end() const { return pos_ >= s_.size(); }
  // Gives '\0' at the end, the same as for a zero byte in the text; use at_end() where the two
  // must be told apart.
  char peek() const { return at_end() ? '\0' : s_[pos_]; }

  void skip_space() {
    while (!at_end() &&
           (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r' || peek() == '\v' || peek() == '\f')) {
      ++pos_;
    }
  }

  std::string_view read_word() {
    size_t start = pos_;
    if (!at_end() && is_ident_start(peek())) {
      while (!at_end() && is_ident_char(peek())) ++pos_;
    }
    return s_.substr(start, pos_ - start);
  }

  // Counts each read_value call, so bracketed keys count as well: ["a"] = 1 adds two, a = 1 adds
  // one. Tables count themselves besides their contents.
  bool count_element() {
    if (++elements_ > kMaxSerializedElements) return fail("too many values");
    return true;
  }

  // depth is the number of tables already open around this value; only '{' raises it.
  bool read_value(Value& out, int depth) {
    if (!count_element()) return false;
    char c = peek();
    if (c == '{') return read_table(out, depth + 1);
    if (c == '"') return read_string(out);
    if (c == '-' || c == '.' || (c >= '0' && c <= '9')) return read_number(out);
    size_t start = pos_;
    std::string_view w = read_word();
    if (w == "nil") {
      out = Value();
    } else if (w == "true") {
      out = Value(true);
    } else if (w == "false") {
      out = Value(false);
    } else {
      return fail_at(start, at_end() ? "unexpected end of text" : "expected a value");
    }
    return true;
  }

  bool read_number(Value& out) {
    size_t start = pos_;
    std::string_view rest = s_.substr(pos_);
    if (!rest.empty() && rest[0] == '+') return fail("expected a value");
    // The length of the number at the front of the rest, 0 when there is none. pos_ moves only
    // once the number is accepted.
    size_t n = scan_decimal(rest);
    if (n == 0) return fail("malformed number");
    // "1e5x" or "0x10" are not numbers the writer makes.
    if (n < rest.size() && (is_ident_char(rest[n]) || rest[n] == '.')) return fail_at(start, "malformed number");
    auto d = parse_decimal(rest.substr(0, n));
    if (!d) return fail_at(start, "malformed number");
    pos_ += n;
    out = Value(*d);
    return true;
  }

  // Called with pos_ just past the backslash.
  bool read_escape(std::string& s) {
    if (at_end()) return fail("unfinished string");
    char c = s_[pos_++];
    switch (c) {
      case 'n': s += '\n'; return true;
      case 't': s += '\t'; return true;
      case 'r': s += '\r'; return true;
      case 'a': s += '\a'; return true;
      case 'b': s += '\b'; return true;
      case 'f': s += '\f'; return true;
      case 'v': s += '\v'; return true;
      case '\\': s += '\\'; return true;
      case '"': s += '"'; return true;
      case '\'': s += '\''; return true;
      // A backslash before a real line break is the one way to carry it in a string; read_string
      // refuses a bare one.
      case '\n': s += '\n'; return true;
      default: break;
    }
    if (c >= '0' && c <= '9') {
      int v = c - '0';
      // Takes at most two more digits and stops early at a non-digit, so \65 is byte 65 and \256
      // is refused.
      for (int i = 0; i < 2 && !at_end() && peek() >= '0' && peek() <= '9'; ++i) v = v * 10 + (s_[pos_++] - '0');
      if (v > 255) return fail_at(pos_ - 1, "escape \\ddd above 255");
      s += static_cast<char>(v);
      return true;
    }
    return fail_at(pos_ - 1, "unknown escape in string");
  }

  // Errors for an unclosed string point at its opening quote, not at the place where the text ran
  // out.
  bool read_string(Value& out) {
    size_t start = pos_++;
    std::string s;
    for (;;) {
      if (at_end()) return fail_at(start, "unfinished string");
      char c = s_[pos_];
      if (c == '"') {
        ++pos_;
        break;
      }
      if (c == '\n' || c == '\r') return fail_at(start, "unfinished string");
      ++pos_;
      if (c == '\\') {
        if (!read_escape(s)) return false;
      } else {
        s += c;
      }
    }
    out = Value(std::move(s));
    return true;
  }

  // One entry: "[key] = value", "name = value" or a positional value.
  bool read_entry(Value& table, double& next_index, int depth) {
    Value key, val;
    if (peek() == '[') {
      ++pos_;
      skip_space();
      // Remembered so that a refused key is reported where it starts, not after it.
      size_t key_pos = pos_;
      if (!read_value(key, depth)) return false;
      if (key.is_nil()) return fail_at(key_pos, "nil key");
      if (key.is_number() && std::isnan(key.as_number())) return fail_at(key_pos, "NaN key");
      skip_space();
      if (peek() != ']') return fail("expected ']'");
      ++pos_;
      if (!expect_equals()) return false;
      if (!read_value(val, depth)) return false;
    } else if (is_ident_start(peek())) {
      // A bare word may be a name or a positional value, and only a following '=' tells. Reserved
      // words never become names: in {true = 1}, true is read as a positional value and the '='
      // then fails in read_table.
      size_t save = pos_;
      std::string_view w = read_word();
      skip_space();
      if (peek() == '=' && !is_reserved(w)) {
        key = Value(w);
        if (!expect_equals()) return false;
        if (!read_value(val, depth)) return false;
      } else {
        pos_ = save;  // a positional true/false/nil
        if (!read_value(val, depth)) return false;
        // Positional entries alone move next_index, and a nil moves it too: {1, nil, 3} puts 3 at
        // index 3, while {[5] = 1, 2} puts 2 at index 1.
        table.set(Value(next_index), std::move(val));
        next_index += 1;
        return true;
      }
    } else {
      if (!read_value(val, depth)) return false;
      table.set(Value(next_index), std::move(val));
      next_index += 1;
      return true;
    }
    table.set(key, std::move(val));
    return true;
  }

  // Skips space on both sides, leaving pos_ at the value for read_value.
  bool expect_equals() {
    skip_space();
    if (peek() != '=') return fail("expected '='");
    ++pos_;
    skip_space();
    return true;
  }

  bool read_table(Value& out, int depth) {
    // Bounds the recursion and so the stack. The outermost table has depth 1, so 64 nested tables
    // pass and the 65th fails.
    if (depth > kMaxSerializedDepth) return fail("tables nested too deep");
    ++pos_;  // '{'
    out = Value::table();
    double next_index = 1;
    for (;;) {
      skip_space();
      // Tested before each entry, which accepts both {} and a trailing separator. A doubled comma
      // still fails, since read_entry finds no value there.
      if (peek() == '}') {
        ++pos_;
        return true;
      }
      if (at_end()) return fail("unfinished table, expected '}'");
      if (!read_entry(out, next_index, depth)) return false;
      skip_space();
      if (peek() == ',' || peek() == ';') {
        ++pos_;
      } else if (peek() != '}') {
        return fail(at_end() ? "unfinished table, expected '}'" : "expected ',' or '}'");
      }
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
  size_t elements_ = 0;
  std::string error_;
  size_t error_pos_ = 0;
};

}  // namespace

std::string serialize(const Value& v) {
  std::string out = "return ";
  write_value(out, v);
  return out;
}

DeserializeResult deserialize(std::string_view text) { return Reader(text).run(); }

}  // namespace qv
