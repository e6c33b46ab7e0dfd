// Beacons and their light columns, the two ores, pots, the shields, the obsidian axe, the
// pickaxe of doom, the dungeon spawners that build the lair, and the magical fire.
#include "builtin/game/item.h"
#include "builtin/game/misc.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/mapgen/schematic.h"
#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/quivratools/quivratools.h"

namespace ashenvael::quivratools {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

constexpr int kColumnTop = 41000;  // a column stops below this height (beyond the world's)
constexpr const char* kLair = "moldorms_lair.vrs";

// One row supplies all the strings for a beacon: its own node, the light node of its column, the
// glow particle and the recipe. `image` serves as both the inventory picture and the tile; `ore`
// is the bottom ingredient of the recipe.
struct Beacon {
  const char* node;
  const char* description;
  const char* image;
  const char* light;
  const char* light_image;
  const char* glow;
  const char* ore;
};

// register_beacons walks this table, so a new row yields a complete beacon. Each row needs its own
// `light` name, because lower_column recognises its column by that node alone.
const Beacon kBeacons[] = {
    {"quivratools:beacon", "Beacon (blue)", "quivratools_beacon_box.png", kBeaconLight, "quivratools_beacon.png",
     "quivratools_beacon_center.png", "quivratools:blue_ore"},
    {"quivratools:beaconb", "Beacon (red)", "quivratools_beacon_boxb.png", "quivratools:beacon_lightb",
     "quivratools_beaconb.png", "quivratools_beacon_centerb.png", "quivratools:red_ore"},
};

// The sum is an int, so braces need the cast back to int16_t. A step past 32767 would wrap to the
// bottom, which is why the loops below check the height.
Vec3s above(Vec3s p) { return {p.x, static_cast<int16_t>(p.y + 1), p.z}; }

// Raises the light column from `from` upward through the unbroken run of air, in one loop of
// writes relit together when it ends. No handler nests.
void raise_column(Server& s, Vec3s from, qv::ContentId light) {
  // The batch must outlive the loop: it ends with the function, whether the loop stops at its
  // bound or by a break.
  qv::Map::LightBatch batch(s.map());
  // The bound is strict, so the cell at kWorldMax itself is never written.
  for (Vec3s p = from; p.y < kColumnTop && p.y < qv::kWorldMax; p = above(p)) {
    // The loaded test comes first, so get_node is asked only about loaded places. Anything but air
    // ends the run, a light node included: raising again over a standing column stops at its first
    // cell and writes nothing.
    if (!s.map().is_loaded(p) || s.map().get_node(p).content != qv::kContentAir) break;
    // The light node's own on_construct raises a column too. Writing through the map keeps a
    // written cell from starting another raise inside this one.
    s.map().set_node_lit(p, qv::Node{light});
  }
}

// Takes the column of `light` nodes starting at `from` down in one loop of writes relit
// together when it ends, so none of its light stays behind.
void lower_column(Server& s, Vec3s from, qv::ContentId light) {
  qv::Map::LightBatch batch(s.map());
  // Unlike in raise_column, the bound includes kWorldMax, so a light node standing at the very top
  // is removed as well.
  for (Vec3s p = from; p.y <= qv::kWorldMax; p = above(p)) {
    // Only the given light counts. A gap, a solid node or the other colour's light ends the walk,
    // and whatever stands above it stays.
    if (!s.map().is_loaded(p) || s.map().get_node(p).content != light) break;
    s.map().set_node_lit(p, qv::kAirNode);
    // Stops before the step up from the highest cell. If kWorldMax were the largest int16_t,
    // above() would wrap to a negative height and the loop condition would hold again.
    if (p.y == qv::kWorldMax) break;
  }
}

// Registers for each row the beacon, its light node, the glow handler and the recipe. The lambdas
// hold copies of what they need, since they run long after this loop has ended.
void register_beacons(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const Beacon& b : kBeacons) {
    const std::string light = b.light;
    // The id is looked up when a handler runs, not here, because the light node is registered only
    // after the beacon that uses it. The result is dereferenced unchecked, so the name in the row
    // must be registered by then.
    auto light_id = [light](Server& s) { return *s.registry().content_id(light); };
    // Both handlers start one cell above the beacon: the column never includes the beacon's own
    // cell, and removing the beacon takes the unbroken run over it down.
    reg.register_node(b.node, {.description = b.description,
                               .inventory_image = b.image,
                               .groups = {{"cracky", 1}, {"oddly_breakable_by_hand", 1}},
                               .light_source = 5,
                               .sounds = default_::node_sound_glass_defaults(),
                               .drawtype = "glasslike",
                               .tiles = {qv::Tile(b.image)},
                               .paramtype = "light",
                               .sunlight_propagates = true,
                               .use_texture_alpha = "blend",
                               .on_construct = [light_id](Server& s, Vec3s pos) { raise_column(s, above(pos), light_id(s)); },
                               .on_destruct = [light_id](Server& s, Vec3s pos) { lower_column(s, above(pos), light_id(s)); }});
    // The light carries the same two handlers as the beacon. One set through the server continues
    // the column upward, and one removed from the middle takes down those above it and leaves
    // those below. It can't be pointed at and drops nothing, and its box fills the cell's full
    // height, so stacked cells join without gaps.
    reg.register_node(b.light, {.description = "Beacon Light",
                                .inventory_image = b.light_image,
                                .groups = {{"cracky", 1}, {"oddly_breakable_by_hand", 1}, {"not_in_creative_inventory", 1}},
                                .light_source = 12,
                                .sounds = default_::node_sound_glass_defaults(),
                                .drawtype = "nodebox",
                                .tiles = {qv::Tile(b.light_image)},
                                .paramtype = "light",
                                .walkable = false,
                                .pointable = false,
                                .sunlight_propagates = true,
                                .node_box = {.type = "fixed", .fixed = {{-0.3125f, -0.5f, -0.3125f, 0.3125f, 0.5f, 0.3125f}}},
                                .use_texture_alpha = "blend",
                                .drop = "",
                                .on_construct = [light_id](Server& s, Vec3s pos) { raise_column(s, above(pos), light_id(s)); },
                                .on_destruct = [light_id](Server& s, Vec3s pos) { lower_column(s, above(pos), light_id(s)); }});
    // Chance 1 makes every run act on each beacon found. The interval equals the particle's
    // expirationtime, both 5, so a new glow appears about when the last one fades.
    ctx.server().register_periodic_handler(
        {.label = std::string(b.description) + " glow",
         .nodenames = {b.node},
         .interval = 5,
         .chance = 1,
         .action = [glow = std::string(b.glow)](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) {
           // The glow texture is a vertical strip of 64 by 64 frames; the particle plays it as an
           // animation instead of showing the whole strip.
           qv::Value anim = qv::Value::table();
           anim.set("type", "vertical_frames");
           anim.set("aspect_w", 64);
           anim.set("aspect_h", 64);
           anim.set("length", 0.3);
           s.objects().add_particle({.pos = Vec3f{float(pos.x), pos.y + 0.1f, float(pos.z)},
                                     .expirationtime = 5,
                                     .size = 30,
                                     .texture = glow,
                                     .glow = 9,
                                     .animation = anim});
         }});
    // Three rows of one item make an upright recipe: glass on top, the soul in the middle, this
    // beacon's ore at the bottom.
    ctx.server().crafts().register_craft(
        {.type = qv::CraftType::Shaped, .output = b.node, .recipe = {{"default:glass"}, {"mobs_kez:soul"}, {b.ore}}},
        ctx.mod_name());
  }
  // The ores are plain items, not nodes, so they can't be placed. Each one's use here is as the
  // ingredient that decides the beacon's colour.
  reg.register_craftitem("quivratools:red_ore",
                         {.description = "Red Ore", .inventory_image = "quivratools_red_ore.png", .stack_max = 1000});
  reg.register_craftitem("quivratools:blue_ore",
                         {.description = "Blue Ore", .inventory_image = "quivratools_blue_ore.png", .stack_max = 1000});
}

