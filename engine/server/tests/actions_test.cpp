// Player actions with the engine's fallback item behaviours.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/fs.h"

#include "engine/server/tests/test_content.h"
#include "engine/world/node_meta.h"
#include "testing/test_server.h"

namespace qv {
namespace {

using testing::TestServer;

// Handlers append to this through the server's state<Log2>(), and tests mostly compare the whole
// vector, so the order of calls and a missing or extra call all show.
struct Log2 {
  std::vector<std::string> lines;
};

TEST(PlayerActions, PlaceANodeAndDigItIntoTheInventory) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    ctx.on(ctx.server().events().on_dignode, [](Server& s, Vec3s, const NodeInfo& old, ObjectHandle) {
      s.state<Log2>().lines.push_back("dug " + old.name);
    });
    ctx.on(ctx.server().events().on_placenode,
           [](Server& s, Vec3s, const NodeInfo& n, ObjectHandle, const NodeInfo&, const ItemStack&,
              const PointedThing&) {
             s.state<Log2>().lines.push_back("placed " + n.name);
             return false;
           });
  }));
  ts.join("alice");
  // Two nodes away in z, the row at the origin is within reach, while the dig at z = 40 further
  // down is not.
  ts.teleport("alice", {0, 1, 2});
  // A string is a row along x: 's' lands at (0,0,0) and 'b' at (1,0,0).
  ts.set_layers({0, 0, 0}, {"sb"}, {{'s', "testmod:stone"}, {'b', "testmod:bedrock"}});
  ts.wield("alice", "testmod:dirt 3");
  ASSERT_TRUE(ts.place("alice", {0, 0, 0}, {0, 1, 0}).ok);
  EXPECT_EQ(ts.node({0, 1, 0}), "testmod:dirt");
  // The placenode handler returned false, and one dirt was still used up: 3 became 2.
  EXPECT_EQ(ts.player("alice").get_wielded_item().count, 2);
  EXPECT_FALSE(ts.place("alice", {0, 0, 0}, {0, 1, 0}).ok) << "occupied";

  // Empties the hand, so the stone is dug without a tool. What reaches the inventory is its drop,
  // cobble, not the stone itself.
  ts.wield("alice", "");
  EXPECT_TRUE(ts.dig("alice", {0, 0, 0}).ok);
  EXPECT_EQ(ts.node({0, 0, 0}), "air");
  EXPECT_TRUE(ts.player("alice").inventory().contains_item("main", ItemStack("testmod:cobble")));
  EXPECT_FALSE(ts.dig("alice", {1, 0, 0}).ok) << "bedrock is not diggable";
  EXPECT_FALSE(ts.dig("alice", {0, 1, 40}).ok) << "out of reach";
  // The refused placement and the two refused digs must leave no line, which is why the full list
  // is compared.
  EXPECT_EQ(ts->state<Log2>().lines, (std::vector<std::string>{"placed testmod:dirt", "dug testmod:stone"}));
}

// The server times each dig itself: stone takes the hand 1.5 s, counted from the punch that
// started digging that node; 0.2 s of lag are forgiven.
TEST(PlayerActions, ADigFinishesOnlyAfterItsDigTimeSinceItStarted) {
  // A row needs both the right node punched and enough time. With 1.5 s required, 1.2 s is 0.3 s
  // short and beyond the forgiven 0.2 s, whereas 1.4 s is only 0.1 s short and passes. started_at
  // has no effect when start is false.
  struct Case {
    bool start;        // punch the node first
    Vec3s started_at;  // the node punched
    double wait;
    const char* refusal;  // "" = dug
  } cases[] = {
      {false, {0, 0, 0}, 2.0, "digging of the node was not started"},
      {true, {1, 0, 0}, 2.0, "digging of the node was not started"},
      {true, {0, 0, 0}, 0.5, "the dig ended too early (0.5 s of 1.5 s)"},
      {true, {0, 0, 0}, 1.2, "the dig ended too early (1.2 s of 1.5 s)"},
      {true, {0, 0, 0}, 1.4, ""},
      {true, {0, 0, 0}, 1.5, ""},
  };
  for (const Case& c : cases) {
    // A fresh server per row, so that no punch or dug node carries over from the row before.
    TestServer ts(test_content::with_content());
    const ObjectHandle alice = ts.join("alice");
    ts.teleport("alice", {0, 1, 2});
    ts.set_layers({0, 0, 0}, {"ss"}, {{'s', "testmod:stone"}});
    // The waits and the refusal texts in the table rest on this dig time. If the content's stone
    // or hand changes, it fails here first rather than in a puzzling row.
    ASSERT_EQ(ts->dig_time(alice, {0, 0, 0}), 1.5f);
    if (c.start) {
      ASSERT_TRUE(ts.punch_node("alice", c.started_at).ok);
    }
    ts.step(c.wait);
    // Goes to the server's own dig rather than the ts.dig helper, so that the start and the wait
    // are exactly those of the row.
    const ActionResult r = ts->dig(alice, {0, 0, 0});
    EXPECT_EQ(r.reason, c.refusal) << c.wait;
    // *c.refusal is the first character of the text, so the empty string gives the terminating
    // zero and selects "air".
    EXPECT_EQ(ts.node({0, 0, 0}), *c.refusal ? "testmod:stone" : "air") << c.wait;
  }
}

