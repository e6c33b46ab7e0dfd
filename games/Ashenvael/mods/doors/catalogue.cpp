// The game's doors, trapdoors and fence gates, with their recipes and fuel values.
#include "games/Ashenvael/mods/doors/framework.h"

namespace ashenvael::doors {

namespace {

using Recipe = std::vector<std::vector<std::string>>;

// Three rows of two of one item.
Recipe six_of(const std::string& item) { return {{item, item}, {item, item}, {item, item}}; }
// Each argument fills one row of two, so the order of the arguments is the recipe: rows_of(J, S,
// J) is two junglewood, two steel ingots, two junglewood and makes the unlocked boss door, while
// rows_of(S, J, S) makes the locked one.
Recipe rows_of(const std::string& top, const std::string& middle, const std::string& bottom) {
  return {{top, top}, {middle, middle}, {bottom, bottom}};
}

// Returned by value, so each definition owns its groups and a registration can add to them without
// touching the other entries.
qv::Groups wooden() { return {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}}; }

// The name is written in full with its "doors:" prefix and points to a string literal, so it stays
// valid after `def` has been moved out.
struct CatalogueDoor {
  const char* name;
  DoorDef def;
};

// Builds a new list at each call, which lets register_catalogue move the definitions out. Fields
// an entry leaves out keep the defaults of DoorDef: no `sounds` means the wood set, no
// `protected_door` means a door without an owner. The names door_boss_locked, door_locked and
// door_retro also stand in kDungeonDoors in framework.cpp; renamed here alone, such a door would
// open without its key.
std::vector<CatalogueDoor> door_catalogue() {
  const std::string J = "default:junglewood", S = "default:steel_ingot", W = "default:wood";
  // The ice and steel doors are the two that set `protected_door`, so placing them records an
  // owner. The doors called locked do not: what holds them shut is the dungeon key that register_
  // looks up by name. Designated initializers must follow the order in which DoorDef declares its
  // fields, so a new field has to be slotted in at its declared place.
  return {
      {"doors:door_wood",
       {.description = "Wooden Door",
        .inventory_image = "doors_item_wood.png",
        .tiles = {"doors_door_wood.png"},
        .groups = wooden(),
        .recipe = six_of("group:wood")}},
      {"doors:door_stone",
       {.description = "Stone Door",
        .inventory_image = "default_stone.png",
        .tiles = {"doors_door_stone.png"},
        .groups = wooden(),
        .recipe = six_of("group:stone")}},
      {"doors:door_wood_2",
       {.description = "Dark Wooden Door",
        .inventory_image = "doors_item_wood_2.png",
        .tiles = {"doors_door_wood_2.png"},
        .groups = wooden(),
        .recipe = six_of(J)}},
      {"doors:door_boss",
       {.description = "Boss Door (unlocked)",
        .inventory_image = "doors_item_boss.png",
        .tiles = {"doors_door_boss.png"},
        .groups = wooden(),
        .recipe = rows_of(J, S, J)}},
      {"doors:door_locked",
       {.description = "Locked Door",
        .inventory_image = "doors_item_boss.png",
        .tiles = {"doors_door_locked.png"},
        .groups = {{"cracky", 3}, {"flammable", 2}},
        .recipe = rows_of(W, S, W)}},
      {"doors:door_retro",
       {.description = "Retro Door",
        .inventory_image = "doors_item_retro.png",
        .tiles = {"doors_door_retro.png"},
        .groups = {{"cracky", 2}, {"flammable", 2}},
        .recipe = six_of("default:copper_ingot")}},
      {"doors:door_boss_locked",
       {.description = "Boss Door (locked)",
        .inventory_image = "doors_item_boss_locked.png",
        .tiles = {"doors_door_boss_locked.png"},
        .groups = {{"cracky", 3}, {"flammable", 2}},
        .recipe = rows_of(S, J, S)}},
      {"doors:door_ice",
       {.description = "Ice Door",
        .inventory_image = "doors_item_ice.png",
        .tiles = {"doors_door_ice.png"},
        .groups = {{"cracky", 1}, {"level", 2}},
        .recipe = six_of("default:ice"),
        .protected_door = true,
        .sounds = default_::node_sound_metal_defaults(),
        .use_texture_alpha = "true"}},
      {"doors:door_steel",
       {.description = "Steel Door",
        .inventory_image = "doors_item_steel.png",
        .tiles = {"doors_door_steel.png"},
        .groups = {{"cracky", 1}, {"level", 2}},
        .recipe = six_of(S),
        .protected_door = true,
        .sounds = default_::node_sound_metal_defaults(),
        .sound_open = "doors_steel_door_open",
        .sound_close = "doors_steel_door_close"}},
      {"doors:door_glass",
       {.description = "Glass Door",
        .inventory_image = "doors_item_glass.png",
        .tiles = {"doors_door_glass.png"},
        .groups = {{"cracky", 3}, {"oddly_breakable_by_hand", 3}},
        .recipe = six_of("default:glass"),
        .sounds = default_::node_sound_glass_defaults(),
        .sound_open = "doors_glass_door_open",
        .sound_close = "doors_glass_door_close"}},
      {"doors:door_obsidian_glass",
       {.description = "Obsidian Glass Door",
        .inventory_image = "doors_item_obsidian_glass.png",
        .tiles = {"doors_door_obsidian_glass.png"},
        .groups = {{"cracky", 3}},
        .recipe = six_of("default:obsidian_glass"),
        .sounds = default_::node_sound_glass_defaults(),
        .sound_open = "doors_glass_door_open",
        .sound_close = "doors_glass_door_close"}},
  };
}

// TrapdoorDef has no recipe field, unlike DoorDef, so a trapdoor added to this list also needs its
// own register_craft call in register_catalogue.
struct CatalogueTrapdoor {
  const char* name;
  TrapdoorDef def;
};

// The `door` group is written out in these entries; for doors, register_ adds it.
std::vector<CatalogueTrapdoor> trapdoor_catalogue() {
  return {
      {"doors:trapdoor",
       {.description = "Trapdoor",
        .inventory_image = "doors_trapdoor.png",
        .wield_image = "doors_trapdoor.png",
        .tile_front = "doors_trapdoor.png",
        .tile_side = "doors_trapdoor_side.png",
        .groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}, {"door", 1}}}},
      {"doors:trapdoor_steel",
       {.description = "Steel Trapdoor",
        .inventory_image = "doors_trapdoor_steel.png",
        .wield_image = "doors_trapdoor_steel.png",
        .tile_front = "doors_trapdoor_steel.png",
        .tile_side = "doors_trapdoor_steel_side.png",
        .groups = {{"cracky", 1}, {"level", 2}, {"door", 1}},
        .protected_door = true,
        .sounds = default_::node_sound_metal_defaults(),
        .sound_open = "doors_steel_door_open",
        .sound_close = "doors_steel_door_close"}},
  };
}

