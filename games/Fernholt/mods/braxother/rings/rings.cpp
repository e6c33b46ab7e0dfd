// The rings of power: Vilya heals its holder, Narya is followed, Nenya is armour of every kind,
// the dwarven ring doubles hand-smelted ingots.
#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxblocks/crafting.h"
#include "games/Fernholt/mods/braxother/braxother.h"
#include "games/Fernholt/mods/braxother/rings/rings.h"

namespace fernholt::braxother {

namespace {

// Shared by the registration and the check of the wielded item, so the two cannot disagree.
constexpr const char* kVilya = "braxother:vilya";
constexpr float kVilyaSeconds = 10;

// Kept in the server's state as one clock for all players. Someone who has just taken up the ring
// waits for whatever is left of the current round.
struct VilyaTimer {
  float elapsed = 0;
};

// One hand-smelting recipe of the dwarven ring: a single lump gives two of the ingot.
struct LumpRow {
  const char* lump;
  const char* ingot;
};
constexpr LumpRow kLumps[] = {
    {"braxores:silver_lump", "braxores:silver_ingot"}, {"braxores:tin_lump", "braxores:tin_ingot"},
    {"braxores:lead_lump", "braxores:lead_ingot"},     {"default:iron_lump", "default:steel_ingot"},
    {"default:copper_lump", "default:copper_ingot"},   {"default:gold_lump", "default:gold_ingot"},
};

}  // namespace

// Both ends are included, so callers test against 1 upwards: ring_draw(s, 8) gives 1 to 8. A
// function set in RingDraws replaces the generator, and its result is used unchecked.
int ring_draw(qv::Server& server, int hi) {
  auto& draw = server.state<RingDraws>().draw;
  return draw ? draw(1, hi) : static_cast<int>(server.random().random(1, hi));
}

void vilya_step(qv::Server& server, float dtime) {
  VilyaTimer& t = server.state<VilyaTimer>();
  t.elapsed += dtime;
  // Fires on the step that carries the clock past 10. With steps of 0.3 s, 33 steps make 9.9 and
  // the 34th makes 10.2.
  if (t.elapsed <= kVilyaSeconds) return;
  // The overshoot is dropped rather than carried over, so a single long step brings one healing,
  // not several.
  t.elapsed = 0;
  for (qv::ObjectHandle ref : server.objects().get_connected_players()) {
    // At 18 health the holder goes to 20, at 19 nothing happens. The ring must be in the hand;
    // carrying it in the inventory is not enough.
    qv::PlayerObject* p = server.player(ref);
    // A dead holder stays dead: healing at 0 would undo a death without a respawn.
    if (!p || p->get_hp() <= 0 || p->get_hp() >= 19 || p->get_wielded_item().name != kVilya) continue;
    server.objects().set_hp(server, ref, 20);
  }
}

// Called twice per machine, once for each state. The callbacks copy what they need out of def, so
// the node does not depend on def staying alive.
qv::NodeDef ring_machine_node(const RingMachineDef& def, bool active) {
  qv::Groups groups = def.groups;
  if (active) groups["not_in_creative_inventory"] = 1;
  const std::string side = def.image + "_side.png";
  // For the image braxother_ring_furnace the burning front is
  // braxother_ring_furnace_front_active.png. It goes last of the six tiles, the others being the
  // side.
  const std::string front = def.image + "_front_" + (active ? "active" : "inactive") + ".png";
  qv::NodeDef node{.description = def.description, .groups = groups, .on_place = def.on_place,
                   .tiles = {side, side, side, side, side, front}, .paramtype2 = "facedir",
                   .is_ground_content = false, .drop = def.idle_node};
  // Gives the lists their size before anything can be put in and shows the idle form, since a new
  // furnace is not burning.
  node.on_construct = [lists = def.lists, form = def.idle_form](qv::Server& s, qv::Vec3s pos) {
    qv::NodeMeta* meta = s.map().meta(pos);
    if (!meta) return;
    for (const std::string& l : lists) meta->inventory().set_size(l, 1);
    meta->set_string("infotext", "Ringsilver Furnace");
    meta->set_string("formspec", form);
    s.map().mark_modified(pos);
  };
  // The elapsed time is ignored, so tick counts calls; its answer decides for the timer.
  node.on_timer = [tick = def.tick](qv::Server& s, qv::Vec3s pos, float) { return tick(s, pos); };
  // Only the list's name matters to the check, as the lists have a single slot.
  node.allow_metadata_inventory_put = [allow = def.allow_put](qv::Server& s, qv::Vec3s, const std::string& list, int,
                                                              const qv::ItemStack& st, qv::ObjectHandle) {
    return allow(s, list, st);
  };
  // Refusing moves keeps allow_put the only gate: a move would bring an item into a list without
  // its check.
  node.allow_metadata_inventory_move = [](qv::Server&, qv::Vec3s, const std::string&, int, const std::string&, int,
                                          int, qv::ObjectHandle) { return 0; };
  // Any put counts, fuel too, and a later one overwrites the name. It is written before the
  // machine is started, so the work finds it in place.
  node.on_metadata_inventory_put = [records = def.records_player](qv::Server& s, qv::Vec3s pos, const std::string&,
                                                                  int, const qv::ItemStack&, qv::ObjectHandle who) {
    if (records)
      if (qv::NodeMeta* meta = s.map().meta(pos)) meta->set_string("player_name", qv::builtin::player_name_of(s, who));
    braxblocks::start_machine(s, pos);
  };
  // Digging is refused while something is inside, so the contents are not lost with the node.
  node.can_dig = [lists = def.lists](qv::Server& s, qv::Vec3s pos, qv::ObjectHandle) {
    return braxblocks::lists_empty(s, pos, lists);
  };
  return node;
}

void init_rings(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  const qv::Groups forbidden{{"forbidden", 1}};
  reg.register_craftitem(kVilya, {.description = "Vilya  Elven Ring of Power",
                                  .inventory_image = "braxother_vilya.png", .groups = forbidden});
  reg.register_craftitem("braxother:narya", {.description = "Narya Elven Ring of Power",
                                             .inventory_image = "braxother_narya.png", .groups = forbidden});
  // A tool, unlike the other three rings, carrying a value for each armour part.
  reg.register_tool("braxother:nenya", {.description = "Nenya Elven Ring of Power",
                                        .inventory_image = "braxother_nenya_inv.png",
                                        .groups = {{"armor_head", 15}, {"armor_torso", 20}, {"armor_legs", 20},
                                                   {"armor_feet", 15}, {"armor_shield", 25}, {"forbidden", 1}}});
  reg.register_craftitem("braxother:dwarf_ring", {.description = "Dwarvern Ring of Power",
                                                  .inventory_image = "braxother_dwarf_ring.png", .groups = forbidden});
  // The replacement puts the dwarven ring back after crafting, so the same ring can be used again
  // and again.
  for (const LumpRow& l : kLumps)
    ctx.server().crafts().register_craft(
        {.type = qv::CraftType::Shapeless, .output = std::string(l.ingot) + " 2",
         .items = {l.lump, "braxother:dwarf_ring"},
         .replacements = {{"braxother:dwarf_ring", "braxother:dwarf_ring"}}},
        ctx.mod_name());
  qv::Server& server = ctx.server();
  // Runs on each server step; vilya_step does its own waiting.
  server.add_callback(server.events().on_step, vilya_step);
}

}  // namespace fernholt::braxother
