// Shared helpers of the base mod: node sound sets, the wear of weapons that hit players,
// digging a column, tree felling.
#include <cmath>

#include "builtin/game/item.h"
#include "builtin/game/node_sounds.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

namespace {

using qv::SoundSpec;

const NodeSounds kBaseSounds = {
    {"footstep", {"", 1.0f}},
    {"dug", {"default_dug_node", 0.25f}},
    {"place", {"default_place_node_hard", 1.0f}},
};

// The order of the list is the order of preference. A wood node whose caller gives only "dug"
// keeps that, takes "footstep" from the wood kind and "place" from the base. The kind is often a
// temporary, so the pointer to it is good only during this call.
NodeSounds fill(NodeSounds table, const NodeSounds& kind) {
  return qv::builtin::fill_sound_set(std::move(table), {&kind, &kBaseSounds});
}

// A hit on a player wears the hitter's wielded tool; a player hurt by a blast is its own
// hitter, so its own tool wears too.
bool wear_hitter_weapon(Server& server, ObjectHandle hitter, const qv::ToolCapabilities* caps) {
  // The wear follows the capabilities of the punch, not those of the wielded tool: a blast, which
  // punches with an interval of 1.0, costs 120 whatever the player holds.
  const int wear = weapon_wear(caps);
  if (wear == 0) return false;
  qv::PlayerObject* p = server.objects().get_player(hitter);
  if (!p) return false;
  // This is a local copy of the stack. The wear is added to the copy, so it has to be written back
  // below or it would be lost.
  ItemStack wielded = p->get_wielded_item();
  const qv::ItemDef* def = wielded.get_definition(server.registry());
  if (!def || def->type != qv::ItemDef::Type::Tool) return false;
  server.wear_tool(hitter, wielded, wear);
  p->set_wielded_item(wielded);
  return false;
}

// All three fields count, so a node of the same name that was turned or relit is not the same.
bool same_node(const qv::NodeInfo& a, const qv::NodeInfo& b) {
  return a.name == b.name && a.param1 == b.param1 && a.param2 == b.param2;
}

}  // namespace

NodeSounds node_sound_defaults(NodeSounds table) { return fill(std::move(table), {}); }

NodeSounds node_sound_stone_defaults(NodeSounds table) {
  // There is no "place" entry here, so the hard placing sound of the base is used.
  return fill(std::move(table), {{"footstep", {"default_hard_footstep", 0.5f}}, {"dug", {"default_hard_footstep", 1.0f}}});
}

NodeSounds node_sound_dirt_defaults(NodeSounds table) {
  return fill(std::move(table), {{"footstep", {"default_dirt_footstep", 1.0f}},
                                 {"dug", {"default_dirt_footstep", 1.5f}},
                                 {"place", {"default_place_node", 1.0f}}});
}

NodeSounds node_sound_sand_defaults(NodeSounds table) {
  return fill(std::move(table), {{"footstep", {"default_sand_footstep", 0.5f}},
                                 {"dug", {"default_sand_footstep", 1.0f}},
                                 {"place", {"default_place_node", 1.0f}}});
}

NodeSounds node_sound_gravel_defaults(NodeSounds table) {
  return fill(std::move(table), {{"footstep", {"default_gravel_footstep", 0.5f}},
                                 {"dug", {"default_gravel_footstep", 1.0f}},
                                 {"place", {"default_place_node", 1.0f}}});
}

NodeSounds node_sound_wood_defaults(NodeSounds table) {
  return fill(std::move(table), {{"footstep", {"default_wood_footstep", 0.5f}}, {"dug", {"default_wood_footstep", 1.0f}}});
}

NodeSounds node_sound_leaves_defaults(NodeSounds table) {
  // Of the kinds here only this one sets "dig"; the base has no such entry either, so for the
  // others it comes from the caller or stays unset.
  return fill(std::move(table), {{"footstep", {"default_grass_footstep", 0.35f}},
                                 {"dug", {"default_grass_footstep", 0.85f}},
                                 {"dig", {"default_dig_crumbly", 0.4f}},
                                 {"place", {"default_place_node", 1.0f}}});
}

