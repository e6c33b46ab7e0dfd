// A tiny game for the server's tests: a few nodes and items, and a hand that digs them.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/server/server.h"

namespace qv::test_content {

// Gives a test server a small fixed game: a hand with tool capabilities, five nodes, two items and
// two privileges, all entered in the registry of the mod's context. The nodes come from a table of
// names, descriptions and groups, and overrides then set what differs from node to node.
// with_content lists this function as the first mod and, when a test passes a function of its own,
// lists that after it as the second. An empty function leaves the content mod alone in the list.
// Tests name these nodes in their layers and compare against them, so renaming one or changing its
// drop can break tests elsewhere.
inline void register_content(ModContext& ctx) {
  Registry& reg = ctx.registry();
  ToolCapabilities caps;
  caps.groupcaps["cracky"] = GroupCap{{{1, 0.5f}, {2, 1.0f}, {3, 1.5f}}, 0, 1};
  caps.groupcaps["crumbly"] = GroupCap{{{1, 0.5f}, {2, 0.5f}, {3, 0.5f}}, 0, 1};
  caps.damage_groups["fleshy"] = 1;
  ItemDef hand;
  hand.tool_capabilities = std::move(caps);
  reg.register_craftitem(":", std::move(hand));

  struct Row {
    const char* name;
    const char* description;
    Groups groups;
  };
  const Row kNodes[] = {
      {"testmod:stone", "Stone", {{"cracky", 3}, {"stone", 1}}},
      {"testmod:dirt", "Dirt", {{"crumbly", 3}, {"soil", 1}}},
      {"testmod:grass", "Grass", {{"crumbly", 3}, {"soil", 1}}},
      {"testmod:moss", "Moss", {{"crumbly", 3}}},
      {"testmod:bedrock", "Bedrock", {}},
  };
  for (const auto& row : kNodes) {
    NodeDef d;
    d.description = row.description;
    d.groups = row.groups;
    reg.register_node(row.name, d);
  }
  reg.override_node("testmod:stone", [](NodeDef& d) { d.drop = "testmod:cobble"; });
  reg.override_node("testmod:bedrock", [](NodeDef& d) { d.diggable = false; });
  reg.register_craftitem("testmod:cobble", {.description = "Cobble"});
  reg.register_craftitem("testmod:apple", {.description = "Apple"});
  reg.register_privilege("fly", {.description = "Can fly", .give_to_singleplayer = true});
  reg.register_privilege("server", {.description = "Admin", .give_to_singleplayer = false});
}

// The content mod followed by the test's own mod (named "extra").
inline std::vector<ModSpec> with_content(std::function<void(ModContext&)> extra = {}) {
  std::vector<ModSpec> mods{{"testmod", "/mods/testmod", register_content}};
  if (extra) mods.push_back({"extra", "/mods/extra", std::move(extra)});
  return mods;
}

}  // namespace qv::test_content
