// Positions and vectors.
//
// v3s16 is a whole-number position (a node, or a block in block units); BlockPos and
// InBlockPos are distinct types for block coordinates and coordinates inside a 16³ block,
// converted from node positions by named functions. v3f and v3d are object positions.
// Position text is "(x,y,z)": whole numbers for node positions, decimals for objects.
#pragma once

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

struct v3s16 {
  int16_t x = 0, y = 0, z = 0;

  constexpr v3s16() = default;
  constexpr v3s16(int x_, int y_, int z_)
      : x(static_cast<int16_t>(x_)), y(static_cast<int16_t>(y_)), z(static_cast<int16_t>(z_)) {}

  constexpr v3s16 operator+(v3s16 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr v3s16 operator-(v3s16 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr v3s16 operator-() const { return {-x, -y, -z}; }
  constexpr v3s16 operator*(int k) const { return {x * k, y * k, z * k}; }
  constexpr v3s16& operator+=(v3s16 o) { return *this = *this + o; }
  constexpr v3s16& operator-=(v3s16 o) { return *this = *this - o; }
  constexpr bool operator==(const v3s16&) const = default;
  constexpr auto operator<=>(const v3s16&) const = default;
};

struct v3f {
  float x = 0, y = 0, z = 0;

  constexpr v3f() = default;
  constexpr v3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr explicit v3f(v3s16 p) : x(p.x), y(p.y), z(p.z) {}

  constexpr v3f operator+(v3f o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr v3f operator-(v3f o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr v3f operator-() const { return {-x, -y, -z}; }
  constexpr v3f operator*(float k) const { return {x * k, y * k, z * k}; }
  constexpr v3f operator/(float k) const { return {x / k, y / k, z / k}; }
  constexpr v3f& operator+=(v3f o) { return *this = *this + o; }
  constexpr v3f& operator-=(v3f o) { return *this = *this - o; }
  constexpr v3f& operator*=(float k) { return *this = *this * k; }
  constexpr bool operator==(const v3f&) const = default;

  constexpr float dot(v3f o) const { return x * o.x + y * o.y + z * o.z; }
  constexpr v3f cross(v3f o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  float length() const { return std::sqrt(dot(*this)); }
  float distance(v3f o) const { return (*this - o).length(); }
  // The unit vector, or zero for the zero vector.
  v3f normalize() const {
    float l = length();
    return l == 0 ? v3f{} : *this / l;
  }
};

struct v3d {
  double x = 0, y = 0, z = 0;

  constexpr v3d() = default;
  constexpr v3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  constexpr explicit v3d(v3f p) : x(p.x), y(p.y), z(p.z) {}
  constexpr explicit v3d(v3s16 p) : x(p.x), y(p.y), z(p.z) {}

  constexpr v3d operator+(v3d o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr v3d operator-(v3d o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr v3d operator-() const { return {-x, -y, -z}; }
  constexpr v3d operator*(double k) const { return {x * k, y * k, z * k}; }
  constexpr v3d operator/(double k) const { return {x / k, y / k, z / k}; }
  constexpr bool operator==(const v3d&) const = default;

  constexpr double dot(v3d o) const { return x * o.x + y * o.y + z * o.z; }
  double length() const { return std::sqrt(dot(*this)); }
  double distance(v3d o) const { return (*this - o).length(); }
  v3d normalize() const {
    double l = length();
    return l == 0 ? v3d{} : *this / l;
  }
  constexpr v3f to_f() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
};

// The node that holds an object position (each coordinate rounded to nearest, halves away from zero).
v3s16 round_to_node(v3f p);
v3s16 round_to_node(v3d p);
// Coordinate by axis index 0..2.
inline float axis(v3f p, int i) { return i == 0 ? p.x : i == 1 ? p.y : p.z; }

struct BlockPos {
  v3s16 p;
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

constexpr BlockPos block_of(v3s16 node) {
  return {{floor_div(node.x, kBlockSize), floor_div(node.y, kBlockSize), floor_div(node.z, kBlockSize)}};
}
constexpr InBlockPos in_block(v3s16 node) {
  return {static_cast<uint8_t>(floor_mod(node.x, kBlockSize)), static_cast<uint8_t>(floor_mod(node.y, kBlockSize)),
          static_cast<uint8_t>(floor_mod(node.z, kBlockSize))};
}
// The block's lowest-corner node.
constexpr v3s16 block_origin(BlockPos b) { return b.p * kBlockSize; }
constexpr v3s16 node_at(BlockPos b, InBlockPos i) { return block_origin(b) + v3s16{i.x, i.y, i.z}; }

constexpr bool in_world(int x, int y, int z) {
  return x >= kWorldMin && x <= kWorldMax && y >= kWorldMin && y <= kWorldMax && z >= kWorldMin && z <= kWorldMax;
}
constexpr bool in_world(v3s16 p) { return in_world(p.x, p.y, p.z); }

// "(1,2,3)" for nodes; "(1.5,2,-3.25)" for objects (shortest decimal that reads back).
std::string to_string(v3s16 p);
std::string to_string(v3f p);
std::string to_string(v3d p);
// Parse "(x,y,z)" (spaces allowed around numbers). Node positions refuse fractions and
// values outside the 16-bit range; both refuse anything malformed.
std::optional<v3s16> parse_node_pos(std::string_view text);
std::optional<v3d> parse_object_pos(std::string_view text);

}  // namespace qv

template <>
struct std::hash<qv::v3s16> {
  size_t operator()(const qv::v3s16& p) const noexcept {
    uint64_t k = (static_cast<uint64_t>(static_cast<uint16_t>(p.x)) << 32) |
                 (static_cast<uint64_t>(static_cast<uint16_t>(p.y)) << 16) | static_cast<uint16_t>(p.z);
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return static_cast<size_t>(k);
  }
};
template <>
struct std::hash<qv::BlockPos> {
  size_t operator()(const qv::BlockPos& b) const noexcept { return std::hash<qv::v3s16>{}(b.p); }
};
