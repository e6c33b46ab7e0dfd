/*
 * Turns positions into "(x,y,z)" text and back. Both parsers share split_triple for the outer form
 * and then convert the parts, answering nullopt when one is malformed or beyond the position
 * limit.
 */
#include "engine/core/pos.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "engine/core/text.h"

namespace qv {

namespace {

// The limit itself is accepted, on both sides of zero.
bool within_limit(double v) { return std::isfinite(v) && std::abs(v) <= kPositionLimit; }

// Splits "(a,b,c)" into its three trimmed parts.
std::optional<std::array<std::string_view, 3>> split_triple(std::string_view text) {
  text = trim(text);
  // The size test comes first because front() on empty text is undefined.
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') return std::nullopt;
  text = text.substr(1, text.size() - 2);
  std::array<std::string_view, 3> parts;
  for (int i = 0; i < 3; ++i) {
    size_t comma = text.find(',');
    // The first two parts must be followed by a comma and the third must not: "(1,2)" fails at i =
    // 1, "(1,2,3,4)" at i = 2.
    if ((i < 2) == (comma == std::string_view::npos)) return std::nullopt;
    parts[i] = trim(text.substr(0, comma));
    if (parts[i].empty()) return std::nullopt;
    text = i < 2 ? text.substr(comma + 1) : std::string_view{};
  }
  return parts;
}
}  // namespace

bool within_position_limits(Vec3d p) { return within_limit(p.x) && within_limit(p.y) && within_limit(p.z); }

std::string to_string(Vec3s p) {
  return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ")";
}
std::string to_string(Vec3f p) {
  return "(" + format_float(p.x) + "," + format_float(p.y) + "," + format_float(p.z) + ")";
}
std::string to_string(Vec3d p) {
  return "(" + format_number(p.x) + "," + format_number(p.y) + "," + format_number(p.z) + ")";
}

std::optional<Vec3s> parse_node_pos(std::string_view text) {
  auto parts = split_triple(text);
  if (!parts) return std::nullopt;
  int v[3];
  for (int i = 0; i < 3; ++i) {
    auto s = (*parts)[i];
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v[i]);
    // from_chars stops at the first character it cannot use, so the ptr test is what refuses
    // "1.5", which would otherwise read as 1.
    if (ec != std::errc() || ptr != s.data() + s.size() || !within_limit(v[i])) return std::nullopt;
  }
  return Vec3s{v[0], v[1], v[2]};
}

std::optional<Vec3d> parse_object_pos(std::string_view text) {
  auto parts = split_triple(text);
  if (!parts) return std::nullopt;
  double v[3];
  for (int i = 0; i < 3; ++i) {
    auto n = parse_number((*parts)[i]);
    if (!n || !within_limit(*n)) return std::nullopt;
    v[i] = *n;
  }
  return Vec3d{v[0], v[1], v[2]};
}

}  // namespace qv
