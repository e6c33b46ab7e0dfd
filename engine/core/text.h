// Text helpers shared by the whole engine: trimming, splitting, joining, case, and the
// locale-independent number text used by saves, settings and position text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Removes ASCII white space (space, tab, CR, LF, VT, FF) from both ends.
std::string_view trim(std::string_view s);
// Splits on a separator; empty pieces are kept unless skip_empty.
std::vector<std::string> split(std::string_view s, char sep, bool skip_empty = false);
std::string join(const std::vector<std::string>& parts, std::string_view sep);
bool starts_with(std::string_view s, std::string_view prefix);
bool ends_with(std::string_view s, std::string_view suffix);
std::string to_lower(std::string_view s);  // ASCII letters only
std::string replace_all(std::string_view s, std::string_view from, std::string_view to);
// The longest start of s of at most max_bytes bytes that does not cut a UTF-8 sequence.
std::string truncate_utf8(std::string_view s, size_t max_bytes);

// Shortest decimal text that reads back to the same double ("0.1", "1e+300", "-0", "3").
// Infinities and NaN come out as "inf", "-inf", "nan" (callers that save text handle them first).
std::string format_number(double d);
// The same for a float: "0.1" for 0.1f, not the double expansion of the float.
std::string format_float(float f);
// Length of the decimal number at the start of s ([+-]digits[.digits][e[+-]digits], at least one
// mantissa digit), or 0 when s does not start with one.
size_t scan_decimal(std::string_view s);
// The whole of s as a decimal number; values beyond the double range become ±infinity or ±0.
std::optional<double> parse_decimal(std::string_view s);
// A finite decimal number (optionally signed, with fraction and exponent); nothing else.
std::optional<double> parse_number(std::string_view s);
// A whole number in the int64 range; nothing else.
std::optional<long long> parse_int(std::string_view s);

// Text colour escapes as clients read them: ESC "(c@<colour>)" starts a colour, ESC "(b@<colour>)"
// a background colour. colorize wraps text in a colour and returns to white after it.
std::string color_escape(std::string_view colour);
std::string background_escape(std::string_view colour);
std::string colorize(std::string_view colour, std::string_view text);

// Text a player sent (a chat line, a command name, a form field, a name), made safe for a log
// line: control bytes (C0, DEL, and the C1 range U+0080..U+009F) are written as \xNN, each byte
// of them, and invalid UTF-8 becomes U+FFFD, so a player cannot put terminal sequences or forged
// lines into the log an operator reads. Other text, backslashes included, is kept as it is.
std::string escape_for_log(std::string_view text);
// Text a player sent, made safe to show to other players: control bytes are dropped except the
// colour escapes above (ESC "(c@" or "(b@", a colour of letters, digits and '#', ")"), and
// invalid UTF-8 becomes U+FFFD.
std::string drop_control_bytes(std::string_view text);

}  // namespace qv