// Out of reach, the dig is refused at its start, before any dig time is spent.
// Wear that breaks a tool is told to its holder, whatever fills the slot after it (the dug
// cobble lands in the slot the pick freed); a slot emptied without wear (a thrown tool) is no break.
TEST(PlayerActions, WearThatBreaksAToolIsToldToItsHolderAndNothingElseIs) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    ToolCapabilities caps;
    // The last number in "extra:pick 1 65000" is the wear. Both worn picks of the table are so
    // near their end that a single use finishes them, while a new pick, made for 10 uses, survives
    // one.
    caps.groupcaps["cracky"] = GroupCap{.times = {{3, 0.2f}}, .uses = 10, .maxlevel = 1};
    caps.punch_attack_uses = 10;
    caps.damage_groups["fleshy"] = 1;
    ctx.registry().register_tool("extra:pick", {.description = "Pick", .tool_capabilities = caps});
    ctx.registry().register_tool("extra:thrown", {.description = "Thrown",
                                                  .on_use = [](Server&, ItemStack, ObjectHandle, const PointedThing&) {
                                                    // The returned optional holds an empty stack, which
                                                    // replaces the wielded one. The slot is emptied
                                                    // without wear playing a part.
                                                    return std::optional<ItemStack>(ItemStack());
                                                  }});
  }));
  ts.join("alice");
  ts.join("bob");
  ts.teleport("alice", {0, 1, 2});
  // Bob stands next to the stone as the target of the punch row.
  ts.teleport("bob", {1, 1, 2});
  enum class Act { Dig, Punch, Use };
  struct Case {
    const char* what;
    const char* wielded;
    Act act;
    std::vector<std::string> broken;
    const char* slot_after;  // the wielded slot after the action
  } cases[] = {
      {"a worn pick breaks on the dig", "extra:pick 1 65000", Act::Dig, {"extra:pick"}, "testmod:cobble"},
      {"a new pick only wears", "extra:pick", Act::Dig, {}, "extra:pick"},
      {"a worn pick breaks on a punch", "extra:pick 1 65500", Act::Punch, {"extra:pick"}, ""},
      {"a thrown tool empties its slot unbroken", "extra:thrown", Act::Use, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one server. Without the clearing, cobble from an earlier row would stay in
    // the list, and the drop could join it instead of landing in the freed slot.
    ts.player("alice").inventory().get_list("main")->clear();
    // Puts back the stone that an earlier dig row removed.
    ts->set_node({0, 0, 0}, {"testmod:stone"});
    ts.wield("alice", c.wielded);
    // Must come after the previous row's action and before this one's, or an earlier break would
    // be counted again.
    ts.clear_events("alice");
    ts.step(1.0);  // the next punch is a full one
    switch (c.act) {
      case Act::Dig: ASSERT_TRUE(ts.dig("alice", {0, 0, 0}).ok); break;
      case Act::Punch: ASSERT_TRUE(ts.punch("alice", ts.ref("bob")).ok); break;
      case Act::Use: ASSERT_TRUE(ts.use("alice").ok); break;
    }
    std::vector<std::string> broken;
    for (const ToolBrokeEvent& e : ts->objects().events_for("alice")->tools_broken) broken.push_back(e.item);
    EXPECT_EQ(broken, c.broken);
    // Only the name is compared, so the new pick passes although the dig has worn it.
    EXPECT_EQ(ts.player("alice").get_wielded_item().name, c.slot_after);
  }
}

TEST(PlayerActions, ADigOutOfReachIsRefusedAtItsStart) {
  TestServer ts(test_content::with_content());
  const ObjectHandle alice = ts.join("alice");
  ts.teleport("alice", {0, 1, 40});
  ts.set_layers({0, 0, 0}, {"s"}, {{'s', "testmod:stone"}});
  // The clock is read before the helper digs. An unchanged reading afterwards shows that the
  // refusal came without waiting out the dig.
  const double before = ts->game_time();
  EXPECT_EQ(ts.dig("alice", {0, 0, 0}).reason, "the node is out of reach");
  EXPECT_EQ(ts->game_time(), before);
  EXPECT_EQ(ts.punch_node("alice", {0, 0, 0}).reason, "the node is out of reach");
  ts.teleport("alice", {0, 1, 2});
  ts.step(2.0);
  // Alice is now within reach and has waited longer than the 1.5 s stone needs, yet the punch
  // refused above must not count as a start.
  EXPECT_EQ(ts->dig(alice, {0, 0, 0}).reason, "digging of the node was not started");
}

TEST(PlayerActions, ProtectionRefusesAndReportsTheViolation) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    // An answer of true means protected and false means free: the stone at x = 0 resists the dig
    // and the one at x = 1 gives way.
    ctx.server().protection().add_check([](Vec3s p, const std::string&) { return std::optional<bool>(p.x == 0); });
    ctx.on(ctx.server().events().on_protection_violation, [](Server& s, Vec3s p, const std::string& name) {
      s.state<Log2>().lines.push_back(name + to_string(p));
    });
  }));
  ts.join("alice");
  ts.set_layers({0, 0, 0}, {"ss"}, {{'s', "testmod:stone"}});
  EXPECT_FALSE(ts.dig("alice", {0, 0, 0}).ok);
  EXPECT_TRUE(ts.dig("alice", {1, 0, 0}).ok);
  // Only the refused dig is reported, with the name of the player and the position she tried.
  EXPECT_EQ(ts->state<Log2>().lines, (std::vector<std::string>{"alice(0,0,0)"}));
}

