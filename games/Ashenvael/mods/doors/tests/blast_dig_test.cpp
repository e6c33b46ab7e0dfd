// Explosions and digging: what a blast leaves and drops, and the hidden node going with its door.
#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/doors/tests/fixture.h"

namespace ashenvael::doors::test {
namespace {

// Checks what becomes of a door's two nodes, or a trapdoor's one, when it is blasted, dug or
// overwritten. The blast test takes the hook from the definition of the node that is hit and calls
// it directly, so the results come from that hook alone, with no surrounding explosion. The dig
// tests act through a player or through set_node and then read the node above as well.
constexpr Vec3s kPos{0, 1, 0};

// The two after fields describe kPos and the node above it, whichever of them was hit. A hit of
// {0, 1, 0} aims at the hidden node.
struct BlastCase {
  const char* placed;
  bool open_first;
  Vec3s hit;  // relative to kPos
  std::vector<std::string> drops;
  const char* lower_after;
  const char* upper_after;
};

// A piece drops its item form whether it was open or closed. Protected pieces do have a hook: it
// answers no drops and leaves the node as it was, open trapdoor included.
TEST(Blast, PlainPiecesGoWithOneItemProtectedOnesAndTheHiddenNodeStay) {
  const BlastCase cases[] = {
      {"doors:door_wood", false, {0, 0, 0}, {"doors:door_wood"}, "air", "air"},
      {"doors:door_wood", true, {0, 0, 0}, {"doors:door_wood"}, "air", "air"},
      {"doors:door_boss_locked", false, {0, 0, 0}, {"doors:door_boss_locked"}, "air", "air"},
      {"doors:door_steel", false, {0, 0, 0}, {}, "doors:door_steel_a", kHidden},
      {"doors:door_ice", false, {0, 0, 0}, {}, "doors:door_ice_a", kHidden},
      {"doors:door_wood", false, {0, 1, 0}, {}, "doors:door_wood_a", kHidden},
      {"doors:trapdoor", false, {0, 0, 0}, {"doors:trapdoor"}, "air", "air"},
      {"doors:trapdoor", true, {0, 0, 0}, {"doors:trapdoor"}, "air", "air"},
      {"doors:trapdoor_steel", true, {0, 0, 0}, {}, "doors:trapdoor_steel_open", "air"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.placed) + (c.open_first ? " open" : ""));
    World w;
    w.join("alice");
    ASSERT_TRUE(w.place("alice", c.placed, kPos).ok);
    if (c.open_first) {
      ASSERT_TRUE(get(w.server(), kPos)->open());
    }
    const Vec3s hit = kPos + c.hit;
    // The definition is looked up at the hit position, so the row that aims one node up tests the
    // hidden node's hook and not the door's.
    const auto* hook = default_::blast_hook_of(w.server().registry().node_def(w.node(hit).name));
    ASSERT_TRUE(hook && hook->on_blast);
    std::vector<std::string> drops;
    for (const ItemStack& s : hook->on_blast(w.server(), hit, 4.0f)) drops.push_back(s.to_string());
    EXPECT_EQ(drops, c.drops);
    EXPECT_EQ(w.node(kPos).name, c.lower_after);
    EXPECT_EQ(w.node(kPos + Vec3s{0, 1, 0}).name, c.upper_after);
  }
}

TEST(Dig, DiggingADoorReturnsItsItemAndTheSandOnItFalls) {
  World w;
  w.join("alice");
  ASSERT_TRUE(w.place("alice", "doors:door_wood", kPos).ok);
  ASSERT_TRUE(get(w.server(), kPos)->open());
  // Two above kPos is directly on top of the hidden node. The sand can reach kPos only if both
  // nodes of the door are gone.
  w.ts->set_node(kPos + Vec3s{0, 2, 0}, {"default:sand"});
  w.ts.wield("alice", "");
  ASSERT_TRUE(w.ts.dig("alice", kPos).ok);
  EXPECT_EQ(w.node(kPos).name, "air");
  EXPECT_EQ(w.node(kPos + Vec3s{0, 1, 0}).name, "air");
  EXPECT_TRUE(w.ts.player("alice").inventory().contains_item("main", ItemStack("doors:door_wood", 1)));
  // Falling takes simulated time, so the server is stepped before the landing place is read.
  w.ts.step(3.0);
  EXPECT_EQ(w.node(kPos).name, "default:sand");
}

// No player digs here: overwriting the lower node is enough to clear the upper one, which could
// not be dug by itself.
TEST(Dig, ReplacingTheLowerNodeTakesTheHiddenNodeWithIt) {
  World w;
  w.join("alice");
  ASSERT_TRUE(w.place("alice", "doors:door_glass", kPos).ok);
  w.ts->set_node(kPos, {"default:stone"});
  EXPECT_EQ(w.node(kPos + Vec3s{0, 1, 0}).name, "air");
}

TEST(Dig, TheHiddenNodeCannotBeDugOrPointed) {
  World w;
  const qv::NodeDef* hidden = w.server().registry().node_def(kHidden);
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->diggable);
  EXPECT_FALSE(hidden->pointable);
  EXPECT_TRUE(hidden->walkable);
  EXPECT_FALSE(hidden->buildable_to);
  EXPECT_FALSE(hidden->floodable);
  EXPECT_EQ(hidden->drop.item, std::optional<std::string>(""));
}

}  // namespace
}  // namespace ashenvael::doors::test
