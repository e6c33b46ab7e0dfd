// Tree forms, growth by light and through the mallorn's stages, the flora spread, fireflies,
// and what players' placing does.
#include "games/Fernholt/mods/braxplants/braxplants.h"

#include "games/Fernholt/mods/default/tests/fixture.h"
#include "games/Fernholt/mods/flowers/flowers.h"
#include "games/Fernholt/mods/stairs/stairs.h"

namespace fernholt::braxplants {
namespace {

using qv::Vec3s;

qv::ModSpec stand_ins() {
  return {"stand_ins", {}, [](qv::ModContext& ctx) {
            for (const char* name : {":braxmapgen:lorien_grass", ":braxmapgen:shire_grass"})
              ctx.registry().register_node(name, {.groups = {{"soil", 1}, {"braxmapgen_grass", 1}}});
          }};
}

std::vector<qv::ModSpec> plant_mods(std::vector<qv::ModSpec> extra) {
  std::vector<qv::ModSpec> mods{
      {"stairs", {}, stairs::init}, {"flowers", {}, flowers::init}, stand_ins(), {"braxplants", {}, init}};
  for (auto& m : extra) mods.push_back(std::move(m));
  return mods;
}

struct Plants : ::testing::Test {
  explicit Plants(std::vector<qv::ModSpec> extra = {}) : w(plant_mods(std::move(extra))) {
    w.join_near_origin("alice");
    w.ts.load_area({-40, -40, -40}, {40, 60, 40});
  }
  // Every chance met and every draw its lowest.
  void certain() {
    w.ts->state<PlantRandom>() = {.whole = [](int lo, int) { return lo; }, .real = [] { return 0.9999; }};
  }
  std::string at(Vec3s p) { return w.ts.node(p); }
  void set(Vec3s p, const std::string& node, uint8_t p2 = 0) { w.ts->set_node(p, {node, 0, p2}); }
  void ground(int x0, int x1, int z0, int z1, int top = -1, const char* node = "default:dirt") {
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z)
        for (int y = -8; y <= top; ++y) set({x, y, z}, node);
  }
  // The periodic handler of that label, run once at pos.
  void run_handler(const std::string& label, Vec3s pos) {
    for (const auto& def : w.ts->periodic_handler_defs())
      if (def.label == label) return def.action(w.server(), pos, w.ts->node_info(pos), 0, 0);
    FAIL() << "no handler " << label;
  }
  int count(Vec3s lo, Vec3s hi, const std::string& node) {
    int n = 0;
    for (int x = lo.x; x <= hi.x; ++x)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int z = lo.z; z <= hi.z; ++z) n += at({x, y, z}) == node;
    return n;
  }
  default_::test::World w;
};

TEST_F(Plants, TreeFormsOfFixedShape) {
  certain();
  ground(-30, 30, -30, 30);
  struct Case {
    void (*builder)(qv::Server&, Vec3s);
    Vec3s pos;
    std::vector<std::pair<Vec3s, std::string>> holds;  // offsets from pos
  };
  const Case cases[] = {
      {braxplants_lebethrontree,
       {-20, 0, -20},
       {{{0, -3, 0}, "braxplants:lebethrontree"},
        {{0, 4, 0}, "braxplants:lebethrontree"},
        {{0, 5, 0}, "air"},
        {{2, 2, 2}, "braxplants:lebethronleaf"},
        {{2, 4, -2}, "braxplants:lebethronleaf"},
        {{2, 3, 2}, "air"}}},
      {braxplants_young_mallorn,
       {-10, 0, -20},
       {{{0, 0, 0}, "braxplants:mallorntree_young_grower"},
        {{0, 7, 0}, "braxplants:mallorntree_young"},
        {{0, -1, 0}, "default:dirt"},
        {{1, 5, 1}, "braxplants:mallornleaf"}}},
      // The plum's trunk ends below its top crown, which carries a plum on the column.
      {braxplants_plumtree,
       {0, 0, -20},
       {{{0, 3, 0}, "default:tree"},
        {{0, 4, 0}, "braxplants:plum"},
        {{1, 4, 0}, "braxplants:plum"},
        {{1, 4, 1}, "braxplants:plumleaf"}}},
      {braxplants_smallmirktree,
       {10, 0, -20},
       {{{0, 5, 0}, "default:jungletree"},
        {{1, 6, 1}, "default:jungletree"},
        {{2, 7, -2}, "default:jungletree"},
        {{0, 6, 0}, "air"},
        {{0, 7, 0}, "braxplants:mirkleaf"}}},
      {braxplants_whitetree,
       {20, 0, -20},
       {{{0, 6, 0}, "default:tree"},
        {{2, 6, 0}, "default:tree"},
        {{0, 6, -2}, "default:tree"},
        {{3, 7, 3}, "braxplants:whiteleaf"}}},
  };
  for (const Case& c : cases) {
    c.builder(w.server(), c.pos);
    for (const auto& [d, node] : c.holds)
      EXPECT_EQ(at(c.pos + d), node) << qv::to_string(c.pos) << " + " << qv::to_string(d);
  }
  // The white tree's cross lies along its axes: param2 16 along x, 10 along z, upright centre.
  EXPECT_EQ(w.ts->node_info({22, 6, -20}).param2, 16);
  EXPECT_EQ(w.ts->node_info({20, 6, -18}).param2, 10);
  EXPECT_EQ(w.ts->node_info({20, 6, -20}).param2, 0);
}

