// The catalogue as the tables give it: every metal tool's numbers and looks, the ore bands, the
// geodes shapes, and the moon-letter nodes' day and night swap.
#include <gtest/gtest.h>

#include "games/Fernholt/mods/braxores/tests/fixture.h"

namespace fernholt::braxores::test {
namespace {

// t1 to t3 are the digging times for group ratings 1 to 3, in the group that group_of picks from
// the name. `damage` is the value against "fleshy".
struct ToolCase {
  const char* name;
  const char* description;
  float interval;
  int drop_level;
  float t1, t2, t3;
  int uses, maxlevel;
  float damage;
};

// clang-format off
const ToolCase kToolCases[] = {
    {"braxores:copperpick", "Copper Pickaxe", 1.0f, 1, 4.00f, 1.60f, 0.80f, 20, 2, 4},
    {"braxores:tinpick", "Tin Pickaxe", 1.0f, 1, 4.00f, 1.60f, 0.80f, 25, 2, 4},
    {"braxores:silverpick", "Silver Pickaxe", 1.0f, 2, 3.00f, 1.40f, 0.70f, 20, 2, 4},
    {"braxores:goldpick", "Gold Pickaxe", 1.0f, 2, 3.00f, 1.40f, 0.70f, 30, 2, 4},
    {"braxores:galvornpick", "Galvorn Pickaxe", 0.9f, 3, 2.4f, 1.2f, 0.60f, 30, 3, 5},
    {"braxores:mithrilpick", "Mithril Pickaxe", 0.8f, 3, 1.5f, 0.8f, 0.40f, 60, 3, 5},
    {"braxores:copperaxe", "Copper Axe", 1.0f, 1, 2.50f, 1.40f, 1.00f, 20, 2, 4},
    {"braxores:tinaxe", "Tin Axe", 1.0f, 1, 2.50f, 1.40f, 1.00f, 25, 2, 4},
    {"braxores:silveraxe", "Silver Axe", 1.0f, 1, 2.30f, 1.20f, 0.80f, 20, 2, 4},
    {"braxores:goldaxe", "Gold Axe", 1.0f, 1, 2.30f, 1.20f, 0.80f, 30, 2, 4},
    {"braxores:galvornaxe", "Galvorn Axe", 0.9f, 1, 2.20f, 1.00f, 0.60f, 30, 3, 6},
    {"braxores:mithrilaxe", "Mithril Axe", 0.8f, 1, 1.80f, 0.60f, 0.30f, 60, 3, 7},
    {"braxores:coppersword", "Copper Sword", 1.25f, 1, 2.5f, 1.20f, 0.35f, 30, 2, 6},
    {"braxores:tinsword", "Tin Sword", 1.25f, 1, 2.5f, 1.20f, 0.35f, 35, 2, 6},
    {"braxores:silversword", "Silver Sword", 1.0f, 1, 2.3f, 1.10f, 0.35f, 30, 2, 6},
    {"braxores:goldsword", "Gold Sword", 0.75f, 1, 2.3f, 1.10f, 0.35f, 40, 2, 6},
    {"braxores:galvornsword", "Galvorn Sword", 0.5f, 1, 2.0f, 1.00f, 0.35f, 40, 3, 7},
    {"braxores:mithrilsword", "Mithril Sword", 0.25f, 1, 0.70f, 0.80f, 0.25f, 80, 3, 8},
    {"braxores:coppershovel", "Copper Shovel", 1.1f, 1, 1.50f, 0.90f, 0.40f, 30, 2, 3},
    {"braxores:tinshovel", "Tin Shovel", 1.1f, 1, 1.50f, 0.90f, 0.40f, 35, 2, 3},
    {"braxores:silvershovel", "Silver Shovel", 1.1f, 1, 1.30f, 0.70f, 0.35f, 30, 2, 3},
    {"braxores:goldshovel", "Gold Shovel", 1.1f, 1, 1.30f, 0.70f, 0.35f, 40, 2, 3},
    {"braxores:galvornshovel", "Galvorn Shovel", 1.0f, 3, 1.20f, 0.60f, 0.30f, 30, 3, 4},
    {"braxores:mithrilshovel", "Mithril Shovel", 0.9f, 3, 0.90f, 0.40f, 0.20f, 60, 3, 4},
};
// clang-format on

const char* group_of(std::string_view name) {
  // The kind is read from the end of the name. "braxores:tinpick" ends in "pick", not "axe", so
  // the pickaxes never reach the axe test. Shovels fall through to "crumbly", as would any kind
  // not listed.
  if (name.ends_with("pick")) return "cracky";
  if (name.ends_with("axe")) return "choppy";
  if (name.ends_with("sword")) return "snappy";
  return "crumbly";
}

TEST(MetalsCatalogue, EveryToolCarriesItsRow) {
  MetalsWorld w;
  for (const ToolCase& c : kToolCases) {
    const qv::ItemDef* d = w.reg().item(c.name);
    // A fatal check, because the next line dereferences the capabilities and would be undefined
    // without them.
    ASSERT_TRUE(d && d->tool_capabilities) << c.name;
    const qv::ToolCapabilities& caps = *d->tool_capabilities;
    EXPECT_EQ(d->description, c.description);
    EXPECT_FLOAT_EQ(caps.full_punch_interval, c.interval) << c.name;
    EXPECT_EQ(caps.max_drop_level, c.drop_level) << c.name;
    const qv::GroupCap& g = caps.groupcaps.at(group_of(c.name));
    // The whole map is compared, so a missing or extra rating fails too, and the times must match
    // exactly, not just nearly.
    EXPECT_EQ(g.times, (std::map<int, float>{{1, c.t1}, {2, c.t2}, {3, c.t3}})) << c.name;
    EXPECT_EQ(g.uses, c.uses) << c.name;
    EXPECT_EQ(g.maxlevel, c.maxlevel) << c.name;
    EXPECT_FLOAT_EQ(caps.damage_groups.at("fleshy"), c.damage) << c.name;
    EXPECT_FALSE(d->range) << c.name;
    // "braxores:" is 9 characters long, so "braxores:tinpick" gives "braxores_tinpick.png".
    const std::string image = "braxores_" + std::string(c.name).substr(9) + ".png";
    EXPECT_EQ(d->inventory_image, image);
    // Shovels are held with their image turned by 90 degrees; the other tools show the inventory
    // image unchanged.
    EXPECT_EQ(d->wield_image, std::string_view(c.name).ends_with("shovel") ? image + "^[transformR90" : image);
    // The bool counts as 1 or 0, so a galvorn tool must have a rating of exactly 1 and the rest
    // none.
    EXPECT_EQ(qv::group_rating(d->groups, "forbidden"), std::string_view(c.name).find("galvorn") != std::string::npos);
    // A map's count is 0 or 1, so this says that the mithril pickaxe has the "very_hard" group and
    // no other tool does.
    EXPECT_EQ(caps.groupcaps.count("very_hard"), std::string_view(c.name) == "braxores:mithrilpick") << c.name;
  }
  const qv::GroupCap& hard = w.reg().item("braxores:mithrilpick")->tool_capabilities->groupcaps.at("very_hard");
  EXPECT_EQ(hard.times, (std::map<int, float>{{1, 3.5f}, {2, 1.5f}, {3, 0.90f}}));
  EXPECT_EQ(hard.uses, 50);
  EXPECT_EQ(hard.maxlevel, 3);
}

TEST(MetalsCatalogue, OreBandsFollowTheWaterLevel) {
  // Water level 1 moves each height up by one, which would show up a row that ignored the level.
  const std::vector<qv::OreDef> rows = ore_rows(1);
  // Fatal, since rows[2] is indexed below.
  ASSERT_EQ(rows.size(), 13u);
  std::vector<std::pair<int, int>> mithril;
  for (const qv::OreDef& r : rows) {
    EXPECT_EQ(r.wherein, std::vector<std::string>{"default:stone"});
    if (r.ore == "braxores:mithril_ore") mithril.push_back({r.y_min, r.y_max});
  }
  // The two bands meet without gap or overlap: the deep one ends at -256 + 1 = -255 and the upper
  // one starts at -255 + 1 = -254.
  EXPECT_EQ(mithril, (std::vector<std::pair<int, int>>{{-254, -127}, {-30999, -255}}));
  // Index 2 is the third limestone row, the large clusters, so reordering the table breaks these
  // three checks.
  EXPECT_EQ(rows[2].clust_scarcity, 24 * 24 * 24);
  EXPECT_EQ(rows[2].clust_num_ores, 15);
  EXPECT_EQ(rows[2].clust_size, 6);
}

TEST(MetalsCatalogue, GeodesShapesStandOnTheFloor) {
  const float tops[] = {0.3125f, 0.5f, 0.5f, 0.375f, 0.5f};
  for (int shape = 1; shape <= 5; ++shape) {
    const auto& boxes = geodes_shape(shape);
    EXPECT_GE(boxes.size(), 5u);
    EXPECT_LE(boxes.size(), 7u);
    // Starts below the floor at -0.5, so the first box always replaces it.
    float top = -1;
    for (const qv::Box& b : boxes) {
      EXPECT_FLOAT_EQ(b.y1, -0.5f);
      top = std::max(top, b.y2);
    }
    EXPECT_FLOAT_EQ(top, tops[shape - 1]) << shape;
  }
}

// Each pair's lit and dark forms at a time of day: what a node of either form becomes a second later.
TEST(MoonLetters, SwapByTheTimeOfDay) {
  MetalsWorld w({}, {.settings = {{"time_speed", "0"}}});  // the time stays where each case puts it
  // A player nearby keeps the area active, which the periodic swap handlers need in order to run
  // there.
  w.join_near_origin();
  struct Case {
    float t;
    const char* lit_becomes;  // suffix of a lit node a second later
    const char* dark_becomes;
  } cases[] = {{0.2f, "_1", "_0"},  {0.8f, "_1", "_0"}, {0.21f, "_0", "_0"},
               {0.81f, "_1", "_1"}, {0.5f, "_0", "_0"}, {0.0f, "_1", "_1"}};
  for (const Case& c : cases) {
    // The four pairs stand side by side: pair i has its lit node at x = 2i and its dark one at 2i
    // + 1, filling x = 0 to 7. Both forms are written anew for each case, so no case starts from
    // what the one before left behind.
    for (int i = 0; i < 4; ++i) {
      const std::string base = kMoonLetterBases[i];
      const int16_t x = static_cast<int16_t>(2 * i);
      w.ts.set_layers({x, 0, 0}, {"lu"}, {{'l', base + "_1"}, {'u', base + "_0"}});
    }
    w.ts->set_time_of_day(c.t);
    // 1.1 seconds is just over the handlers' interval of 1, so a pass falls due within it; the
    // small steps also leave room for the relighting that follows a swap.
    w.ts.step(1.1, 0.05f);
    for (int i = 0; i < 4; ++i) {
      const std::string base = kMoonLetterBases[i];
      const int16_t x = static_cast<int16_t>(2 * i);
      EXPECT_EQ(w.ts.node({x, 0, 0}), base + c.lit_becomes) << c.t;
      EXPECT_EQ(w.ts.node({static_cast<int16_t>(x + 1), 0, 0}), base + c.dark_becomes) << c.t;
    }
  }
}

TEST(MoonLetters, TheFormAtTheLimitsIsKept) {
  // The literal and the limit are the same float, so neither strict comparison holds and the
  // result is Keep.
  EXPECT_EQ(moon_form_at(0.2f), MoonForm::Keep);
  EXPECT_EQ(moon_form_at(0.8f), MoonForm::Keep);
  EXPECT_EQ(moon_form_at(0.21f), MoonForm::Dark);
  EXPECT_EQ(moon_form_at(0.81f), MoonForm::Lit);
  EXPECT_EQ(moon_form_at(0.19f), MoonForm::Lit);
}

TEST(MoonLetters, DarkFormsDropTheLitOneAndHideByDay) {
  MetalsWorld w;
  for (const char* base : kMoonLetterBases) {
    const qv::NodeDef* dark = w.reg().node_def(std::string(base) + "_0");
    const qv::NodeDef* lit = w.reg().node_def(std::string(base) + "_1");
    ASSERT_TRUE(dark && lit);
    // Digging a dark node yields the lit item, the form the recipes make and use, so the time of
    // day does not change what a player gets.
    EXPECT_EQ(dark->drop.item, std::string(base) + "_1");
    EXPECT_EQ(lit->light_source, 8);
    EXPECT_EQ(dark->light_source, 0);
    EXPECT_EQ(qv::group_rating(lit->groups, "forbidden"), 1);
    EXPECT_EQ(qv::group_rating(dark->groups, "not_in_creative_inventory"), 1);
  }
  // Whether a form can be pointed at or walked through differs from pair to pair, so these are
  // checked by name: the dark lamp cannot be pointed at, and the stone is solid by day but not
  // when lit.
  EXPECT_FALSE(w.reg().node_def("braxores:ithildin_lamp_0")->pointable);
  EXPECT_TRUE(w.reg().node_def("braxores:ithildin_lamp_1")->walkable);
  EXPECT_FALSE(w.reg().node_def("braxores:ithildin_stone_1")->walkable);
  EXPECT_TRUE(w.reg().node_def("braxores:ithildin_stone_0")->walkable);
}

}  // namespace
}  // namespace fernholt::braxores::test
