/*
 * Turns packed orientation values into direction vectors, rotates those and looks the result up
 * again. A facedir value decodes to a top and a front vector, both are rotated alike, and
 * from_orientation searches for the value with that pair; a wallmounted value goes the same way
 * through kWallDirs with a single vector.
 */
#include "engine/world/direction.h"

#include <cmath>

namespace qv {

namespace {

// A quarter turn about an axis, counter-clockwise seen from its positive end.
Vec3s quarter(Vec3s v, Axis axis) {
  switch (axis) {
    case Axis::X: return {v.x, -v.z, v.y};
    case Axis::Y: return {v.z, v.y, -v.x};
    case Axis::Z: return {-v.y, v.x, v.z};
  }
  return v;
}

Vec3s rotate(Vec3s v, Axis axis, int quarter_turns) {
  // The second remainder brings negative turns into 0..3, so -1 becomes 3.
  int n = ((quarter_turns % 4) + 4) % 4;
  for (int i = 0; i < n; ++i) v = quarter(v, axis);
  return v;
}

// Where +y goes for each facedir axis, and the turn that carries it there.
Vec3s axis_apply(int axis_index, Vec3s v) {
  switch (axis_index) {
    case 1: return rotate(v, Axis::X, 1);   // +y → +z
    case 2: return rotate(v, Axis::X, -1);  // +y → -z
    case 3: return rotate(v, Axis::Z, -1);  // +y → +x
    case 4: return rotate(v, Axis::Z, 1);   // +y → -x
    case 5: return rotate(v, Axis::Z, 2);   // +y → -y
    default: return v;
  }
}

// Horizontal facing of turn t about +y: 0 = +z, 1 = +x, 2 = -z, 3 = -x.
Vec3s turn_facing(int turn) { return rotate({0, 0, 1}, Axis::Y, turn); }

struct Orientation {
  Vec3s top, front;
};

Orientation orientation(uint8_t param2) {
  int rot = param2 % 32;
  // Values 24..31 wrap onto the first two axes. For 9 the axis is 2 and the turn 1, giving top -z
  // and front +x.
  int axis_index = (rot / 4) % 6;
  int turn = rot % 4;
  return {axis_apply(axis_index, {0, 1, 0}), axis_apply(axis_index, turn_facing(turn))};
}

uint8_t from_orientation(Orientation o) {
  for (int p = 0; p < 24; ++p) {
    Orientation c = orientation(static_cast<uint8_t>(p));
    if (c.top == o.top && c.front == o.front) return static_cast<uint8_t>(p);
  }
  return 0;
}

// The index is the stored wallmounted value, so this order must stay; it differs from that of
// kSixDirs.
const Vec3s kWallDirs[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

}  // namespace

uint8_t facedir_turn_about_axis(uint8_t facedir) {
  // 7 is axis 1 with turn 3, so it wraps to 4.
  return static_cast<uint8_t>(facedir / 4 * 4 + (facedir % 4 + 1) % 4);
}

uint8_t facedir_next_axis(uint8_t facedir) {
  const int axis = facedir / 4;
  return static_cast<uint8_t>(axis >= 5 ? 0 : (axis + 1) * 4);
}

Vec3s facedir_to_dir(uint8_t param2) { return orientation(param2).front; }
Vec3s facedir_top(uint8_t param2) { return orientation(param2).top; }

uint8_t dir_to_facedir(Vec3f dir) {
  if (std::fabs(dir.x) > std::fabs(dir.z)) return dir.x < 0 ? 3 : 1;
  return dir.z < 0 ? 2 : 0;
}

Vec3s wallmounted_to_dir(uint8_t param2) { return kWallDirs[(param2 & 7) % 6]; }

uint8_t dir_to_wallmounted(Vec3f dir) {
  float ax = std::fabs(dir.x), ay = std::fabs(dir.y), az = std::fabs(dir.z);
  // A zero vector passes this test and gives 0.
  if (ay >= ax && ay >= az) return dir.y < 0 ? 1 : 0;
  if (ax > az) return dir.x < 0 ? 3 : 2;
  return dir.z < 0 ? 5 : 4;
}

uint8_t facedir_rotate(uint8_t param2, Axis axis, int quarter_turns) {
  Orientation o = orientation(param2);
  o.top = rotate(o.top, axis, quarter_turns);
  o.front = rotate(o.front, axis, quarter_turns);
  // For 33, a quarter turn about Y takes front +x to -z, which is turn 2; with the 32 put back the
  // result is 34.
  return static_cast<uint8_t>((param2 & ~31) | from_orientation(o));
}

uint8_t wallmounted_rotate(uint8_t param2, Axis axis, int quarter_turns) {
  Vec3s d = rotate(wallmounted_to_dir(param2), axis, quarter_turns);
  for (int i = 0; i < 6; ++i)
    if (kWallDirs[i] == d) return static_cast<uint8_t>((param2 & ~7) | i);
  return param2;
}

}  // namespace qv
