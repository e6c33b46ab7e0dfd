// The roof and floor blocks and the realm's slopes through the server loop: the kez_mode gate, the
// and the realm's straw slope crafted from three straw.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/plessit/plessit.h"
#include "games/Ashenvael/mods/quivra_mapgen/tests/fixture.h"

namespace ashenvael::plessit {
namespace {

using qv::Vec3s;

qv::ModSpec plessit_mod() { return {"plessit", quivra_mapgen::test::mods_dir() / "plessit", init}; }
qv::ModSpec eye_and_straw() {
  return {"quivratools", {}, [](qv::ModContext& ctx) {
            ctx.registry().register_craftitem(":quivratools:eye", {.description = "Eye of Truth"});
            ctx.registry().register_craftitem(":farming:straw", {.description = "Straw"});
          }};
}

struct PlessitWorld : quivra_mapgen::test::RealmWorld {
  explicit PlessitWorld(bool kez)
      : RealmWorld({.settings = {{"kez_mode", kez ? "true" : "false"}}}, {eye_and_straw(), plessit_mod()}) {}
};

TEST(Plessit, NodesOnlyWithKezModeAndTheSlopesAlways) {
  // Comparing presence with kez checks both directions: the blocks are there with the mode on and
  // absent with it off.
  for (bool kez : {false, true}) {
    PlessitWorld w(kez);
    for (const char* n : {"plessit:red", "plessit:vent_invis", "stairs:slab_blue", "plessit:stone"})
      EXPECT_EQ(w.reg().item(n) != nullptr, kez) << n;
    for (const char* n : {"quivra_mapgen:slope_straw", "quivra_mapgen:corner_rroof"}) EXPECT_NE(w.reg().item(n), nullptr) << n;
  }
}

TEST(Plessit, TheEyeTogglesTheChimneyKeepingItsFacing) {
  PlessitWorld w(true);
  w.join_near_origin();
  // A facing of 2 rather than 0, so that a swap which dropped it would show.
  w.server().set_node({0, 0, 0}, {.name = "plessit:vent", .param2 = 2});
  // An item other than the eye comes first: the chimney must stay as it is.
  w.ts.wield("alice", "default:dirt");
  w.ts.rightclick("alice", {0, 0, 0});
  EXPECT_EQ(w.ts.node({0, 0, 0}), "plessit:vent");
  w.ts.wield("alice", "quivratools:eye");
  w.ts.rightclick("alice", {0, 0, 0});
  EXPECT_EQ(w.ts.node({0, 0, 0}), "plessit:vent_invis");
  EXPECT_EQ(w.server().node_info({0, 0, 0}).param2, 2);
  w.ts.rightclick("alice", {0, 0, 0});
  EXPECT_EQ(w.ts.node({0, 0, 0}), "plessit:vent");
}

TEST(Plessit, ThreeStrawMakeAStrawSlope) {
  // kez_mode is off here: the slope recipe must not depend on the gated blocks.
  PlessitWorld w(false);
  w.join_near_origin();
  qv::InventoryList* craft = w.ts.player("alice").inventory().get_list("craft");
  ASSERT_NE(craft, nullptr);
  // In a grid three wide, slots 0, 3 and 4 are the top left, middle left and centre cells, so the
  // straw itself lies in the shape of a slope.
  for (int slot : {0, 3, 4}) craft->set_stack(slot, qv::ItemStack("farming:straw"));
  EXPECT_EQ(w.server().craft_preview(w.ts.ref("alice")).name, "quivra_mapgen:slope_straw");
}

}  // namespace
}  // namespace ashenvael::plessit
