// The shared shapes of the crop modules.
#include "games/Ashenvael/mods/farming/catalogue.h"

#include "builtin/game/item.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::farming::catalogue {

// Turns the crop modules' tables into registrations: stage nodes, seeds, craft items and recipes.
// Stage rows are expanded into one node per stage, with drop_list building the drops, and an empty
// list takes its own early return. Seeds and plantable items share the handler made by plants,
// which leads to place_seed when the item is placed. The selection box comes from the mod's
// Farming state, so that must be set up before stages or seeds are registered.
qv::Drop drop_list(const std::vector<Entry>& entries) {
  if (entries.empty()) return qv::Drop("");
  qv::Drop d;
  for (const Entry& e : entries) d.items.push_back({.items = {e.item}, .rarity = e.rarity});
  return d;
}

void register_stages(qv::ModContext& ctx, const CropSpec& spec, const std::function<void(int, qv::NodeDef&)>& adjust) {
  const qv::Box select = ctx.state<Farming>().select;
  for (const StageRow& row : spec.rows) {
    // Both ends are included, and the rows alone decide which stages exist; spec.stages just marks
    // the last one. For carrot, stages 1 to 7 get the growing group and stage 8 does not.
    for (int i = row.first; i <= row.last; ++i) {
      qv::Groups groups{{"snappy", 3}, {"flammable", 2}, {"plant", 1}, {"attached_node", 1},
                        {"not_in_creative_inventory", 1}};
      if (i < spec.stages) groups["growing"] = 1;
      // Crop "carrot" at stage 5 becomes farming:carrot_5 with the texture farming_carrot_5.png.
      const std::string name = "farming:" + spec.crop + "_" + std::to_string(i);
      qv::NodeDef def{.groups = std::move(groups),
                      .sounds = default_::node_sound_leaves_defaults(),
                      .drawtype = "plantlike",
                      .tiles = {"farming_" + spec.crop + "_" + std::to_string(i) + ".png"},
                      .paramtype = "light",
                      .walkable = false,
                      .buildable_to = true,
                      .sunlight_propagates = row.sunlight,
                      .selection_box = {.type = "fixed", .fixed = {select}},
                      .visual_scale = row.scale,
                      .waving = row.waving ? 1 : 0,
                      .drop = drop_list(row.drops)};
      // Runs after the shared fields are filled in, so it can override them. The test is needed
      // because the default argument is an empty function, and calling one throws.
      if (adjust) adjust(i, def);
      ctx.registry().register_node(name, std::move(def));
    }
  }
}

qv::ItemPlaceFn plants(std::string stage) {
  // The handler owns its copy of the stage name, since it is called long after registration has
  // returned.
  return [stage = std::move(stage)](qv::Server& s, qv::ItemStack st, qv::ObjectHandle p, const qv::PointedThing& pt) {
    return place_seed(s, std::move(st), p, pt, stage);
  };
}

void register_seed(qv::ModContext& ctx, const std::string& name, const std::string& description,
                   const std::string& image, const std::string& stage) {
  ctx.registry().register_node(name, {.description = description,
                                      .inventory_image = image,
                                      .wield_image = image,
                                      .groups = {{"seed", 1}, {"snappy", 3}, {"attached_node", 1}},
                                      .on_place = qv::builtin::passing_click(plants(stage)),
                                      .drawtype = "signlike",
                                      .tiles = {image},
                                      .paramtype = "light",
                                      .paramtype2 = "wallmounted",
                                      .walkable = false,
                                      .sunlight_propagates = true,
                                      .selection_box = {.type = "fixed", .fixed = {ctx.state<Farming>().select}}});
}

void register_items(qv::ModContext& ctx, const std::vector<ItemRow>& rows) {
  for (const ItemRow& r : rows) {
    qv::ItemDef def{.description = r.description, .inventory_image = r.image};
    // With eat at 0 the use handler stays unset.
    if (r.eat > 0) def.on_use = qv::builtin::item_eat(r.eat);
    // The null test comes first because building a std::string from a null pointer is undefined.
    if (r.plants) def.on_place = qv::builtin::passing_click(plants(r.plants));
    ctx.registry().register_craftitem(r.name, std::move(def));
  }
}

void register_crafts(qv::ModContext& ctx, const std::vector<qv::CraftDef>& crafts) {
  // The mod's name is passed along with each recipe.
  for (const qv::CraftDef& c : crafts) ctx.server().crafts().register_craft(c, ctx.mod_name());
}

}  // namespace ashenvael::farming::catalogue
