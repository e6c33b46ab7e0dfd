// The realm's swamp and water nodes, seed leaves, rupee blocks, dungeon sandstone and tiles, and
// the "float" effect type.
#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/quivra_mapgen/node_helpers.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"
#include "games/Ashenvael/mods/stairs/stairs.h"
#include "games/Ashenvael/mods/timed_effects/timed_effects.h"

namespace ashenvael::quivra_mapgen {

namespace {

using qv::Box;
using qv::NodeDef;
using qv::Vec3f;
using qv::Vec3s;

// A full-width slab 0.1 high on the cell's floor, the pointing box of both flat plants, the lily
// and the deku flower.
constexpr Box kBottomTenth{-0.5f, -0.5f, -0.5f, 0.5f, -0.4f, 0.5f};

// An unset setting counts as false. It is read at each call, not kept from start-up.
bool creative_mode(qv::Server& server) { return server.settings().get_bool("creative_mode").value_or(false); }

// A water source (the base waters, the healing water) under the pointed face takes a lily with a
// random facing on its near side.
std::optional<qv::ItemStack> place_lily(qv::Server& server, qv::ItemStack stack, qv::ObjectHandle placer,
                                        const qv::PointedThing& pointed) {
  // Every refusal in this function returns the stack as it came, so a failed placing costs
  // nothing.
  if (pointed.type != qv::PointedThing::Type::Node) return stack;
  const qv::NodeDef* under = server.registry().item(server.node_info(pointed.under).name);
  // The lookup gives null for a name the registry does not know, so that is tested first. The
  // liquid must be a source and also have a water rating above 0: flowing water fails the first
  // test, and a source without the water group fails the second. The healing water passes with its
  // rating of 3.
  if (!under || under->liquidtype != "source" || qv::group_rating(under->groups, "water") <= 0) return stack;
  const std::string name = qv::builtin::player_name_of(server, placer);
  // The cell that will hold the lily is the one checked, not the water under the pointed face, and
  // the same cell is reported as the violation.
  if (server.is_protected(pointed.above, name)) {
    server.chat_send_player(name, "Node is protected");
    server.record_protection_violation(pointed.above, name);
    return stack;
  }
  // With facedir, param2 values 0 to 3 are the four horizontal turns, so the lily stays flat
  // whichever is drawn.
  server.set_node(pointed.above,
                  {.name = "quivra_mapgen:biglily", .param2 = static_cast<uint8_t>(server.random().random(0, 3))});
  if (!creative_mode(server)) stack.take_item(1);
  return stack;
}

void swamp_grass_gone(qv::Server& server, Vec3s pos) {
  // Of the five equally likely values, 5 gives the rupee, 4 the heart, and 3, 6 and 7 nothing. The
  // heart is an entity, not an item, so it goes through add_if_registered.
  switch (server.random().random(3, 7)) {
    case 5: drop_if_registered(server, Vec3f(pos), "quivratools:green_rupee"); break;
    case 4: add_if_registered(server, Vec3f(pos), "quivratools:heart_entity"); break;
    default: break;
  }
}

// Spreads 30 particles over time, one each 0.13 s, the last at 29 * 0.13 = 3.77 s. The periodic
// handler may start a new burst each second, so bursts from one geyser can overlap.
void geyser_burst(qv::Server& server, Vec3s pos) {
  // All 30 timers are set at once. Each callback holds its own copy of the position and uses the
  // server passed to it, so nothing refers back to this call's locals.
  for (int i = 0; i < 30; ++i)
    server.after(i * 0.13, [pos](qv::Server& s) {
      // Whole-number draws turned into floats before the division, so that tenths survive: r(0, 3)
      // / 10 gives 0, 0.1, 0.2 or 0.3, where integer division would give 0.
      auto r = [&s](int a, int b) { return static_cast<float>(s.random().random(a, b)); };
      qv::ParticleDef p;
      p.pos = Vec3f(pos) + Vec3f{0, r(0, 3) / 10, 0};
      // The upward speed is 1 or 2 and the pull down 0.5 to 1.0, over a life of 0.5 to 1.0 s. A
      // particle with speed 2, pull 0.5 and a life of 1 s rises 2 - 0.25 = 1.75 nodes above its
      // start; sideways it barely drifts.
      p.velocity = {r(-1, 1) / 10, r(1, 2), r(-1, 1) / 10};
      p.acceleration = {r(-1, 1) / 10, -r(5, 10) / 10, r(-1, 1) / 10};
      p.expirationtime = r(5, 10) / 10;
      p.size = r(3, 5);
      p.texture = "quivra_mapgen_fire.png";
      p.glow = 9;
      s.objects().add_particle(p);
    });
}

// The designated initialisers here must follow the order in which NodeDef declares its fields, so
// a new field has to go in at its declared place, not at the end. Definitions that need a nested
// value, such as drop.item, are built as locals and registered once complete.
void register_swamp_nodes(qv::Registry& reg) {
  // A layer 0.05 thick on the cell's floor. The wanted param2 is 0, so has_place_param2 is set
  // beside it to mark the value as given.
  reg.register_node("quivra_mapgen:fallen_leaves",
                    {.description = "Fallen Leaves",
                     .groups = {{"snappy", 2}, {"oddly_breakable_by_hand", 1}, {"dig_immediate", 3}},
                     .drawtype = "nodebox",
                     .tiles = {"quivra_mapgen_leaves.png"},
                     .paramtype = "light",
                     .paramtype2 = "facedir",
                     .place_param2 = 0,
                     .has_place_param2 = true,
                     .node_box = fixed({{-0.5f, -0.5f, -0.5f, 0.5f, -0.45f, 0.5f}})});
  // The mesh plant collides over two nodes by two, from -1 to 1, so a player can stand on the leaf
  // beyond its own cell, while it is pointed at only within that cell. place_lily tests the
  // pointed node itself for water, so the item needs liquids_pointable to be able to point at it.
  reg.register_node("quivra_mapgen:biglily", {.description = "Big Waterlily",
                                              .inventory_image = "quivra_mapgen_biglily.png",
                                              .groups = {{"snappy", 1}, {"dig_immediate", 3}},
                                              .liquids_pointable = true,
                                              .on_place = place_lily,
                                              .drawtype = "mesh",
                                              .tiles = {"quivra_mapgen_biglily.png"},
                                              .paramtype = "light",
                                              .paramtype2 = "facedir",
                                              .selection_box = fixed({kBottomTenth}),
                                              .collision_box = fixed({{-1, -0.5f, -1, 1, -0.4f, 1}}),
                                              .mesh = "lilypad.b3d"});
  // Not walkable, so it never blocks a player; the thin box serves only for pointing.
  reg.register_node("quivra_mapgen:deku_flower", {.description = "Deku Flower",
                                                  .inventory_image = "quivra_mapgen_dekuflower.png",
                                                  .groups = {{"snappy", 1}, {"dig_immediate", 3}},
                                                  .drawtype = "mesh",
                                                  .tiles = {"quivra_mapgen_dekuflower.png"},
                                                  .paramtype = "light",
                                                  .walkable = false,
                                                  .selection_box = fixed({kBottomTenth}),
                                                  .mesh = "flatnode.b3d"});
  // Both liquid alternatives name this same node and the range is 0, so the pool has no flowing
  // form and does not spread. It can be neither pointed at nor dug, but buildable_to lets a placed
  // node take its cell.
  NodeDef heal{.description = "Healing Water Source",
               .groups = {{"water", 3}, {"liquid", 3}},
               .light_source = 14,
               .sounds = default_::node_sound_water_defaults(),
               .drawtype = "liquid",
               .tiles = {qv::Tile("default_water_source_animated.png^[colorize:pink:150")},
               .paramtype = "light",
               .walkable = false,
               .pointable = false,
               .diggable = false,
               .buildable_to = true,
               .drowning = -1,
               .liquidtype = "source",
               .liquid_alternative_flowing = "quivra_mapgen:healwater_src",
               .liquid_alternative_source = "quivra_mapgen:healwater_src",
               .liquid_viscosity = 1,
               .liquid_range = 0,
               .post_effect_color = {.a = 103, .r = 80, .g = 50, .b = 50},
               .alpha = 160};
  // The animation is a field of the tile, so it is added to the first and only tile after the
  // definition is built and before it is registered.
  heal.tiles[0].animation = qv::TileAnimation::vertical_frames(2.0f);
  heal.drop.item = "";
  reg.register_node("quivra_mapgen:healwater_src", heal);
  // A low vent: base plate, a smaller plate and four low walls about the opening.
  reg.register_node("quivra_mapgen:geyser",
                    {.description = "Lava Geyser",
                     .groups = {{"crumbly", 2}, {"oddly_breakable_by_hand", 1}},
                     .drawtype = "nodebox",
                     .tiles = {"quivra_mapgen_geyser_top.png", "quivra_mapgen_geyser_side.png"},
                     .paramtype = "light",
                     .damage_per_second = 1,
                     .node_box = fixed({{-0.5f, -0.5f, -0.5f, 0.5f, -0.375f, 0.5f},
                                        {-0.375f, -0.375f, -0.375f, 0.375f, -0.25f, 0.375f},
                                        {-0.375f, -0.25f, -0.375f, -0.125f, 0, 0.375f},
                                        {0.125f, -0.25f, -0.375f, 0.375f, 0, 0.375f},
                                        {-0.125f, -0.25f, -0.375f, 0.125f, 0, -0.125f},
                                        {-0.125f, -0.25f, 0.125f, 0.125f, 0, 0.375f}})});
  reg.register_node("quivra_mapgen:swamp_mud", {.description = "Swamp Mud",
                                                .groups = {{"crumbly", 1}, {"oddly_breakable_by_hand", 1}},
                                                .sounds = default_::node_sound_dirt_defaults(),
                                                .tiles = {"quivra_mapgen_swampmud.png"}});
  // What the grass yields comes from swamp_grass_gone through on_destruct, in place of an ordinary
  // drop. The pointing box reaches 0.4 above the cell's centre, 0.9 in all, though players walk
  // through the plant.
  NodeDef grass{.description = "Swamp Grass",
                .inventory_image = "quivra_mapgen_swampgrass.png",
                .groups = {{"snappy", 1}, {"oddly_breakable_by_hand", 1}, {"dig_immediate", 3}},
                .sounds = default_::node_sound_leaves_defaults(),
                .drawtype = "plantlike",
                .tiles = {"quivra_mapgen_swampgrass.png"},
                .paramtype = "light",
                .walkable = false,
                .is_ground_content = false,
                .sunlight_propagates = true,
                .selection_box = fixed({{-0.3f, -0.5f, -0.3f, 0.3f, 0.4f, 0.3f}}),
                .on_destruct = swamp_grass_gone};
  grass.drop.item = "";
  reg.register_node("quivra_mapgen:swamp_grass", grass);
}

// One row for each kind of leaves that bears seeds; seed_leaves turns it into a node definition.
struct SeedLeaves {
  const char* name;
  const char* description;
  // The leaf image with the seed image laid over it by `^`. The leaf part should match the look of
  // `plain`, or the block changes its look when its seeds are taken.
  const char* tile;
  // Used twice: as the item that digging drops, and as the node left behind once the seeds are
  // gathered.
  const char* plain;
  const char* seed_bag;
};

// The bag is spelled out because it does not follow from the node's name: the ember leaves give
// seed_fire.
const SeedLeaves kSeedLeaves[] = {
    {"quivra_mapgen:leaves_with_gale", "Leaves with Gale seed", "default_leaves.png^quivra_mapgen_galeseed.png",
     "default:leaves", "quivratools:seed_gale"},
    {"quivra_mapgen:leaves_with_ember", "Leaves with Ember seed", "default_pine_needles.png^quivra_mapgen_emberseed.png",
     "default:pine_needles", "quivratools:seed_fire"},
    {"quivra_mapgen:leaves_with_pegasus", "Leaves with Pegasus seed",
     "default_jungleleaves.png^quivra_mapgen_pegasusseed.png", "default:jungleleaves", "quivratools:seed_pegasus"},
    {"quivra_mapgen:leaves_with_mystery", "Leaves with Mystery seed",
     "default_aspen_leaves.png^quivra_mapgen_mysteryseed.png", "default:aspen_leaves", "quivratools:seed_mystery"},
};

// Digging and gathering differ: digging gives plain leaves and loses the seeds, and only a
// right-click with the satchel yields the seed bag.
NodeDef seed_leaves(const SeedLeaves& l) {
  NodeDef def{.description = l.description,
              .groups = {{"snappy", 3}, {"oddly_breakable_by_hand", 1}, {"dig_immediate", 3}},
              .drawtype = "allfaces",
              .tiles = {l.tile},
              .paramtype = "light",
              .walkable = false};
  def.drop.item = l.plain;
  // The closure copies both names into strings of its own, ready for the calls that take strings,
  // and so does not depend on the row passed in.
  def.on_rightclick = [plain = std::string(l.plain), bag = std::string(l.seed_bag)](
                          qv::Server& server, Vec3s pos, const qv::NodeInfo&, qv::ObjectHandle, qv::ItemStack wielded,
                          const qv::PointedThing&) -> std::optional<qv::ItemStack> {
    // Any other item, or an empty hand, gets its stack back as it was and leaves the node alone.
    if (wielded.name != "quivratools:seed_satchel") return wielded;
    // One satchel is used up per gathering; the returned stack carries the lower count.
    wielded.take_item(1);
    drop_if_registered(server, Vec3f(pos), bag);
    // Plain leaves have no seed handler from here, so swapping the node is what stops a second
    // harvest from the same block.
    server.set_node(pos, {.name = plain});
    return wielded;
  };
  return def;
}

// One row ties a block to the currency item it is crafted from; register_realm_nodes makes both
// the node and the recipe from it.
struct Rupee {
  const char* block;
  const char* description;
  const char* tile;
  const char* currency;
};

const Rupee kRupees[] = {
    {"quivra_mapgen:grupee", "Green Rupee Block", "quivra_mapgen_grupee.png", "quivratools:green_rupee"},
    {"quivra_mapgen:rrupee", "Red Rupee Block", "quivra_mapgen_rrupee.png", "quivratools:red_rupee"},
    {"quivra_mapgen:brupee", "Blue Rupee Block", "quivra_mapgen_brupee.png", "quivratools:blue_rupee"},
    {"quivra_mapgen:nrupee", "Nyan Rupee Block", "quivra_mapgen_nrupee.png", "quivratools:nyan_rupee"},
};

// A square column 0.5 wide, with a stepped foot or head of three plates out to 0.875.
std::vector<Box> pillar_boxes(int end) {
  std::vector<Box> boxes = {{-0.25f, -0.5f, -0.25f, 0.25f, 0.5f, 0.25f}};
  // An end of 0 is the plain shaft; below 0 adds the foot, above 0 the head.
  if (end == 0) return boxes;
  // Half widths, widest first: 0.4375 on each side of the centre makes the 0.875 plate.
  const float widths[] = {0.4375f, 0.375f, 0.3125f};
  for (int i = 0; i < 3; ++i) {
    const float w = widths[i];
    // Plates are 0.0625 thick and stack from the outer face inwards, so the widest lies at the
    // face. For the foot the bottoms are -0.5, -0.4375 and -0.375; for the head they are 0.4375,
    // 0.375 and 0.3125, which puts its widest plate flush with the top at 0.5.
    const float lo = end < 0 ? -0.5f + i * 0.0625f : 0.5f - (i + 1) * 0.0625f;
    boxes.push_back({-w, lo, -w, w, lo + 0.0625f, w});
  }
  return boxes;
}

void register_sandstone(qv::Server& server) {
  qv::Registry& reg = server.registry();
  // In the rows with three images the third covers the sides, the first two being top and bottom.
  // Rows that stop after the groups keep Block's defaults: they drop themselves, give no light and
  // have no sounds set.
  register_blocks(reg, {
                           {"quivra_mapgen:sandstone", "Dungeon Sandstone", {"quivra_mapgen_sandstone.png"}, {{"cracky", 3}}},
                           {"quivra_mapgen:sandstone_tile", "Dungeon Sandstone Tile", {"quivra_mapgen_sandstone_tile.png"}, {{"cracky", 3}}},
                           {"quivra_mapgen:sandstone_decoration", "Dungeon Sandstone Decoration",
                            {"quivra_mapgen_sandstone.png", "quivra_mapgen_sandstone.png", "quivra_mapgen_sandstone_decoration.png"},
                            {{"cracky", 3}}},
                           {"quivra_mapgen:sandstone_decoration2", "Dungeon Sandstone Decoration 2",
                            {"quivra_mapgen_sandstone.png", "quivra_mapgen_sandstone.png", "quivra_mapgen_sandstone_decoration2.png"},
                            {{"cracky", 3}}},
                       });
  // The three pillar parts differ only in name, side image and the `end` passed to pillar_boxes: 0
  // for the shaft, -1 for the base, 1 for the top. All share one shaft width, so stacked parts
  // line up.
  const struct {
    const char* name;
    const char* description;
    const char* side;
    int end;
  } pillars[] = {{"quivra_mapgen:pillar", "Sandstone Pillar", "quivra_mapgen_sandstone_pillar.png", 0},
                 {"quivra_mapgen:pillar_base", "Sandstone Pillar (base)", "quivra_mapgen_sandstone_pillar_base.png", -1},
                 {"quivra_mapgen:pillar_top", "Sandstone Pillar (top)", "quivra_mapgen_sandstone_pillar_top.png", 1}};
  for (const auto& p : pillars)
    reg.register_node(p.name, {.description = p.description,
                               .groups = {{"cracky", 2}, {"falling_node", 1}},
                               .drawtype = "nodebox",
                               .tiles = {"quivra_mapgen_sandstone_tile.png", "quivra_mapgen_sandstone_tile.png", p.side},
                               .paramtype = "light",
                               .node_box = fixed(pillar_boxes(p.end))});
  // The recipe item is the plain sandstone registered at the start of this function, so a change
  // of that name has to be made here too. The groups are given separately and do not follow the
  // block's: the stair and slab add hand breaking and flammable.
  stairs::register_stair_and_slab(server, {.subname = "dsandstone",
                                           .recipe_item = "quivra_mapgen:sandstone",
                                           .groups = {{"cracky", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}},
                                           .images = {"quivra_mapgen_sandstone.png"},
                                           .desc_stair = "Dungeon Sandstone Stair",
                                           .desc_slab = "Dungeon Sandstne Slab",
                                           .sounds = default_::node_sound_stone_defaults()});
}

void register_dungeon_tiles(qv::Server& server) {
  qv::Registry& reg = server.registry();
  // Shared by the green dungeon tile, the stained glass and the sphere, so the three sound alike.
  const qv::NodeSounds glass = default_::node_sound_glass_defaults();
  // Rows fill Block's fields by position. The green dungeon tile wants only sounds, yet has to
  // write out nullptr for the drop and 0 for the light to reach that field; a field added in the
  // middle of Block would shift such rows.
  register_blocks(reg, {
      {"quivra_mapgen:greenwall", "Green Tile", {"quivra_mapgen_green_wall.png"}, {{"cracky", 1}, {"magnetic", 0}}},
      {"quivra_mapgen:beamoswall", "Beamos Block", {"quivra_mapgen_beamos_wall.png"}, {{"cracky", 1}, {"magnetic", 0}}},
      {"quivra_mapgen:railblock", "Railway Block", {"quivra_mapgen_railblock.png"}, {{"cracky", 1}, {"magnetic", 0}}},
      {"quivra_mapgen:greentile", "Green Dungeon Tile", {"quivra_mapgen_greentile.png"}, {{"cracky", 1}}, nullptr, 0, glass},
      {"quivra_mapgen:floortile", "Floor Tile", {"quivra_mapgen_floortile.png"}, {{"cracky", 1}, {"magnetic", 1}}},
      {"quivra_mapgen:floorbrick", "Floor Brick", {"quivra_mapgen_brick.png"}, {{"cracky", 1}}},
      {"quivra_mapgen:carpet", "Carpet Block", {"quivra_mapgen_carpet.png"},
       {{"fleshy", 1}, {"dig_immediate", 3}, {"oddly_breakable_by_hand", 1}}},
      {"quivra_mapgen:magnblock", "Magnetic Block (almost unbreakeable)", {"quivra_mapgen_magnblock.png"},
       {{"cracky", 7}, {"magnetic", 1}}},
      {"quivra_mapgen:flameblock", "Flame Block (almost unbreakeable)", {"quivra_mapgen_flameblock.png"},
       {{"cracky", 7}, {"flammable", 1}}},
  });
  // Has the image and groups of the carpet block, so it looks the same in a floor, but it is not
  // solid: a player who steps on it sinks in and takes 3 damage per second. A change to the
  // carpet's image must be made in both places or the trap shows.
  reg.register_node("quivra_mapgen:carpet_trap", {.description = "Carpet Trap",
                                                  .groups = {{"fleshy", 1}, {"dig_immediate", 3}, {"oddly_breakable_by_hand", 1}},
                                                  .tiles = {"quivra_mapgen_carpet.png"},
                                                  .walkable = false,
                                                  .damage_per_second = 3});
  // Lets sunlight through and also shines by itself at level 10.
  reg.register_node("quivra_mapgen:stained_glass",
                    {.description = "Stained Glass",
                     .groups = {{"cracky", 1}, {"oddly_breakable_by_hand", 1}, {"dig_immediate", 3}},
                     .light_source = 10,
                     .sounds = glass,
                     .drawtype = "glasslike",
                     .tiles = {"quivra_mapgen_stainedglass.png"},
                     .paramtype = "light",
                     .sunlight_propagates = true,
                     .use_texture_alpha = "blend"});
  NodeDef sphere{.description = "Ganon Sphere",
                 .groups = {{"cracky", 4}, {"oddly_breakable_by_hand", 1}},
                 .light_source = 10,
                 .sounds = glass,
                 .drawtype = "nodebox",
                 .tiles = {"quivra_mapgen_ganonsphere.png"},
                 .paramtype = "light",
                 .walkable = false,
                 .node_box = fixed({{-0.25f, -0.375f, -0.25f, 0.25f, 0.375f, 0.25f},
                                    {-0.375f, -0.25f, -0.25f, 0.375f, 0.25f, 0.25f},
                                    {-0.25f, -0.25f, -0.375f, 0.25f, 0.25f, 0.375f},
                                    {-0.3125f, -0.3125f, -0.3125f, 0.3125f, 0.3125f, 0.3125f},
                                    {-0.1875f, -0.4375f, -0.1875f, 0.1875f, 0.4375f, 0.1875f},
                                    {-0.4375f, -0.1875f, -0.1875f, 0.4375f, 0.1875f, 0.1875f}}),
                 .use_texture_alpha = "blend"};
  sphere.drop.item = "";
  // Registered only after its drop has been set, since the definition is handed over here.
  reg.register_node("quivra_mapgen:ganon_sphere", sphere);
  reg.register_node("quivra_mapgen:subrosian_stone", {.description = "Subrosian Stone",
                                                      .groups = {{"cracky", 2}},
                                                      .light_source = 10,
                                                      .tiles = {"quivra_mapgen_subrosianstone.png"},
                                                      .paramtype = "light"});
  // These groups stand apart from the block's: the tile is cracky 1 and magnetic, while its stair
  // and slab are cracky 3, cool lava and are not magnetic.
  stairs::register_stair_and_slab(server, {.subname = "floortile",
                                           .recipe_item = "quivra_mapgen:floortile",
                                           .groups = {{"cracky", 3}, {"cools_lava", 1}},
                                           .images = {"quivra_mapgen_floortile.png"},
                                           .desc_stair = "Floor Tile Stair",
                                           .desc_slab = "Floor Tile Slab",
                                           .sounds = default_::node_sound_stone_defaults()});
}

// Registers one effect whose start and end both go through set_gravity, so the gravity value, the
// set of floating players and the physics hold change together.
void register_float_effect(qv::Server& server) {
  // Captures nothing, so the apply and cancel handlers can each keep a copy that outlives this
  // function.
  auto set_gravity = [](qv::Server& s, qv::ObjectHandle player, float gravity, bool floating) {
    qv::PlayerObject* p = s.player(player);
    // The handle may no longer lead to a player. Then neither the gravity nor the set nor the hold
    // is touched.
    if (!p) return;
    // The present override is read first and only its gravity replaced, so the other values in it,
    // whoever set them, are written back unchanged.
    qv::PhysicsOverride o = p->get_physics_override();
    o.gravity = gravity;
    p->set_physics_override(o);
    auto& floating_players = s.state<State>().players_floating;
    // insert reports true only when the name was not yet in the set, so a player holds physics
    // once however often the effect is applied. Applied twice and cancelled once, it makes one
    // hold and one release.
    if (floating && floating_players.insert(p->name()).second) timed_effects::hold_physics(s, p->name());
    // erase returns 0 for a player who is not floating, so a repeated cancel releases nothing and
    // cannot undo a hold taken elsewhere.
    if (!floating && floating_players.erase(p->name())) timed_effects::release_physics(s, p->name());
  };
  timed_effects::register_effect_type(
      server, "float",
      {.groups = {"gravity"},
       .apply = [set_gravity](qv::Server& s, qv::ObjectHandle player) -> std::optional<qv::Value> {
         // Gravity falls to a fifth of normal. The result is an optional holding an empty Value,
         // which is not the same as nullopt. The cancel handler sets gravity to 1.0, not to the
         // value from before the effect.
         set_gravity(s, player, 0.2f, true);
         return qv::Value();
       },
       .cancel = [set_gravity](qv::Server& s, const timed_effects::Effect&,
                               qv::ObjectHandle player) { set_gravity(s, player, 1.0f, false); }});
}

}  // namespace

bool physics_overriden(qv::Server& server, const std::string& player_name) {
  // Asks the shared timed_effects record, not players_floating, so holds by other effects count as
  // well as the one set_gravity takes.
  return timed_effects::physics_overriden(server, player_name);
}

// Nodes are registered ahead of the recipes and the handler that name them. The mod name is passed
// on only to the recipes made here.
void register_realm_nodes(qv::Server& server, const std::string& mod) {
  qv::Registry& reg = server.registry();
  register_swamp_nodes(reg);
  // Each definition is built from its row and handed over at once; the handlers inside keep their
  // own strings.
  for (const SeedLeaves& l : kSeedLeaves) reg.register_node(l.name, seed_leaves(l));
  for (const Rupee& r : kRupees) {
    reg.register_node(r.block, {.description = r.description,
                                .groups = {{"cracky", 1}, {"oddly_breakable_by_hand", 1}},
                                .drawtype = "allfaces",
                                .tiles = {r.tile},
                                .paramtype = "light",
                                .use_texture_alpha = "blend"});
    const std::string c = r.currency;
    // Nine of one currency make one block, so the nine cells must all hold the same kind. The
    // output is the node registered just above.
    server.crafts().register_craft({.type = qv::CraftType::Shaped, .output = r.block, .recipe = {{c, c, c}, {c, c, c}, {c, c, c}}},
                                   mod);
  }
  register_sandstone(server);
  register_dungeon_tiles(server);
  const std::string s = "default:steel_ingot";
  // Four ingots make one rail block: a column of three with one more to the left of the middle.
  // The block itself is registered in register_dungeon_tiles.
  server.crafts().register_craft(
      {.type = qv::CraftType::Shaped, .output = "quivra_mapgen:railblock", .recipe = {{"", s, ""}, {s, s, ""}, {"", s, ""}}},
      mod);
  // Each second a geyser has a 1 in 2 chance to erupt, so it starts a burst about every two
  // seconds. As a burst lasts 3.77 s, two are often running at once, about 15 particles a second
  // on average.
  server.register_periodic_handler({.label = "Geyser particles",
                                    .nodenames = {"quivra_mapgen:geyser"},
                                    .interval = 1,
                                    .chance = 2,
                                    .action = [](qv::Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { geyser_burst(s, pos); }});
  register_float_effect(server);
}

}  // namespace ashenvael::quivra_mapgen
