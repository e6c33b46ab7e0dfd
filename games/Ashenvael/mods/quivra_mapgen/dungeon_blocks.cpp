// The retro dungeon blocks with their stairs and torch, buried rupee ores, burnt and packed dirt,
// subrosian sand with its hidden ores, cave formations and the loose world objects.
#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/quivra_mapgen/node_helpers.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"
#include "games/Ashenvael/mods/stairs/stairs.h"
#include "games/Ashenvael/mods/tnt/tnt.h"

namespace ashenvael::quivra_mapgen {

namespace {

using qv::Box;
using qv::NodeDef;
using qv::Vec3f;
using qv::Vec3s;

// Registers the blocks and loose objects of the dungeons and caves, group by group, from
// register_dungeon_blocks. Similar nodes come from tables or small builder functions, so a new
// variant is usually one more row, while nodes with special behaviour are written out. Behaviour
// is limited to a few callbacks: a statue swaps with its lit twin on a right-click and a rock may
// drop a rupee when destroyed. Stairs and the powder keg are handed to the stairs and tnt mods.
// Nodes refer to each other and to items by name strings, some of them also used in chests.cpp.
void register_retro_blocks(qv::Server& server) {
  qv::Registry& reg = server.registry();
  // The tile and brick names, with and without the 2, are also what chests.cpp looks for under a
  // key chest; renaming one there or here changes which key drops. The barriers do not count as
  // such a floor.
  register_blocks(reg, {
      {"quivra_mapgen:dungeon_barrier", "Retro Dungeon Barrier", {"quivra_mapgen_dungeon_barrier.png"}, {{"cracky", 3}}},
      {"quivra_mapgen:dungeon_tile", "Retro Dungeon Tile", {"quivra_mapgen_dungeon_tile.png"}, {{"cracky", 3}}},
      {"quivra_mapgen:dungeon_brick", "Retro Dungeon Brick", {"quivra_mapgen_dungeon_brick.png"}, {{"cracky", 3}}},
      {"quivra_mapgen:dungeon_barrier2", "Retro Dungeon Barrier 2", {"quivra_mapgen_dungeon_barrier2.png"}, {{"cracky", 3}}},
      {"quivra_mapgen:dungeon_tile2", "Retro Dungeon Tile 2", {"quivra_mapgen_dungeon_tile2.png"}, {{"cracky", 3}}},
      {"quivra_mapgen:dungeon_brick2", "Retro Dungeon Brick 2", {"quivra_mapgen_dungeon_brick2.png"}, {{"cracky", 3}}},
      {"quivra_mapgen:wallring", "Wall Ring",
       {"quivra_mapgen_railblock.png", "quivra_mapgen_railblock.png", "quivra_mapgen_wallring.png"},
       {{"cracky", 1}, {"hook", 1}}},
  });
  qv::Tile torch("quivra_mapgen_torch.png");
  // The animation is set before the tile goes into the definition, because the list there takes a
  // copy.
  torch.animation = qv::TileAnimation::vertical_frames(0.5f, 32);
  // The flame can be walked through, and the selection box covers only the lowest 0.3 of the node
  // although the picture is drawn at 1.6 times the size.
  reg.register_node("quivra_mapgen:dungeon_torch", {.description = "Dungeon Torch",
                                                    .inventory_image = "quivra_mapgen_torch_inv.png",
                                                    .wield_image = "quivra_mapgen_torch_inv.png",
                                                    .groups = {{"choppy", 1}},
                                                    .light_source = 14,
                                                    .drawtype = "plantlike",
                                                    .tiles = {torch},
                                                    .paramtype = "light",
                                                    .walkable = false,
                                                    .selection_box = fixed({{-0.5f, -0.5f, -0.5f, 0.5f, -0.2f, 0.5f}}),
                                                    .visual_scale = 1.6f,
                                                    .use_texture_alpha = "clip"});
  const qv::NodeSounds stone = default_::node_sound_stone_defaults();
  // Only the two bricks get shapes; tiles and barriers have none.
  const struct {
    const char* sub;
    const char* stair;
    const char* slab;
  } sets[] = {{"dungeon_brick", "Retro Dungeon Stair", "Retro Dungeon Slab"},
              {"dungeon_brick2", "Retro Dungeon Stair 2", "Retro Dungeon Slab 2"}};
  // The one short name builds three others: dungeon_brick2 gives the recipe item
  // quivra_mapgen:dungeon_brick2, the image quivra_mapgen_dungeon_brick2.png and the subname of
  // the shapes. A new row therefore needs a node and an image that follow the same pattern. The
  // shapes also get cools_lava, which the full bricks lack.
  for (const auto& s : sets)
    stairs::register_stair_and_slab(server, {.subname = s.sub,
                                             .recipe_item = std::string("quivra_mapgen:") + s.sub,
                                             .groups = {{"cracky", 3}, {"cools_lava", 1}},
                                             .images = {std::string("quivra_mapgen_") + s.sub + ".png"},
                                             .desc_stair = s.stair,
                                             .desc_slab = s.slab,
                                             .sounds = stone});
}

// Top, bottom, +x, -x, +z, -z: the sand darkened per face.
std::vector<qv::Tile> subrosian_sand_tiles() {
  // Plain sand and both hidden ores use these tiles. Giving an ore a tile of its own would reveal
  // it.
  const std::string base = "quivra_mapgen_subrosiansand.png";
  return {base, base + "^[colorize:black:50", base + "^[colorize:black:20", base + "^[colorize:black:20",
          base + "^[colorize:black:10", base + "^[colorize:black:60"};
}

void register_ground_and_ores(qv::Registry& reg) {
  const qv::NodeSounds stone = default_::node_sound_stone_defaults();
  const qv::Groups sand = {{"crumbly", 1}, {"oddly_breakable_by_hand", 1}};
  // The diggable groups are the same as for sand, so an ore does not betray itself by how it digs.
  // The extra groups mark it for xp and keep it out of the creative inventory.
  const qv::Groups hidden = {{"crumbly", 1}, {"oddly_breakable_by_hand", 1}, {"xp", 1}, {"not_in_creative_inventory", 1}};
  // Rows are positional, so a later field can be given only when those before it are filled, as
  // with the 0 ahead of the stone sounds. Both hidden ores also keep the description of sand, and
  // only their drop differs from it.
  register_blocks(reg, {
      {"quivra_mapgen:lavabiome_dirt", "Burnt Dirt", {"quivra_mapgen_dirt.png"}, {{"crumbly", 1}, {"oddly_breakable_by_hand", 1}}},
      {"quivra_mapgen:stone_with_redrupee", "Buried red rupee", {"default_stone.png^quivratools_redrupee_ore.png"},
       {{"cracky", 2}, {"xp", 1}}, "quivratools:red_rupee", 0, stone},
      {"quivra_mapgen:stone_with_bluerupee", "Buried blue rupee", {"default_stone.png^quivratools_bluerupee_ore.png"},
       {{"cracky", 2}, {"xp", 1}}, "quivratools:blue_rupee", 0, stone},
      {"quivra_mapgen:stone_with_greenrupee", "Buried green rupee", {"default_stone.png^quivratools_greenrupee_ore.png"},
       {{"cracky", 2}, {"xp", 1}}, "quivratools:green_rupee", 0, stone},
      {"quivra_mapgen:subrosian_tile", "Subrosian Tile", {"quivra_mapgen_subrosiantile.png"}, {{"cracky", 2}}, nullptr, 10},
      {"quivra_mapgen:subrosian_sand", "Subrosian Sand", subrosian_sand_tiles(), sand, nullptr, 10},
      {"quivra_mapgen:blue_ore", "Subrosian Sand", subrosian_sand_tiles(), hidden, "quivratools:blue_ore", 10},
      {"quivra_mapgen:red_ore", "Subrosian Sand", subrosian_sand_tiles(), hidden, "quivratools:red_ore", 10},
  });
  // The box ends at 0.4 and not 0.5, so the block is 0.9 high and sits a little lower than
  // ordinary dirt.
  NodeDef packed{.description = "Packed Dirt",
                 .groups = {{"crumbly", 1}, {"oddly_breakable_by_hand", 1}},
                 .drawtype = "nodebox",
                 .tiles = {"default_dirt.png"},
                 .paramtype = "light",
                 .node_box = fixed({{-0.5f, -0.5f, -0.5f, 0.5f, 0.4f, 0.5f}})};
  // Digging gives back ordinary dirt, so the packed form is not collected this way.
  packed.drop.item = "default:dirt";
  reg.register_node("quivra_mapgen:packed_dirt", packed);
}

// One row of the formation table. The defaults describe a common stone formation that can be
// walked through, so a row names only what departs from that.
struct Formation {
  const char* name;
  const char* description;
  const char* drawtype;
  const char* tile;
  bool walkable = false;
  bool icy = false;  // cracky and glass sounds, drawn with alpha
  // Looked at only when icy is false; an icy formation has glass sounds in either case.
  bool silent = false;
  // Scales the drawing alone; the selection box stays the same for every formation.
  float scale = 1;
};

// The floor formations reuse the ceiling images, turned upside down by ^[transformFY. The image
// number need not match the node number: stalagmite1 uses image 3. Only the roots are walkable,
// that is, solid to a player.
const Formation kFormations[] = {
    {"quivra_mapgen:stalagtite", "Stalagtite", "plantlike", "quivra_mapgen_stalagmite0.png"},
    {.name = "quivra_mapgen:stalagtite1", .description = "Stalagtite", .drawtype = "plantlike",
     .tile = "quivra_mapgen_stalagmite1.png", .silent = true},
    {"quivra_mapgen:stalagtite2", "Stalagtite", "plantlike", "quivra_mapgen_stalagmite2.png"},
    {"quivra_mapgen:stalagtite3", "Stalagtite", "plantlike", "quivra_mapgen_stalagmite3.png"},
    {"quivra_mapgen:stalagmite0", "Stalagmite", "plantlike", "quivra_mapgen_stalagmite0.png^[transformFY"},
    {.name = "quivra_mapgen:stalagmite1", .description = "Stalagmite", .drawtype = "plantlike",
     .tile = "quivra_mapgen_stalagmite3.png^[transformFY", .scale = 1.5f},
    {.name = "quivra_mapgen:stalagmite2", .description = "Stalagmite", .drawtype = "plantlike",
     .tile = "quivra_mapgen_stalagmite2.png^[transformFY", .scale = 1.5f},
    {.name = "quivra_mapgen:cicicle", .description = "Ceiling Icicle", .drawtype = "plantlike",
     .tile = "quivra_mapgen_icicle.png", .icy = true},
    {.name = "quivra_mapgen:cicicle2", .description = "Ceiling Icicle 2", .drawtype = "plantlike",
     .tile = "quivra_mapgen_icicle2.png", .icy = true},
    {.name = "quivra_mapgen:roots", .description = "Hanging Roots", .drawtype = "torchlike", .tile = "quivra_mapgen_roots.png",
     .walkable = true, .silent = true},
    {.name = "quivra_mapgen:roots2", .description = "Hanging Root", .drawtype = "torchlike",
     .tile = "quivra_mapgen_roots2.png", .walkable = true, .silent = true},
};

NodeDef formation_def(const Formation& f) {
  // Stays empty for a silent formation, which then names no sounds of its own.
  qv::NodeSounds sounds;
  if (f.icy)
    sounds = default_::node_sound_glass_defaults();
  else if (!f.silent)
    sounds = default_::node_sound_stone_defaults();
  // The row's one image serves both as the node's tile and as its inventory picture. The selection
  // box runs from -0.2 to 0.5, the upper part of the node, for floor formations as well as hanging
  // ones.
  return {.description = f.description,
          .inventory_image = f.tile,
          .groups = {{f.icy ? "cracky" : "crumbly", 1}, {"oddly_breakable_by_hand", 1}},
          .sounds = sounds,
          .drawtype = f.drawtype,
          .tiles = {f.tile},
          .paramtype = "light",
          .walkable = f.walkable,
          .is_ground_content = false,
          .sunlight_propagates = true,
          .selection_box = fixed({{-0.3f, -0.2f, -0.3f, 0.3f, 0.5f, 0.3f}}),
          .visual_scale = f.scale,
          .use_texture_alpha = f.icy ? "blend" : ""};
}

// A rounded boulder that overhangs its cell: out to ±0.6875 at its widest, 1.0625 high.
const std::vector<Box> kBoulder = {{-0.5f, -0.5f, -0.5f, 0.5f, 0.9375f, 0.5f},
                                   {-0.6875f, -0.375f, -0.4375f, 0.6875f, 0.625f, 0.4375f},
                                   {-0.4375f, -0.375f, -0.6875f, 0.4375f, 0.625f, 0.6875f},
                                   {-0.625f, -0.5f, -0.625f, 0.625f, 0.375f, 0.625f},
                                   {-0.375f, 0.5f, -0.375f, 0.375f, 1.0625f, 0.375f},
                                   {-0.5625f, -0.25f, -0.5625f, 0.5625f, 0.75f, 0.5625f}};

// Swaps a statue for the other variant when the clicking player holds the eye. The stack comes
// back unchanged in both cases, so the eye is not used up.
std::optional<qv::ItemStack> toggle_statue(qv::Server& server, Vec3s pos, const qv::NodeInfo& node, qv::ItemStack wielded,
                                           const char* other) {
  if (wielded.name != "quivratools:eye") return wielded;
  // Passing on param2 keeps the statue facing the same way; without it the new node would fall
  // back to the default direction.
  server.set_node(pos, {.name = other, .param2 = node.param2});
  return wielded;
}

// Builds either variant. Each gets the name of the other, so repeated clicks go back and forth
// between them.
NodeDef statue(const char* description, const char* front, int light, const char* other) {
  // Tiles run top, bottom, +x, -x, +z, -z, so the front image in last place is the -z face before
  // rotation.
  const std::string side = "quivra_mapgen_statue_side.png";
  NodeDef def{.description = description,
              .groups = {{"cracky", 1}, {"falling_node", 1}},
              .light_source = light,
              .drawtype = "nodebox",
              .tiles = {side, side, side, side, side, front},
              .paramtype = "light",
              .paramtype2 = "facedir",
              .node_box = fixed({{-0.4375f, -0.5f, -0.1875f, 0.4375f, 0.5f, 0.25f}})};
  // Captures only the pointer, so the name passed in must outlive the node definition; the calls
  // below use string literals.
  def.on_rightclick = [other](qv::Server& s, Vec3s pos, const qv::NodeInfo& node, qv::ObjectHandle, qv::ItemStack wielded,
                              const qv::PointedThing&) { return toggle_statue(s, pos, node, std::move(wielded), other); };
  return def;
}

void register_loose_objects(qv::Registry& reg) {
  // Seven boxes make the rough shape: three stacked layers that shrink towards the top, and four
  // low lumps around the foot. The rock belongs to falling_node, like the statues but unlike the
  // boulders.
  reg.register_node("quivra_mapgen:rock",
                    {.description = "Rock",
                     .groups = {{"cracky", 1}, {"falling_node", 1}},
                     .drawtype = "nodebox",
                     .tiles = {"quivra_mapgen_rock.png"},
                     .paramtype = "light",
                     .node_box = fixed({{-0.4f, -0.5f, -0.4f, 0.4f, -0.25f, 0.4f},
                                        {-0.3f, -0.25f, -0.35f, 0.35f, -0.0625f, 0.3f},
                                        {-0.25f, -0.0625f, -0.25f, 0.2f, 0, 0.2f},
                                        {-0.35f, -0.5f, 0.3f, 0.1f, -0.3f, 0.45f},
                                        {0.3f, -0.5f, -0.2f, 0.45f, -0.3f, 0.2f},
                                        {-0.45f, -0.5f, -0.2f, -0.3f, -0.35f, 0.1f},
                                        {-0.1f, -0.5f, -0.45f, 0.25f, -0.3f, -0.3f}}),
                     .on_destruct = [](qv::Server& s, Vec3s pos) {
                       // The roll gives 3, 4 or 5, so one rock in three leaves a green rupee. It
                       // hangs on the destruction of the node and not on digging by a player, so
                       // removal by other means can pay out too.
                       if (s.random().random(3, 5) == 5)
                         drop_if_registered(s, Vec3f(pos) + Vec3f{0, 0.5f, 0}, "quivratools:green_rupee");
                     }});
  const struct {
    const char* name;
    const char* description;
    const char* tile;
    qv::NodeSounds sounds;
  } boulders[] = {{"quivra_mapgen:boulder", "Boulder", "quivra_mapgen_boulder.png", default_::node_sound_stone_defaults()},
                  {"quivra_mapgen:snowball", "Snow Boulder", "default_snow.png", default_::node_sound_dirt_defaults()}};
  // The same boxes are used for drawing and for collision, so the parts that overhang the cell are
  // solid as well. The only group is explody, with none of the digging groups used by the other
  // nodes here.
  for (const auto& b : boulders)
    reg.register_node(b.name, {.description = b.description,
                               .groups = {{"explody", 1}},
                               .sounds = b.sounds,
                               .drawtype = "nodebox",
                               .tiles = {b.tile},
                               .paramtype = "light",
                               .node_box = fixed(kBoulder),
                               .collision_box = fixed(kBoulder)});
  reg.register_node("quivra_mapgen:statue",
                    statue("Gossip Stone", "quivra_mapgen_statue_front.png", 0, "quivra_mapgen:statue_active"));
  // The lit twin differs by its front image, a light level of 5 and an empty description.
  NodeDef active = statue("", "quivra_mapgen_statue_active.png", 5, "quivra_mapgen:statue");
  // Digging a lit statue gives the unlit one, so the lit form does not reach the inventory this
  // way.
  active.drop.item = "quivra_mapgen:statue";
  reg.register_node("quivra_mapgen:statue_active", active);
  reg.register_node("quivra_mapgen:glowstone", {.description = "glowstone",
                                                .groups = {{"snappy", 3}, {"oddly_breakable_by_hand", 1}},
                                                .light_source = 14,
                                                .sounds = default_::node_sound_glass_defaults(),
                                                .drawtype = "allfaces",
                                                .tiles = {"quivramapgen_glowstone.png"},
                                                .paramtype = "light",
                                                .use_texture_alpha = "blend"});
}

}  // namespace

// Takes the whole server because stairs, explosives and recipes need more than the node registry.
// The powder keg is registered only when the tnt mod is present, so other code must not assume
// that it exists.
void register_dungeon_blocks(qv::Server& server, const std::string& mod) {
  qv::Registry& reg = server.registry();
  register_retro_blocks(server);
  register_ground_and_ores(reg);
  // The node takes its name from the row; formation_def supplies the rest of the definition.
  for (const Formation& f : kFormations) reg.register_node(f.name, formation_def(f));
  register_loose_objects(reg);
  // The explosives mod adds the lit variant, the torch, the 4 s fuse and the chain reactions.
  if (server.has_mod("tnt"))
    tnt::register_tnt(server, {.name = "quivra_mapgen:powder_keg",
                               .description = "Powder Keg",
                               .tiles = {"quivra_mapgen_keg_top.png", "quivra_mapgen_keg_top.png", "quivra_mapgen_keg_side.png",
                                         "quivra_mapgen_keg_side.png", "quivra_mapgen_keg_front.png",
                                         "quivra_mapgen_keg_front.png"},
                               .radius = 3});
  // A single row with the rail block on the left and the ingot on the right. The rail block is not
  // among the nodes registered here, and the recipe refers to it by name.
  server.crafts().register_craft(
      {.type = qv::CraftType::Shaped, .output = "quivra_mapgen:wallring", .recipe = {{"quivra_mapgen:railblock", "default:steel_ingot"}}},
      mod);
}

}  // namespace ashenvael::quivra_mapgen
