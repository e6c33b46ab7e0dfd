// The bobber entities' shared behaviour: the fields a cast sets, the wait, the bite and the
// catch. The fish bobber and the shark bobber differ only in how they draw their catch.
#pragma once

#include <string>

#include "engine/objects/object.h"
#include "games/Ashenvael/mods/fishing/fishing.h"

namespace ashenvael::fishing {

constexpr float kBiteSeconds = 3.0f;
constexpr float kDip = 0.1f;

// What a bobber carries (kept as its static data).
struct BobberState {
  std::string owner;
  std::string bait;
  std::string water_type = "sea";
  qv::Vec3f old_pos;
  bool old_pos2 = true;
  bool biting = false;
  float bite_left = 0;
  float check_timer = 0;
};

enum class BobberKind { Fish, Shark };

// The owner's name of a bobber entity ("" for a bobber without state).
std::string bobber_owner(qv::EntityObject& bobber);
// The catch a bobber of this kind draws for its water and bait; nothing for an empty junk list.
std::optional<PrizeRow> draw_catch(Server& server, BobberKind kind, const std::string& water_type);
void register_bobber(qv::ModContext& ctx, const std::string& name, BobberKind kind, const std::string& texture);

}  // namespace ashenvael::fishing
