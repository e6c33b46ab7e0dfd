// Gems: ores only the gem pickaxe digs, and the cooking, cutting and polishing that free, cut
// and polish the stones, each at a loss.
#include <algorithm>

#include "engine/craft/craft.h"
#include "engine/mapgen/generation_queue.h"
#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/braxother/braxother.h"
#include "games/Fernholt/mods/braxother/rings/rings.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxother {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::Server;

// One row drives a gem's whole chain: ore, stony, uncut, unpolished and finished stone. `colour`
// is part of the item and picture names, so changing it renames them all.
struct GemRow {
  const char* colour;
  const char* stone;   // "Sapphire"
  int uncut_tint;      // colorize strength of the uncut picture
  bool old_name;       // "braxores:<colour>_gem(_ore)" names it
};
constexpr GemRow kGems[] = {
    {"blue", "Sapphire", 150, true},
    {"red", "Ruby", 150, true},
    {"purple", "Amethyst", 150, false},
    {"white", "Adamant", 100, true},
};

// Builds the names of every stage: for blue, "stony_" gives `braxother:stony_blue_gem`, and an
// empty prefix with "_ore" gives `braxother:blue_gem_ore`. With neither it is the finished gem.
std::string name(const char* prefix, const GemRow& g, const char* suffix = "") {
  return std::string("braxother:") + prefix + g.colour + "_gem" + suffix;
}

// True if the item is the given stage of one of the gems. Whole names are compared, so
// `braxother:blue_gem_ore` does not pass for `braxother:blue_gem`.
template <class Pred>
bool is_one_of(const std::string& item, Pred&& product_of) {
  return std::any_of(std::begin(kGems), std::end(kGems), [&](const GemRow& g) { return item == product_of(g); });
}

void register_ores(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const GemRow& g : kGems) {
    // At most one item, with a chance of 1 in 5: four out of five dug ores give nothing on
    // average. The ore itself never drops.
    qv::Drop drop;
    drop.max_items = 1;
    drop.items = {{.items = {name("stony_", g)}, .rarity = 5}};
    // `gems` 1 matches the single rating the gem pickaxe has a time for, and `creative` lets the
    // creative hand dig the ore as well.
    reg.register_node(name("", g, "_ore"),
                      {.description = std::string(g.stone) + " Gem Ore", .groups = {{"gems", 1}, {"creative", 1}},
                       .sounds = default_::node_sound_stone_defaults(),
                       .tiles = {std::string("default_stone.png^braxother_") + g.colour + "gem_ore.png"},
                       .drop = std::move(drop)});
  }
  qv::Server& server = ctx.server();
  // The depths are counted from the configured water level. At a level of 1 the ores lie between
  // -30999 and -255.
  const int water = server.generation_queue().settings().water_level();
  // On average one cluster per 14 × 14 × 14 = 2744 nodes, with about four ores in a 2 × 2 × 2
  // cube. Only `default:stone` is replaced.
  for (const GemRow& g : kGems)
    server.mapgen().register_ore({.ore_type = "scatter", .ore = name("", g, "_ore"), .wherein = {"default:stone"},
                                  .clust_scarcity = 14 * 14 * 14, .clust_num_ores = 4, .clust_size = 2,
                                  .y_min = water - 31000, .y_max = water - 256});
}

void register_particles(qv::ModContext& ctx) {
  std::vector<std::string> ores;
  for (const GemRow& g : kGems) ores.push_back(name("", g, "_ore"));
  // The 8 s interval equals the running time of the spawner below, so an ore that stays exposed
  // drips without a gap and without spawners piling up.
  ctx.server().register_periodic_handler(
      {.label = "Gem Particles", .nodenames = ores, .neighbors = {"air"}, .interval = 8, .chance = 1,
       .action = [](Server& s, qv::Vec3s pos, const qv::NodeInfo&, int, int) {
         // The neighbour condition is met by air on any side, but the particles sink, so only ores
         // with air directly below get them.
         if (s.node_info(pos - qv::Vec3s{0, 1, 0}).name != "air") return;
         const qv::Vec3f p(pos);
         // The box reaches one node to each side and from one node below up to the ore's own
         // height, so nothing appears above it.
         s.objects().add_particlespawner({.amount = 4, .time = 8, .minpos = p - qv::Vec3f{1, 1, 1},
                                          .maxpos = p + qv::Vec3f{1, 0, 1}, .minvel = {-0.5f, -0.5f, -0.5f},
                                          .maxvel = {0.5f, 0, 0.5f}, .minacc = {-0.5f, -0.5f, -0.5f},
                                          .maxacc = {0.5f, 0, 0.5f}, .minexptime = 1, .maxexptime = 2,
                                          .minsize = 1, .maxsize = 2, .texture = "braxother_gem_particle.png",
                                          .glow = 4});
       }});
}

