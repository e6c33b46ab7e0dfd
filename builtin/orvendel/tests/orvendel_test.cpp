/*
 * Tests the server side of the app layer on a small running game: the prefix and merge helpers,
 * the order in which the layer's mods load, the callback lists that mods register on, the notice
 * channel, the bridge to the shell, and the giving and dropping of items. Most tests build a
 * server with make_app_server and hook in through lambdas run while mod "t" loads. These lambdas
 * write to local variables by reference, so the variables are declared before the server and
 * outlive it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "builtin/game/server_layer.h"
#include "builtin/orvendel/server.h"
#include "builtin/orvendel/tests/app_fixture.h"
#include "builtin/orvendel/util.h"

namespace qv::builtin {
namespace {

using test::app_test_mod;
using test::make_app_server;

TEST(OrvendelUtil, StringStarts) {
  struct Case {
    const char* text;
    const char* prefix;
    bool starts;
  };
  // "mobs" against "mobs_" is the case of a text shorter than the prefix, which must answer false
  // without reading past its end.
  const Case kCases[] = {
      {"mobs_animal:cow", "mobs_", true},
      {"mobs", "mobs_", false},
      {"abc", "", true},
      {"", "", true},
      {"", "a", false},
      {"xabc", "abc", false},
      {"abc", "abc", true},
  };
  for (const auto& c : kCases) EXPECT_EQ(string_starts(c.text, c.prefix), c.starts) << c.text << " / " << c.prefix;
}

TEST(OrvendelUtil, ArrayMergeAppendsInOrder) {
  std::vector<std::string> target = {"a", "b"};
  array_merge(target, std::vector<std::string>{"c", "d"});
  EXPECT_EQ(target, (std::vector<std::string>{"a", "b", "c", "d"}));
  array_merge(target, std::vector<std::string>{});
  EXPECT_EQ(target.size(), 4u);
  std::vector<int> self = {1, 2};
  // Source and target are the same vector here. The merge has to fix the source's length at 2
  // before appending, or the loop would chase its own growing end.
  array_merge(self, self);
  EXPECT_EQ(self, (std::vector<int>{1, 2, 1, 2}));
}

TEST(OrvendelLayer, LoadOrder) {
  const std::vector<ModSpec> layer = app_server_layer();
  const std::vector<ModSpec> standard = server_layer_modules();
  // The layer wraps the standard modules, adding one mod in front and one behind, so standard
  // module i sits at i + 1.
  ASSERT_EQ(layer.size(), standard.size() + 2);
  EXPECT_EQ(layer.front().path, "builtin/orvendel/server");
  EXPECT_EQ(layer.back().path, "builtin/orvendel/bridge");
  for (size_t i = 0; i < standard.size(); ++i) EXPECT_EQ(layer[i + 1].path, standard[i].path);
}

TEST(OrvendelLists, ExistBeforeGameModsAndRunInOrder) {
  std::vector<std::string> calls;
  auto app = make_app_server(
      {},
      [&](ModContext& ctx) {
        register_on_kill_mob(ctx.server(),
                             [&](Server&, const KilledMob& m, ObjectHandle) { calls.push_back("t:" + m.name); });
      },
      {app_test_mod("second", [&](ModContext& ctx) {
        auto fn = [&](Server&, const KilledMob& m, ObjectHandle) { calls.push_back("second:" + m.name); };
        // The list does not remove duplicates: the same function added twice gives two entries,
        // making three together with that of "t".
        register_on_kill_mob(ctx.server(), fn);
        register_on_kill_mob(ctx.server(), fn);  // registered twice, runs twice
      })});
  Server& s = app->server();
  const auto& entries = s.state<OrvendelLists>().registered_on_kill_mobs.entries();
  ASSERT_EQ(entries.size(), 3u);
  // Entries remember the mod that was loading when they were added, and they stand in load order.
  EXPECT_EQ(entries[0].mod, "t");
  EXPECT_EQ(entries[2].mod, "second");

  // The mob's object and the killer are both left as empty handles; the name alone must reach the
  // listeners.
  on_kill_mob(s, {{}, "mobs_animal:cow"}, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"t:mobs_animal:cow", "second:mobs_animal:cow", "second:mobs_animal:cow"}));
}

TEST(OrvendelLists, KillMobWithoutListenersDoesNothing) {
  auto app = make_app_server();
  on_kill_mob(app->server(), {{}, "mobs_animal:chicken"}, {});
  EXPECT_TRUE(app->server().state<OrvendelLists>().registered_on_kill_mobs.empty());
}

TEST(OrvendelLists, ServerInitRunsOnceAfterEveryModLoaded) {
  int runs = 0;
  bool saw_late_item = false;
  auto late = app_test_mod(
      "late", [](ModContext& ctx) { ctx.registry().register_craftitem("late:thing", {.type = ItemDef::Type::Craft}); });
  auto app = make_app_server({},
                             [&](ModContext& ctx) {
                               // Registered while "t" loads, before "late" has added its item.
                               // Finding that item in the callback proves that the callback waited
                               // for the later mod.
                               register_on_server_init_success(ctx.server(), [&](Server& s) {
                                 ++runs;
                                 saw_late_item = s.registry().item("late:thing") != nullptr;
                               });
                             },
                             {late});
  // No step has been taken yet, so the callback ran as part of starting the server.
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(saw_late_item);
  app->ts->step(1.0);
  EXPECT_EQ(runs, 1);
  ASSERT_TRUE(app->ts->restart());
  EXPECT_EQ(runs, 2);  // once per server start
}

TEST(OrvendelLists, InventoryChangeRaisedAfterChanges) {
  std::vector<std::string> seen;
  auto app = make_app_server({}, [&](ModContext& ctx) {
    register_on_inventory_change(ctx.server(), [&](Server& s, ObjectHandle p) { seen.push_back(s.player(p)->name()); });
  });
  auto& ts = *app->ts;
  ObjectHandle alice = ts.join("alice");
  ts.step(0.3);
  EXPECT_EQ(seen, (std::vector<std::string>{"alice"}));  // joining counts once
  ts.step(0.5);
  EXPECT_EQ(seen.size(), 1u);  // nothing changed
  app->server().give_item(alice, ItemStack("t:apple", 2));
  app->server().give_item(alice, ItemStack("t:apple", 1));
  ts.step(0.1);
  EXPECT_EQ(seen.size(), 2u);  // two changes within one step: one call
  // Changes the list directly, without give_item, and must still be noticed at the next step.
  ts.player("alice").inventory().get_list("main")->clear();
  ts.step(0.1);
  EXPECT_EQ(seen.size(), 3u);
}

TEST(OrvendelChannel, GuiInfoPrefix) {
  auto app = make_app_server();
  auto& ts = *app->ts;
  ts.join("bob");
  ts.clear_events("bob");
  // An empty text still sends the bare prefix. The message to "nobody", who is not online, must
  // not land with bob.
  chat_send_player_gui_info(app->server(), "bob", "");
  chat_send_player_gui_info(app->server(), "bob", "Position saved");
  chat_send_player_gui_info(app->server(), "nobody", "dropped");
  EXPECT_EQ(ts.chat_lines("bob"), (std::vector<std::string>{"$chatgui>", "$chatgui>Position saved"}));
}

TEST(OrvendelBridge, ForwardsToOrvendelSvrBeforeGameModsLoad) {
  // The call is made while "t" is loading, so it reaches the shell only if the bridge is set up
  // before the game's mods.
  auto app = make_app_server({}, [](ModContext& ctx) { set_subgame_strings(ctx.server(), {"one", "two"}); });
  Server& s = app->server();
  Shell& shell = app->shell;
  EXPECT_EQ(shell.subgame_strings(), (std::vector<std::string>{"one", "two"}));
  set_subgame_group_item_names(s, {"wood", "default:wood", "stone", "default:stone"});
  EXPECT_EQ(shell.group_item_names(), (std::vector<std::string>{"wood", "default:wood", "stone", "default:stone"}));

  // The handler wraps its argument, so the answer shows that the text went to the shell and came
  // back changed.
  shell.set_handler(BridgeEntry::Server, "gettext",
                    [](const Shell::Args& a) { return Value("<" + a[0].as_string() + ">"); });
  EXPECT_EQ(fgettext(s, "Hello"), "<Hello>");
  for (const auto& c : shell.calls()) EXPECT_EQ(c.entry, BridgeEntry::Server) << c.op;
  const auto g = shell.calls_of("gettext");
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].args, (std::vector<Value>{Value("Hello")}));
}

TEST(OrvendelBridge, WithoutShellAnswersNothing) {
  auto app = make_app_server({}, {}, {}, /*with_shell=*/false);
  // With no shell the raw call answers nil, while fgettext falls back to the text it was given.
  EXPECT_TRUE(gettext(app->server(), "Hello").is_nil());
  EXPECT_EQ(fgettext(app->server(), "Hello"), "Hello");
  EXPECT_TRUE(set_subgame_strings(app->server(), {"x"}).is_nil());
}