TEST(PlayerActions, StoredFormWinsAndNodeFormFieldsGoToTheNode) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    // Both moss nodes get the same handlers. The stored form set on (1,0,0) below is the only
    // thing that tells them apart.
    ctx.registry().override_node("testmod:moss", [](NodeDef& d) {
      d.on_rightclick = [](Server& s, Vec3s, const NodeInfo&, ObjectHandle, ItemStack, const PointedThing&) {
        s.state<Log2>().lines.push_back("rightclick");
        return std::optional<ItemStack>{};
      };
      d.on_receive_fields = [](Server& s, Vec3s, const std::string&, const FormFields& f, ObjectHandle) {
        s.state<Log2>().lines.push_back("fields " + f.at("text"));
      };
    });
    ctx.on(ctx.server().events().on_player_receive_fields,
           [](Server& s, ObjectHandle, const std::string& form, const FormFields&) {
             s.state<Log2>().lines.push_back("list " + form);
             return false;
           });
  }));
  ts.join("alice");
  ts.set_layers({0, 0, 0}, {"mm"}, {{'m', "testmod:moss"}});
  ts->map().meta({1, 0, 0})->set_string("formspec", "size[1,1]label[0,0;${title}]");
  ts->map().meta({1, 0, 0})->set_string("title", "a;b");
  EXPECT_TRUE(ts.rightclick("alice", {0, 0, 0}).ok);
  // The stored form takes precedence over on_rightclick here: a form is sent and the handler stays
  // silent, so "rightclick" appears once in the log although two clicks succeed.
  EXPECT_TRUE(ts.rightclick("alice", {1, 0, 0}).ok);
  auto forms = ts.forms("alice");
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].formname, "nodemeta:1,0,0");
  // ${title} is filled in from the node's metadata. The semicolon of "a;b" arrives with a
  // backslash before it, since a bare one would separate the parts of the label.
  EXPECT_EQ(forms[0].formspec, "size[1,1]label[0,0;a\\;b]");
  // The form name decides who gets the fields. "nodemeta:1,0,0" leads to on_receive_fields of that
  // node and not to the player-wide handler, which hears only of "mod:form".
  ts.send_fields("alice", "nodemeta:1,0,0", {{"text", "x"}});
  ts.send_fields("alice", "mod:form", {{"text", "y"}});
  EXPECT_EQ(ts->state<Log2>().lines, (std::vector<std::string>{"rightclick", "fields x", "list mod:form"}));
}

// The right-click with an item on a node: the item's own place action takes it; only the plain
// placement hands it to a node with a right-click handler or a stored form, unless the placer
// sneaks (then it places).
TEST(PlayerActions, AnItemsOwnPlaceActionTakesTheClickAndOnlyThePlainPlacementHandsItOn) {
  // The shovel has an on_place of its own and dirt has none, so the rows pair either kind of item
  // with a node that has a handler and one that has only a form. An empty logged means that no
  // handler ran.
  const struct {
    const char* item;
    bool sneak;
    Vec3s target;  // (0, 0, 0) moss with a right-click handler, (1, 0, 0) stone holding a form
    const char* logged;
    size_t forms;
    const char* above;  // what stands above the target afterwards
  } cases[] = {
      {"testmod:shovel", false, {0, 0, 0}, "shovel", 0, "air"},
      {"testmod:shovel", false, {1, 0, 0}, "shovel", 0, "air"},
      {"testmod:shovel", true, {0, 0, 0}, "shovel", 0, "air"},
      {"testmod:dirt", false, {0, 0, 0}, "opened", 0, "air"},
      {"testmod:dirt", false, {1, 0, 0}, "", 1, "air"},
      {"testmod:dirt", true, {0, 0, 0}, "", 0, "testmod:dirt"},
      {"testmod:dirt", true, {1, 0, 0}, "", 0, "testmod:dirt"},
  };
  for (const auto& c : cases) {
    TestServer ts(test_content::with_content([](ModContext& ctx) {
      ctx.registry().override_node("testmod:moss", [](NodeDef& d) {
        d.on_rightclick = [](Server& s, Vec3s, const NodeInfo&, ObjectHandle, ItemStack, const PointedThing&) {
          s.state<Log2>().lines.push_back("opened");
          return std::optional<ItemStack>{};
        };
      });
      // The leading colon is not part of the registered name: the rows wield the tool as
      // "testmod:shovel".
      ctx.registry().register_tool(":testmod:shovel",
                                   {.on_place = [](Server& s, ItemStack, ObjectHandle, const PointedThing&) {
                                     s.state<Log2>().lines.push_back("shovel");
                                     return std::optional<ItemStack>{};
                                   }});
    }));
    ts.join("alice");
    ts.teleport("alice", {0, 1, 2});
    ts.set_layers({0, 0, 0}, {"ms"}, {{'m', "testmod:moss"}, {'s', "testmod:stone"}});
    // Stone has no right-click handler here, so the stored form alone must stop the dirt from
    // being placed.
    ts->map().meta({1, 0, 0})->set_string("formspec", "size[1,1]");
    ts.wield("alice", c.item);
    ts.set_sneak("alice", c.sneak);
    const std::string label = std::string(c.item) + (c.sneak ? " sneaking" : "") + " on " + ts.node(c.target);
    // The action reports success in all the rows, whether the item, the node or the placement took
    // the click. Only the checks after it tell these apart.
    EXPECT_TRUE(ts.place("alice", c.target, c.target + Vec3s{0, 1, 0}).ok) << label;
    const auto& lines = ts->state<Log2>().lines;
    // back() on an empty vector is undefined, hence the test for empty first.
    EXPECT_EQ(lines.empty() ? "" : lines.back(), c.logged) << label;
    EXPECT_EQ(ts.forms("alice").size(), c.forms) << label;
    EXPECT_EQ(ts.node(c.target + Vec3s{0, 1, 0}), c.above) << label;
  }
}

