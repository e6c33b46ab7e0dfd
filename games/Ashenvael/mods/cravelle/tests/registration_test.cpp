// The registration helper's defaults, the storage forms and the storage furniture through the
// server: hover text, slots, digging a full container.
#include <gtest/gtest.h>

#include "engine/core/text.h"
#include "games/Ashenvael/mods/cravelle/tests/fixture.h"

namespace ashenvael::cravelle::test {
namespace {

// Checks what nodes receive when the mod's helpers register them, and how storage nodes behave
// once placed in a running server. The Helper tests read definitions from the registry or call
// storage_form and slab_y directly; the Storage and EnderChest tests place a node at kAt as alice
// and then read its metadata. One test pins down the text of storage_form, and others compare a
// placed node's formspec against it. Tests that need a world build their own, while the cases
// inside one test share it.
constexpr Vec3s kAt{0, 1, 1};

TEST(Helper, DefaultsByDrawtype) {
  FurnitureWorld w;
  struct Case {
    const char* node;
    const char* drawtype;
    const char* paramtype2;
    bool sunlight;
  } cases[] = {
      {"cravelle:lightbox", "normal", "facedir", false},        // no drawtype given: a facing cube
      {"cravelle:packed_ice", "normal", "", false},             // "normal" given: no facing
      {"cravelle:table", "nodebox", "facedir", false},          // a node box makes a node-box node
      {"cravelle:rope", "plantlike", "", true},                 // plantlike: sunlight passes
      {"cravelle:candle", "torchlike", "wallmounted", true},    // its own facing stays
      {"cravelle:woodframed_glass", "glasslike_framed", "", false},
  };
  for (const Case& c : cases) {
    const qv::NodeDef* d = w.reg().node_def(c.node);
    // A missing node must end the test here, because the checks below dereference d.
    ASSERT_NE(d, nullptr) << c.node;
    EXPECT_EQ(d->drawtype, c.drawtype) << c.node;
    EXPECT_EQ(d->paramtype2, c.paramtype2) << c.node;
    EXPECT_EQ(d->paramtype, "light") << c.node;
    EXPECT_EQ(d->sunlight_propagates, c.sunlight) << c.node;
    EXPECT_FALSE(d->sounds.empty()) << c.node;
  }
}

TEST(Helper, StorageFormsForEveryWholeRowAndNoOther) {
  for (int rows = 1; rows <= 5; ++rows) {
    const auto form = storage_form(rows * 8);
    ASSERT_TRUE(form) << rows;
    // With 3 rows (24 slots) this reads size[8.3,8.2], a node list of 8,3 and a player list
    // starting at y 4, so both the height and the player list move down one unit per row.
    EXPECT_EQ(*form, "size[8.3," + qv::format_number(5.2 + rows) + "]\ndialog[0,0;0,0;bg_no_title2.png;]\n" +
                         "list[current_name;main;0.2,0.2;8," + std::to_string(rows) + ";]\n" +
                         "list[current_player;main;0.2," + std::to_string(1 + rows) + ";8,4;]");
  }
  // Nothing, a part row and one slot past four rows all give no form.
  for (int size : {0, 7, 12, 33}) EXPECT_FALSE(storage_form(size)) << size;
}

TEST(Helper, AStorageSizeWithoutAFormIsRefusedAtRegistration) {
  default_::test::World w({{"extra", "/mods/extra", [](qv::ModContext& ctx) {
                              // 12 slots are one and a half rows, so no form can be generated. The
                              // same size is accepted below once the caller brings its own
                              // formspec.
                              EXPECT_FALSE(register_(ctx.server(), "odd", {.inventory = StorageInventory{.size = 12}}));
                              EXPECT_TRUE(register_(ctx.server(), "own", {.inventory = StorageInventory{
                                                                              .size = 12, .formspec = "size[8,8]"}}));
                              EXPECT_TRUE(register_(ctx.server(), "plain", {.inventory = StorageInventory{}}));
                            }}});
  EXPECT_EQ(w.reg().node_def("cravelle:odd"), nullptr);
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Error, "no storage form for 12 slots"));
  w.join_near_origin();
  w.ts->set_node({0, 1, 0}, {"cravelle:plain", 0, 0});
  // An inventory with no size given falls back to 32 slots, which is four whole rows and so has a
  // generated form.
  EXPECT_EQ(w.ts->map().meta({0, 1, 0})->inventory().get_size("main"), 32);
  EXPECT_EQ(w.ts->map().meta({0, 1, 0})->get_string("formspec"), *storage_form(32));
}