// The name is a base name: register_fencegate appends "_closed" and "_open" and adds no "doors:"
// prefix, so the prefix must be written here.
struct CatalogueGate {
  const char* name;
  FenceGateDef def;
};

// `material` is the recipe's middle item as well as the wood the gate stands for, and `texture`
// covers the whole mesh. No entry sets `sounds`, so all of them get the wood set.
std::vector<CatalogueGate> gate_catalogue() {
  // Pine and aspen share these groups: choppy and flammable are 3 here against 2 in wooden(),
  // while oddly_breakable_by_hand stays 2.
  const qv::Groups softer{{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}};
  return {
      {"doors:gate_wood",
       {.description = "Wooden Fence Gate",
        .texture = "default_wood.png",
        .material = "default:wood",
        .groups = wooden()}},
      {"doors:gate_acacia_wood",
       {.description = "Acacia Fence Gate",
        .texture = "default_acacia_wood.png",
        .material = "default:acacia_wood",
        .groups = wooden()}},
      {"doors:gate_junglewood",
       {.description = "Junglewood Fence Gate",
        .texture = "default_junglewood.png",
        .material = "default:junglewood",
        .groups = wooden()}},
      {"doors:gate_pine_wood",
       {.description = "Pine Fence Gate",
        .texture = "default_pine_wood.png",
        .material = "default:pine_wood",
        .groups = softer}},
      {"doors:gate_aspen_wood",
       {.description = "Aspen Fence Gate",
        .texture = "default_aspen_wood.png",
        .material = "default:aspen_wood",
        .groups = softer}},
  };
}

// `item` must be the exact name of the item that is burnt, including any suffix its registration
// adds.
struct Fuel {
  const char* item;
  float burntime;
};
// Gates appear under "_closed" because that is the item their recipe yields and both gate nodes
// drop; a bare "doors:gate_wood" is not registered by register_fencegate. Doors burn as the craft
// item, under the bare name, not as the "_a" or "_b" node.
constexpr Fuel kFuels[] = {
    {.item = "doors:trapdoor", .burntime = 7},
    {.item = "doors:door_wood", .burntime = 14},
    {.item = "doors:gate_wood_closed", .burntime = 7},
    {.item = "doors:gate_acacia_wood_closed", .burntime = 8},
    {.item = "doors:gate_junglewood_closed", .burntime = 9},
    {.item = "doors:gate_pine_wood_closed", .burntime = 6},
    {.item = "doors:gate_aspen_wood_closed", .burntime = 5},
};

}  // namespace

// Doors and gates bring their recipes along in their definitions; the two trapdoor recipes and the
// fuels are added by hand here.
void register_catalogue(Server& server) {
  // The range-for keeps the temporary vector alive until the loop ends, so moving `def` out of its
  // elements is allowed; each element is used once.
  for (auto& door : door_catalogue()) register_(server, door.name, std::move(door.def));
  for (auto& trapdoor : trapdoor_catalogue()) register_trapdoor(server, trapdoor.name, std::move(trapdoor.def));
  const std::string mod = server.current_modname();
  const std::string wood = "group:wood", steel = "default:steel_ingot";
  // Six wood laid three wide and two high give two trapdoors. The same six laid two wide and three
  // high are the recipe of the wooden door, so the shape alone tells them apart.
  server.crafts().register_craft(
      {.output = "doors:trapdoor 2", .recipe = {{wood, wood, wood}, {wood, wood, wood}, {"", "", ""}}}, mod);
  // Four ingots in a square give one steel trapdoor; the steel door takes six.
  server.crafts().register_craft({.output = "doors:trapdoor_steel", .recipe = {{steel, steel}, {steel, steel}}}, mod);
  for (auto& gate : gate_catalogue()) register_fencegate(server, gate.name, std::move(gate.def));
  // A fuel entry names an `input` and a `burntime` instead of an output and a recipe; the first
  // pass makes "doors:trapdoor" burn for 7.
  for (const Fuel& fuel : kFuels)
    server.crafts().register_craft({.type = qv::CraftType::Fuel, .input = fuel.item, .burntime = fuel.burntime}, mod);
}

}  // namespace ashenvael::doors
