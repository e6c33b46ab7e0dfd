// HUD elements and flags of a player's screen, as the server describes them to the client.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/value.h"

namespace qv {

struct v2f {
  float x = 0, y = 0;
  bool operator==(const v2f&) const = default;
};

struct HudElement {
  std::string type = "image";  // "image", "text", "statbar", "inventory", "waypoint"
  v2f position;                // screen fraction, 0..1
  v2f offset;                  // pixels
  v2f alignment;
  v2f scale;
  std::string text;
  std::string text2;
  uint32_t number = 0;
  uint32_t item = 0;
  int direction = 0;
  v2f size;
  std::string name;
  int z_index = 0;
  Vec3f world_pos;  // waypoints
  // App fields in form units: an image's drawn size and a text's offset, in place of scale/offset.
  std::optional<v2f> spec_size;
  std::optional<v2f> spec_offset;
  bool operator==(const HudElement&) const = default;
};

// Sets one field by name ("position", "offset", "alignment", "scale", "text", "text2", "number",
// "item", "direction", "size", "name", "z_index", "world_pos", "spec_size", "spec_offset").
// A vector field takes a table {x=, y=(, z=)}. False for an unknown field or a value of the
// wrong type (the element is unchanged).
bool set_hud_field(HudElement& e, const std::string& field, const Value& value);

struct HudFlags {
  bool hotbar = true;
  bool healthbar = true;
  bool crosshair = true;
  bool wielditem = true;
  bool breathbar = true;
  bool minimap = false;
  bool minimap_radar = false;
  bool basic_debug = false;
  bool operator==(const HudFlags&) const = default;
};

}  // namespace qv