TEST(PlayerActions, NodeFormNamesPastTheLimitsNameNoNode) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    ctx.registry().override_node("testmod:moss", [](NodeDef& d) {
      // A "node" line in the log would mean that one of the names below was taken for a real
      // position.
      d.on_receive_fields = [](Server& s, Vec3s p, const std::string&, const FormFields&, ObjectHandle) {
        s.state<Log2>().lines.push_back("node " + to_string(p));
      };
    });
    ctx.on(ctx.server().events().on_player_receive_fields,
           [](Server& s, ObjectHandle, const std::string& form, const FormFields&) {
             s.state<Log2>().lines.push_back("form " + form);
             return false;
           });
  }));
  ts.join("alice");
  ts.set_layers({0, 0, 0}, {"mm"}, {{'m', "testmod:moss"}});
  // 65537 and 4294967297 would wrap onto the moss at (1,0,0) through 16 bits.
  const char* names[] = {"nodemeta:65537,0,0", "nodemeta:4294967297,0,0", "nodemeta:1,0,65536"};
  // Kept to their low 16 bits, these would all mean (1,0,0): 65537 is 65536 + 1, 4294967297 is
  // 2^32 + 1, and the z of 65536 in the third name becomes 0.
  for (const char* name : names) ts.send_fields("alice", name, {{"text", "x"}});
  // The fields are not dropped: they reach the player-wide handler as an ordinary form, under the
  // unchanged name.
  EXPECT_EQ(ts->state<Log2>().lines,
            (std::vector<std::string>{"form nodemeta:65537,0,0", "form nodemeta:4294967297,0,0", "form nodemeta:1,0,65536"}));
}

// Text from a client is bounded where it enters, as a graphical client's fields bound it: field
// values and chat lines are cut at kClientTextMax bytes (never inside a UTF-8 character); a form
// or field name past it refuses the form.
TEST(PlayerActions, TextFromAClientIsBoundedWhereItEnters) {
  const std::string most(kClientTextMax, 'a');
  // In the third row, kClientTextMax - 1 letters and a two-byte character make kClientTextMax + 1
  // bytes. A cut at the bound would split the character, so it goes entirely and kClientTextMax -
  // 1 bytes remain. value_bytes is not used where taken is false.
  const struct {
    const char* label;
    std::string formname, field, value;
    bool taken;
    size_t value_bytes;  // as the form handler gets it
  } cases[] = {
      {"value at the bound", "mod:form", "text", most, true, kClientTextMax},
      {"value past the bound", "mod:form", "text", most + std::string(100, 'b'), true, kClientTextMax},
      {"a character across the bound", "mod:form", "text", most.substr(1) + "\xc3\xa9", true, kClientTextMax - 1},
      {"field name past the bound", "mod:form", most + "b", "x", false, 0},
      {"form name past the bound", "mod:" + most, "text", "x", false, 0},
  };
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    ctx.on(ctx.server().events().on_player_receive_fields,
           [](Server& s, ObjectHandle, const std::string&, const FormFields& fields) {
             // Records the values only, as the names are either intact or the reason for a
             // refusal.
             for (const auto& [name, value] : fields) s.state<Log2>().lines.push_back(value);
             return true;
           });
  }));
  ts.join("alice");
  ts.join("bob");
  for (const auto& c : cases) {
    auto& got = ts->state<Log2>().lines;
    // got refers to the log inside the server, which the rows share, so it is emptied before a
    // form is sent.
    got.clear();
    EXPECT_EQ(ts.send_fields("alice", c.formname, {{c.field, c.value}}).ok, c.taken) << c.label;
    // A refused form must not reach the handler even in part, so the expected log is then empty.
    const std::vector<std::string> handed =
        c.taken ? std::vector<std::string>{c.value.substr(0, c.value_bytes)} : std::vector<std::string>{};
    EXPECT_EQ(got, handed) << c.label;
  }
  // A chat line that is too long is shortened and still delivered, not refused. The "<alice> " in
  // front does not count towards the bound.
  EXPECT_TRUE(ts.chat("alice", most + "bbb").ok);
  EXPECT_EQ(ts.chat_lines("bob"), (std::vector<std::string>{"<alice> " + most}));
}

TEST(PlayerActions, NodeInventoryMovesAskAllowAndReportAfter) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    ctx.registry().override_node("testmod:moss", [](NodeDef& d) {
      // The answer is the number of items that may go in: up to 2 apples, and 0, a refusal, for
      // anything else.
      d.allow_metadata_inventory_put = [](Server&, Vec3s, const std::string&, int, const ItemStack& st, ObjectHandle) {
        return st.name == "testmod:apple" ? std::min(st.count, 2) : 0;
      };
      d.on_metadata_inventory_put = [](Server& s, Vec3s, const std::string&, int, const ItemStack& st, ObjectHandle) {
        s.state<Log2>().lines.push_back("put " + st.to_string());
      };
    });
  }));
  ts.join("alice");
  ts.set_layers({0, 0, 0}, {"m"}, {{'m', "testmod:moss"}});
  // The list needs its size before a move can name a slot in it.
  ts->map().meta({0, 0, 0})->inventory().set_size("main", 4);
  auto& inv = ts.player("alice").inventory();
  inv.set_stack("main", 0, ItemStack("testmod:apple", 5));
  inv.set_stack("main", 1, ItemStack("testmod:cobble", 5));
  const auto me = InventoryLocation::current_player();
  const auto chest = InventoryLocation::node({0, 0, 0});
  // Five are asked for and two allowed. The move still succeeds, with 3 apples left in Alice's
  // slot and 2 in the node.
  EXPECT_TRUE(ts->inventory_move(ts.ref("alice"), me, "main", 0, chest, "main", 0, 5).ok);
  EXPECT_FALSE(ts->inventory_move(ts.ref("alice"), me, "main", 1, chest, "main", 1, 5).ok);
  EXPECT_EQ(inv.get_stack("main", 0).count, 3);
  EXPECT_EQ(ts->map().find_meta({0, 0, 0})->inventory().get_stack("main", 0).count, 2);
  // The handler that runs afterwards is told the 2 that moved, not the 5 requested, and hears
  // nothing of the refused cobble.
  EXPECT_EQ(ts->state<Log2>().lines, (std::vector<std::string>{"put testmod:apple 2"}));
}

