// ObjectProperties: what an entity or player looks like and how it collides, with the engine's
// defaults. Entities start with their definition's initial_properties; players with
// player_default_properties().
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "engine/core/pos.h"
#include "engine/objects/hud.h"

namespace qv {

struct Color {
  uint8_t a = 255, r = 255, g = 255, b = 255;
  bool operator==(const Color&) const = default;
};

struct ObjectProperties {
  int hp_max = 10;
  int breath_max = 0;
  bool physical = false;
  bool collide_with_objects = true;
  Box collisionbox{-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  Box selectionbox{-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  bool pointable = true;
  std::string visual = "cube";  // "sprite", "cube", "mesh", "wielditem", "upright_sprite", "item"
  std::string mesh;
  std::vector<std::string> textures;
  v2f visual_size{1, 1};
  std::vector<Color> colors;
  bool use_texture_alpha = false;
  v2f spritediv{1, 1};
  v2f initial_sprite_basepos;
  bool is_visible = true;
  bool makes_footstep_sound = false;
  float automatic_rotate = 0;  // radians per second about the vertical axis
  float stepheight = 0;
  // Turn the yaw towards the horizontal velocity, plus this offset in degrees; unset = off.
  std::optional<float> automatic_face_movement_dir;
  float automatic_face_movement_max_rotation_per_sec = -1;  // -1 = no limit
  std::string nametag;
  std::optional<Color> nametag_color;
  std::string infotext;
  int glow = 0;
  bool static_save = true;
  float eye_height = 1.625f;
  float zoom_fov = 0;
  std::string wield_item;
  bool damage_texture_modifier_set = false;
  std::string damage_texture_modifier = "^[brighten";
  bool shaded = true;
  bool show_on_minimap = false;
  bool operator==(const ObjectProperties&) const = default;
};

// The properties a new player starts with.
ObjectProperties player_default_properties();

}  // namespace qv
