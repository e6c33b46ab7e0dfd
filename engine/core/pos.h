// Positions and vectors.
//
// Vec3s is a whole-number position (a node, or a block in block units); BlockPos and
// InBlockPos are distinct types for block coordinates and coordinates inside a 16³ block,
// converted from node positions by named functions. Vec3f and Vec3d are object positions.
// Position text is "(x,y,z)": whole numbers for node positions, decimals for objects.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

constexpr int kBlockSize = 16;
// The world's node limits on every axis.
constexpr int kWorldMin = -30912;
constexpr int kWorldMax = 30927;

struct Vec3s {
  int16_t x = 0, y = 0, z = 0;

  constexpr Vec3s() = default;
  constexpr Vec3s(int x_, int y_, int z_)
      : x(static_cast<int16_t>(x_)), y(static_cast<int16_t>(y_)), z(static_cast<int16_t>(z_)) {}

  constexpr Vec3s operator+(Vec3s o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3s operator-(Vec3s o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3s operator-() const { return {-x, -y, -z}; }
  constexpr Vec3s operator*(int k) const { return {x * k, y * k, z * k}; }
  constexpr Vec3s& operator+=(Vec3s o) { return *this = *this + o; }
  constexpr Vec3s& operator-=(Vec3s o) { return *this = *this - o; }
  constexpr bool operator==(const Vec3s&) const = default;
  constexpr auto operator<=>(const Vec3s&) const = default;
};

struct Vec3f {
  float x = 0, y = 0, z = 0;

  constexpr Vec3f() = default;
  constexpr Vec3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr explicit Vec3f(Vec3s p) : x(p.x), y(p.y), z(p.z) {}

  constexpr Vec3f operator+(Vec3f o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3f operator-(Vec3f o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3f operator-() const { return {-x, -y, -z}; }
  constexpr Vec3f operator*(float k) const { return {x * k, y * k, z * k}; }
  constexpr Vec3f operator/(float k) const { return {x / k, y / k, z / k}; }
  constexpr Vec3f& operator+=(Vec3f o) { return *this = *this + o; }
  constexpr Vec3f& operator-=(Vec3f o) { return *this = *this - o; }
  constexpr Vec3f& operator*=(float k) { return *this = *this * k; }
  constexpr bool operator==(const Vec3f&) const = default;

  constexpr float dot(Vec3f o) const { return x * o.x + y * o.y + z * o.z; }
  constexpr Vec3f cross(Vec3f o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  float length() const { return std::sqrt(dot(*this)); }
  float distance(Vec3f o) const { return (*this - o).length(); }
  // The unit vector, or zero for the zero vector.
  Vec3f normalize() const {
    float l = length();
    return l == 0 ? Vec3f{} : *this / l;
  }
};

struct Vec3d {
  double x = 0, y = 0, z = 0;

  constexpr Vec3d() = default;
  constexpr Vec3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  constexpr explicit Vec3d(Vec3f p) : x(p.x), y(p.y), z(p.z) {}
  constexpr explicit Vec3d(Vec3s p) : x(p.x), y(p.y), z(p.z) {}

  constexpr Vec3d operator+(Vec3d o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3d operator-(Vec3d o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3d operator-() const { return {-x, -y, -z}; }
  constexpr Vec3d operator*(double k) const { return {x * k, y * k, z * k}; }
  constexpr Vec3d operator/(double k) const { return {x / k, y / k, z / k}; }
  constexpr bool operator==(const Vec3d&) const = default;

  constexpr double dot(Vec3d o) const { return x * o.x + y * o.y + z * o.z; }
  double length() const { return std::sqrt(dot(*this)); }
  double distance(Vec3d o) const { return (*this - o).length(); }
  Vec3d normalize() const {
    double l = length();
    return l == 0 ? Vec3d{} : *this / l;
  }
  constexpr Vec3f to_f() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
};

// The node coordinate that holds a point coordinate: floor(v + 0.5). A node n spans
// [n - 0.5, n + 0.5), so a point on a face between two nodes belongs to the upper one on every
// axis, below zero as above it (feet at y = -3.5 stand in node -3, on top of node -4).
// A value past the 16-bit range gives the nearest end of it and NaN gives 0, so the conversion
// is defined for every value; positions from outside are checked before this.
// Inline: objects' physics converts positions many times a step.
inline int node_coord(double v) {
  v = std::isnan(v) ? 0.0 : std::clamp(v, -32768.0, 32767.0);
  // floor(v + 0.5) without the sum: adding 0.5 would round 0.49999999999999994 up to 1.
  const double below = std::floor(v);
  return static_cast<int>(v - below >= 0.5 ? below + 1 : below);
}
// The node that holds an object position, node_coord on each axis.
inline Vec3s round_to_node(Vec3f p) { return {node_coord(p.x), node_coord(p.y), node_coord(p.z)}; }
inline Vec3s round_to_node(Vec3d p) { return {node_coord(p.x), node_coord(p.y), node_coord(p.z)}; }
// Coordinate by axis index 0..2.
inline float axis(Vec3f p, int i) { return i == 0 ? p.x : i == 1 ? p.y : p.z; }

struct BlockPos {
  Vec3s p;
  constexpr bool operator==(const BlockPos&) const = default;
  constexpr auto operator<=>(const BlockPos&) const = default;
};

// Position of a node inside its block: each coordinate 0..15.
struct InBlockPos {
  uint8_t x = 0, y = 0, z = 0;
  constexpr bool operator==(const InBlockPos&) const = default;
  // Index into a block's 16³ node array, x fastest, then y, then z.
  constexpr int index() const { return (z * kBlockSize + y) * kBlockSize + x; }
};

constexpr int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
constexpr int floor_mod(int a, int b) { return a - floor_div(a, b) * b; }

constexpr BlockPos block_of(Vec3s node) {
  return {{floor_div(node.x, kBlockSize), floor_div(node.y, kBlockSize), floor_div(node.z, kBlockSize)}};
}
constexpr InBlockPos in_block(Vec3s node) {
  return {static_cast<uint8_t>(floor_mod(node.x, kBlockSize)), static_cast<uint8_t>(floor_mod(node.y, kBlockSize)),
          static_cast<uint8_t>(floor_mod(node.z, kBlockSize))};
}
// The block's lowest-corner node.
constexpr Vec3s block_origin(BlockPos b) { return b.p * kBlockSize; }
constexpr Vec3s node_at(BlockPos b, InBlockPos i) { return block_origin(b) + Vec3s{i.x, i.y, i.z}; }

// A position (of a node or a block) as one 64-bit key, 16 bits per axis.
constexpr uint64_t pack_position(int x, int y, int z) {
  return (static_cast<uint64_t>(static_cast<uint16_t>(x)) << 32) |
         (static_cast<uint64_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(z);
}

constexpr bool in_world(int x, int y, int z) {
  return x >= kWorldMin && x <= kWorldMax && y >= kWorldMin && y <= kWorldMax && z >= kWorldMin && z <= kWorldMax;
}
constexpr bool in_world(Vec3s p) { return in_world(p.x, p.y, p.z); }

// Positions that come from outside (commands, files, forms, item metadata) must be finite and
// within ±kPositionLimit on every axis; the node limits above lie inside it.
constexpr double kPositionLimit = 31000;
bool within_position_limits(Vec3d p);
inline bool within_position_limits(Vec3f p) { return within_position_limits(Vec3d(p)); }

// "(1,2,3)" for nodes; "(1.5,2,-3.25)" for objects (shortest decimal that reads back).
std::string to_string(Vec3s p);
std::string to_string(Vec3f p);
std::string to_string(Vec3d p);
// Parse "(x,y,z)" (spaces allowed around numbers). Node positions refuse fractions; both refuse
// positions past the position limits and anything malformed.
std::optional<Vec3s> parse_node_pos(std::string_view text);
std::optional<Vec3d> parse_object_pos(std::string_view text);

}  // namespace qv

template <>
struct std::hash<qv::Vec3s> {
  size_t operator()(const qv::Vec3s& p) const noexcept {
    uint64_t k = qv::pack_position(p.x, p.y, p.z);
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return static_cast<size_t>(k);
  }
};
template <>
struct std::hash<qv::BlockPos> {
  size_t operator()(const qv::BlockPos& b) const noexcept { return std::hash<qv::Vec3s>{}(b.p); }
};
