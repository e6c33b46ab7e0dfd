// Shared fixture of the server layer's tests: a small content mod ("t") and a TestServer that
// loads the server layer before it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "builtin/game/item.h"
#include "builtin/game/item_entity.h"
#include "builtin/game/server_layer.h"
#include "testing/test_server.h"

namespace qv::builtin::test {

// The numbers here are part of what the tests expect: ore drops 5 lumps, pebbles stack to 10, soup
// heals 4 and leaves a bowl. Changing one means recalculating the tests that use it.
inline void register_test_content(ModContext& ctx) {
  Registry& reg = ctx.registry();
  const NodeDef kNodes[] = {
      {.name = "stone", .groups = {{"cracky", 3}}},
      {.name = "dirt", .groups = {{"crumbly", 3}}},
      {.name = "sand", .groups = {{"crumbly", 3}, {"falling_node", 1}}},
      {.name = "ice", .groups = {{"cracky", 3}, {"slippery", 3}}},
      {.name = "grass", .groups = {{"snappy", 3}}, .drawtype = "plantlike", .walkable = false, .buildable_to = true,
       .drop = ""},
      {.name = "torch", .groups = {{"dig_immediate", 3}, {"attached_node", 1}}, .drawtype = "torchlike",
       .paramtype2 = "wallmounted", .walkable = false},
      {.name = "chest", .groups = {{"choppy", 2}}, .paramtype2 = "facedir"},
      {.name = "log", .groups = {{"choppy", 2}}, .paramtype2 = "facedir"},
      {.name = "rail", .groups = {{"dig_immediate", 2}}, .place_param2 = 7, .has_place_param2 = true},
      {.name = "ore", .groups = {{"cracky", 3}}, .drop = "t:lump 5"},
      {.name = "lava", .groups = {{"lava", 3}}, .walkable = false, .liquidtype = "source"},
      {.name = "slab", .groups = {{"cracky", 3}}, .drawtype = "nodebox",
       .node_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, 0.0f, 0.5f}}}},
  };
  // Takes a copy of each definition, because the array is const and the type is filled in here for
  // all of them.
  for (NodeDef def : kNodes) {
    def.type = ItemDef::Type::Node;
    const std::string name = "t:" + def.name;
    reg.register_node(name, def);
  }
  reg.register_craftitem("t:lump", {.type = ItemDef::Type::Craft});
  reg.register_craftitem("t:bowl", {.type = ItemDef::Type::Craft});
  // The argument is the change in hit points, so an apple gives 2; the soup's second argument is
  // the item left after eating.
  reg.register_craftitem("t:apple", {.type = ItemDef::Type::Craft, .on_use = item_eat(2)});
  reg.register_craftitem("t:soup", {.type = ItemDef::Type::Craft, .on_use = item_eat(4, "t:bowl")});
  reg.register_craftitem("t:pebble", {.type = ItemDef::Type::Craft, .stack_max = 10});
  // Digs cracky nodes of rating 3, such as ore, in 1 second. With only 10 uses a single dig leaves
  // wear that a test can see.
  reg.register_tool("t:pick", {.type = ItemDef::Type::Tool,
                               .tool_capabilities = ToolCapabilities{
                                   .groupcaps = {{"cracky", {.times = {{3, 1.0f}}, .uses = 10, .maxlevel = 1}}}}});
  // Covers the crumbly, snappy, choppy and cracky ratings used by the nodes above, so tests can
  // dig them without wielding a tool.
  ItemDef hand{.type = ItemDef::Type::None};
  hand.tool_capabilities = ToolCapabilities{
      .groupcaps = {{"crumbly", {.times = {{3, 0.5f}}, .uses = 0}},
                    {"snappy", {.times = {{3, 0.5f}}, .uses = 0}},
                    {"choppy", {.times = {{2, 1.0f}}, .uses = 0}},
                    {"cracky", {.times = {{3, 2.0f}}, .uses = 0}}},
      .damage_groups = {{"fleshy", 1}}};
  reg.register_craftitem(":", hand);
}

// The lambda holds its own copy of extra because init runs after this function has returned. The
// standard content is registered first, so extra can build on it; an empty extra is skipped, since
// calling an empty std::function throws.
inline ModSpec test_mod(std::function<void(ModContext&)> extra = {}) {
  return {.name = "t", .init = [extra](ModContext& ctx) {
            register_test_content(ctx);
            if (extra) extra(ctx);
          }};
}

// Both parameters may be left out. A test that needs more nodes passes extra, which runs while the
// mod loads.
inline std::unique_ptr<testing::TestServer> make_server(testing::TestServerOptions opts = {},
                                                        std::function<void(ModContext&)> extra = {}) {
  // Replaces whatever builtin_layer the caller passed, so the server layer is present in every
  // server made here.
  opts.builtin_layer = server_layer_modules();
  // Inserted at the front, so the caller's own settings follow it in the list.
  opts.settings.insert(opts.settings.begin(), {"static_spawnpoint", "(0,1,0)"});
  return std::make_unique<testing::TestServer>(std::vector<ModSpec>{test_mod(std::move(extra))}, opts);
}

// The dropped-item entities and what they carry, in creation order.
inline std::vector<std::string> dropped_items(Server& s) {
  // Objects that are not entities, such as players, give a null entity and are skipped, as are
  // entities of another name. The const_cast is there only to reach data(); nothing is modified. A
  // single item has no count in its string, so one dirt reads "t:dirt".
  std::vector<std::string> out;
  for (ObjectHandle r : s.objects().all_objects())
    if (const EntityObject* e = s.objects().get_entity(r); e && e->name() == "__builtin:item")
      if (const auto* d = const_cast<EntityObject*>(e)->data<ItemEntity>()) out.push_back(d->itemstring);
  return out;
}

}  // namespace qv::builtin::test