// The builders set every cell of their form whatever it holds: roots replace planks below the
// sapling, the crown a chest.
TEST_F(Plants, BuildersSetEveryCellOfTheirForm) {
  certain();
  ground(-5, 5, -5, 5);
  set({0, -2, 0}, "default:wood");  // under the sapling
  set({1, 5, 1}, "default:chest");  // in the lower crown (t is 7, every leaf lifted by 0)
  braxplants_aldertree(w.server(), {0, 0, 0});
  EXPECT_EQ(at({0, -1, 0}), "braxplants:aldertree");
  EXPECT_EQ(at({0, -2, 0}), "braxplants:aldertree");
  EXPECT_EQ(at({1, 5, 1}), "braxplants:alderleaf");
  EXPECT_EQ(at({0, 7, 0}), "braxplants:aldertree");
}

// One growth handler for each sapling and grower, every 67 s, registered in this order (where two
// grow in one run, the later one's tree is written last).
TEST_F(Plants, TheGrowthHandlersInTheirOrder) {
  const std::pair<const char*, int> want[] = {{"aldersapling", 11},       {"applesapling", 11},
                                              {"birchsapling", 11},       {"beechsapling", 11},
                                              {"culumaldasapling", 11},   {"elmsapling", 11},
                                              {"firsapling", 11},         {"lebethronsapling", 11},
                                              {"mallornsapling", 11},     {"mallorntree_young_grower", 25},
                                              {"mallorntree_grower", 50}, {"pinesapling", 11},
                                              {"plumsapling", 11},        {"rowansapling", 11},
                                              {"whitesapling", 11},       {"yavannamiresapling", 11},
                                              {"mirksapling", 11}};
  std::vector<std::pair<std::string, int>> got;
  for (const auto& def : w.ts->periodic_handler_defs())
    if (def.label.starts_with("braxplants:") && def.label.ends_with(" growth")) {
      EXPECT_EQ(def.interval, 67) << def.label;
      got.emplace_back(def.label, def.chance);
    }
  std::vector<std::pair<std::string, int>> expected;
  for (const auto& [node, chance] : want) expected.emplace_back(std::string("braxplants:") + node + " growth", chance);
  EXPECT_EQ(got, expected);
}

TEST_F(Plants, GrowthByLight) {
  std::vector<int> draws;
  w.ts->state<PlantRandom>().whole = [&](int lo, int hi) {
    draws.push_back(hi);
    return lo;
  };
  const struct {
    int light;
    bool grows;
    int draw_max;  // 0: no draw
  } cases[] = {{7, false, 0}, {8, true, 51}, {12, true, 3}, {13, true, 0}, {15, true, 0}};
  for (const auto& c : cases) {
    draws.clear();
    EXPECT_EQ(light_allows_growth(w.server(), c.light), c.grows) << c.light;
    EXPECT_EQ(draws, c.draw_max ? std::vector<int>{c.draw_max} : std::vector<int>{}) << c.light;
  }
  w.ts->state<PlantRandom>().whole = [](int, int hi) { return hi; };
  EXPECT_FALSE(light_allows_growth(w.server(), 8)) << "a draw other than 1 at light 8";
}

