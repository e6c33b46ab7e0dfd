// The ring modules of `braxother`: the rings of power, the gems, ringsilver and its furnace,
// the ring forging stages and the ring furnace. Loaded by the start-up in that order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/server.h"

namespace fernholt::braxother {

// The draws of the ring chain (gem cuts and polish, ring stages, the ring furnace's end);
// unset: the server's generator. Tests fix them.
struct RingDraws {
  std::function<int(int lo, int hi)> draw;
};
int ring_draw(qv::Server& server, int hi);

// Vilya's per-step pass: every 10 s, a player wielding it below 19 health is healed to 20.
void vilya_step(qv::Server& server, float dtime);

// The completion hook of the ring stages: n in 8 the piece breaks and the inputs are used up,
// full output or not; otherwise the product goes into "output" when it fits (else nothing
// changes and the next tick rolls again); answers the new progress.
float random_break(qv::Server& server, qv::Vec3s pos, int n, const std::string& output, float progress);

// Drops the stack one node above a furnace at pos and throws it straight up at 10 nodes a second;
// answers the dropped item (none when the world takes no item there).
qv::ObjectHandle throw_up_from(qv::Server& server, qv::Vec3s pos, const qv::ItemStack& stack);

// Whether the nine nodes below pos are lava sources.
bool lava_below(qv::Server& server, qv::Vec3s pos);

// The node of a ring machine (the ringsilver and the ring furnace): a facedir block whose front
// shows whether it burns, with one-slot lists, a timer tick, puts checked by `allow_put`, no
// moves between lists, dug only with every list empty, dropping its idle node.
struct RingMachineDef {
  std::string description;
  std::string image;  // the textures' prefix: "<image>_side.png", "<image>_front_[in]active.png"
  qv::Groups groups;  // besides `not_in_creative_inventory` on the burning node
  std::vector<std::string> lists;
  std::string idle_node;
  std::string idle_form;
  std::function<bool(qv::Server&, qv::Vec3s)> tick;
  std::function<int(qv::Server&, const std::string& list, const qv::ItemStack&)> allow_put;
  bool records_player = false;  // a put writes the putter's name into "player_name"
  std::function<std::optional<qv::ItemStack>(qv::Server&, qv::ItemStack, qv::ObjectHandle, const qv::PointedThing&)>
      on_place;
};
qv::NodeDef ring_machine_node(const RingMachineDef& def, bool active);

void init_rings(qv::ModContext& ctx);
void init_gems(qv::ModContext& ctx);
void init_ringsilver(qv::ModContext& ctx);
void init_ringcraft(qv::ModContext& ctx);

}  // namespace fernholt::braxother
