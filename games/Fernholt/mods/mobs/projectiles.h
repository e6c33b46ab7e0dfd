// Creature arrows: the shoot attack's projectiles.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/server.h"

namespace fernholt::mobs {

struct ArrowDefinition {
  std::string visual = "sprite";
  qv::v2f visual_size{1, 1};
  std::vector<std::string> textures;
  float velocity = 1;  // flight speed given by the shooter; also sets the arming delay
  std::function<void(qv::Server&, qv::ObjectHandle arrow, qv::ObjectHandle player)> hit_player;
  std::function<void(qv::Server&, qv::ObjectHandle arrow, qv::ObjectHandle object)> hit_mob;
  std::function<void(qv::Server&, qv::ObjectHandle arrow, qv::Vec3s pos, const std::string& node)> hit_node;
  bool drop = false;
  int tail = 0;
  std::string tail_texture;
  std::function<void(qv::Server&, qv::ObjectHandle arrow, float dtime)> on_step;  // replaces the flight
};

// An arrow's own state (the entity's data()); arrows keep no saved data.
struct ArrowEntity {
  const ArrowDefinition* def = nullptr;
  std::string name;
  int timer = 0;
  int switch_ = 0;  // 1 once a creature launched it
  std::optional<qv::Vec3f> lastpos;
};

void register_arrow(qv::ModContext& ctx, const std::string& name, ArrowDefinition def);
ArrowEntity* get_arrow(qv::Server& server, qv::ObjectHandle ref);
// Marks the arrow launched.
void arm_arrow(qv::Server& server, qv::ObjectHandle arrow);
// The arrow kind's velocity; 1 for an entity that is no arrow.
float arrow_velocity(qv::Server& server, qv::ObjectHandle arrow);

}  // namespace fernholt::mobs