// ---- pots ----

// A pot's chances whenever its node goes away (dug, blown up, replaced, lifted off to fall): a
// green rupee one time in three, then a fairy one time in ten.
void break_pot(Server& s, Vec3s pos) {
  // Both draws are made every time, rupee first, and neither depends on the other. A pot can
  // therefore give both (1/3 * 1/10, one in thirty) or nothing (2/3 * 9/10, six in ten). A
  // scripted random must supply its values in this order.
  const Vec3f at{float(pos.x), float(pos.y), float(pos.z)};
  // The range 3 to 5 holds three values, and one of them wins. The rupee appears half a node above
  // the pot's centre.
  if (draw(s, 3, 5) == 5) qv::builtin::add_item(s, at + Vec3f{0, 0.5f, 0}, qv::ItemStack(kGreenRupee));
  if (draw(s, 1, 10) == 5) s.objects().add_entity(s, at, "mobs_fairy:fairy");
}

// The two pots share one shape, one blast hook and one set of groups; a table row changes only the
// names, textures and dye.
void register_pots(qv::ModContext& ctx) {
  struct Pot {
    const char* name;
    const char* description;
    const char* top;
    const char* bottom;
    const char* side;
    const char* dye;
  };
  const Pot pots[] = {
      {"quivratools:pot", "Pot", "quivratools_vase_top.png", "quivratools_vase_base.png", "quivratools_vase.png",
       "dye:brown"},
      {"quivratools:pot2", "Blue Pot", "quivratools_vase_top2.png", "quivratools_vase_base2.png",
       "quivratools_vase2.png", "dye:cyan"},
  };
  // Foot, belly, shoulder, the neck's four walls and the rim: 0.8125 tall in all.
  const std::vector<qv::Box> vase = {
      {-0.25f, -0.5f, -0.25f, 0.25f, -0.4375f, 0.25f},       {-0.4375f, -0.4375f, -0.3125f, 0.4375f, 0.0f, 0.3125f},
      {-0.3125f, -0.4375f, -0.4375f, 0.3125f, 0.0f, 0.4375f}, {-0.3125f, 0.0f, -0.3125f, 0.3125f, 0.125f, 0.3125f},
      {-0.1875f, 0.125f, -0.1875f, -0.125f, 0.25f, 0.1875f},  {0.125f, 0.125f, -0.1875f, 0.1875f, 0.25f, 0.1875f},
      {-0.125f, 0.125f, -0.1875f, 0.125f, 0.25f, -0.125f},    {-0.125f, 0.125f, 0.125f, 0.125f, 0.25f, 0.1875f},
      {-0.25f, 0.25f, -0.25f, 0.25f, 0.3125f, 0.25f},
  };
  // A blast writes its cells without their removal handlers; the hook removes the pot itself.
  default_::BlastHook blast{.on_blast = [](Server& s, Vec3s pos, std::optional<float>) {
    // Going through the server runs the pot's on_destruct, so break_pot makes its draws for a
    // blown-up pot just as for a dug one.
    s.set_node(pos, {.name = "air"});
    // The list is empty to match the node's empty drop: whatever a pot yields comes from break_pot
    // alone.
    return std::vector<qv::ItemStack>{};
  }};
  const std::string clay = "default:clay_lump";
  for (const Pot& p : pots) {
    // With an empty `drop`, digging does not give the pot back. on_destruct is used rather than a
    // dig callback so that every removal through the server reaches break_pot, whoever or whatever
    // caused it.
    qv::NodeDef def{
        .description = p.description,
        .groups = {{"oddly_breakable_by_hand", 1}, {"cracky", 1}, {"dig_immediate", 3}, {"falling_node", 1}},
        .sounds = default_::node_sound_glass_defaults(),
        .drawtype = "nodebox",
        .tiles = {qv::Tile(p.top), qv::Tile(p.bottom), qv::Tile(p.side)},
        .paramtype = "light",
        .node_box = {.type = "fixed", .fixed = vase},
        .drop = "",
        .on_destruct = break_pot};
    // The hook travels in `ext`, keyed by its type. It is passed as an lvalue, so it stays usable
    // for the next pot.
    def.ext.set<default_::BlastHook>(blast);
    ctx.registry().register_node(p.name, std::move(def));
    // Four clay lumps around one dye make five pots; the dye in the centre decides which kind.
    ctx.server().crafts().register_craft({.type = qv::CraftType::Shaped,
                                          .output = std::string(p.name) + " 5",
                                          .recipe = {{"", clay, ""}, {clay, p.dye, clay}, {"", clay, ""}}},
                                         ctx.mod_name());
  }
}

