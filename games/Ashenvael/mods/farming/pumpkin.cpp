// Pumpkin: planted from slices, eight stages; the pumpkin block and the jack o'lantern that
// punching lights and puts out; pumpkin dough and bread.
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/farming/catalogue.h"

namespace ashenvael::farming {

namespace {

// Punching switches the lantern, keeping its facing.
void toggle_lantern(Server& server, Vec3s pos, const qv::NodeInfo& node) {
  // The node's own name is the only record of whether the lantern is lit, so the choice is made
  // from it: the unlit name leads to the lit one, and any other name leads back to the unlit one.
  // param2 holds the facing and is passed on, because a fixed value here would turn the lantern at
  // each punch.
  const char* other = node.name == "farming:jackolantern" ? "farming:jackolantern_on" : "farming:jackolantern";
  server.set_node(pos, {other, 0, node.param2});
}

// Builds the definition shared by both lantern nodes, which differ just in the face tile, the
// light and the registered name. Both get the same punch handler, which works in either direction
// because it looks at the name of the punched node. The face is the sixth tile, and the facedir
// param2 turns it.
qv::NodeDef lantern(const char* face, int light, const char* drop) {
  return {.description = "Jack 'O Lantern",
          .groups = {{"choppy", 1}, {"oddly_breakable_by_hand", 1}, {"flammable", 2}},
          .light_source = light,
          .sounds = default_::node_sound_wood_defaults(),
          .tiles = {"farming_pumpkin_top.png", "farming_pumpkin_top.png", "farming_pumpkin_side.png",
                    "farming_pumpkin_side.png", "farming_pumpkin_side.png", face},
          .paramtype2 = "facedir",
          .drop = drop,
          .on_punch = [](Server& s, Vec3s pos, const qv::NodeInfo& node, ObjectHandle, const PointedThing&) {
            toggle_lantern(s, pos, node);
          }};
}

}  // namespace

// Registers the slice with its dough and bread, then the growing stages, then the blocks made from
// slices. The pumpkin and the lanterns go straight to the registry because they are not stages of
// the crop.
void init_pumpkin(qv::ModContext& ctx) {
  catalogue::register_items(ctx, {
      {.name = "farming:pumpkin_slice", .description = "Pumpkin Slice", .image = "farming_pumpkin_slice.png",
       .eat = 2, .plants = "farming:pumpkin_1"},
      {.name = "farming:pumpkin_dough", .description = "Pumpkin Dough", .image = "farming_pumpkin_dough.png"},
      {.name = "farming:pumpkin_bread", .description = "Pumpkin Bread", .image = "farming_pumpkin_bread.png", .eat = 8},
  });
  catalogue::register_stages(ctx, {.crop = "pumpkin",
                                   .stages = 8,
                                   .rows = {
                                       {.first = 1, .last = 5, .waving = true},
                                       {.first = 6, .last = 6, .waving = true, .sunlight = false},
                                       {.first = 7, .last = 7, .sunlight = false},
                                       {.first = 8, .last = 8, .sunlight = false, .drops = {{"farming:pumpkin_slice 9"}}},
                                   }},
                             [](int stage, qv::NodeDef& def) {
                               // Changes the sounds alone, so the rest of the definition, such as
                               // the nine slices the row drops, is left as it was.
                               if (stage == 8) def.sounds = default_::node_sound_defaults();
                             });
  qv::Registry& reg = ctx.registry();
  // This block is a different node from the ripe stage farming:pumpkin_8, though both drop nine
  // slices. It is the one that the recipes take and make.
  reg.register_node("farming:pumpkin", {.description = "Pumpkin",
                                        .groups = {{"choppy", 1}, {"oddly_breakable_by_hand", 1}, {"flammable", 2},
                                                   {"plant", 1}},
                                        .sounds = default_::node_sound_wood_defaults(),
                                        .tiles = {"farming_pumpkin_top.png", "farming_pumpkin_top.png",
                                                  "farming_pumpkin_side.png"},
                                        .drop = "farming:pumpkin_slice 9"});
  // Both lanterns drop the unlit one, so digging a lit lantern gives back an item that stacks with
  // the others and has to be punched again after placing.
  reg.register_node("farming:jackolantern", lantern("farming_pumpkin_face_off.png", 0, "farming:jackolantern"));
  reg.register_node("farming:jackolantern_on", lantern("farming_pumpkin_face_on.png", 14, "farming:jackolantern"));
  const std::string s = "farming:pumpkin_slice";
  // Nine slices and one pumpkin convert into each other without loss. The lantern needs the torch
  // directly above the pumpkin, while the dough takes its flour and two slices in any arrangement.
  catalogue::register_crafts(ctx, {
      {.output = "farming:pumpkin", .recipe = {{s, s, s}, {s, s, s}, {s, s, s}}},
      {.output = "farming:pumpkin_slice 9", .recipe = {{"", "farming:pumpkin", ""}}},
      {.output = "farming:jackolantern", .recipe = {{"", "", ""}, {"", "default:torch", ""}, {"", "farming:pumpkin", ""}}},
      {.type = qv::CraftType::Shapeless, .output = "farming:pumpkin_dough", .items = {"farming:flour", s, s}},
      {.type = qv::CraftType::Cooking, .output = "farming:pumpkin_bread", .input = "farming:pumpkin_dough",
       .cooktime = 10},
  });
}

}  // namespace ashenvael::farming
