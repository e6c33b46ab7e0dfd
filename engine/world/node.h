// Node: one node of the world as stored in a block (content id, param1, param2; 4 bytes).
//
// param1 holds the two light banks of light-propagating nodes: the low nibble is the day bank
// (sunlight and light sources), the high nibble the night bank (light sources only).
#pragma once

#include <cstdint>

#include "engine/content/defs.h"

namespace qv {

constexpr uint8_t kLightMax = 15;  // full sunlight
constexpr uint8_t kLightSourceMax = 14;

enum class LightBank : uint8_t { Day, Night };

struct Node {
  ContentId content = kContentIgnore;
  uint8_t param1 = 0;
  uint8_t param2 = 0;

  constexpr Node() = default;
  constexpr explicit Node(ContentId c, uint8_t p1 = 0, uint8_t p2 = 0) : content(c), param1(p1), param2(p2) {}
  constexpr bool operator==(const Node&) const = default;

  constexpr uint8_t light(LightBank bank) const { return bank == LightBank::Day ? param1 & 0x0f : param1 >> 4; }
  constexpr void set_light(LightBank bank, uint8_t level) {
    param1 = bank == LightBank::Day ? static_cast<uint8_t>((param1 & 0xf0) | (level & 0x0f))
                                    : static_cast<uint8_t>((param1 & 0x0f) | ((level & 0x0f) << 4));
  }
  constexpr bool is_ignore() const { return content == kContentIgnore; }
};
static_assert(sizeof(Node) == 4, "a node is stored in four bytes");

constexpr Node kIgnoreNode{kContentIgnore};
constexpr Node kAirNode{kContentAir};

}  // namespace qv