// ---- tools ----

std::optional<qv::ItemStack> doompick_use(Server& s, qv::ItemStack, ObjectHandle user, const qv::PointedThing& pt) {
  // Every path returns nullopt, a successful one too, so this function never wears or uses up the
  // pickaxe.
  const qv::PlayerObject* p = s.player(user);
  if (!p || pt.type != qv::PointedThing::Type::Node) return std::nullopt;
  // Protection is asked before anything is written; this is the only thing that can spare a
  // pointed node.
  if (qv::builtin::refuse_if_protected(s, pt.under, p->name())) return std::nullopt;
  // The node is replaced rather than dug: its groups and dig test are not consulted here and the
  // user receives no drop. Its on_destruct still runs, so a beacon removed this way loses its
  // column and a pot makes its draws.
  s.set_node(pt.under, {.name = "air"});
  return std::nullopt;
}

// On dry grass the lair is read, its whole box is checked for protection, and only then is it
// placed. An unreadable schematic or a protected box returns before take_item, so the spawner is
// kept.
std::optional<qv::ItemStack> dungeon_spawner_use(Server& s, qv::ItemStack stack, ObjectHandle user,
                                                 const qv::PointedThing& pt) {
  const qv::PlayerObject* p = s.player(user);
  if (!p || pt.type != qv::PointedThing::Type::Node) return std::nullopt;
  if (s.node_info(pt.under).name == "default:dirt_with_dry_grass") {
    const auto lair = lair_schematic(s);
    if (!lair) return std::nullopt;
    // The lair's lowest corner sits directly on top of the pointed node and the building extends
    // toward greater x, y and z.
    const Vec3s origin = above(pt.under);
    // The far corner is inclusive, hence the -1: a size of 10 from x = 5 covers 5 to 14.
    const Vec3s top{static_cast<int16_t>(origin.x + lair->size.x - 1), static_cast<int16_t>(origin.y + lair->size.y - 1),
                    static_cast<int16_t>(origin.z + lair->size.z - 1)};
    // Testing only the pointed node would let the lair run into a neighbour's area. The last
    // argument is the spacing of the tested points; 1 leaves no gap for a small protected spot to
    // fall through.
    if (qv::builtin::is_area_protected(s, origin, top, p->name(), 1)) {
      s.chat_send_player(p->name(), "This area is protected.");
      return std::nullopt;
    }
    // Forced placement lets the lair replace nodes already standing inside its box, which is why
    // the check above must cover all of it.
    s.generation_queue().place_schematic(origin, *lair, {.force_placement = true});
  }
  stack.take_item(1);
  return stack;
}

