/*
 * Cuts, joins and converts text, reads and writes numbers, and filters UTF-8 for logs and display.
 * parse_number builds on parse_decimal, which lets scan_decimal settle the grammar before
 * std::from_chars computes the value. escape_for_log and drop_control_bytes both walk the text
 * with utf8_step and differ in what they do with control characters. No function keeps state
 * between calls. trim returns a view into its argument, so the caller must keep that text alive
 * while using the result.
 */
#include "engine/core/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace qv {

namespace {
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the run of decimal digits starting at i.
size_t digit_run(std::string_view s, size_t i) {
  size_t n = 0;
  while (i + n < s.size() && is_digit(s[i + n])) ++n;
  return n;
}
}  // namespace

std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && is_space(s[b])) ++b;
  while (e > b && is_space(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::vector<std::string> split(std::string_view s, char sep, bool skip_empty) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t pos = s.find(sep, start);
    // The last piece runs to the end of s. "a,,b" gives "a", "" and "b", and an empty s gives one
    // empty piece unless skip_empty is set.
    std::string_view piece = s.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start);
    if (!(skip_empty && piece.empty())) out.emplace_back(piece);
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string to_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern is found at every position without moving start forward, so the loop below
  // would not end.
  if (from.empty()) return std::string(s);
  std::string out;
  size_t start = 0;
  // The search resumes after the match in s, so inserted text is not searched again: replacing
  // "aa" with "b" in "aaa" gives "ba".
  for (size_t pos; (pos = s.find(from, start)) != std::string_view::npos; start = pos + from.size()) {
    out.append(s.substr(start, pos - start));
    out.append(to);
  }
  out.append(s.substr(start));
  return out;
}

std::string truncate_utf8(std::string_view s, size_t max_bytes) {
  if (s.size() <= max_bytes) return std::string(s);
  // s[n] is the first byte to be cut off, and it exists because s is longer than max_bytes. While
  // it is a continuation byte (10xxxxxx) the cut lies inside a sequence, so n steps back to the
  // lead byte. A two-byte character cut to 1 byte gives an empty string.
  size_t n = max_bytes;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return std::string(s.substr(0, n));
}

std::string format_number(double d) {
  char buf[64];
  // Without a precision argument to_chars picks the shortest form that reads back exactly, at most
  // 24 characters for a double. It writes no terminating null, so the string is built from the end
  // pointer.
  auto res = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, res.ptr);
}

std::string format_float(float f) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, res.ptr);
}

size_t scan_decimal(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t int_digits = digit_run(s, i);
  i += int_digits;
  size_t frac_digits = 0;
  if (i < s.size() && s[i] == '.') {
    frac_digits = digit_run(s, i + 1);
    i += 1 + frac_digits;
  }
  // Digits on one side of the point are enough, so "5." and ".5" pass while "." and "+" do not.
  if (int_digits + frac_digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t exp_digits = digit_run(s, j);
    // An exponent mark without digits rejects the whole number, so "1e" gives 0 and not 1. For
    // "1.5e+3x" the result is 6.
    if (exp_digits == 0) return 0;
    i = j + exp_digits;
  }
  return i;
}

std::optional<double> parse_decimal(std::string_view s) {
  // scan_decimal also returns 0 for empty text, which would equal its size, hence the separate
  // test. The scan keeps out "inf" and "nan", which from_chars would accept.
  if (s.empty() || scan_decimal(s) != s.size()) return std::nullopt;
  bool negative = s[0] == '-';
  // from_chars takes no '+'; the sign is applied afterwards so "-0" stays negative zero.
  std::string_view body = (s[0] == '+' || s[0] == '-') ? s.substr(1) : s;
  double d = 0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), d);
  if (ptr != body.data() + body.size()) return std::nullopt;
  // from_chars leaves d unchanged here and does not say in which direction the value was out of
  // range.
  if (ec == std::errc::result_out_of_range) {
    // Too large becomes infinity, too small becomes zero, telling them apart by the
    // decimal magnitude: the exponent plus the position of the first significant digit.
    size_t e_pos = body.find_first_of("eE");
    long long exp = 0;
    if (e_pos != std::string_view::npos) {
      std::string_view es = body.substr(e_pos + 1);
      bool eneg = !es.empty() && es[0] == '-';
      if (!es.empty() && (es[0] == '-' || es[0] == '+')) es = es.substr(1);
      // The cap keeps a very long exponent from overflowing: "1e999999999" stops at 100000.
      for (char c : es) exp = std::min<long long>(exp * 10 + (c - '0'), 100000);
      if (eneg) exp = -exp;
    }
    std::string_view mant = body.substr(0, e_pos);
    size_t dot = mant.find('.');
    size_t first = mant.find_first_of("123456789");
    long long lead = 0;  // decimal exponent of the first significant digit
    if (first != std::string_view::npos) {
      long long dot_at =
          dot == std::string_view::npos ? static_cast<long long>(mant.size()) : static_cast<long long>(dot);
      long long f = static_cast<long long>(first);
      // The first significant digit of "123" has exponent 3 - 0 - 1 = 2. In "0.001" the point is
      // at 1 and the digit at 4, which gives -3, so "0.001e-400" has magnitude -403 and becomes
      // zero.
      lead = f < dot_at ? dot_at - f - 1 : dot_at - f;
    }
    d = (first != std::string_view::npos && exp + lead > 0) ? HUGE_VAL : 0.0;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  return negative ? -d : d;
}

