/*
 * Turns pending node writes into text and parses them back, checking that names, not numeric ids,
 * carry a node's identity between tables. The text is a version line, node lines that number the
 * names from 0, w lines that refer to those numbers, and a closing end line. Each damaged text
 * must give no writes and an error holding an expected fragment.
 */
#include "engine/mapgen/pending_file.h"

#include <gtest/gtest.h>

#include "engine/mapgen/tests/fixture.h"

namespace qv::mgtest {
namespace {

TEST(PendingFile, RoundTripKeepsEveryWriteByNodeName) {
  World w;
  const ContentId glass = w.id("test:glass"), leaves = w.id("test:leaves");
  PendingWrites writes;
  writes[chunk_of_node({48, 20, 0})] = {{{48, 20, 0}, Node(glass, 0, 3), false},
                                        {{49, -20, 7}, Node(leaves, 255, 0), true}};
  writes[chunk_of_node({-40, 0, 0})] = {{{-40, 0, 0}, Node(glass), true}};
  const std::string text = serialize_pending(writes, *w.nodes);

  // Read into a table where the names have other ids: writes follow the names.
  NodeTable other;
  other.add("test:leaves", {});
  other.add("test:glass", {});
  PendingParse back = parse_pending(text, other);
  ASSERT_TRUE(back.writes) << back.error;
  ASSERT_EQ(back.writes->size(), 2u);
  // A w record holds a position but no chunk, so the parser has to regroup by position; both
  // writes must come back under this key in their old order.
  const auto& list = back.writes->at(chunk_of_node({48, 20, 0}));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].pos, (Vec3s{48, 20, 0}));
  EXPECT_EQ(other.name(list[0].node.content), "test:glass");
  EXPECT_EQ(list[0].node.param2, 3);
  EXPECT_FALSE(list[0].forced);
  EXPECT_EQ(other.name(list[1].node.content), "test:leaves");
  EXPECT_EQ(list[1].node.param1, 255);
  EXPECT_TRUE(list[1].forced);

  // A name nobody registers any more keeps its name through an unknown id.
  NodeTable bare;
  PendingParse unknown = parse_pending(text, bare);
  ASSERT_TRUE(unknown.writes) << unknown.error;
  // Either chunk may come first in the map, as both lists start with glass.
  EXPECT_EQ(bare.name(unknown.writes->begin()->second[0].node.content), "test:glass");
}

TEST(PendingFile, EmptyListIsAValidFile) {
  NodeTable nodes;
  // An empty list still serializes to text that parses, unlike the zero-length text refused in the
  // next test.
  PendingParse back = parse_pending(serialize_pending({}, nodes), nodes);
  ASSERT_TRUE(back.writes) << back.error;
  EXPECT_TRUE(back.writes->empty());
}

TEST(PendingFile, DamagedFilesAreRefusedWithTheLine) {
  const std::string head = "quorvane mapgen pending 1\nnode 0 test:glass\n";
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      {"empty", "", "end line is missing"},
      {"other file", "return {}\nend\n", "line 1: not a pending-writes file"},
      {"newer version", "quorvane mapgen pending 2\nend\n", "unsupported version 2"},
      {"cut short", head + "w 48 20 0 0 0 0 0\n", "end line is missing"},
      {"cut mid-line", head + "w 48 20 0 0 0", "line without an end"},
      {"after end", head + "end\nw 48 20 0 0 0 0 0\n", "line 4: text after the end line"},
      {"unknown record", head + "x 1\nend\n", "line 3: unknown record"},
      {"node index gap", "quorvane mapgen pending 1\nnode 1 test:glass\nend\n", "count up from 0"},
      {"node without name", "quorvane mapgen pending 1\nnode 0\nend\n", "without a name"},
      {"too few numbers", head + "w 48 20 0 0 0 0\nend\n", "7 whole numbers"},
      {"too many numbers", head + "w 48 20 0 0 0 0 0 9\nend\n", "7 whole numbers"},
      {"not a number", head + "w 48 2x 0 0 0 0 0\nend\n", "7 whole numbers"},
      {"outside the world", head + "w 40000 0 0 0 0 0 0\nend\n", "outside the world"},
      {"unknown node index", head + "w 48 20 0 1 0 0 0\nend\n", "unknown node index"},
      {"param too big", head + "w 48 20 0 0 256 0 0\nend\n", "param out of range"},
      {"forced not 0/1", head + "w 48 20 0 0 0 0 2\nend\n", "forced must be 0 or 1"},
  };
  for (const auto& c : cases) {
    // Parsing can add names to the table, so each case gets a fresh one and cannot affect the
    // next.
    NodeTable nodes;
    PendingParse r = parse_pending(c.text, nodes);
    EXPECT_FALSE(r.writes) << c.what;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
  }
}

}  // namespace
}  // namespace qv::mgtest
