/*
 * Checks the digging, punching and drop calculations with fixed tables of input and expected
 * output. Tool capabilities and node groups go into get_dig_params, armour groups and the time
 * since the last punch into get_hit_params, and a node definition with a tool name and a random
 * source into get_node_drops. Random rolls are passed in as a function, so the drop tests choose
 * or repeat them and the results do not vary between runs.
 */
#include "engine/content/dig.h"

#include <gtest/gtest.h>

#include <deque>

namespace qv {
namespace {

// cracky has a time for ratings 1 to 3 and reaches level 2, so one group covers the level
// differences 0, 1 and 2. crumbly has a time for rating 3 alone and 0 uses, which gives the cases
// of a missing rating and of digging without wear.
ToolCapabilities pick_caps() {
  ToolCapabilities caps;
  caps.groupcaps["cracky"] = {.times = {{1, 4.0f}, {2, 1.6f}, {3, 0.8f}}, .uses = 20, .maxlevel = 2};
  caps.groupcaps["crumbly"] = {.times = {{3, 0.5f}}, .uses = 0, .maxlevel = 1};
  return caps;
}

// The wear follows from the uses after the level bonus. With 20 uses, level difference 2 gives 20
// × 9 = 180 uses and 65535 / 180 = 364; difference 1 gives 60 uses and 1092; difference 0 leaves
// 20 uses and 3276. The time is 0.8 at differences 0 and 1, and 0.8 / 2 = 0.4 at difference 2.
TEST(DigParams, TimesAndWearByLevel) {
  struct Case {
    Groups node;
    bool diggable;
    float time;
    int wear;
  } cases[] = {
      {{{"cracky", 3}}, true, 0.4f, 364},                 // level 0: leveldiff 2 halves the time, uses × 9
      {{{"cracky", 3}, {"level", 1}}, true, 0.8f, 1092},  // leveldiff 1: uses × 3
      {{{"cracky", 3}, {"level", 2}}, true, 0.8f, 3276},  // leveldiff 0
      {{{"cracky", 1}, {"level", 2}}, true, 4.0f, 3276},
      {{{"cracky", 3}, {"level", 3}}, false, 0, 0},        // above maxlevel
      {{{"cracky", 0}}, false, 0, 0},                      // rating 0 is not a rating
      {{{"crumbly", 2}}, false, 0, 0},                     // no time for that rating
      {{{"crumbly", 3}}, true, 0.5f, 0},                   // uses 0: no wear
      {{{"crumbly", 3}, {"cracky", 3}}, true, 0.4f, 364},  // the fastest group wins
      {{{"choppy", 1}}, false, 0, 0},
      {{{"dig_immediate", 3}}, true, 0.0f, 0},
      {{{"dig_immediate", 2}}, true, 0.5f, 0},
      {{{"dig_immediate", 2}, {"cracky", 3}}, true, 0.4f, 364},
  };
  for (const auto& c : cases) {
    DigParams p = get_dig_params(c.node, pick_caps());
    std::string label;
    for (const auto& [g, r] : c.node) label += g + "=" + std::to_string(r) + " ";
    EXPECT_EQ(p.diggable, c.diggable) << label;
    // The time and wear of a case that cannot be dug are fillers in the table and are not
    // compared.
    if (!c.diggable) continue;
    EXPECT_FLOAT_EQ(p.time, c.time) << label;
    EXPECT_EQ(p.wear, c.wear) << label;
  }
}

// The fraction is dropped: 65535 / 20 = 3276.75 is expected as 3276. A very durable tool still
// wears by 1, since 65535 / 100000 would otherwise come to 0, while zero or negative uses mean no
// wear.
TEST(DigParams, WearRounding) {
  struct {
    int uses;
    int wear;
  } cases[] = {{199, 329}, {49, 1337}, {20, 3276}, {1, 65535}, {0, 0}, {-3, 0}, {100000, 1}};
  for (const auto& c : cases) EXPECT_EQ(wear_per_use(c.uses), c.wear) << c.uses;
}

// Each damage group counts as damage × armour / 100, scaled by the part of the punch interval that
// has passed. With fleshy 100 and cracky 50 a full punch gives 5 + 2 × 0.5 = 6. Wear depends on
// the full interval and not on the damage: armour with no common group still costs 6553, while an
// immortal target costs nothing.
TEST(HitParams, DamageArmourAndPunchInterval) {
  ToolCapabilities sword{
      .full_punch_interval = 1.0f, .damage_groups = {{"fleshy", 5}, {"cracky", 2}}, .punch_attack_uses = 10};
  struct Case {
    Groups armour;
    float tflp;
    int hp;
    int wear;
  } cases[] = {
      {{{"fleshy", 100}}, 1.0f, 5, 6553},
      {{{"fleshy", 100}}, 5.0f, 5, 6553},  // capped at a full punch
      {{{"fleshy", 100}}, 0.5f, 3, 0},     // 2.5 rounds away from zero; no wear before a full punch
      {{{"fleshy", 100}}, 0.2f, 1, 0},
      {{{"fleshy", 50}}, 1.0f, 3, 6553},  // 2.5 → 3
      {{{"fleshy", 100}, {"cracky", 100}}, 1.0f, 7, 6553},
      {{{"fleshy", 100}, {"cracky", 50}}, 1.0f, 6, 6553},
      {{}, 1.0f, 0, 6553},  // no armour group in common
      {{{"fleshy", 100}, {"immortal", 1}}, 1.0f, 0, 0},
      {{{"fleshy", 100}}, 0.0f, 0, 0},
  };
  for (const auto& c : cases) {
    HitParams h = get_hit_params(c.armour, sword, c.tflp);
    EXPECT_EQ(h.hp, c.hp) << "tflp " << c.tflp << " armour groups " << c.armour.size();
    EXPECT_EQ(h.wear, c.wear) << "tflp " << c.tflp;
  }
  EXPECT_EQ(get_hit_params({{"fleshy", 100}}, {.damage_groups = {{"fleshy", 3}}}, 1.0f).wear, 0) << "no punch uses";
}

// Fractional group values: whole-number reads (dig levels and times) see the rating, the value
// truncated toward zero; punch damage reads the armour group's real value.
TEST(GroupValues, DigReadsRatingsHitReadsRealArmour) {
  struct {
    Groups node;
    bool diggable;
    float time;
  } digs[] = {
      {{{"cracky", 3.9}}, true, 0.4f},                  // rating 3
      {{{"cracky", 3}, {"level", 1.5}}, true, 0.8f},    // level 1
      {{{"cracky", 0.5}}, false, 0},                    // rating 0 is not a rating
      {{{"dig_immediate", 3.2}}, true, 0.0f},
  };
  // The first group's real value labels a failure, because its rating would hide the fraction
  // under test.
  for (const auto& c : digs) {
    DigParams p = get_dig_params(c.node, pick_caps());
    EXPECT_EQ(p.diggable, c.diggable) << c.node.begin()->second.value();
    if (c.diggable) {
      EXPECT_FLOAT_EQ(p.time, c.time) << c.node.begin()->second.value();
    }
  }
  ToolCapabilities sword{.full_punch_interval = 1.0f, .damage_groups = {{"fleshy", 10}}};
  struct {
    Groups armour;
    int hp;
  } hits[] = {
      {{{"fleshy", 30.7}}, 3},   // 3.07
      {{{"fleshy", 50.5}}, 5},   // 5.05
      {{{"fleshy", 64.9}}, 6},   // 6.49
      {{{"fleshy", 65.0}}, 7},   // 6.5 rounds away from zero
      {{{"fleshy", 0.4}, {"immortal", 0.5}}, 0},  // immortal rating 0 does not count; 0.04 rounds to 0
      {{{"fleshy", 100}, {"immortal", 1.5}}, 0},
  };
  for (const auto& c : hits) EXPECT_EQ(get_hit_params(c.armour, sword, 1.0f).hp, c.hp) << group_value(c.armour, "fleshy");
}

// Truncation goes toward zero, so -2.5 rates -2 and not -3. A value too large for an int must stop
// at INT32_MAX, as converting it directly would be undefined behaviour in C++.
TEST(GroupValues, RatingAndValueReads) {
  const Groups g{{"physics_speed", 0.2}, {"armor_head", 15}, {"debt", -2.5}};
  EXPECT_EQ(group_rating(g, "physics_speed"), 0);
  EXPECT_DOUBLE_EQ(group_value(g, "physics_speed"), 0.2);
  EXPECT_EQ(group_rating(g, "debt"), -2);
  EXPECT_DOUBLE_EQ(group_value(g, "armor_head"), 15);
  EXPECT_DOUBLE_EQ(group_value(g, "absent"), 0);
  EXPECT_TRUE(g.at("physics_speed") == 0) << "against a whole number the rating compares";
  EXPECT_FALSE(g.at("physics_speed") == 0.0) << "against a fraction the value compares";
  EXPECT_NE(g, (Groups{{"physics_speed", 0.3}, {"armor_head", 15}, {"debt", -2.5}}));
  EXPECT_EQ(GroupValue(1e300).rating(), INT32_MAX);
}

// Fractional damage groups are summed as reals and rounded once.
TEST(HitParams, FractionalDamage) {
  // The sum has to be rounded after all groups are added: 0.4 + 0.4 = 0.8 gives 1 hp, while
  // rounding each part first would give 0. In the last case 7.5 × 50 / 100 = 3.75 becomes 4.
  struct Case {
    std::map<std::string, float> damage;
    Groups armour;
    float tflp;
    int hp;
  } cases[] = {
      {{{"fleshy", 0.1f}}, {{"fleshy", 100}}, 2, 0},
      {{{"fleshy", 0.5f}}, {{"fleshy", 100}}, 2, 1},
      {{{"fleshy", 4.5f}}, {{"fleshy", 100}}, 2, 5},
      {{{"fleshy", 4.5f}}, {{"fleshy", 100}}, 1, 2},  // half the interval: 2.25
      {{{"fleshy", 0.4f}, {"cracky", 0.4f}}, {{"fleshy", 100}, {"cracky", 100}}, 2, 1},  // 0.8, not 0 + 0
      {{{"fleshy", 7.5f}}, {{"fleshy", 50}}, 2, 4},
  };
  for (const Case& c : cases) {
    const ToolCapabilities caps{.full_punch_interval = 2, .damage_groups = c.damage};
    EXPECT_EQ(get_hit_params(c.armour, caps, c.tflp).hp, c.hp) << c.damage.begin()->second << " at " << c.tflp;
  }
}

// Keeps the order of the drops, so the comparisons below check the order as well as the names.
std::vector<std::string> items_of(const std::vector<DroppedItem>& drops) {
  std::vector<std::string> out;
  for (const auto& d : drops) out.push_back(d.item);
  return out;
}

// Answers the given numbers in order, then lo.
RandomFn scripted(std::deque<int> values) {
  // The lambda is mutable because it uses up its own copy of the values. The upper bound is
  // ignored, so a scripted number is returned even when it lies outside the asked range.
  return [values](int lo, int) mutable {
    if (values.empty()) return lo;
    int v = values.front();
    values.pop_front();
    return v;
  };
}

TEST(NodeDrops, StringsAndDefaults) {
  // A drop that was never set yields the node itself, whereas a drop set to the empty string
  // yields nothing. An item string with a count is passed on whole.
  NodeDef plain;
  plain.name = "m:stone";
  NodeDef nothing = plain;
  nothing.drop = "";
  NodeDef lumps = plain;
  lumps.drop = "m:lump 3";
  auto rng = scripted({});
  EXPECT_EQ(items_of(get_node_drops(plain, "", rng)), std::vector<std::string>{"m:stone"});
  EXPECT_TRUE(get_node_drops(nothing, "", rng).empty());
  EXPECT_EQ(items_of(get_node_drops(lumps, "", rng)), std::vector<std::string>{"m:lump 3"});
}

TEST(NodeDrops, TableRolledInOrderUntilMaxItems) {
  NodeDef ore;
  ore.name = "m:ore";
  // The limit counts entries that hit, not items: with a limit of 1 the second entry still gives
  // both m:ore and m:dust.
  ore.drop.max_items = 1;
  ore.drop.items = {{.items = {"m:gem"}, .rarity = 3}, {.items = {"m:ore", "m:dust"}}};
  struct {
    std::deque<int> rolls;
    std::vector<std::string> got;
  } cases[] = {
      {{1}, {"m:gem"}},            // the rare entry hits and uses the only slot
      {{2}, {"m:ore", "m:dust"}},  // it misses; the next entry gives all its items
      {{3}, {"m:ore", "m:dust"}},
  };
  for (const auto& c : cases) EXPECT_EQ(items_of(get_node_drops(ore, "", scripted(c.rolls))), c.got);

  // -1 lifts the limit, so the entry after a hit is handed out too.
  ore.drop.max_items = -1;
  EXPECT_EQ(items_of(get_node_drops(ore, "", scripted({1}))), (std::vector<std::string>{"m:gem", "m:ore", "m:dust"}));
}

TEST(NodeDrops, RarityUnderFixedSeed) {
  NodeDef crop;
  crop.name = "m:wheat";
  crop.drop.items = {{.items = {"m:seed"}, .rarity = 4}};
  // The state must not be zero, because the shifts and xors below would then return zero forever.
  // It is captured by reference, so it advances from one call to the next.
  uint64_t state = 0x9e3779b97f4a7c15ULL;
  RandomFn rng = [&state](int lo, int hi) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return lo + static_cast<int>(state % static_cast<uint64_t>(hi - lo + 1));
  };
  int hits = 0;
  // Rarity 4 means one hit in four on average, so about 1000 of the 4000 digs drop a seed. The
  // bounds of 850 and 1150 leave room for chance without accepting a rarity of 3 or 5.
  for (int i = 0; i < 4000; ++i) hits += static_cast<int>(get_node_drops(crop, "", rng).size());
  EXPECT_GT(hits, 850);
  EXPECT_LT(hits, 1150);
}

TEST(NodeDrops, ToolFilterAndInheritedColour) {
  NodeDef n;
  n.name = "m:leaves";
  n.paramtype2 = "colorfacedir";
  // A plain tool name must match exactly, while "~axe" matches a part of the name, as in
  // m:steel_axe. The hand has the empty name and matches neither, so it gets only the entry
  // without a tool list.
  n.drop.items = {{.items = {"m:sapling"}, .tools = {"m:shears", "~axe"}},
                  {.items = {"m:stick"}, .inherit_color = true}};
  auto rng = scripted({});
  EXPECT_EQ(items_of(get_node_drops(n, "m:shears", rng)), (std::vector<std::string>{"m:sapling", "m:stick"}));
  EXPECT_EQ(items_of(get_node_drops(n, "m:steel_axe", rng)), (std::vector<std::string>{"m:sapling", "m:stick"}));
  auto hand = get_node_drops(n, "", rng, 0x45);
  // Stops the test when the list differs, since the next line reads its first element.
  ASSERT_EQ(items_of(hand), std::vector<std::string>{"m:stick"});
  // For colorfacedir only the colour part is inherited: 0x45 becomes 0x40 and the rotation part
  // 0x05 is dropped. The type "color" keeps the whole value and "facedir" has no colour to give.
  EXPECT_EQ(hand[0].palette_index, 0x40);
  EXPECT_EQ(palette_index("color", 17), 17);
  EXPECT_EQ(palette_index("facedir", 17), std::nullopt);
}

}  // namespace
}  // namespace qv