std::optional<double> parse_number(std::string_view s) {
  auto d = parse_decimal(s);
  if (!d || !std::isfinite(*d)) return std::nullopt;
  return d;
}

std::optional<long long> parse_int(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::string_view body = s[0] == '+' ? s.substr(1) : s;
  // from_chars takes a '-' but no '+', so the plus is removed first. The last condition then stops
  // "+-5" from being read as -5.
  if (body.empty() || (body[0] != '-' && !is_digit(body[0])) || (s[0] == '+' && body[0] == '-')) return std::nullopt;
  long long v = 0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
  if (ec != std::errc() || ptr != body.data() + body.size()) return std::nullopt;
  return v;
}

std::string color_escape(std::string_view colour) { return "\x1b(c@" + std::string(colour) + ")"; }
std::string background_escape(std::string_view colour) { return "\x1b(b@" + std::string(colour) + ")"; }
std::string colorize(std::string_view colour, std::string_view text) {
  // The closing escape sets white whatever came before, so text after a nested colorize does not
  // return to the outer colour.
  return color_escape(colour) + std::string(text) + color_escape("#ffffff");
}

namespace {

// One step through UTF-8 text: the bytes at s[i] that make one code point, or, when none starts
// there, the longest start of a sequence that breaks off (at least one byte), which stands for
// one U+FFFD.
struct Utf8Step {
  size_t length;
  bool valid;
  char32_t code;
};

// Needs i < s.size(). The lead byte sets how many bytes must follow, and each adds six bits: E2 82
// AC goes from 0x2 through 0x82 to 0x20AC, with length 3. The length is at least 1 even on
// failure, which keeps the callers' loops moving.
Utf8Step utf8_step(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return {1, true, c};
  size_t need = 0;
  char32_t code = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range excludes overlong forms and surrogates
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
    code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    code = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    code = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    // Covers stray continuation bytes, C0 and C1, which could only start overlong forms, and F5
    // and above, which lie past U+10FFFF.
    return {1, false, 0};
  }
  size_t n = 1;
  for (; n <= need; ++n) {
    if (i + n >= s.size()) return {n, false, 0};
    const auto b = static_cast<unsigned char>(s[i + n]);
    // The offending byte is not counted, so the next step reads it afresh: E2 82 41 gives an
    // invalid step of length 2, then the letter A.
    if (b < lo || b > hi) return {n, false, 0};
    // Only the second byte has a narrowed range; later ones may be anything from 80 to BF.
    lo = 0x80;
    hi = 0xBF;
    code = (code << 6) | (b & 0x3F);
  }
  return {n, true, code};
}

bool is_colour_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '#';
}

bool is_control(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the colour escape at s[i], 0 when none starts there.
size_t colour_escape_at(std::string_view s, size_t i) {
  const std::string_view rest = s.substr(i);
  if (!starts_with(rest, "\x1b(c@") && !starts_with(rest, "\x1b(b@")) return 0;
  // Skips the four bytes ESC, '(', 'c' or 'b', and '@'. At least one colour character must follow
  // before the ')'.
  size_t n = 4;
  while (n < rest.size() && is_colour_char(rest[n])) ++n;
  return n > 4 && n < rest.size() && rest[n] == ')' ? n + 1 : 0;
}

}  // namespace

std::string escape_for_log(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Utf8Step step = utf8_step(text, i);
    if (!step.valid) {
      out += kReplacement;
    } else if (is_control(step.code)) {
      for (size_t k = 0; k < step.length; ++k) {
        char buf[5];
        // Without the cast a negative char would widen to a large int and print more than two
        // digits. The buffer holds a backslash, 'x', two digits and the null.
        std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(text[i + k]));
        out += buf;
      }
    } else {
      out += text.substr(i, step.length);
    }
    i += step.length;
  }
  return out;
}

std::string drop_control_bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // This test comes before the control test, which would drop the ESC. When the escape is
    // incomplete only the ESC goes: ESC "(c@red" without the ")" leaves "(c@red".
    if (const size_t colour = colour_escape_at(text, i)) {
      out += text.substr(i, colour);
      i += colour;
      continue;
    }
    const Utf8Step step = utf8_step(text, i);
    if (!step.valid)
      out += kReplacement;
    else if (!is_control(step.code))
      out += text.substr(i, step.length);
    i += step.length;
  }
  return out;
}

}  // namespace qv
