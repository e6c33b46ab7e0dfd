/*
 * Drives the registry through its public calls, from registering names to looking them up,
 * overriding them and freezing the result. The tests build their own Registry, so content ids,
 * aliases and the frozen state do not carry over between them. Where a mod's rules or origin
 * matter, set_current_mod comes before the registrations it should affect. Finalizing comes after
 * the registrations that have to succeed, because it renumbers ids, edits drops and closes item
 * registration.
 */
#include "engine/content/registry.h"

#include <gtest/gtest.h>

#include <memory>

namespace qv {
namespace {

// NodeDef derives from ItemDef, so designated initialisers cannot set the item fields.
NodeDef described(const char* text) {
  NodeDef n;
  n.description = text;
  return n;
}

NodeDef dropping(const char* drop) {
  NodeDef n;
  n.drop = drop;
  return n;
}

// When ok is false, stored is not read; the test then only asks for an error text.
struct NameCase {
  const char* mod;
  const char* name;
  bool ok;
  const char* stored;  // the name it registers under
};

// The leading ":" is an instruction to the registry and is not stored, so ":other:thing" is found
// as "other:thing". "mymodx:thing" guards against a prefix check that forgets the colon, as
// "mymodx" also begins with "mymod". The escape does not open the "__builtin:" names to a mod.
TEST(RegistryNames, PrefixRules) {
  const NameCase cases[] = {
      {"mymod", "mymod:thing", true, "mymod:thing"},
      {"mymod", "thing", false, ""},
      {"mymod", "other:thing", false, ""},
      {"mymod", "mymod:", false, ""},
      {"mymod", ":other:thing", true, "other:thing"},
      {"mymod", ":thing", true, "thing"},
      {"mymod", "mymodx:thing", false, ""},
      {"mymod", "mymod:a b", false, ""},
      {"mymod", "__builtin:thing", false, ""},
      {"mymod", ":__builtin:thing", false, ""},
      {"", "plain", true, "plain"},
      {"", "__builtin:thing", true, "__builtin:thing"},
  };
  for (const auto& c : cases) {
    // A new registry for each case keeps a name stored by one case from affecting the next.
    Registry reg;
    reg.set_current_mod(c.mod);
    RegResult r = reg.register_craftitem(c.name, {});
    EXPECT_EQ(r.ok, c.ok) << c.mod << " registering " << c.name << ": " << r.error;
    if (c.ok) {
      // Ends the test on a missing item, because the next line dereferences the result.
      ASSERT_NE(reg.item(c.stored), nullptr) << c.name;
      EXPECT_EQ(reg.item(c.stored)->name, c.stored);
    } else {
      EXPECT_FALSE(r.error.empty());
    }
  }
}

TEST(RegistryNames, ModOriginAndLaterDefinitionWins) {
  Registry reg;
  reg.set_current_mod("default");
  ASSERT_TRUE(reg.register_node("default:stone", described("Stone")));
  // Taken before the redefinition, so the later comparison shows that the node kept its id. Map
  // data that holds the id would otherwise point to a different node.
  auto id = reg.content_id("default:stone");
  reg.set_current_mod("other");
  // The leading ":" is needed because "other" is registering outside its own namespace. The
  // definition is replaced as a whole, and its origin changes to the mod that registered last.
  ASSERT_TRUE(reg.register_node(":default:stone", described("New stone")));
  EXPECT_EQ(reg.node_def("default:stone")->description, "New stone");
  EXPECT_EQ(reg.node_def("default:stone")->mod_origin, "other");
  EXPECT_EQ(reg.content_id("default:stone"), id);
  EXPECT_FALSE(reg.register_craftitem(":default:stone", {}).ok) << "a node cannot become a craft item";
}

// An item's own range counts even when shorter than the hand's; without one, the hand's.
TEST(RegistryReach, OwnRangeElseTheHands) {
  // An empty optional means that no range is set. With neither value the reach is 4; with a hand
  // of 10 and an item of 3 it is 3, so the larger value does not win.
  struct Case {
    std::optional<float> hand, item;
    float reach;
  } cases[] = {{{}, {}, 4}, {{}, 2, 2}, {10, {}, 10}, {10, 3, 3}, {4, 7, 7}};
  for (const Case& c : cases) {
    Registry reg;
    reg.set_current_mod("m");
    // The empty name is the hand. Assigning an empty optional also clears a range the hand may
    // already have, which the fallback to 4 relies on.
    reg.override_item("", [&](ItemDef& hand) { hand.range = c.hand; });
    ASSERT_TRUE(reg.register_tool("m:tool", {.range = c.item}));
    EXPECT_FLOAT_EQ(reg.reach_of("m:tool"), c.reach);
    // An unknown item reaches as far as the hand does, not 0.
    EXPECT_FLOAT_EQ(reg.reach_of("m:unknown"), c.hand.value_or(4));
  }
}

TEST(RegistryNames, BoxCornersAreOrderedAtRegistration) {
  Registry reg;
  reg.set_current_mod("default");
  NodeDef torch;
  // Only the x corners are swapped here: -0.25 and -0.5 become -0.5 and -0.25, while y and z are
  // already in order. Each axis is therefore sorted by itself.
  torch.selection_box = {.type = "wallmounted", .wall_side = {Box{-0.25f, -0.5f, -0.25f, -0.5f, 0.0625f, 0.25f}}};
  torch.node_box = {.type = "fixed", .fixed = {Box{0.5f, 0.5f, 0.5f, -0.5f, -0.5f, -0.5f}}};
  ASSERT_TRUE(reg.register_node("default:torch", torch));
  const NodeDef* def = reg.node_def("default:torch");
  EXPECT_EQ(def->selection_box.wall_side[0], (Box{-0.5f, -0.5f, -0.25f, -0.25f, 0.0625f, 0.25f}));
  // All three axes are reversed, and sorting them gives the full node cube, which is what a
  // default Box holds.
  EXPECT_EQ(def->node_box.fixed[0], Box{});
}

TEST(RegistryBuiltins, FixedIdsAndFields) {
  // Nothing is registered here, so the built-in nodes and the hand must come from the constructor.
  Registry reg;
  EXPECT_EQ(reg.content_id("air"), kContentAir);
  EXPECT_EQ(reg.content_id("ignore"), kContentIgnore);
  EXPECT_EQ(reg.content_id("unknown"), kContentUnknown);
  const NodeDef& air = reg.node(kContentAir);
  EXPECT_FALSE(air.walkable);
  EXPECT_FALSE(air.pointable);
  EXPECT_FALSE(air.diggable);
  EXPECT_TRUE(air.buildable_to);
  EXPECT_TRUE(air.sunlight_propagates);
  EXPECT_TRUE(air.floodable);
  EXPECT_EQ(air.drawtype, "airlike");
  EXPECT_FALSE(reg.node(kContentIgnore).walkable);
  EXPECT_TRUE(reg.node(kContentUnknown).walkable);
  EXPECT_EQ(reg.node(5000).name, "unknown") << "an id without a node answers the unknown node";
  EXPECT_NE(reg.item(""), nullptr) << "the hand exists";
  // Built-in nodes cannot be removed, which keeps their fixed ids answering.
  EXPECT_FALSE(reg.unregister_item("air").ok);
}

TEST(RegistryIds, DenseSkippingReservedAndCompactedAtFinalize) {
  Registry reg;
  reg.set_current_mod("m");
  // 130 nodes are enough to cross the reserved ids: m:n0 to m:n124 take 0 to 124, and m:n125 to
  // m:n129 take 128 to 132.
  for (int i = 0; i < 130; ++i) ASSERT_TRUE(reg.register_node("m:n" + std::to_string(i), {}));
  EXPECT_EQ(reg.content_id("m:n0"), 0);
  EXPECT_EQ(reg.content_id("m:n124"), 124);
  EXPECT_EQ(reg.content_id("m:n125"), 128) << "125..127 are reserved";
  EXPECT_EQ(reg.node_name(128), "m:n125");
  ASSERT_TRUE(reg.unregister_item("m:n3"));
  EXPECT_EQ(reg.item("m:n3"), nullptr);
  Log log;
  // Compacting moves the nodes after the gap: m:n4 goes from 4 to 3, and m:n125 from 128 to 124,
  // with the reserved ids still skipped. An id read before this call must not be kept for use
  // after it.
  reg.finalize(log);
  EXPECT_EQ(reg.content_id("m:n4"), 3) << "ids stay dense after an unregister";
  EXPECT_EQ(reg.node_count(), 129u + 3u);
  EXPECT_EQ(reg.all_nodes().size(), 129u + 3u);
  EXPECT_TRUE(reg.frozen());
}

TEST(RegistryAliases, ChainsCyclesAndShadowing) {
  Registry reg;
  reg.set_current_mod("m");
  ASSERT_TRUE(reg.register_node("m:stone", {}));
  // The target old:b does not exist in any form yet. The next line links it to the stone, and the
  // chain then resolves from its start.
  ASSERT_TRUE(reg.register_alias("old:a", "old:b"));
  ASSERT_TRUE(reg.register_alias("old:b", "m:stone"));
  EXPECT_EQ(reg.resolve_alias("old:a"), "m:stone");
  EXPECT_EQ(reg.content_id("old:a"), reg.content_id("m:stone"));
  EXPECT_NE(reg.node_def("old:a"), nullptr);

  EXPECT_FALSE(reg.register_alias("m:stone", "old:a").ok) << "never shadows a registered item";
  EXPECT_FALSE(reg.register_alias("x:c", "x:c").ok);
  ASSERT_TRUE(reg.register_alias("x:p", "x:q"));
  EXPECT_FALSE(reg.register_alias("x:q", "x:p").ok) << "cycle";
  ASSERT_TRUE(reg.register_alias("x:r", "x:p"));
  // x:r leads to x:p and on to x:q, so pointing x:q at x:r would close a ring of three. Checking
  // only the direct target would miss it, and following the chain would not end.
  EXPECT_FALSE(reg.register_alias("x:q", "x:r").ok) << "longer cycle";

  // Registering a name removes an alias of that name.
  ASSERT_TRUE(reg.register_alias("m:legacy", "m:stone"));
  // The alias has to go, or lookups of m:legacy would still lead to the stone and never reach the
  // new craft item.
  ASSERT_TRUE(reg.register_craftitem("m:legacy", {}));
  EXPECT_EQ(reg.resolve_alias("m:legacy"), "m:legacy");
  EXPECT_EQ(reg.item("m:legacy")->type, ItemDef::Type::Craft);
}

TEST(RegistryGroups, ZeroRatingDiffersFromAbsent) {
  Registry reg;
  reg.set_current_mod("m");
  ASSERT_TRUE(reg.register_craftitem("m:helmet", {.groups = {{"armor_head", 0}, {"level", 2}}}));
  ASSERT_TRUE(reg.register_craftitem("m:wood", {.groups = {{"wood", 1}, {"flammable", 2}}}));
  // The result is an optional, and an empty one does not equal 0, so this line fails if a rating
  // of 0 is treated as absent. get_item_group cannot show that difference.
  EXPECT_EQ(reg.find_item_group("m:helmet", "armor_head"), 0);
  EXPECT_EQ(reg.find_item_group("m:helmet", "armor_feet"), std::nullopt);
  EXPECT_EQ(reg.get_item_group("m:helmet", "armor_head"), 0);
  EXPECT_EQ(reg.get_item_group("m:wood", "flammable"), 2);
  EXPECT_EQ(reg.get_item_group("m:nothing", "wood"), 0);
  ASSERT_TRUE(reg.register_craftitem("m:boots", {.groups = {{"armor_feet", 10}, {"physics_speed", 0.2}}}));
  EXPECT_EQ(reg.get_item_group("m:boots", "physics_speed"), 0) << "whole-number reads see the rating";
  EXPECT_DOUBLE_EQ(reg.get_item_group_value("m:boots", "physics_speed"), 0.2);
  EXPECT_DOUBLE_EQ(reg.get_item_group_value("m:boots", "armor_feet"), 10);
  EXPECT_DOUBLE_EQ(reg.get_item_group_value("m:nothing", "armor_feet"), 0);

  // A group pattern needs a nonzero rating in every listed group. That is why m:helmet does not
  // match its own armor_head of 0, and why m:wood fails on "wood,stone" although it has the first
  // group.
  struct {
    const char* item;
    const char* pattern;
    bool match;
  } cases[] = {
      {"m:wood", "m:wood", true},
      {"m:wood", "group:wood", true},
      {"m:wood", "group:wood,flammable", true},
      {"m:wood", "group:wood,stone", false},
      {"m:helmet", "group:armor_head", false},
      {"m:boots", "group:physics_speed", false},  // 0.2 rates 0
      {"m:wood", "m:helmet", false},
      {"m:unknown", "group:wood", false},
  };
  for (const auto& c : cases) EXPECT_EQ(reg.matches(c.item, c.pattern), c.match) << c.item << " ~ " << c.pattern;
}

TEST(RegistryOverride, MergesFieldsKeepsIdentity) {
  Registry reg;
  reg.set_current_mod("m");
  ASSERT_TRUE(reg.register_node("m:dirt", described("Dirt")));
  ASSERT_TRUE(reg.register_alias("m:olddirt", "m:dirt"));
  // The override is made through an alias and must reach m:dirt itself. The callback may write to
  // the name, but the registered name is kept, as lookups depend on the two agreeing.
  ASSERT_TRUE(reg.override_item("m:olddirt", [](ItemDef& d) {
    d.description = "Soil";
    d.name = "hijack";
  }));
  // walkable belongs to NodeDef, so it is out of reach of the ItemDef callback. This second
  // override must leave the new description in place.
  ASSERT_TRUE(reg.override_node("m:dirt", [](NodeDef& n) { n.walkable = false; }));
  const NodeDef* n = reg.node_def("m:dirt");
  EXPECT_EQ(n->description, "Soil");
  EXPECT_EQ(n->name, "m:dirt");
  EXPECT_FALSE(n->walkable);
  EXPECT_FALSE(reg.override_item("m:none", [](ItemDef&) {}).ok);
  ASSERT_TRUE(reg.register_craftitem("m:stick", {}));
  EXPECT_FALSE(reg.override_node("m:stick", [](NodeDef&) {}).ok);
}

TEST(RegistryFinalize, UnknownNamesWarnedAndDropped) {
  Registry reg;
  // The test shares the sink with the log, so it can read the messages after finalize.
  auto sink = std::make_shared<MemorySink>();
  Log log;
  log.add_sink(sink);
  reg.set_current_mod("m");
  ASSERT_TRUE(reg.register_node("m:ore", dropping("m:lump 2")));
  ASSERT_TRUE(reg.register_node("m:bad", dropping("m:missing")));
  NodeDef table;
  // The first entry loses m:ghost and keeps m:ore. The second has nothing left once m:ghost2 is
  // removed, so the whole entry goes and one remains.
  table.drop.items = {{.items = {"m:ore", "m:ghost"}}, {.items = {"m:ghost2"}}};
  ASSERT_TRUE(reg.register_node("m:table", table));
  ASSERT_TRUE(reg.register_alias("m:alias", "m:nowhere"));
  reg.set_current_mod("other");
  // m:lump is registered after m:ore names it, and by another mod. That works because drops are
  // checked in finalize, when the order of loading no longer matters. The count in "m:lump 2" is
  // not part of the name that is looked up.
  ASSERT_TRUE(reg.register_node(":m:lump", {}));
  reg.finalize(log);

  EXPECT_EQ(*reg.node_def("m:ore")->drop.item, "m:lump 2");
  // The unknown drop becomes an empty string, which means no drop, rather than an unset one, which
  // would drop the node itself.
  EXPECT_EQ(*reg.node_def("m:bad")->drop.item, "");
  ASSERT_EQ(reg.node_def("m:table")->drop.items.size(), 1u);
  EXPECT_EQ(reg.node_def("m:table")->drop.items[0].items, std::vector<std::string>{"m:ore"});
  EXPECT_TRUE(sink->contains(LogLevel::Warning, "m: unknown item 'm:missing' in drop of 'm:bad'"));
  EXPECT_TRUE(sink->contains(LogLevel::Warning, "'m:ghost2'"));
  EXPECT_TRUE(sink->contains(LogLevel::Warning, "m: alias 'm:alias' names 'm:nowhere', which is not registered; kept"));
  EXPECT_EQ(reg.resolve_alias("m:alias"), "m:nowhere");
  EXPECT_EQ(reg.item("m:alias"), nullptr);
  EXPECT_FALSE(reg.register_node("m:late", {}).ok) << "frozen";
}

TEST(RegistryEnumeration, RegistrationOrderByKind) {
  Registry reg;
  reg.set_current_mod("m");
  ASSERT_TRUE(reg.register_tool("m:pick", {}));
  ASSERT_TRUE(reg.register_node("m:b", {}));
  ASSERT_TRUE(reg.register_craftitem("m:a", {}));
  ASSERT_TRUE(reg.register_node("m:a_node", {}));
  std::vector<std::string> names;
  for (const ItemDef* d : reg.all_items()) names.push_back(d->name);
  // m:b comes before m:a, so the order is that of registration and not of the alphabet. The empty
  // name is the hand.
  std::vector<std::string> want = {"unknown", "air", "ignore", "", "m:pick", "m:b", "m:a", "m:a_node"};
  EXPECT_EQ(names, want);
  ASSERT_EQ(reg.all_tools().size(), 1u);
  EXPECT_EQ(reg.all_tools()[0]->stack_max, 1) << "tools do not stack by default";
  // The hand appears in all_items but is counted neither here nor among the tools.
  EXPECT_EQ(reg.all_craftitems().size(), 1u);
}

TEST(RegistryCommands, PrivilegesAndReplaceableCommands) {
  Registry reg;
  ASSERT_TRUE(reg.register_privilege("fly", {.description = "Can fly", .give_to_singleplayer = false}));
  EXPECT_FALSE(reg.privilege("fly")->give_to_singleplayer);
  EXPECT_FALSE(reg.register_privilege("a b", {}).ok);

  // The commands are never run in this test. They need a function because a definition without one
  // is refused, as the nofunc case shows.
  auto fn = [](const char* answer) {
    return [answer](Server&, const std::string&, const std::string&) { return std::pair{true, std::string(answer)}; };
  };
  ASSERT_TRUE(reg.register_chatcommand("privs", {.description = "old", .func = fn("old")}));
  reg.set_current_mod("braxclasses");
  // Unlike item names, command names need no mod prefix, so a mod can replace a command of the
  // builtin layer under its plain name.
  ASSERT_TRUE(reg.register_chatcommand("privs", {.description = "new", .privs = {"privs"}, .func = fn("new")}));
  const ChatCommandDef* c = reg.chatcommand("privs");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->description, "new");
  EXPECT_EQ(c->mod_origin, "braxclasses");
  EXPECT_FALSE(reg.register_chatcommand("nofunc", {}).ok);
  ASSERT_TRUE(reg.unregister_chatcommand("privs"));
  EXPECT_EQ(reg.chatcommand("privs"), nullptr);
}

}  // namespace
}  // namespace qv
