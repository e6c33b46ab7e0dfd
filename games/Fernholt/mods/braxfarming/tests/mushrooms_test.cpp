// Mushrooms: the fertiliser, spores on decaying wood, growth in the dark, the spread onto trunks.
#include "games/Fernholt/mods/braxfarming/tests/fixture.h"

namespace fernholt::braxfarming {
namespace {

using qv::Vec3s;
using test::CropWorld;

// Runs the handler with this label at pos, as a firing that passed its chance.
void fire(CropWorld& w, const std::string& label, Vec3s pos) {
  // Goes by label because a stage 3 mushroom has two handlers, Grow and Spread, and fire_handler
  // would run just the first it finds. A label that matches nothing does nothing, so the tests
  // check the nodes afterwards.
  for (const auto& def : w.server().periodic_handler_defs())
    if (def.label == label) def.action(w.server(), pos, w.ts->node_info(pos), 0, 0);
}

struct Mushrooms : ::testing::Test {
  CropWorld w;
  // Needs both parts: midnight takes the daylight away and the stone roofs the column over. The
  // step comes last so that it works on the finished scene.
  void dark() {
    w.set({0, 3, 0}, "default:stone");
    w.ts->set_time_of_day(0.0f);
    w.ts.step(0.1);
  }
};

TEST_F(Mushrooms, TheFertiliserRotsATrunkTopAndSporesGrowOnlyThere) {
  w.set({0, 0, 0}, "default:tree");
  // The air check in fertilise has to refuse this, and the wear of 0 below shows that a refused
  // use costs nothing.
  w.set({0, 1, 0}, "default:stone");
  w.ts.wield("alice", "braxfarming:bacteria_fertiliser");
  w.ts.use("alice", qv::PointedThing::node({0, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(w.at({0, 0, 0}), "default:tree") << "a covered trunk stays";
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 0);
  w.set({0, 1, 0}, "air");
  w.ts.use("alice", qv::PointedThing::node({0, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(w.at({0, 0, 0}), "braxfarming:decay_tree");
  // 65535 / 80 = 819: the wear of one use, although the tool was used twice.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 65535 / 80);
  const struct {
    const char* ground;
    bool planted;
  } cases[] = {{"braxfarming:decay_tree", true}, {"default:tree", false}, {"farming:soil_wet", false}};
  for (const auto& c : cases) {
    w.set({0, 0, 0}, c.ground);
    // Clears the mushroom the row before may have planted, which would otherwise make a refused
    // row look planted.
    w.set({0, 1, 0}, "air");
    w.ts.wield("alice", "braxfarming:red_mushroom_spore 3");
    w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(w.at({0, 1, 0}) == "braxfarming:red_mushroom_1", c.planted) << c.ground;
    if (c.planted) {
      EXPECT_EQ(w.ts->node_info({0, 1, 0}).param2, 9);
    }
  }
}

TEST_F(Mushrooms, GrowthWantsDarkAndDecayingWood) {
  const struct {
    const char* below;
    int stage;
    bool dark;
    bool grows;
  } cases[] = {
      {"braxfarming:decay_tree", 1, true, true},  {"braxfarming:decay_tree", 1, false, false},
      {"default:tree", 2, true, false},           {"default:tree", 3, true, true},
      {"default:jungletree", 3, true, false},
  };
  for (const auto& c : cases) {
    // Undoes dark() from an earlier row by opening the roof and setting noon, so a lit row is
    // really lit.
    w.set({0, 3, 0}, "air");
    w.ts->set_time_of_day(0.5f);
    // Comes before the ground and the mushroom are set; the step after them then covers the
    // complete column.
    if (c.dark) dark();
    w.set({0, 0, 0}, c.below);
    const std::string now = "braxfarming:blue_mushroom_" + std::to_string(c.stage);
    w.set({0, 1, 0}, now);
    w.ts.step(0.1);
    fire(w, "Grow " + now, {0, 1, 0});
    // A row that grows must show the next stage and one that does not must show the same stage, so
    // both outcomes are compared by name.
    EXPECT_EQ(w.at({0, 1, 0}), "braxfarming:blue_mushroom_" + std::to_string(c.stage + (c.grows ? 1 : 0)))
        << c.below << " stage " << c.stage << (c.dark ? " dark" : " lit");
  }
}

TEST_F(Mushrooms, SpreadOntoNeighbouringTrunks) {
  // The mushroom at (0, 1, 0); the sequence sends it to x + 1. Columns at x = 1, bottom up from y -1.
  const struct {
    const char* what;
    std::vector<const char*> column;  // y = -1, 0, 1, 2
    // 99 lies outside the heights checked, so in such a row none of the four cells may hold a new
    // mushroom.
    int seeded_y;                     // where a stage-3 mushroom appears; 99: nowhere
  } cases[] = {
      {"air over a trunk", {"air", "default:tree", "air", "air"}, 1},
      {"air over air over a trunk", {"default:tree", "air", "air", "air"}, 0},
      {"a trunk with air above", {"air", "air", "default:tree", "air"}, 2},
      {"air over decaying wood", {"air", "braxfarming:decay_tree", "air", "air"}, 99},
      {"air over a jungle trunk", {"air", "default:jungletree", "air", "air"}, 99},
  };
  for (const auto& c : cases) {
    // Height -1 is entry 0 of the column, hence y + 1. The whole column is rewritten, which also
    // removes the mushroom of the row before.
    for (int16_t y = -1; y <= 2; ++y) w.set({1, y, 0}, c.column[y + 1]);
    w.set({0, 0, 0}, "default:tree");
    w.set({0, 1, 0}, "braxfarming:green_mushroom_3");
    // Two values for the two draws in spread: x + 1 first, then z + 0. They are given afresh for
    // each row.
    w.ts->state<SpreadSequence>().forced = {1, 0};
    fire(w, "Spread braxfarming:green_mushroom", {0, 1, 0});
    // Checks each of the four cells, so a mushroom at a second height fails as surely as a missing
    // one.
    for (int16_t y = -1; y <= 2; ++y)
      EXPECT_EQ(w.at({1, y, 0}) == "braxfarming:green_mushroom_3", y == c.seeded_y) << c.what << " at y " << y;
  }
  // Without forcing, the sequence starts from its seed at every start.
  SpreadSequence fresh;
  std::vector<int> first;
  for (int i = 0; i < 6; ++i) first.push_back(fresh.next());
  // A second new sequence has to repeat the six values of the first, which is what makes the reset
  // in register_mushrooms repeatable.
  SpreadSequence again;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(again.next(), first[i]);
}

}  // namespace
}  // namespace fernholt::braxfarming
