// The artificial hive: honey gathers while flowers grow around it; it stings whoever punches it.
#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/cravelle/parts.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::cravelle {

namespace {

// Registers a node whose metadata holds one honey slot. A periodic handler calls gather, which
// raises that slot by one when count_flowers finds enough flowers nearby, while the punch and
// right-click callbacks only take health from the player. The flower filter lives in CravelleState
// and is filled once all mods have loaded, so every count depends on that event having run.
constexpr const char* kHive = "cravelle:hive";
constexpr const char* kHoney = "mobs:honey";
constexpr int kPunchDamage = 4;
constexpr int kClickDamage = 1;

std::string hive_form() {
  return std::string("size[8,5]") + default_::kGuiBg + default_::kGuiBgImg + default_::kGuiSlots +
         "label[0.5,0;Bees are making honey\nwith pollen around...]image[6,0;0.8,0.8;mobs_bee_inv.png]"
         "image[5,0;1,1;hive_layout.png]list[current_name;honey;5,0;1,1;]list[current_player;main;0,1.35;8,4;]" +
         default_::get_hotbar_bg(0, 1.35);
}

void hurt(Server& s, ObjectHandle who, int damage) {
  if (qv::ServerObject* o = s.objects().get(who)) s.objects().set_hp(s, who, o->get_hp() - damage);
}

// The scan covers a cube of side 2 * kHiveRadius + 1 and stops as soon as it reaches enough, so
// the result is capped and is no total: with enough = 2, ten flowers still give 2.
int count_flowers(Server& s, Vec3s pos, int enough) {
  const qv::ContentFilter& flowers = s.state<CravelleState>().flowers;
  int count = 0;
  for (int x = -kHiveRadius; x <= kHiveRadius; ++x)
    for (int y = -kHiveRadius; y <= kHiveRadius; ++y)
      for (int z = -kHiveRadius; z <= kHiveRadius; ++z)
        if (flowers.contains(s.map().get_node(pos + Vec3s{x, y, z}).content) && ++count >= enough) return count;
  return count;
}

// Every 10 s, one hive in five: one honey more while two flowers are near and fewer than 12 lie there.
void gather(Server& s, Vec3s pos) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta || !s.registry().item(kHoney)) return;
  const ItemStack honey = meta->inventory().get_stack("honey", 0);
  // A full slot or a foreign item ends the call before the costly flower scan. An empty slot
  // passes, and its first honey is 0 + 1.
  if (honey.count >= kHoneyMax || (!honey.empty() && honey.name != kHoney)) return;
  if (count_flowers(s, pos, kHiveMinFlowers) < kHiveMinFlowers) return;
  meta->inventory().set_stack("honey", 0, ItemStack(kHoney, honey.count + 1));
  s.map().mark_modified(pos);
}

}  // namespace

void init_hive(qv::ModContext& ctx) {
  Server& s = ctx.server();
  qv::NodeDef d{.description = "Artificial Hive", .groups = {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 1}},
                .tiles = {"cravelle_hive_top.png", "cravelle_hive_top.png", "cravelle_hive_side.png",
                          "cravelle_hive_side.png", "cravelle_hive_side.png", "cravelle_hive_front.png"}};
  d.on_construct = [](Server& s, Vec3s pos) {
    qv::NodeMeta* meta = s.map().meta(pos);
    if (!meta) return;
    meta->inventory().set_size("honey", 1);
    meta->set_string("formspec", hive_form());
    meta->set_string("infotext", "Artificial Hive");
  };
  // Honey has to be taken out before the hive can be dug, or it would vanish with the metadata.
  d.can_dig = [](Server& s, Vec3s pos, ObjectHandle) {
    const qv::NodeMeta* meta = s.map().find_meta(pos);
    return !meta || meta->inventory().is_empty("honey");
  };
  d.on_punch = [](Server& s, Vec3s, const qv::NodeInfo&, ObjectHandle puncher, const qv::PointedThing&) {
    hurt(s, puncher, kPunchDamage);
  };
  d.on_rightclick = [](Server& s, Vec3s, const qv::NodeInfo&, ObjectHandle clicker, ItemStack stack,
                       const qv::PointedThing&) -> std::optional<ItemStack> {
    hurt(s, clicker, kClickDamage);
    return stack;
  };
  // Zero is the number of items a player may put in. gather writes to the inventory directly and
  // is not held back by this.
  d.allow_metadata_inventory_put = [](Server&, Vec3s, const std::string&, int, const ItemStack&, ObjectHandle) {
    return 0;
  };
  register_(s, "hive", {.node = std::move(d)});
  s.register_periodic_handler({.label = "cravelle:hive honey", .nodenames = {kHive}, .interval = 10, .chance = 5,
                               .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { gather(s, pos); }});
  // Filtering here rather than in init_hive catches flowers registered later, such as the potted
  // ones from init_nodes, which carry the flower group too.
  ctx.on(s.events().on_mods_loaded,
         [](Server& s) { s.state<CravelleState>().flowers = s.map().nodes().filter({"group:flower"}); });
}

}  // namespace ashenvael::cravelle