// The sapling becomes the young tree and that the small tree; the small tree's grower is a full
// trunk block, where the light reads 0 even at noon in the open, so it never becomes the giant,
// not even with its window cleared of its own trunk.
TEST_F(Plants, AMallornGrowsTwoStagesAndItsGrowerStaysInTheDarkOfItsTrunk) {
  ground(-4, 4, -4, 4, -1, "default:stone");
  set({0, 0, 0}, "braxplants:mallornsapling");
  w.ts->set_time_of_day(0.5f);
  run_handler("braxplants:mallornsapling growth", {0, 0, 0});
  EXPECT_EQ(at({0, 0, 0}), "braxplants:mallorntree_young_grower");
  EXPECT_EQ(at({0, 7, 0}), "braxplants:mallorntree_young");
  run_handler("braxplants:mallorntree_young_grower growth", {0, 0, 0});
  EXPECT_EQ(at({0, 0, 0}), "braxplants:mallorntree_grower");
  EXPECT_EQ(at({0, 15, 0}), "braxplants:mallorntree");
  EXPECT_EQ(at({0, -3, 0}), "braxplants:mallorntree");
  for (int y = -3; y <= -1; ++y) set({0, y, 0}, "default:stone");
  ASSERT_TRUE(large_roots(w.server(), {0, 0, 0}));
  EXPECT_EQ(w.ts->map().get_node_light({0, 0, 0}, 0.5f), 0);
  for (int run = 0; run < 20; ++run) run_handler("braxplants:mallorntree_grower growth", {0, 0, 0});
  EXPECT_EQ(at({0, 0, 0}), "braxplants:mallorntree_grower");
  EXPECT_EQ(at({1, 0, -1}), "air") << "no giant trunk beside it";
}

TEST_F(Plants, TheGiantMallorn) {
  ground(-4, 4, -4, 4, -1, "default:stone");
  braxplants_mallorntree(w.server(), {0, 0, 0});
  // A 2 × 2 trunk from −5 up to at least level 25.
  for (Vec3s d : {Vec3s{0, 0, 0}, Vec3s{1, 0, -1}, Vec3s{0, 25, -1}, Vec3s{1, -5, 0}})
    EXPECT_EQ(at(d), "braxplants:mallorntree") << qv::to_string(d);
  EXPECT_GT(count({-6, 20, -8}, {8, 32, 6}, "braxplants:mallornleaf"), 20);
}

// A grower that lets light in, so that the root window decides: every one of its 95 positions
// must be air or ground, the column under the grower and the grower's own level too.
struct LitGrower : Plants {
  LitGrower()
      : Plants({{"lit_grower", {}, [](qv::ModContext& ctx) {
                   ctx.registry().override_node("braxplants:mallorntree_grower",
                                                [](qv::NodeDef& d) { d.paramtype = "light"; });
                 }}}) {}
};

TEST_F(LitGrower, OnlyAGrowerWithAllItsRootWindowClearBecomesTheGiant) {
  const std::pair<Vec3s, const char*> cleared[] = {{{0, -1, 0}, "air"}, {{0, -2, 0}, "air"}, {{0, -3, 0}, "air"}};
  const struct {
    const char* what;
    bool clear_column;           // the small tree's trunk under the grower made air
    std::optional<Vec3s> plank;  // a plank put into the window
    bool grows;
  } cases[] = {
      {"its own trunk below it", false, std::nullopt, false},
      {"cleared below", true, std::nullopt, true},
      {"a plank deep under it", true, Vec3s{0, -5, 0}, false},
      {"a plank in the far corner", true, Vec3s{2, -5, 2}, false},
      {"a plank at its own level", true, Vec3s{2, 0, 2}, false},
  };
  certain();
  w.ts->set_time_of_day(0.5f);
  int x = -32;
  for (const auto& c : cases) {
    const Vec3s base{static_cast<int16_t>(x), 0, 0};
    ground(x - 4, x + 4, -4, 4, -1, "default:stone");
    braxplants_smallmallorntree(w.server(), base);
    if (c.clear_column)
      for (const auto& [d, node] : cleared) set(base + d, node);
    if (c.plank) set(base + *c.plank, "default:wood");
    ASSERT_GE(w.ts->map().get_node_light(base, 0.5f).value_or(0), 8) << c.what;
    run_handler("braxplants:mallorntree_grower growth", base);
    EXPECT_EQ(at(base + Vec3s{1, 0, -1}) == "braxplants:mallorntree", c.grows) << c.what;
    x += 16;
  }
}

TEST_F(Plants, TheFloraSpreadSeedsOntoDirtWithGrassAndTurnsToBramblesOnSand) {
  // The last grass found is picked: the one beside the plant, not the one under it.
  w.ts->state<PlantRandom>().whole = [](int, int hi) { return hi; };
  w.ts->set_time_of_day(0.5f);
  const struct {
    const char* below;
    const char* becomes;
    bool seeds;
  } cases[] = {{"default:dirt_with_grass", "braxplants:iris", true},
               {"default:desert_sand", "braxplants:brambles_of_mordor", true},
               {"braxmapgen:lorien_grass", "braxplants:iris", false},
               {"default:stone", "braxplants:iris", false}};
  int x = -30;
  for (const auto& c : cases) {
    set({x, 0, 0}, c.below);
    set({x + 2, 0, 2}, "default:dirt_with_grass");
    set({x, 1, 0}, "braxplants:iris");
    run_handler("Flora spread", {x, 1, 0});
    EXPECT_EQ(at({x, 1, 0}), c.becomes) << c.below;
    EXPECT_EQ(count({x - 4, -3, -4}, {x + 4, 5, 4}, "braxplants:iris"),
              (c.seeds ? 1 : 0) + (c.becomes == std::string("braxplants:iris") ? 1 : 0))
        << c.below;
    x += 12;
  }
}