void register_gem_items(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  qv::CraftRegistry& crafts = ctx.server().crafts();
  const std::string& mod = ctx.mod_name();
  for (const GemRow& g : kGems) {
    const std::string c = g.colour, stone = g.stone;
    reg.register_craftitem(name("stony_", g), {.description = "Stone Encrusted " + stone + " Gem",
                                               .inventory_image = "braxother_stony_" + c + "gem.png"});
    reg.register_craftitem(name("uncut_", g),
                           {.description = "Uncut " + stone + " Gem",
                            .inventory_image = "braxother_uncut_" + c + "gem.png^[colorize:#898985:" +
                                               std::to_string(g.uncut_tint)});
    // Cooking is the one step without a loss: each stony gem gives an uncut one. The losses come
    // with the drop, the cut and the polish.
    crafts.register_craft({.type = qv::CraftType::Cooking, .output = name("uncut_", g), .input = name("stony_", g),
                           .cooktime = 9},
                          mod);
  }
  for (const GemRow& g : kGems)
    reg.register_craftitem(name("unpolished_", g),
                           {.description = std::string("Unpolished ") + g.stone + " Gem",
                            .inventory_image = std::string("braxother_") + g.colour + "gem.png^[colorize:#898985:170"});
  // The empty capabilities give the chisel no digging groups of its own; it wears through
  // after_cut instead. A stack of one keeps the wear of each chisel separate.
  reg.register_tool("braxother:chisel",
                    {.description = "Chisel", .inventory_image = "braxother_chisel.png", .stack_max = 1,
                     .tool_capabilities = qv::ToolCapabilities{}});
  crafts.register_craft({.type = qv::CraftType::Shaped, .output = "braxother:chisel",
                         .recipe = {{"", "", "braxores:mithril_ingot"}, {"", "default:steel_ingot", ""},
                                    {"group:stick", "", ""}}},
                        mod);
  // The recipe uses up the chisel like any ingredient. Only after_cut puts it back, so the two
  // belong together.
  for (const GemRow& g : kGems)
    crafts.register_craft({.type = qv::CraftType::Shapeless, .output = name("unpolished_", g),
                           .items = {name("uncut_", g), "braxother:chisel"}},
                          mod);
}

// After a cut: the grid's first chisel, worn by one use of 34, goes back into its slot; three
// cuts in four are lost.
std::optional<ItemStack> after_cut(Server& s, const ItemStack& result, ObjectHandle player,
                                   const std::vector<ItemStack>& old_grid, const qv::InventoryLocation&) {
  // The craft event fires for every recipe, so other results are passed over at once. An empty
  // optional leaves the result as it is, while an empty ItemStack replaces it with nothing.
  if (!is_one_of(result.name, [](const GemRow& g) { return name("unpolished_", g); })) return std::nullopt;
  qv::PlayerObject* p = s.player(player);
  qv::Inventory* inv = p ? &p->inventory() : nullptr;
  // Looks at the grid as it was before the craft, since the chisel has already been taken from the
  // current one. The index is kept so that it returns to the same slot.
  for (size_t i = 0; i < old_grid.size(); ++i) {
    if (old_grid[i].name != "braxother:chisel") continue;
    ItemStack chisel = old_grid[i];
    s.wear_tool_by_uses(player, chisel, 34);  // a worn-out chisel empties itself
    if (inv) inv->set_stack("craft", static_cast<int>(i), chisel);
    break;
  }
  // Drawn after the chisel is worn and put back, so a failed cut costs a use as well. Only a draw
  // of 1 out of 4 keeps the stone.
  if (ring_draw(s, 4) > 1) return ItemStack();
  return std::nullopt;
}

