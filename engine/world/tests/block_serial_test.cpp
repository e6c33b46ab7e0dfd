/*
 * Checks that a block survives being written to bytes and read back, that bytes of the first
 * format still load, that node ids travel between tables as names, and that damaged bytes are
 * refused with an error text. Three of the tests share one sample block, encoded and decoded with
 * the same NodeTable; the name test uses two tables with different ids. Two tests edit the bytes
 * by offset, so they depend on the byte layout and on what the sample holds.
 */
#include "engine/world/block_serial.h"

#include <gtest/gtest.h>

#include "engine/world/tests/ascii_world.h"

namespace qv {
namespace {

using testing_world::add_test_nodes;

// The tests below lean on this block's shape: its names are written in the order stone, air, sand,
// and its single object comes last in the bytes. Changing either moves the bytes that those tests
// edit.
MapBlock sample_block(NodeTable& nodes) {
  MapBlock b({{1, -2, 3}}, Node{kContentAir});
  b.generated = true;
  b.timestamp = 123.5;
  b.set(0, Node{*nodes.id("t:stone"), 0x3f, 7});
  b.set(4095, Node{*nodes.id("t:sand")});
  NodeMeta& m = b.meta[10];
  m.set_string("owner", "ann");
  m.mark_private("owner", true);
  m.inventory().set_size("main", 1);
  m.inventory().set_stack("main", 0, ItemStack("t:stone", 3));
  b.timers[20] = NodeTimer{5, 1.25f};
  b.objects.push_back({"mobs:cow", "return {hp = 3}", {1.5f, 2, 3}, 42.25});
  return b;
}

TEST(BlockSerial, RoundTripKeepsEverything) {
  NodeTable nodes;
  add_test_nodes(nodes);
  MapBlock b = sample_block(nodes);
  BlockDecode back = deserialize_block(b.pos(), serialize_block(b, nodes), nodes);
  ASSERT_TRUE(back.block) << back.error;
  for (int i = 0; i < kBlockVolume; ++i) ASSERT_EQ(back.block->get(i), b.get(i)) << i;
  EXPECT_TRUE(back.block->generated);
  EXPECT_EQ(back.block->timestamp, 123.5);
  EXPECT_EQ(back.block->meta.at(10).get_string("owner"), "ann");
  EXPECT_TRUE(back.block->meta.at(10).is_private("owner"));
  EXPECT_EQ(back.block->meta.at(10).inventory().get_stack("main", 0).count, 3);
  EXPECT_EQ(back.block->timers.at(20), (NodeTimer{5, 1.25f}));
  EXPECT_EQ(back.block->objects, b.objects);
}

TEST(BlockSerial, BlocksOfTheFirstFormatStillRead) {
  NodeTable nodes;
  add_test_nodes(nodes);
  MapBlock b = sample_block(nodes);
  // The first format ended each stored object after its position.
  std::string v1 = serialize_block(b, nodes);
  v1[0] = 1;
  // This cuts off the object's stored_at (42.25). It works only with a single object, since with
  // two the first would keep its own.
  v1.resize(v1.size() - sizeof(double));
  BlockDecode back = deserialize_block(b.pos(), v1, nodes);
  ASSERT_TRUE(back.block) << back.error;
  ASSERT_EQ(back.block->objects.size(), 1u);
  EXPECT_EQ(back.block->objects[0].staticdata, "return {hp = 3}");
  EXPECT_EQ(back.block->objects[0].stored_at, -1) << "no time of storing: the block's save time counts";
}

TEST(BlockSerial, NamesMapToTheReadersIdsAndUnknownNamesSurvive) {
  NodeTable writer;
  // Added before the test nodes, this name shifts the writer's ids, so ids copied without going
  // through names would come back as other nodes.
  writer.add("old:thing", {});
  add_test_nodes(writer);
  MapBlock b({{0, 0, 0}}, Node{*writer.id("t:stone")});
  b.set(5, Node{*writer.id("old:thing")});
  b.set(6, Node{writer.add("legacy:rock", {})});
  std::string data = serialize_block(b, writer);

  NodeTable reader;
  add_test_nodes(reader);  // different ids, and no "old:thing"
  reader.add("new:rock", {});
  reader.add_alias("legacy:rock", "new:rock");
  BlockDecode back = deserialize_block(b.pos(), data, reader);
  ASSERT_TRUE(back.block);
  EXPECT_EQ(reader.name(back.block->get(0).content), "t:stone");
  EXPECT_EQ(reader.name(back.block->get(5).content), "old:thing");
  EXPECT_EQ(reader.name(back.block->get(6).content), "new:rock");
  // Saved again, the unknown name is written as it was.
  BlockDecode again = deserialize_block(b.pos(), serialize_block(*back.block, reader), writer);
  EXPECT_EQ(again.block->get(5).content, *writer.id("old:thing"));
}

TEST(BlockSerial, DamagedDataIsRefusedWithAReason) {
  NodeTable nodes;
  add_test_nodes(nodes);
  std::string good = serialize_block(sample_block(nodes), nodes);
  std::string bad_id = good;
  // Header (10 bytes), name count, the names "t:stone", "air", "t:sand"; then the ids.
  size_t ids_start = 10 + 2 + (2 + 7) + (2 + 3) + (2 + 6);
  // The ids start at 10 + 2 + 9 + 5 + 8 = 34, low byte first. Setting byte 35 turns local id 0
  // into 0x4000 (16384), far past the three names.
  bad_id[ids_start + 1] = 0x40;  // high byte of the first node's local id
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"other version", std::string(1, '\x09') + good.substr(1)},
      {"truncated", good.substr(0, good.size() - 3)},
      {"trailing", good + "x"},
      {"id outside mapping", bad_id},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BlockDecode d = deserialize_block({{0, 0, 0}}, c.data, nodes);
    EXPECT_FALSE(d.block);
    EXPECT_FALSE(d.error.empty());
  }
}

}  // namespace
}  // namespace qv