// Collects the item string and position of the dropped items by walking the server's objects;
// objects that are not item entities, such as players, are passed over.
std::vector<std::pair<std::string, Vec3f>> dropped(Server& s) {
  std::vector<std::pair<std::string, Vec3f>> out;
  for (ObjectHandle r : s.objects().all_objects())
    if (const ItemEntity* e = item_entity(s, r)) out.push_back({e->itemstring, s.objects().get(r)->get_pos()});
  return out;
}

// What does not fit is dropped at the player in stacks of at most the item's maximum (10 pebbles).
TEST(OrvendelItems, AddItemToPlayerDropsWhatDoesNotFit) {
  struct Case {
    const char* name;
    std::string first_slot;  // the other slots of "main" are full of stone
    int pebbles;             // given
    std::vector<std::string> dropped;
  };
  // A slot with 7 pebbles has room for 3 more. Of 5 given, 2 are dropped; of 33 given, 30 are
  // dropped as three full stacks. With no room at all, 25 split into 10, 10 and 5.
  const Case kCases[] = {
      {"full", "t:stone 99", 5, {"t:pebble 5"}},
      {"room for part", "t:pebble 7", 5, {"t:pebble 2"}},
      {"fits", "", 5, {}},
      {"full, more than a stack", "t:stone 99", 25, {"t:pebble 10", "t:pebble 10", "t:pebble 5"}},
      {"room for part, more than a stack", "t:pebble 7", 33, {"t:pebble 10", "t:pebble 10", "t:pebble 10"}},
  };
  for (const auto& c : kCases) {
    // A new server per case keeps the drops of one case out of the next.
    auto app = make_app_server();
    auto& ts = *app->ts;
    ObjectHandle p = ts.join("carol");
    ts.teleport("carol", {3, 1, 4});
    InventoryList* main = ts.player("carol").inventory().get_list("main");
    ASSERT_TRUE(main);
    // Full stacks of another item block the slots, so that slot 0 alone decides how many pebbles
    // fit.
    for (int i = 0; i < main->size(); ++i) main->set_stack(i, ItemStack("t:stone", 99));
    main->set_stack(0, ItemStack::parse(c.first_slot).value_or(ItemStack()));

    add_item_to_player(app->server(), p, ItemStack("t:pebble", c.pebbles));
    std::vector<std::string> stacks;
    for (const auto& [stack, pos] : dropped(app->server())) {
      stacks.push_back(stack);
      EXPECT_NEAR(pos.x, 3, 0.01) << c.name;
      EXPECT_NEAR(pos.z, 4, 0.01) << c.name;
    }
    EXPECT_EQ(stacks, c.dropped) << c.name;
  }
}