// A take answered -1 copies: the node's slot stays full and the after-take handler sees what left.
TEST(PlayerActions, EndlessTakeFromANodeCopiesTheStack) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    ctx.registry().override_node("testmod:moss", [](NodeDef& d) {
      // -1 leaves the source untouched, while the 0 given for the list "fixed" refuses the take.
      d.allow_metadata_inventory_take = [](Server&, Vec3s, const std::string& list, int, const ItemStack&,
                                           ObjectHandle) { return list == "endless" ? -1 : 0; };
      d.on_metadata_inventory_take = [](Server& s, Vec3s, const std::string&, int, const ItemStack& st, ObjectHandle) {
        s.state<Log2>().lines.push_back("take " + st.to_string());
      };
    });
  }));
  ts.join("alice");
  ts.set_layers({0, 0, 0}, {"m"}, {{'m', "testmod:moss"}});
  Inventory& node_inv = ts->map().meta({0, 0, 0})->inventory();
  node_inv.set_size("endless", 1);
  node_inv.set_size("fixed", 1);
  node_inv.set_stack("endless", 0, ItemStack("testmod:apple", 6));
  node_inv.set_stack("fixed", 0, ItemStack("testmod:apple", 6));
  const auto me = InventoryLocation::current_player();
  const auto node = InventoryLocation::node({0, 0, 0});
  EXPECT_TRUE(ts->inventory_move(ts.ref("alice"), node, "endless", 0, me, "main", 0, 4).ok);
  // The second take brings the total to 8, more than the 6 the slot ever held, which only copying
  // can explain. Both takes stack up in the same slot of Alice's list.
  EXPECT_TRUE(ts->inventory_move(ts.ref("alice"), node, "endless", 0, me, "main", 0, 4).ok);
  EXPECT_FALSE(ts->inventory_move(ts.ref("alice"), node, "fixed", 0, me, "main", 1, 4).ok);
  EXPECT_EQ(node_inv.get_stack("endless", 0).count, 6);
  EXPECT_EQ(ts.player("alice").inventory().get_stack("main", 0).count, 8);
  EXPECT_EQ(ts->state<Log2>().lines, (std::vector<std::string>{"take testmod:apple 4", "take testmod:apple 4"}));
}

// A move onto a slot of another inventory holding a different item swaps only when the target
// lets its occupant out and the source lets it in; then both sides hear of both stacks.
TEST(PlayerActions, SwapsBetweenInventoriesAskBothSides) {
  // The first two flags answer for the apple's way back from bags to pouch. The cobble's own way
  // is allowed in all rows, so a refusal can come only from the return leg.
  struct Case {
    bool target_lets_out;
    bool source_takes_in;
    bool swapped;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const auto& c : cases) {
    TestServer ts(test_content::with_content([](ModContext&) {}));
    ts.join("alice");
    // One list for both inventories, so that the order of calls across the two can be checked.
    std::vector<std::string> heard;
    auto rule = [&heard](const char* what, bool allow) {
      // what and allow are copied into the handler because they are parameters that end when rule
      // returns. heard is held by reference, so it has to outlive the move below.
      return [&heard, what, allow](Server&, const InventoryAction& a, ObjectHandle) {
        heard.push_back(std::string(what) + " " + a.stack.to_string());
        // Allows the whole offered stack or nothing, as a swap cannot leave part of a stack behind
        // in the slot.
        return allow ? a.stack.count : 0;
      };
    };
    auto after = [&heard](const char* what) {
      return [&heard, what](Server&, const InventoryAction& a, ObjectHandle) {
        heard.push_back(std::string(what) + " " + a.stack.to_string());
      };
    };
    DetachedInventory& bags = ts->detached().create(
        "bags", {.allow_put = rule("bags allow put", true),
                 .allow_take = rule("bags allow take", c.target_lets_out),
                 .on_put = after("bags put"),
                 .on_take = after("bags take")});
    DetachedInventory& pouch = ts->detached().create(
        "pouch", {.allow_put = rule("pouch allow put", c.source_takes_in),
                  .allow_take = rule("pouch allow take", true),
                  .on_put = after("pouch put"),
                  .on_take = after("pouch take")});
    bags.inventory.set_size("main", 1);
    pouch.inventory.set_size("main", 1);
    bags.inventory.set_stack("main", 0, ItemStack("testmod:apple"));
    pouch.inventory.set_stack("main", 0, ItemStack("testmod:cobble", 2));
    // A count of 0 asks for the whole stack, here both cobbles.
    auto r = ts->inventory_move(ts.ref("alice"), InventoryLocation::detached("pouch"), "main", 0,
                                InventoryLocation::detached("bags"), "main", 0, 0);
    EXPECT_EQ(r.ok, c.swapped) << r.reason;
    // When either side refuses, both slots must keep what they had: a half-done swap would lose or
    // double a stack.
    EXPECT_EQ(bags.inventory.get_stack("main", 0).name, c.swapped ? "testmod:cobble" : "testmod:apple");
    EXPECT_EQ(pouch.inventory.get_stack("main", 0).name, c.swapped ? "testmod:apple" : "testmod:cobble");
    // The four questions come before the first report, so a refusal can still stop the swap with
    // nothing moved. The reports then give both takes before both puts. The refused rows check the
    // slots only.
    if (c.swapped) {
      EXPECT_EQ(heard, (std::vector<std::string>{"pouch allow take testmod:cobble 2", "bags allow put testmod:cobble 2",
                                                 "bags allow take testmod:apple", "pouch allow put testmod:apple",
                                                 "pouch take testmod:cobble 2", "bags take testmod:apple",
                                                 "bags put testmod:cobble 2", "pouch put testmod:apple"}));
    }
  }
}

