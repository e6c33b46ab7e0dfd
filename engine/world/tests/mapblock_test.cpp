// A block's set of contents follows every way its nodes are written.
#include "engine/world/mapblock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/world/block_serial.h"
#include "engine/world/tests/ascii_world.h"
#include "engine/world/voxel.h"

namespace qv {
namespace {

using testing_world::TestWorld;

// The contents counted afresh from the nodes.
std::vector<ContentId> counted(const MapBlock& b) {
  // Reads the nodes through get(), so the answer does not lean on contents(), which it is compared
  // with. std::unique drops only neighbouring duplicates, so the sort has to come first: 3, 7, 3
  // becomes 3, 3, 7 and then 3, 7.
  std::vector<ContentId> out;
  for (int i = 0; i < kBlockVolume; ++i) out.push_back(b.get(i).content);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

TEST(MapBlock, ContentsFollowEveryWritePath) {
  TestWorld w;
  w.load_area({0, 0, 0}, {15, 15, 15});
  const ContentId stone = w.id("t:stone"), sand = w.id("t:sand");
  struct Case {
    const char* what;
    std::function<void(MapBlock&)> write;
    std::vector<ContentId> expected;
  };
  // The cases run in this order on one block, each starting from what the one before left. The
  // third removes the stone the first put at index 5, and the fifth adds stone and air to the sand
  // of the fourth, so moving a case changes the sets expected after it.
  const Case cases[] = {
      {"a node of a new content", [&](MapBlock& b) { b.set(5, Node{stone}); }, {kContentAir, stone}},
      {"a param change only", [&](MapBlock& b) { b.set(5, Node{stone, 9, 3}); }, {kContentAir, stone}},
      {"the last node of a content goes", [&](MapBlock& b) { b.set(5, Node{kContentAir}); }, {kContentAir}},
      {"a bulk write through the data",
       [&](MapBlock& b) { std::fill(b.data(), b.data() + kBlockVolume, Node{sand}); },
       {sand}},
      {"the map's write paths", [&](MapBlock&) {
         // Block (0,0,0) spans 0 to 15 on each axis, so these positions lie in the block under
         // test even though the lambda ignores its parameter.
         w.map.set_node_raw({1, 1, 1}, Node{stone});
         w.map.set_node({2, 2, 2}, Node{kContentAir});
       },
       {kContentAir, stone, sand}},
      {"a voxel buffer written back", [&](MapBlock&) {
         VoxelBuffer buf;
         // The box is exactly one block, and the loops below overwrite all of it, so no sand or
         // air may remain in the set afterwards.
         buf.read_from_map(w.map, {0, 0, 0}, {15, 15, 15}, 0);
         for (int x = 0; x < 16; ++x)
           for (int y = 0; y < 16; ++y)
             for (int z = 0; z < 16; ++z) buf.set_node({x, y, z}, Node{stone});
         buf.write_to_map(w.map, false);
       },
       {stone}},
  };
  MapBlock& block = *w.map.get_block({{0, 0, 0}});
  std::fill(block.data(), block.data() + kBlockVolume, Node{kContentAir});
  EXPECT_EQ(block.contents(), std::vector<ContentId>{kContentAir});
  for (const Case& c : cases) {
    c.write(block);
    std::vector<ContentId> expected = c.expected;
    // contents() is compared as an ordered list, while the ids of stone and sand come from the
    // registry, so the lists above cannot be written in id order by hand.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(block.contents(), expected) << c.what;
    EXPECT_EQ(block.contents(), counted(block)) << c.what;
  }
}

// The count takes runs of 16 nodes of one content at a time: a content inside a run, at either
// end of one, differing in its high byte only, or only params differing, all come out right.
TEST(MapBlock, ContentsOfRunsAndTheirEnds) {
  struct Case {
    const char* what;
    std::function<Node(int)> node;
    std::vector<ContentId> expected;  // empty: as counted afresh
  };
  // Runs start at multiples of 16: index 31 ends one run, 32 starts the next, and 4000 is 250 ×
  // 16, again a start.
  const Case cases[] = {
      {"params differ, content does not",
       [](int i) { return Node(kContentAir, static_cast<uint8_t>(i % 16), static_cast<uint8_t>(i % 7)); },
       {kContentAir}},
      {"one node at a run's end", [](int i) { return Node(i == 31 ? 5 : 1); }, {1, 5}},
      {"one node at a run's start", [](int i) { return Node(i == 32 ? 5 : 1); }, {1, 5}},
      {"the block's last node", [](int i) { return Node(i == kBlockVolume - 1 ? 9 : 1); }, {1, 9}},
      {"a high byte only", [](int i) { return Node(i == 4000 ? 0x0101 : 0x0001); }, {0x0001, 0x0101}},
      {"whole runs alternating", [](int i) { return Node((i / 16) % 2 ? 7 : 3); }, {3, 7}},
      {"a run of a content seen before", [](int i) { return Node(i / 16 == 100 ? 3 : i < 800 ? 7 : 3); }, {3, 7}},
      {"every node another content", [](int i) { return Node(static_cast<ContentId>(i % 300 + 10)); }, {}},
  };
  for (const Case& c : cases) {
    // The block starts with its nodes unfilled, so the loop has to write all of them before
    // contents() is asked.
    MapBlock b({{0, 0, 0}}, UnfilledNodes{});
    Node* nodes = b.data();
    for (int i = 0; i < kBlockVolume; ++i) nodes[i] = c.node(i);
    EXPECT_EQ(b.contents(), c.expected.empty() ? counted(b) : c.expected) << c.what;
    // Contents i % 300 + 10 give the 300 ids from 10 to 309. The fixed size keeps this case from
    // resting on counted() alone.
    if (c.expected.empty()) {
      EXPECT_EQ(b.contents().size(), 300u) << c.what;
    }
  }
}

TEST(MapBlock, ContentsOfBlocksMadeOrReadBack) {
  TestWorld w;
  const ContentId stone = w.id("t:stone"), sand = w.id("t:sand");
  MapBlock filled({{0, 0, 0}}, Node{sand});
  EXPECT_EQ(filled.contents(), std::vector<ContentId>{sand});
  MapBlock saved({{1, 2, 3}}, Node{kContentAir});
  saved.set(100, Node{stone});
  // Index 4095 is the block's last, so the read-back must reach the very end to find all three
  // contents: air, stone and sand.
  saved.set(4095, Node{sand});
  BlockDecode read = deserialize_block({{1, 2, 3}}, serialize_block(saved, w.nodes), w.nodes);
  ASSERT_TRUE(read.block);
  EXPECT_EQ(read.block->contents(), counted(*read.block));
  EXPECT_EQ(read.block->contents().size(), 3u);
}

}  // namespace
}  // namespace qv