TEST(OrvendelItems, AddItemToPlayerWithMissingArguments) {
  auto app = make_app_server();
  add_item_to_player(app->server(), {}, ItemStack("t:apple", 1));
  ObjectHandle p = app->ts->join("dave");
  add_item_to_player(app->server(), p, ItemStack());
  // Neither the missing player nor the empty stack may leave an item in the world.
  EXPECT_TRUE(dropped(app->server()).empty());
  EXPECT_TRUE(app->ts->player("dave").inventory().is_empty("main"));
}

TEST(OrvendelItems, DropItemThrowsUpWithSmallRandomSpread) {
  auto app = make_app_server();
  Server& s = app->server();
  EXPECT_FALSE(drop_item(s, {0, 5, 0}, ItemStack()));
  std::set<int> xs;
  for (int i = 0; i < 60; ++i) {
    ObjectHandle r = drop_item(s, {0, 5, 0}, ItemStack("t:apple", 1));
    ServerObject* o = s.objects().get(r);
    ASSERT_TRUE(o);
    Vec3f v = o->get_velocity();
    EXPECT_FLOAT_EQ(v.y, 5.0f);
    for (float h : {v.x, v.z}) {
      // The sideways speed is a whole number of ninths from -10 to 10, so times nine it must be
      // near an integer. The largest speed is 10/9, about 1.11.
      const float steps = h * 9.0f;
      EXPECT_NEAR(steps, std::round(steps), 1e-4);
      EXPECT_LE(std::abs(steps), 10.0f + 1e-4f);
    }
    // Rounding to an integer keeps float noise from counting one speed as several.
    xs.insert(static_cast<int>(std::round(v.x * 9)));
  }
  // Of the 21 possible values, 60 random throws are all but certain to hit more than five.
  EXPECT_GT(xs.size(), 5u);  // the spread is random, not one fixed throw
}

}  // namespace
}  // namespace qv::builtin
