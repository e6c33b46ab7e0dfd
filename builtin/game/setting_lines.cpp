/*
 * Splits settings text into trimmed name and value pairs and parses single numbers and booleans
 * strictly, leaving the meaning of each name to the caller.
 */
#include "builtin/game/setting_lines.h"

#include <cmath>

#include "engine/core/text.h"

namespace qv::builtin {

std::vector<std::string> read_setting_lines(std::string_view text,
                                            const std::function<bool(std::string_view, std::string_view)>& apply) {
  std::vector<std::string> warnings;
  int line_no = 0;
  for (std::string_view raw : split(text, '\n', false)) {
    // Counted before the skip, so comment lines have numbers too.
    ++line_no;
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#' || starts_with(line, "--")) continue;
    // Only the first "=" separates: "A = b=c" gives the value "b=c".
    const size_t eq = line.find('=');
    const std::string_view name = eq == std::string_view::npos ? line : trim(line.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : trim(line.substr(eq + 1));
    if (eq == std::string_view::npos || !apply(name, value))
      warnings.push_back("line " + std::to_string(line_no) + " skipped: " + std::string(line));
  }
  return warnings;
}

std::optional<double> setting_number(std::string_view value) {
  std::string text(value);
  char* end = nullptr;
  const double d = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so "12x" fails the end test; "1e999"
  // overflows to infinity and fails isfinite. Empty text needs its own test, as end would then
  // equal the start.
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<bool> setting_bool(std::string_view value) {
  if (value == "true") return true;
  if (value == "false") return false;
  return std::nullopt;
}

}  // namespace qv::builtin