TEST(PlayerActions, EatingRunsTheEatListFirst) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    ctx.on(ctx.server().events().on_item_eat,
           [](Server&, int hp, const std::string&, const ItemStack&, ObjectHandle, const PointedThing&) {
             // A returned stack takes the place of normal eating, and nullopt lets it go on. The
             // limit of 5 lies between the 2 and the 9 used below.
             return hp > 5 ? std::optional<ItemStack>(ItemStack("testmod:cobble")) : std::nullopt;
           });
  }));
  ObjectHandle p = ts.join("alice");
  // Set to 10 so that the healing shows as an exact number.
  ts->objects().set_hp(ts.server(), p, 10);
  auto eaten = ts->item_eat(2, "", ItemStack("testmod:apple", 3), p, {});
  ASSERT_TRUE(eaten);
  // One apple of the three is eaten, and the 2 points raise the health from 10 to 12.
  EXPECT_EQ(eaten->count, 2);
  EXPECT_EQ(ts.player("alice").get_hp(), 12);
  auto taken = ts->item_eat(9, "", ItemStack("testmod:apple", 3), p, {});
  // 9 is above the limit, so the handler's cobble comes back as the result. The health stays at
  // 12, which shows that the default healing was skipped.
  EXPECT_EQ(taken->name, "testmod:cobble");
  EXPECT_EQ(ts.player("alice").get_hp(), 12);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Counts on_newplayer calls within one run of the server. After a restart the count begins again
// at 0, which the second join relies on.
struct Joins {
  int new_players = 0;
};

TEST(PlayerData, InventoryAndAttributesSurviveARestart) {
  auto mods = test_content::with_content([](ModContext& ctx) {
    ctx.on(ctx.server().events().on_newplayer, [](Server& s, ObjectHandle) { ++s.state<Joins>().new_players; });
    // Writes to the player during the leave itself. The value is found after the restart only if
    // saving comes later than this handler.
    ctx.on(ctx.server().events().on_leaveplayer, [](Server& s, ObjectHandle p, bool) {
      s.player(p)->get_meta().set_string("left", "yes");
    });
  });
  testing::TestServer ts(mods);
  ts.join("alice");
  EXPECT_EQ(ts->state<Joins>().new_players, 1);
  ts.player("alice").inventory().add_item(ts->registry(), "main", ItemStack("testmod:apple", 7));
  ts.restart();
  ts.join("alice");
  EXPECT_EQ(ts->state<Joins>().new_players, 0) << "a known player is not new";
  EXPECT_TRUE(ts.player("alice").inventory().contains_item("main", ItemStack("testmod:apple", 7)));
  EXPECT_EQ(ts.player("alice").get_meta().get_string("left"), "yes") << "leave handlers run before the save";
}

// A returning player finds the stored objects of the blocks around it when the join completes,
// before any step: listed near the player and answering a right-click.
TEST(PlayerData, TheObjectsAroundAReturningPlayerAreThereWhenTheJoinCompletes) {
  auto mods = test_content::with_content([](ModContext& ctx) {
    EntityDef pet;
    pet.on_rightclick = [](Server& s, ObjectHandle, ObjectHandle) { s.state<Log2>().lines.push_back("clicked"); };
    ctx.server().objects().register_entity("extra:pet", pet);
  });
  testing::TestServer ts(mods);
  ts.join("alice");
  // Puts Alice at the origin so that the pet at (2,1,0) is near her when she returns, well inside
  // the search radius of 8.
  ts.teleport("alice", {0, 0, 0});
  ASSERT_TRUE(ts->objects().add_entity(ts.server(), {2, 1, 0}, "extra:pet"));
  ASSERT_TRUE(ts.restart());
  // Joins through the server itself and takes no step afterwards, since a step might bring in
  // objects that the join had left out.
  const ObjectHandle alice = ts->join("alice");
  ASSERT_TRUE(alice);
  std::vector<ObjectHandle> pets;
  for (ObjectHandle h : ts->objects().get_objects_inside_radius({0, 0, 0}, 8))
    if (const EntityObject* e = ts->objects().get_entity(h); e && e->name() == "extra:pet") pets.push_back(h);
  // Exactly one: the pet must be neither lost nor doubled by saving and loading.
  ASSERT_EQ(pets.size(), 1u);
  // A listed handle is not enough. The click shows that the restored object is joined to its
  // registered handlers again.
  EXPECT_TRUE(ts->rightclick_object(alice, pets[0]).ok);
  EXPECT_EQ(ts->state<Log2>().lines, std::vector<std::string>{"clicked"});
}

TEST(WorldFiles, TimeSpeedsPastAnyDayCountPassWholeDaysAtOnce) {
  // 1e300 is beyond any integer type, while 1e15 would still fit into 64 bits but gives more days
  // than an int holds. The negative speed covers the lower end.
  for (const char* speed : {"1e300", "-1e300", "1e15"}) {
    SCOPED_TRACE(speed);
    testing::TestServer ts(test_content::with_content([](ModContext&) {}));
    ts.settings().set("time_speed", speed);
    ts.step(0.2);
    // Comparisons with NaN are false, so these two checks also catch a time of day that is not a
    // number.
    EXPECT_GE(ts->time_of_day(), 0.0f);
    EXPECT_LE(ts->time_of_day(), 1.0f);
    // The day count stops at its limits instead of wrapping: the largest int going forward and 0
    // going back.
    EXPECT_EQ(ts->day_count(), speed[0] == '-' ? 0 : std::numeric_limits<int>::max());
  }
}

