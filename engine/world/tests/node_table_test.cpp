/*
 * Registers a few nodes, finalizes the registry and builds a NodeTable from it, then checks that
 * ids, aliases, groups and liquid links agree between the two.
 */
#include "engine/world/node_table.h"

#include <gtest/gtest.h>

#include "engine/content/registry.h"

namespace qv {
namespace {

TEST(NodeTable, FromRegistryKeepsIdsAliasesAndLiquidPairs) {
  Registry reg;
  reg.set_current_mod("t");
  NodeDef water;
  water.liquidtype = "source";
  water.paramtype = "light";
  water.liquid_alternative_source = "t:water";
  water.liquid_alternative_flowing = "t:water_flowing";
  // The copy keeps both liquid links, so source and flowing name the same pair and differ only in
  // liquidtype.
  NodeDef flowing = water;
  flowing.liquidtype = "flowing";
  NodeDef sand;
  sand.groups = {{"falling_node", 1}};
  ASSERT_TRUE(reg.register_node("t:sand", sand));
  ASSERT_TRUE(reg.register_node("t:water", water));
  ASSERT_TRUE(reg.register_node("t:water_flowing", flowing));
  // The alias has a prefix other than t, so it is registered with no current mod set.
  reg.set_current_mod("");
  ASSERT_TRUE(reg.register_alias("old:sand", "t:sand"));
  Log log;
  reg.finalize(log);

  NodeTable t = NodeTable::from_registry(reg);
  ContentId sand_id = *reg.content_id("t:sand");
  EXPECT_EQ(t.id("t:sand"), sand_id);
  EXPECT_EQ(t.id("old:sand"), sand_id);
  EXPECT_EQ(t.traits(sand_id).falling_node, 1);
  EXPECT_EQ(t.id("air"), kContentAir);
  const NodeTraits& w = t.traits(*reg.content_id("t:water"));
  EXPECT_EQ(w.liquid, LiquidKind::Source);
  EXPECT_EQ(w.liquid_flowing, *reg.content_id("t:water_flowing"));
  // The group matches through sand's falling_node rating of 1; water has no such group and must
  // stay out.
  EXPECT_TRUE(t.filter({"group:falling_node"}).contains(sand_id));
  EXPECT_FALSE(t.filter({"group:falling_node"}).contains(*reg.content_id("t:water")));
  // A saved name nobody registers gets its own solid id and keeps its name.
  ContentId lost = t.add_unknown("gone:block");
  EXPECT_EQ(t.name(lost), "gone:block");
  EXPECT_TRUE(t.traits(lost).walkable);
}

}  // namespace
}  // namespace qv
