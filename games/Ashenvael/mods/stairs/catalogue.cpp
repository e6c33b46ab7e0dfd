// The base game's 26 material sets, registered in this order.
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/stairs/stairs.h"

namespace ashenvael::stairs {

namespace {

// Turns a constant table of materials into stairs, corner stairs and slabs. register_base_sets
// walks the rows in order, builds a MaterialSet from each and passes it to
// register_stair_and_slab, which makes the nodes and recipes. A row names its sound by this enum
// instead of holding the sounds, so the functions of the default mod are called through sounds_of
// during registration and not while the table is being initialised.
enum class Sound { Wood, Stone, Leaves, Metal };

// A row in compact form: the text fields point to string literals, which live as long as the
// program, and a MaterialSet later takes its own copies.
struct SetRow {
  // Ends the node names: "stone" gives stairs:stair_stone, stairs:stair_corner_stone and
  // stairs:slab_stone. Changing it renames the nodes.
  const char* subname;
  // Serves as the recipe ingredient, as the base of the fuel values and as the node set when two
  // slabs join. The last use needs a registered node, not just an item that can be crafted with.
  const char* recipe_item;  // null: no recipes
  // Holds the groups of the material alone; register_stair and register_slab add `stair` and
  // `slab` to their own copies.
  qv::Groups groups;
  // One texture, passed on as a tile list with a single entry.
  const char* image;
  // Also describes the corner piece, with " Corner" appended: "Wooden Stair" gives "Wooden Stair
  // Corner".
  const char* desc_stair;
  const char* desc_slab;
  Sound sound;
};

// Item and image are written out because they do not follow from the subname: "stonebrick" uses
// default_stone_brick.png, and "straw" comes from farming, not default. The subnames "cobble" and
// "pine_wood" are also targets of aliases set in init, so they must change together with those.
// "mossycobble" is the one row without a recipe item; it still gets its three nodes.
const SetRow kBaseSets[] = {
    {.subname = "wood", .recipe_item = "default:wood",
     .groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}}, .image = "default_wood.png",
     .desc_stair = "Wooden Stair", .desc_slab = "Wooden Slab", .sound = Sound::Wood},
    {.subname = "junglewood", .recipe_item = "default:junglewood",
     .groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}}, .image = "default_junglewood.png",
     .desc_stair = "Jungle Wood Stair", .desc_slab = "Jungle Wood Slab", .sound = Sound::Wood},
    {.subname = "pine_wood", .recipe_item = "default:pine_wood",
     .groups = {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}}, .image = "default_pine_wood.png",
     .desc_stair = "Pine Wood Stair", .desc_slab = "Pine Wood Slab", .sound = Sound::Wood},
    {.subname = "acacia_wood", .recipe_item = "default:acacia_wood",
     .groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}}, .image = "default_acacia_wood.png",
     .desc_stair = "Acacia Wood Stair", .desc_slab = "Acacia Wood Slab", .sound = Sound::Wood},
    {.subname = "aspen_wood", .recipe_item = "default:aspen_wood",
     .groups = {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}}, .image = "default_aspen_wood.png",
     .desc_stair = "Aspen Wood Stair", .desc_slab = "Aspen Wood Slab", .sound = Sound::Wood},
    {.subname = "stone", .recipe_item = "default:stone", .groups = {{"cracky", 3}}, .image = "default_stone.png",
     .desc_stair = "Stone Stair", .desc_slab = "Stone Slab", .sound = Sound::Stone},
    {.subname = "cobble", .recipe_item = "default:cobble", .groups = {{"cracky", 3}}, .image = "default_cobble.png",
     .desc_stair = "Cobblestone Stair", .desc_slab = "Cobblestone Slab", .sound = Sound::Stone},
    {.subname = "mossycobble", .recipe_item = nullptr, .groups = {{"cracky", 3}}, .image = "default_mossycobble.png",
     .desc_stair = "Mossy Cobblestone Stair", .desc_slab = "Mossy Cobblestone Slab", .sound = Sound::Stone},
    {.subname = "stonebrick", .recipe_item = "default:stonebrick", .groups = {{"cracky", 2}},
     .image = "default_stone_brick.png", .desc_stair = "Stone Brick Stair", .desc_slab = "Stone Brick Slab",
     .sound = Sound::Stone},
    {.subname = "stone_block", .recipe_item = "default:stone_block", .groups = {{"cracky", 2}},
     .image = "default_stone_block.png", .desc_stair = "Stone Block Stair", .desc_slab = "Stone Block Slab",
     .sound = Sound::Stone},
    {.subname = "desert_stone", .recipe_item = "default:desert_stone", .groups = {{"cracky", 3}},
     .image = "default_desert_stone.png", .desc_stair = "Desert Stone Stair", .desc_slab = "Desert Stone Slab",
     .sound = Sound::Stone},
    {.subname = "desert_cobble", .recipe_item = "default:desert_cobble", .groups = {{"cracky", 3}},
     .image = "default_desert_cobble.png", .desc_stair = "Desert Cobblestone Stair",
     .desc_slab = "Desert Cobblestone Slab", .sound = Sound::Stone},
    {.subname = "desert_stonebrick", .recipe_item = "default:desert_stonebrick", .groups = {{"cracky", 2}},
     .image = "default_desert_stone_brick.png", .desc_stair = "Desert Stone Brick Stair",
     .desc_slab = "Desert Stone Brick Slab", .sound = Sound::Stone},
    {.subname = "desert_stone_block", .recipe_item = "default:desert_stone_block", .groups = {{"cracky", 2}},
     .image = "default_desert_stone_block.png", .desc_stair = "Desert Stone Block Stair",
     .desc_slab = "Desert Stone Block Slab", .sound = Sound::Stone},
    {.subname = "sandstone", .recipe_item = "default:sandstone", .groups = {{"crumbly", 1}, {"cracky", 3}},
     .image = "default_sandstone.png", .desc_stair = "Sandstone Stair", .desc_slab = "Sandstone Slab",
     .sound = Sound::Stone},
    {.subname = "sandstonebrick", .recipe_item = "default:sandstonebrick", .groups = {{"cracky", 2}},
     .image = "default_sandstone_brick.png", .desc_stair = "Sandstone Brick Stair",
     .desc_slab = "Sandstone Brick Slab", .sound = Sound::Stone},
    {.subname = "sandstone_block", .recipe_item = "default:sandstone_block", .groups = {{"cracky", 2}},
     .image = "default_sandstone_block.png", .desc_stair = "Sandstone Block Stair",
     .desc_slab = "Sandstone Block Slab", .sound = Sound::Stone},
    {.subname = "obsidian", .recipe_item = "default:obsidian", .groups = {{"cracky", 1}, {"level", 2}},
     .image = "default_obsidian.png", .desc_stair = "Obsidian Stair", .desc_slab = "Obsidian Slab",
     .sound = Sound::Stone},
    {.subname = "obsidianbrick", .recipe_item = "default:obsidianbrick", .groups = {{"cracky", 1}, {"level", 2}},
     .image = "default_obsidian_brick.png", .desc_stair = "Obsidian Brick Stair",
     .desc_slab = "Obsidian Brick Slab", .sound = Sound::Stone},
    {.subname = "obsidian_block", .recipe_item = "default:obsidian_block", .groups = {{"cracky", 1}, {"level", 2}},
     .image = "default_obsidian_block.png", .desc_stair = "Obsidian Block Stair",
     .desc_slab = "Obsidian Block Slab", .sound = Sound::Stone},
    {.subname = "brick", .recipe_item = "default:brick", .groups = {{"cracky", 3}}, .image = "default_brick.png",
     .desc_stair = "Brick Stair", .desc_slab = "Brick Slab", .sound = Sound::Stone},
    {.subname = "straw", .recipe_item = "farming:straw", .groups = {{"snappy", 3}, {"flammable", 4}},
     .image = "farming_straw.png", .desc_stair = "Straw Stair", .desc_slab = "Straw Slab", .sound = Sound::Leaves},
    {.subname = "steelblock", .recipe_item = "default:steelblock", .groups = {{"cracky", 1}, {"level", 2}},
     .image = "default_steel_block.png", .desc_stair = "Steel Block Stair", .desc_slab = "Steel Block Slab",
     .sound = Sound::Metal},
    {.subname = "copperblock", .recipe_item = "default:copperblock", .groups = {{"cracky", 1}, {"level", 2}},
     .image = "default_copper_block.png", .desc_stair = "Copper Block Stair", .desc_slab = "Copper Block Slab",
     .sound = Sound::Metal},
    {.subname = "bronzeblock", .recipe_item = "default:bronzeblock", .groups = {{"cracky", 1}, {"level", 2}},
     .image = "default_bronze_block.png", .desc_stair = "Bronze Block Stair", .desc_slab = "Bronze Block Slab",
     .sound = Sound::Metal},
    {.subname = "goldblock", .recipe_item = "default:goldblock", .groups = {{"cracky", 1}},
     .image = "default_gold_block.png", .desc_stair = "Gold Block Stair", .desc_slab = "Gold Block Slab",
     .sound = Sound::Metal},
};

