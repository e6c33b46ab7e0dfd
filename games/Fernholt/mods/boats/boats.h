// The Fernholt mod `boats`: the row boat and the faster sail boat. Each is a craft item and an
// entity of the same name. A boat is placed on water, boarded with a right-click (the driver
// sits at the seat and steers with the movement keys), left with another right-click, and taken
// back into "main" with any player's punch, also one who does not drive it; the driver is let
// off first. Placing and taking respect protection; without room in "main" the boat item
// drops at the player. The saved state is the speed along the heading.
#pragma once

#include "engine/core/pos.h"
#include "engine/server/server.h"

namespace fernholt::boats {

struct BoatKind {
  const char* name;
  qv::Box collisionbox;
  const char* mesh;
  const char* texture;
  qv::Vec3f seat;  // the driver's offset, tenths of a node
  float friction;  // speed lost each step
  float top_speed;
  const char* description;
  const char* inventory_image;
  const char* wield_image;
};

// A boat's live state, the entity's data.
struct Boat {
  qv::ObjectHandle driver;
  float v = 0;  // signed speed along the heading, nodes a second
  bool removed = false;
};

// The text a boat saves and the speed read back from it (0 for empty or unreadable text).
std::string speed_to_text(float v);
float speed_from_text(const std::string& text);

void init(qv::ModContext& ctx);

}  // namespace fernholt::boats
