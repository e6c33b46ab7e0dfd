// The tombstone node on the shared tomb rules, with Ashenvael's texts and its blast hook.
#include "games/Ashenvael/mods/bones/bones.h"

#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::bones {

// The share time is the one rule that varies. With the default of 1200 a tomb is shared long
// before `remove_after`, while a setting of 3000 lets the removal at 2500 come first.
qv::builtin::TombRules tomb_rules(double share_time) {
  return {.share_time = share_time,
          .bypass_privilege = "protection_bypass",
          .shared_suffix = "'s tomb",
          .punch_needs_infotext = true,
          .item_when_punched_empty = kTomb,
          .remove_when_taken_empty = true,
          .remove_after = kRemovalTime};
}

void init(qv::ModContext& ctx) {
  // A missing setting and one that is not a number, such as "soon", both fall back to 1200. A
  // number is passed on as it stands, with no range check here.
  const double share = ctx.settings().get_number("share_bones_time").value_or(kDefaultShareTime);
  qv::NodeDef def{
      .description = "Tombstone",
      .groups = {{"dig_immediate", 2}},
      .sounds = default_::node_sound_gravel_defaults(),
      .drawtype = "nodebox",
      .tiles = {"bones_top.png", "bones_bottom.png", "bones_side.png", "bones_side.png^[transform4", "bones_rear.png",
                "bones_front.png"},
      .paramtype = "light",
      .paramtype2 = "facedir",
      .node_box = {.type = "fixed",
                   .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, -0.4375f, 0.5f},
                             {-0.5f, -0.5f, -0.125f, 0.5f, 0.3125f, 0.375f},
                             {-0.375f, 0.4375f, -0.125f, 0.375f, 0.5f, 0.375f},
                             {-0.4375f, -0.5f, -0.125f, 0.4375f, 0.4375f, 0.375f}}},
  };
  // The rules must be in `def` before it is moved into the registry below.
  qv::builtin::apply_tomb_rules(def, tomb_rules(share));
  // Explosions leave the tomb and what it holds.
  def.ext.set(default_::BlastHook{.on_blast = [](qv::Server&, qv::Vec3s, std::optional<float>) {
    // The empty list means no drops, and the hook touches neither the node nor its metadata.
    return std::vector<qv::ItemStack>{};
  }});
  // A refused registration is logged and startup goes on without the tombstone.
  if (auto r = ctx.registry().register_node(kTomb, std::move(def)); !r) ctx.server().log().error("bones: " + r.error);
}

}  // namespace ashenvael::bones