// Registers the tools and the two nodes among them. Both dungeon spawners share one handler.
void register_tools(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // This shield is a tool with ratings and no callbacks; its effect depends on code that reads the
  // armor groups. The wall shield below is a separate node.
  reg.register_tool("quivratools:shield_classic",
                    {.description = "Classic Shield",
                     .inventory_image = "shields_inv_shield_classic.png",
                     .wield_image = "plate_armor_trans.png",
                     .groups = {{"armor_shield", 8}, {"armor_heal", 0}, {"armor_use", 1000}}});
  // param2 holds the wall the shield hangs on, and the selection box follows it. The attached_node
  // group makes it come off when its support is gone.
  reg.register_node("quivratools:shield", {.description = "Wall Shield",
                                           .inventory_image = "quivratools_swdshld.png",
                                           .wield_image = "quivratools_swdshld.png",
                                           .groups = {{"choppy", 2}, {"dig_immediate", 2}, {"attached_node", 1}},
                                           .drawtype = "signlike",
                                           .tiles = {qv::Tile("quivratools_swdshld.png")},
                                           .paramtype = "light",
                                           .paramtype2 = "wallmounted",
                                           .walkable = false,
                                           .is_ground_content = false,
                                           .sunlight_propagates = true,
                                           .selection_box = {.type = "wallmounted"}});
  const std::string steel = "default:steel_ingot";
  // The sword lies bottom centre with two ingots on either side above it; the two empty cells of
  // the middle column are part of the pattern.
  ctx.server().crafts().register_craft({.type = qv::CraftType::Shaped,
                                        .output = "quivratools:shield",
                                        .recipe = {{steel, "", steel}, {steel, "", steel}, {"", "default:sword_steel", ""}}},
                                       ctx.mod_name());
  // The times are keyed by the node's choppy rating: a rating of 1 takes 2.5 seconds, a rating of
  // 3 takes 1.0.
  reg.register_tool("quivratools:axe_obsidian",
                    {.description = "Obsidian Axe",
                     .inventory_image = "quivratools_tool_obaxe.png",
                     .wield_scale = {1.5f, 1.5f, 1},
                     .tool_capabilities = qv::ToolCapabilities{
                         .full_punch_interval = 1.0f,
                         .max_drop_level = 1,
                         .groupcaps = {{"choppy", {.times = {{1, 2.5f}, {2, 1.4f}, {3, 1.0f}}, .uses = 40, .maxlevel = 2}}},
                         .damage_groups = {{"fleshy", 4}}}});
  // liquids_pointable lets the pick hit liquid nodes, which doompick_use then turns to air like
  // any other.
  reg.register_craftitem("quivratools:doompick", {.description = "Pickaxe of Doom",
                                                  .inventory_image = "quivratools_doompick.png",
                                                  .liquids_pointable = true,
                                                  .on_use = doompick_use});
  reg.register_craftitem("quivratools:dungeon_spawner", {.description = "Dungeon Spawner",
                                                         .inventory_image = "quivratools_dungeon_spawner.png",
                                                         .on_use = dungeon_spawner_use});
  reg.register_craftitem("quivratools:dungeon_spawner2", {.description = "Advanced Dungeon Spawner",
                                                          .inventory_image = "quivratools_dungeon_spawner2.png",
                                                          .on_use = dungeon_spawner_use});
  // The animation must be set before the tile is copied into the node definition below.
  qv::Tile fire("quivratools_fire.png");
  fire.animation = qv::TileAnimation::vertical_frames(1.0f, 32);
  // Not walkable, so a player can step into the flame, where damage_per_second applies. The
  // selection box covers only the lower half of the cell.
  reg.register_node("quivratools:fire", {.description = "Magical Fire",
                                         .inventory_image = "quivratools_fire_inv.png",
                                         .wield_image = "quivratools_fire_inv.png",
                                         .groups = {{"crumbly", 1}, {"dig_immediate", 3}},
                                         .light_source = 14,
                                         .drawtype = "plantlike",
                                         .tiles = {fire},
                                         .paramtype = "light",
                                         .walkable = false,
                                         .sunlight_propagates = true,
                                         .damage_per_second = 2,
                                         .selection_box = {.type = "fixed", .fixed = {{-0.3f, -0.5f, -0.3f, 0.3f, 0.0f, 0.3f}}}});
}

}  // namespace

// Both bounds are inclusive; break_pot relies on it when it compares draw(3, 5) with 5. A function
// set in State replaces the server's generator and receives the same bounds, which makes outcomes
// repeatable.
int draw(Server& s, int lo, int hi) {
  const auto& scripted = s.state<State>().random;
  return scripted ? scripted(lo, hi) : s.random().random(lo, hi);
}

// The cache lives in the server's State, so each server has its own. The result can be null and
// callers must check it. mod_path has to be set first, which register_world_items does.
std::shared_ptr<const qv::Schematic> lair_schematic(Server& s) {
  State& st = s.state<State>();
  return qv::read_schematic_cached(st.schematics, st.mod_path / "data" / "schematics", kLair, s.log(), "quivratools");
}

void register_world_items(qv::ModContext& ctx) {
  // Stored at registration because lair_schematic runs later, from an item's use, when no
  // ModContext is at hand.
  ctx.server().state<State>().mod_path = ctx.mod_path();
  register_beacons(ctx);
  register_pots(ctx);
  register_tools(ctx);
}

}  // namespace ashenvael::quivratools