// Through the server's handler runs: regional grass is neither ground nor target of the spread,
// so a flower on painted land stays alone, while one on dirt with grass seeds copies.
TEST_F(Plants, AFlowerOnRegionalGrassNeverSpreads) {
  const struct {
    int x;
    const char* grass;
    bool spreads;
  } cases[] = {{-9, "braxmapgen:shire_grass", false}, {9, "default:dirt_with_grass", true}};
  for (const auto& c : cases) {
    for (int x = c.x - 4; x <= c.x + 4; ++x)
      for (int z = -4; z <= 4; ++z) set({x, 0, z}, c.grass);
    set({c.x, 1, 0}, "braxplants:iris");
  }
  w.ts.step(50 * 120, 1.0f);  // 120 runs of the handler, each trying the flower 1 time in 25
  for (const auto& c : cases) {
    const int flora = count({c.x - 4, 1, -4}, {c.x + 4, 1, 4}, "braxplants:iris");
    EXPECT_EQ(flora > 1, c.spreads) << c.grass << ": " << flora;
  }
}

TEST_F(Plants, FirefliesComeAtNightBesideTheirFlowersOnly) {
  // No dig groups: no tool digs them, not even the hand.
  set({2, 1, 0}, "braxplants:fireflies");
  EXPECT_FALSE(w.ts.dig("alice", {2, 1, 0}).ok);
  EXPECT_EQ(at({2, 1, 0}), "braxplants:fireflies");
  set({2, 1, 0}, "air");
  set({0, 0, 0}, "braxplants:elanor");
  const struct {
    float time;
    bool appear;
  } cases[] = {{0.5f, false}, {0.22f, false}, {0.74f, false}, {0.8f, true}, {0.1f, true}};
  for (const auto& c : cases) {
    set({1, 0, 0}, "air");
    w.ts->set_time_of_day(c.time);
    run_handler("Fireflies", {1, 0, 0});
    EXPECT_EQ(at({1, 0, 0}) == "braxplants:fireflies", c.appear) << c.time;
  }
  // Not within 3 nodes of other fireflies.
  run_handler("Fireflies", {0, 1, 0});
  EXPECT_EQ(at({0, 1, 0}), "air");
}

TEST_F(Plants, WhatPlayersPlaceAndDig) {
  set({0, 0, 1}, "default:dirt");
  w.ts.wield("alice", "braxplants:alderleaf");
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 1}, {0, 1, 1}).ok);
  EXPECT_EQ(w.ts->node_info({0, 1, 1}).param2, 0) << "placed leaves decay like generated ones";
  set({-1, 0, 1}, "default:dirt");
  w.ts.wield("alice", "braxplants:plum");
  ASSERT_TRUE(w.ts.place("alice", {-1, 0, 1}, {-1, 1, 1}).ok);
  EXPECT_EQ(w.ts->node_info({-1, 1, 1}).param2, 1) << "a placed fruit never decays";
  set({1, 0, 1}, "default:dirt");
  w.ts.wield("alice", "braxplants:lorien_grass_1");
  ASSERT_TRUE(w.ts.place("alice", {1, 0, 1}, {1, 1, 1}).ok);
  EXPECT_TRUE(w.ts.player("alice").get_wielded_item().empty());
  EXPECT_EQ(at({1, 1, 1}).rfind("braxplants:lorien_grass_", 0), 0u);
  EXPECT_EQ(w.ts->node_info({1, 1, 1}).param2, 40);
  EXPECT_EQ(w.reg().node_def("braxplants:lorien_grass_3")->drop.item, "braxplants:lorien_grass_1");
  EXPECT_EQ(w.reg().resolve_alias("braxplants:iris_fake"), "braxplants:iris");
  EXPECT_EQ(w.reg().resolve_alias("braxmapgen:mirkleaves"), "braxplants:mirkleaf");
  // The base set's flowers yield honey now and then.
  const qv::NodeDef* rose = w.reg().node_def("flowers:rose");
  ASSERT_EQ(rose->drop.items.size(), 2u);
  EXPECT_EQ(rose->drop.items[0].items.front(), "braxplants:honey");
  EXPECT_EQ(rose->drop.items[0].rarity, 20);
}

}  // namespace
}  // namespace fernholt::braxplants