NodeSounds node_sound_glass_defaults(NodeSounds table) {
  return fill(std::move(table), {{"footstep", {"default_glass_footstep", 0.5f}}, {"dug", {"default_break_glass", 1.0f}}});
}

int weapon_wear(const qv::ToolCapabilities* caps) {
  if (!caps) return 0;
  const float interval = caps->full_punch_interval > 0 ? caps->full_punch_interval : 1.4f;
  // An interval of 1.0 gives 120 and the fallback 1.4 gives 168. Rounding matters: 1.4f lies just
  // below 1.4, so cutting off the fraction would give 167.
  return static_cast<int>(std::lround(interval / 75.0 * 9000.0));
}

// Each call handles one node. The comparison uses the name in the passed node, not the cell at
// pos, which may already be empty, and it ignores param1 and param2.
void dig_up(Server& server, Vec3s pos, const qv::NodeInfo& node, ObjectHandle digger) {
  if (!digger) return;
  const Vec3s above = pos + Vec3s{0, 1, 0};
  const qv::NodeInfo up = server.node_info(above);
  if (up.name == node.name) qv::builtin::node_dig(server, above, up, digger);
}

bool felling_enabled(Server& server) { return server.state<DefaultState>().felling; }

void dig_tree(Server& server, Vec3s pos, const qv::NodeInfo& node, const std::string& trunk, ObjectHandle digger,
              int height, int radius) {
  qv::builtin::node_dig(server, pos, node, digger);
  if (!felling_enabled(server)) return;
  // Without this return, a refused dig would still let the loop below overwrite the standing
  // trunk.
  if (same_node(server.node_info(pos), node)) return;  // the dig was refused
  const std::string who = qv::builtin::player_name_of(server, digger);
  const auto at = [&](int dx, int dy, int dz) { return Vec3s{pos.x + dx, pos.y + dy, pos.z + dz}; };
  const auto is_trunk = [&](Vec3s p) { return server.node_info(p).name == trunk; };
  // With trunks at 1 and 2 above the dug cell, steps 1 and 2 write trunks at 0 and 1, and step 3
  // clears cell 2 and ends the loop. Step height + 5 takes the ending branch even on a trunk, so
  // the work stays bounded.
  for (int i = 1; i <= height + 5; ++i) {
    const Vec3s q = at(0, i, 0);
    const qv::NodeInfo upper = server.node_info(q);
    if (upper.name == trunk && i < height + 5 && !server.is_protected(q, who)) {
      // A slid piece is a plain trunk: whatever way it lay, it stands upright now.
      server.set_node(at(0, i - 1, 0), {trunk, 0, 0});
      continue;
    }
    // The top of the slid column goes; loose trunk pieces of the two layers above it fall off.
    server.set_node(at(0, i - 1, 0), {"air", 0, 0});
    // The square includes the column itself. Its cell at i - 1 was just cleared, so a trunk left
    // above it at the height limit falls off too, unless it is protected.
    for (int k = -radius; k <= radius; ++k)
      for (int l = -radius; l <= radius; ++l) {
        // A trunk in the layer below carries the pieces above it, so this column is left standing.
        if (is_trunk(at(k, i - 1, l))) continue;
        for (int dy : {i, i + 1}) {
          const Vec3s piece = at(k, dy, l);
          if (!is_trunk(piece) || server.is_protected(piece, who)) continue;
          qv::builtin::add_item(server, qv::Vec3f(piece), ItemStack(trunk, 1));
          server.set_node(piece, {"air", 0, 0});
        }
      }
    return;
  }
}

void init_functions(qv::ModContext& ctx) {
  Server& server = ctx.server();
  const std::optional<bool> falling = ctx.settings().get_bool("falling_trees");
  // The setting can only turn felling on: in a server game a false value changes nothing.
  server.state<DefaultState>().felling = falling.value_or(false) || !server.is_singleplayer();
  ctx.on(server.events().on_punchplayer,
         [](Server& s, ObjectHandle, ObjectHandle hitter, float, const qv::ToolCapabilities* caps, qv::Vec3f, int) {
           return wear_hitter_weapon(s, hitter, caps);
         });
  register_growth(ctx);
}

}  // namespace fernholt::default_
