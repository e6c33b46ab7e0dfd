// Worms: digging dirt turns up a bait worm in worm_chance % of digs; with the new worm source
// grass-covered dirt gives them too. Both settings are read at start.
#include "builtin/game/item.h"
#include "games/Ashenvael/mods/fishing/fishing.h"

namespace ashenvael::fishing {

namespace {

struct WormGround {
  std::set<std::string> nodes{"default:dirt"};
};

}  // namespace

void init_worms(qv::ModContext& ctx) {
  ctx.registry().register_craftitem("fishing:bait_worm", {.description = S("Bait Worm"),
                                                          .inventory_image = "fishing_bait_worm.png"});
  Server& server = ctx.server();
  ctx.on(server.events().on_mods_loaded, [](Server& s) {
    // The settings file is read by now; the worm source keeps what it saw at start.
    if (s.state<FishingSetting>().settings.new_worm_source)
      s.state<WormGround>().nodes.insert({"default:dirt_with_grass", "default:dirt_with_grass2",
                                          "default:dirt_with_grass3", "default:dirt_with_dry_grass"});
  });
  ctx.on(server.events().on_dignode, [](Server& s, Vec3s pos, const qv::NodeInfo& oldnode, ObjectHandle digger) {
    if (!s.player(digger) || !s.state<WormGround>().nodes.contains(oldnode.name)) return;
    if (s.pcg().range(1, 100) > s.state<FishingSetting>().settings.worm_chance) return;
    ItemStack left = s.give_item(digger, ItemStack("fishing:bait_worm"));
    qv::builtin::drop_leftover(s, qv::Vec3f(pos), left);
  });
}

}  // namespace ashenvael::fishing
