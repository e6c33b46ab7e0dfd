// The rings of power: Vilya heals its holder, Narya is followed, Nenya is armour of every kind,
// the dwarven ring doubles hand-smelted ingots.
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxother/braxother.h"
#include "games/Fernholt/mods/braxother/rings/rings.h"

namespace fernholt::braxother {

namespace {

constexpr const char* kVilya = "braxother:vilya";
constexpr float kVilyaSeconds = 10;

struct VilyaTimer {
  float elapsed = 0;
};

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

int ring_draw(qv::Server& server, int hi) {
  auto& draw = server.state<RingDraws>().draw;
  return draw ? draw(1, hi) : static_cast<int>(server.random().random(1, hi));
}

void vilya_step(qv::Server& server, float dtime) {
  VilyaTimer& t = server.state<VilyaTimer>();
  t.elapsed += dtime;
  if (t.elapsed <= kVilyaSeconds) return;
  t.elapsed = 0;
  for (qv::ObjectHandle ref : server.objects().get_connected_players()) {
    qv::PlayerObject* p = server.player(ref);
    // A dead holder stays dead: healing at 0 would undo a death without a respawn.
    if (!p || p->get_hp() <= 0 || p->get_hp() >= 19 || p->get_wielded_item().name != kVilya) continue;
    server.objects().set_hp(server, ref, 20);
  }
}

void init_rings(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  const qv::Groups forbidden{{"forbidden", 1}};
  reg.register_craftitem(kVilya, {.description = "Vilya  Elven Ring of Power",
                                  .inventory_image = "braxother_vilya.png", .groups = forbidden});
  reg.register_craftitem("braxother:narya", {.description = "Narya Elven Ring of Power",
                                             .inventory_image = "braxother_narya.png", .groups = forbidden});
  reg.register_tool("braxother:nenya", {.description = "Nenya Elven Ring of Power",
                                        .inventory_image = "braxother_nenya_inv.png",
                                        .groups = {{"armor_head", 15}, {"armor_torso", 20}, {"armor_legs", 20},
                                                   {"armor_feet", 15}, {"armor_shield", 25}, {"forbidden", 1}}});
  reg.register_craftitem("braxother:dwarf_ring", {.description = "Dwarvern Ring of Power",
                                                  .inventory_image = "braxother_dwarf_ring.png", .groups = forbidden});
  for (const LumpRow& l : kLumps)
    ctx.server().crafts().register_craft(
        {.type = qv::CraftType::Shapeless, .output = std::string(l.ingot) + " 2",
         .items = {l.lump, "braxother:dwarf_ring"},
         .replacements = {{"braxother:dwarf_ring", "braxother:dwarf_ring"}}},
        ctx.mod_name());
  qv::Server& server = ctx.server();
  server.add_callback(server.events().on_step, vilya_step);
}

}  // namespace fernholt::braxother
