/*
 * Turns typed text into numbers and node positions, answering nullopt where the whole text does
 * not read, with no partial or clamped value. The coordinate readers pass through parse_coords,
 * which checks the world bounds, then parse_whole_numbers, which splits at commas and reads each
 * piece with parse_int.
 */
#include "app/args.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/text.h"

namespace qv::app {

std::optional<long long> parse_int(const std::string& text, long long min, long long max) {
  std::string t(trim(text));
  if (t.empty()) return std::nullopt;
  // strtoll tells overflow through errno but does not clear it on success, so an old error would
  // refuse a good number.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(t.c_str(), &end, 10);
  // *end is the first character not read: "12x" stops at the x and is refused.
  if (errno != 0 || *end != '\0' || v < min || v > max) return std::nullopt;
  return v;
}

std::optional<uint64_t> parse_u64(const std::string& text) {
  std::string t(trim(text));
  // strtoull accepts a minus sign and wraps, so "-1" would read as 18446744073709551615.
  if (t.empty() || t[0] == '-') return std::nullopt;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(t.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return static_cast<uint64_t>(v);
}

std::optional<double> parse_real(const std::string& text) {
  std::string t(trim(text));
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // Refuses "nan" and "inf", which strtod reads, and "1e999", which overflows to infinity.
  if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<std::vector<long long>> parse_whole_numbers(const std::string& text, size_t n) {
  std::string t(trim(text));
  // Only a matching pair is taken off; a lone parenthesis stays and makes parse_int fail.
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') t = t.substr(1, t.size() - 2);
  std::vector<long long> out;
  for (const auto& part : split(t, ',')) {
    auto v = parse_int(std::string(part), std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  if (out.size() != n) return std::nullopt;
  return out;
}

namespace {

std::optional<std::vector<int>> parse_coords(const std::string& text, size_t n) {
  auto numbers = parse_whole_numbers(text, n);
  if (!numbers) return std::nullopt;
  std::vector<int> out;
  for (long long v : *numbers) {
    // Checked while still long long, since the cast to int could turn a huge number into a valid
    // one.
    if (v < kWorldMin || v > kWorldMax) return std::nullopt;
    out.push_back(static_cast<int>(v));
  }
  return out;
}

}  // namespace

std::optional<std::pair<int, int>> parse_xz(const std::string& text) {
  auto c = parse_coords(text, 2);
  if (!c) return std::nullopt;
  return std::pair{(*c)[0], (*c)[1]};
}

std::optional<Vec3s> parse_xyz(const std::string& text) {
  auto c = parse_coords(text, 3);
  if (!c) return std::nullopt;
  return Vec3s{(*c)[0], (*c)[1], (*c)[2]};
}

}  // namespace qv::app