TEST(PlayerData, ASavedPositionOutsideTheWorldIsReportedAndThePlayerStartsAtTheSpawn) {
  testing::TestServer ts(test_content::with_content([](ModContext&) {}));
  ts.join("alice");
  ts.player("alice").inventory().add_item(ts->registry(), "main", ItemStack("testmod:apple", 2));
  // 1e30 fits a float but no integer node coordinate, and 40000 is past the 32767 of a signed
  // 16-bit one.
  ts.teleport("alice", {1e30f, 40000, 0});
  ts.restart();
  ts.join("alice");
  ts.step(0.5);
  EXPECT_EQ(ts.player("alice").get_pos(), (Vec3f{0, 0, 0}));
  // Only the position is given up. The rest of the saved player, here the two apples, must still
  // load.
  EXPECT_TRUE(ts.player("alice").inventory().contains_item("main", ItemStack("testmod:apple", 2)));
  EXPECT_TRUE(ts.log_contains(LogLevel::Warning, "player alice: the saved position is outside the world's limits"));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// A world saved under the first release's file names opens with everything in it.
TEST(WorldFolder, AWorldWithTheOldFileNamesIsRenamedOnceAndLosesNothing) {
  testing::TestServer ts(test_content::with_content([](ModContext&) {}));
  ts.join("alice");
  ts.set_layers({3, 5, 3}, {"s"}, {{'s', "testmod:stone"}});
  ts.player("alice").inventory().add_item(ts->registry(), "main", ItemStack("testmod:apple", 3));
  // The server is stopped first, so that the world is written out and the files are not in use
  // while they are renamed.
  ts.stop();
  const auto world = ts.dir().path() / "world";
  // The name used now comes first in a pair and the old one second.
  const std::pair<const char*, const char*> old_names[] = {
      {"world.conf", "world.mt"}, {"map.db", "map.sqlite"}, {"players.db", "players.sqlite"},
      {"mapgen.conf", "map_meta.txt"}, {"time.txt", "env_meta.txt"}};
  for (auto [now, old] : old_names) {
    ASSERT_TRUE(std::filesystem::exists(world / now)) << now;
    // Turns the freshly saved world into an old one by renaming its files back, with the contents
    // unchanged.
    std::filesystem::rename(world / now, world / old);
  }
  ASSERT_TRUE(ts.restart());
  for (auto [now, old] : old_names) {
    EXPECT_TRUE(std::filesystem::exists(world / now)) << now;
    // The old file must be gone: a copy left behind would put two versions of the same data in the
    // folder.
    EXPECT_FALSE(std::filesystem::exists(world / old)) << old;
  }
  EXPECT_TRUE(ts.log_contains(LogLevel::Info, "to world.conf"));
  ts.join("alice");
  // The names alone would also be right if the server had made new, empty files. The stone and the
  // apples show that the map and the player data came along.
  EXPECT_EQ(ts.node({3, 5, 3}), "testmod:stone");
  EXPECT_TRUE(ts.player("alice").inventory().contains_item("main", ItemStack("testmod:apple", 3)));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Two cobbles side by side make four stones; a stone alone makes a moss (to show a mod's change).
std::vector<ModSpec> with_recipes() {
  return test_content::with_content([](ModContext& ctx) {
    // The recipe is one row of two cells, and the 4 in the output is the size of a single craft,
    // on which the counts in the tests below depend.
    ctx.server().crafts().register_craft(
        {.output = "testmod:stone 4", .recipe = {{"testmod:cobble", "testmod:cobble"}}}, ctx.mod_name());
    ctx.server().crafts().register_craft({.output = "testmod:moss", .recipe = {{"testmod:stone"}}}, ctx.mod_name());
  });
}

// An empty preview slot gives "", which the tests read as "the grid makes nothing".
std::string preview_of(TestServer& ts) {
  return ts.player("alice").inventory().get_stack("craftpreview", 0).to_string();
}

// Every way the grid changes shows in "craftpreview" right after: a move, a take, a craft, and a
// mod that sets the grid itself (seen at the end of the step).
TEST(CraftPreview, ShowsWhatTheGridMakesAfterEveryChange) {
  TestServer ts(with_recipes());
  const ObjectHandle alice = ts.join("alice");
  const auto me = InventoryLocation::current_player();
  Inventory& inv = ts.player("alice").inventory();
  inv.set_stack("main", 0, ItemStack("testmod:cobble", 3));
  inv.set_stack("main", 1, ItemStack("testmod:cobble", 3));
  ts.step(0.1);
  EXPECT_EQ(preview_of(ts), "");
  // With a count of 0 the whole stack of 3 moves, so after the second move both grid cells hold 3
  // cobbles.
  ASSERT_TRUE(ts->inventory_move(alice, me, "main", 0, me, "craft", 0, 0).ok);
  EXPECT_EQ(preview_of(ts), "") << "one cobble is no recipe";
  ASSERT_TRUE(ts->inventory_move(alice, me, "main", 1, me, "craft", 1, 0).ok);
  EXPECT_EQ(preview_of(ts), "testmod:stone 4");
  ASSERT_TRUE(ts.craft("alice").ok);
  // The craft took one cobble from each cell, 3 to 2, and the recipe still matches, so the preview
  // stays filled.
  EXPECT_EQ(preview_of(ts), "testmod:stone 4") << "two cobbles are left in each cell";
  ASSERT_TRUE(ts->inventory_move(alice, me, "craft", 1, me, "main", 5, 0).ok);
  EXPECT_EQ(preview_of(ts), "");
  // Writes the grid directly instead of through inventory_move, so the preview catches up only in
  // the step that follows.
  ts.player("alice").inventory().set_list("craft", {ItemStack("testmod:stone")});
  ts.step(0.1);
  EXPECT_EQ(preview_of(ts), "testmod:moss");
}

// Taking from "craftpreview" crafts into the slot it goes to, as many whole crafts as asked.
TEST(CraftPreview, TakingFromItCrafts) {
  // Three cobbles per cell allow at most three crafts of 4 stones. Asking for 5 rounds up to two
  // crafts, 8 stones with 1 cobble left per cell. Asking for 99 stops at three, 12 stones with
  // nothing left.
  struct Case {
    int count;        // asked for (0: one craft)
    int made;         // stones in the target slot
    int cobbles_left; // in each grid cell
  } cases[] = {{0, 4, 2}, {4, 4, 2}, {5, 8, 1}, {99, 12, 0}};
  for (const Case& c : cases) {
    TestServer ts(with_recipes());
    const ObjectHandle alice = ts.join("alice");
    const auto me = InventoryLocation::current_player();
    ts.player("alice").inventory().set_list("craft", {ItemStack("testmod:cobble", 3), ItemStack("testmod:cobble", 3)});
    // The grid was filled directly, so a step has to pass before there is a preview to take from.
    ts.step(0.1);
    ASSERT_TRUE(ts->inventory_move(alice, me, "craftpreview", 0, me, "main", 7, c.count).ok) << c.count;
    const Inventory& inv = ts.player("alice").inventory();
    EXPECT_EQ(inv.get_stack("main", 7).to_string(), "testmod:stone " + std::to_string(c.made)) << c.count;
    EXPECT_EQ(inv.get_stack("craft", 0).count, c.cobbles_left) << c.count;
    // The preview follows the grid at once, without another step, and empties when the cobbles run
    // out.
    EXPECT_EQ(preview_of(ts), c.cobbles_left ? "testmod:stone 4" : "") << c.count;
  }
  // Nothing goes into the preview, and a full target slot crafts nothing.
  TestServer ts(with_recipes());
  const ObjectHandle alice = ts.join("alice");
  const auto me = InventoryLocation::current_player();
  Inventory& inv = ts.player("alice").inventory();
  inv.set_list("craft", {ItemStack("testmod:cobble", 3), ItemStack("testmod:cobble", 3)});
  // The apple serves twice: as the item the preview refuses, and as the occupant that leaves no
  // room for the stones.
  inv.set_stack("main", 0, ItemStack("testmod:apple"));
  ts.step(0.1);
  EXPECT_EQ(ts->inventory_move(alice, me, "main", 0, me, "craftpreview", 0, 0).reason,
            "the craft preview takes no items");
  EXPECT_EQ(ts->inventory_move(alice, me, "craftpreview", 0, me, "main", 0, 0).reason, "no room for the result");
  // The room is settled before anything is spent, so a refused craft leaves the ingredients in the
  // grid.
  EXPECT_EQ(inv.get_stack("craft", 0).count, 3);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Punches and right-clicks of objects reach as far as those of nodes: the hand's 4 nodes from
// the eye (plus the slack of one node).
TEST(ObjectReach, PunchAndRightClickReachOnlyAsFarAsTheHand) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    EntityDef target;
    target.on_punch = [](Server& s, ObjectHandle, ObjectHandle, float, const ToolCapabilities*, Vec3f, int) {
      s.state<Log2>().lines.push_back("punched");
      return true;
    };
    target.on_rightclick = [](Server& s, ObjectHandle, ObjectHandle) { s.state<Log2>().lines.push_back("clicked"); };
    ctx.server().objects().register_entity("extra:target", target);
  }));
  const ObjectHandle alice = ts.join("alice");
  ts.teleport("alice", {0, 0, 0});
  // The limit is 4 nodes plus 1 of slack: 4.5 lies inside only thanks to the slack, and 6 lies
  // outside with it.
  struct Case {
    float z;
    bool reached;
  } cases[] = {{3, true}, {4.5f, true}, {6, false}, {40, false}};
  for (const Case& c : cases) {
    ts->state<Log2>().lines.clear();
    // The height of 1.6 puts the target about level with the eye of a player standing at 0, so z
    // is nearly the whole distance.
    const ObjectHandle t = ts->objects().add_entity(ts.server(), {0, 1.6f, c.z}, "extra:target");
    ASSERT_TRUE(t);
    const ActionResult punch = ts.punch("alice", t);
    const ActionResult click = ts->rightclick_object(alice, t);
    EXPECT_EQ(punch.ok, c.reached) << c.z;
    EXPECT_EQ(click.ok, c.reached) << c.z;
    EXPECT_EQ(punch.reason, c.reached ? "" : "the object is out of reach") << c.z;
    const std::vector<std::string> heard = c.reached ? std::vector<std::string>{"punched", "clicked"}
                                                     : std::vector<std::string>{};
    // An action out of reach must be refused before the object's handlers run, so the log then has
    // to be empty.
    EXPECT_EQ(ts->state<Log2>().lines, heard) << c.z;
    // Takes the target away before the next one is placed on the same line, so a row deals with
    // its own target alone.
    ts->objects().remove(t);
  }
}

}  // namespace
}  // namespace qv