// Builds the sounds anew on each call, so each set receives its own value.
qv::NodeSounds sounds_of(Sound s) {
  // There is no default label, so a compiler that checks enum switches can report a newly added
  // Sound that has no case here.
  switch (s) {
    case Sound::Wood: return default_::node_sound_wood_defaults();
    case Sound::Stone: return default_::node_sound_stone_defaults();
    case Sound::Leaves: return default_::node_sound_leaves_defaults();
    case Sound::Metal: return default_::node_sound_metal_defaults();
  }
  // Reached only by a value outside the four enumerators; it yields default-constructed sounds and
  // gives the function a result on that path.
  return {};
}

}  // namespace

// Call it after StairsState::replace_abm has been set, because register_stair and register_slab
// read that flag to decide on the upside-down nodes.
void register_base_sets(qv::Server& server) {
  for (const SetRow& row : kBaseSets) {
    // The null check on recipe_item is needed because a std::string must not be built from a null
    // pointer. For "mossycobble" the result is an empty optional, for "wood" it is "default:wood".
    // The cast in the first branch gives both branches a common type.
    MaterialSet set{.subname = row.subname,
                    .recipe_item = row.recipe_item ? std::optional<std::string>(row.recipe_item) : std::nullopt,
                    .groups = row.groups,
                    .images = {row.image},
                    .desc_stair = row.desc_stair,
                    .desc_slab = row.desc_slab,
                    .sounds = sounds_of(row.sound)};
    // Each call makes three nodes, so the 26 rows give 78, not counting upside-down ones. The 25
    // rows with an item can each add four shaped recipes: two for the stair, one for the corner
    // and one for the slab.
    register_stair_and_slab(server, set);
  }
}

}  // namespace ashenvael::stairs