std::optional<ItemStack> after_polish(Server& s, const ItemStack& result, ObjectHandle player,
                                      const std::vector<ItemStack>&, const qv::InventoryLocation&) {
  if (!is_one_of(result.name, [](const GemRow& g) { return name("", g); })) return std::nullopt;
  // Only a draw of 1 out of 3 keeps the gem, so two polishes in three are lost. The return comes
  // before the achievement, which therefore needs a polish that succeeds.
  if (ring_draw(s, 3) > 1) return ItemStack();
  if (const qv::PlayerObject* p = s.player(player)) braxachievements::unlock(s, p->name(), "polisher");
  return std::nullopt;
}

// Carries the wear of the mithril pickaxe over to the gem pickaxe made from it, so crafting is no
// repair: a wear of 20000 stays 20000. The result is const, so a changed copy is returned.
std::optional<ItemStack> after_gem_pick(Server&, const ItemStack& result, ObjectHandle,
                                        const std::vector<ItemStack>& old_grid, const qv::InventoryLocation&) {
  if (result.name != "braxother:gem_pick") return std::nullopt;
  ItemStack pick = result;
  for (const ItemStack& st : old_grid)
    if (st.name == "braxores:mithrilpick") {
      pick.wear = st.wear;
      break;
    }
  return pick;
}

// The finished gem takes eight sand around one unpolished stone, in a full grid. after_polish then
// decides whether the result is kept.
void register_polished(qv::ModContext& ctx) {
  for (const GemRow& g : kGems) {
    ctx.registry().register_craftitem(name("", g), {.description = std::string(g.stone) + " Gem",
                                                    .inventory_image = std::string("braxother_") + g.colour + "gem.png"});
    const std::string S = "group:sand";
    ctx.server().crafts().register_craft(
        {.type = qv::CraftType::Shaped, .output = name("", g),
         .recipe = {{S, S, S}, {S, name("unpolished_", g), S}, {S, S, S}}},
        ctx.mod_name());
  }
}

void register_gem_pick(qv::ModContext& ctx) {
  // `gems` is the only digging group, so this pickaxe is no use on ordinary stone. The one time
  // given is 7.5 s for rating 1, so an ore with another rating would need its own entry.
  qv::ToolCapabilities caps{.full_punch_interval = 1.3f, .max_drop_level = 3,
                            .groupcaps = {{"gems", {.times = {{1, 7.5f}}, .uses = 60, .maxlevel = 3}}},
                            .damage_groups = {{"fleshy", 5}}};
  ctx.registry().register_tool("braxother:gem_pick", {.description = "Gem Mining Pickaxe",
                                                      .inventory_image = "braxother_gempick.png",
                                                      .groups = {{"forbidden", 1}}, .tool_capabilities = caps});
  const std::string R = "braxores:rough_rock_lump";
  // Three lumps in a row above the mithril pickaxe. after_gem_pick searches the grid for that
  // pickaxe by name, so a change of this ingredient has to be made there too.
  ctx.server().crafts().register_craft(
      {.type = qv::CraftType::Shaped, .output = "braxother:gem_pick", .recipe = {{R, R, R}, {"", "braxores:mithrilpick", ""}}},
      ctx.mod_name());
}

void register_old_names(qv::Registry& reg) {
  for (const GemRow& g : kGems) {
    // Amethyst has no name under `braxores:`, so it gets no alias. For the others both the ore and
    // the finished gem keep working under the former prefix.
    if (!g.old_name) continue;
    reg.register_alias(std::string("braxores:") + g.colour + "_gem_ore", name("", g, "_ore"));
    reg.register_alias(std::string("braxores:") + g.colour + "_gem", name("", g));
  }
}

}  // namespace

// The three craft callbacks may run in any order: one answers to unpolished stones, one to
// finished gems and one to the gem pickaxe, so no result is handled twice.
void init_gems(qv::ModContext& ctx) {
  Server& server = ctx.server();
  register_ores(ctx);
  register_particles(ctx);
  register_gem_items(ctx);
  server.add_callback(server.events().on_craft, after_cut);
  register_polished(ctx);
  server.add_callback(server.events().on_craft, after_polish);
  register_gem_pick(ctx);
  server.add_callback(server.events().on_craft, after_gem_pick);
  register_old_names(ctx.registry());
}

}  // namespace fernholt::braxother