TEST(Helper, SlabAcrossTheNode) {
  EXPECT_EQ(slab_y(1), (qv::Box{-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(slab_y(0.5f, 0.5f), (qv::Box{-0.5f, 0, -0.5f, 0.5f, 0.5f, 0.5f}));
  // The second argument lifts the starting face from -0.5 to 0, and a negative height then extends
  // downwards to -0.5. The box still lists its lower y first.
  EXPECT_EQ(slab_y(-0.5f, 0.5f), (qv::Box{-0.5f, -0.5f, -0.5f, 0.5f, 0, 0.5f}));
  // -0.5 + 0.05 is not exact in floating point, hence the tolerance.
  EXPECT_NEAR(slab_y(0.05f).y2, -0.45f, 1e-6);
}

TEST(Storage, HoverTextSlotsAndForm) {
  struct Case {
    const char* node;
    const char* text;
    int slots;
  } cases[] = {{"cravelle:barrel", "Barrel", 24},       {"cravelle:cabinet", "Wood Cabinet", 24},
               {"cravelle:cabinet_half", "Half Wood Cabinet", 8}, {"cravelle:crate", "Crate", 24},
               {"cravelle:empty_shelf", "Empty Shelf", 24}, {"cravelle:multishelf", "Multi Shelf", 24}};
  FurnitureWorld w;
  for (const Case& c : cases) {
    ASSERT_TRUE(w.place("alice", c.node, kAt).ok) << c.node;
    EXPECT_EQ(w.meta(kAt).get_string("infotext"), c.text);
    EXPECT_EQ(w.meta(kAt).inventory().get_size("main"), c.slots);
    EXPECT_EQ(w.meta(kAt).get_string("formspec"), *storage_form(c.slots));
    // Frees the position, so that the next case is placed on air and starts with new metadata.
    w.ts->map().remove_node(kAt);
  }
}

// Each stack of a dug crate drops within half a node of its centre in x and z, at its height.
TEST(Storage, ADugCrateDropsItsStacks) {
  FurnitureWorld w;
  ASSERT_TRUE(w.place("alice", "cravelle:crate", kAt).ok);
  // Fills slots 0, 5 and 10 with 1, 2 and 3 dirt. The gaps show that empty slots between stacks
  // add no drops.
  for (int i = 0; i < 3; ++i) w.meta(kAt).inventory().set_stack("main", i * 5, qv::ItemStack("default:dirt", i + 1));
  w.ts.wield("alice", "");
  ASSERT_TRUE(w.ts.dig("alice", kAt).ok);
  EXPECT_EQ(w.ts.node(kAt), "air");
  EXPECT_EQ(w.main().count_item("cravelle:crate"), 1);
  int dropped = 0;
  for (qv::ObjectHandle h : w.ts->objects().get_objects_inside_radius({0, 1, 1}, 1.0f)) {
    const auto* e = w.ts->objects().get_entity(h);
    // Other objects within the radius are passed over, so only dropped items are counted.
    if (!e || e->name() != "__builtin:item") continue;
    const qv::Vec3f p = e->get_pos();
    EXPECT_LE(std::abs(p.x - kAt.x), 0.5f);
    EXPECT_LE(std::abs(p.z - kAt.z), 0.5f);
    ++dropped;
  }
  EXPECT_EQ(dropped, 3);
}

TEST(EnderChest, EachPlayerOpensTheirOwnSlots) {
  FurnitureWorld w;
  ASSERT_TRUE(w.place("alice", "cravelle:enderchest", kAt).ok);
  EXPECT_EQ(w.meta(kAt).get_string("infotext"), "Ender Chest");
  const std::string form = w.meta(kAt).get_string("formspec");
  // The form points at a list of the current player, not of the node, which is why one chest can
  // show different contents to each player.
  EXPECT_NE(form.find("list[current_player;enderchest;0,0.3;8,4;]"), std::string::npos);
  EXPECT_NE(form.find("listring[current_player;enderchest]listring[current_player;main]"), std::string::npos);
  for (const char* who : {"alice", "bob"}) EXPECT_EQ(w.ts.player(who).inventory().get_size("enderchest"), 32);
  w.ts.player("alice").inventory().set_stack("enderchest", 0, qv::ItemStack("default:dirt", 3));
  // Alice's three dirt must not show up in bob's list.
  EXPECT_TRUE(w.ts.player("bob").inventory().is_empty("enderchest"));
  // Joining again keeps what the list holds.
  w.ts.leave("alice");
  w.ts.join("alice");
  EXPECT_EQ(w.ts.player("alice").inventory().get_stack("enderchest", 0).count, 3);
}

}  // namespace
}  // namespace ashenvael::cravelle::test
