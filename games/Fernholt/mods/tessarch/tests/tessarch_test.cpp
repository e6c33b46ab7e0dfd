// Stored-building text: the forms it is read in, the version written, placing and saving.
#include "games/Fernholt/mods/tessarch/tessarch.h"

#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::tessarch {
namespace {

using qv::Vec3s;

// Checks stored-building text in two stages: first as pure text, then against a test world. The
// text tests feed literal strings to read_header and load_schematic and compare the entries
// through describe, which flattens them into one string. The Placing tests use a fixture with a
// loaded area around the origin, save and place boxes there, and read the nodes and metadata back.
// Refusals are tested along with successes, since a refused text must leave the map as it was.
TEST(StoredBuildingText, ClassifiesEveryForm) {
  const struct {
    const char* text;
    std::optional<int> version;
    std::optional<std::vector<std::string>> fields;
    // A nullptr means that the row does not check the content.
    const char* content;
  } cases[] = {
      {"5:return {}", 5, std::vector<std::string>{}, "return {}"},
      {"5,abc,7:return {}", 5, std::vector<std::string>{"abc", "7"}, "return {}"},
      {"6:return {}", 6, std::vector<std::string>{}, "return {}"},
      {"0 0 0 default:stone 0 0\n", 3, std::nullopt, "0 0 0 default:stone 0 0\n"},
      {"return {{1}, {[\"x\"] = 0}}", 1, std::nullopt, nullptr},
      {"return {{2}, {[\"meta\"] = {3}}, {}}", 2, std::nullopt, nullptr},
      // A "{}" group holds no digit: not the linked form.
      {"return {{}, {[\"x\"] = 1}}", 4, std::nullopt, nullptr},
      {"return {{[\"x\"] = 1}}", 4, std::nullopt, nullptr},
      {"hello world", std::nullopt, std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    const Header h = read_header(c.text);
    // Classifying is not accepting: "6:" yields version 6 here, though load_schematic refuses it.
    EXPECT_EQ(h.version, c.version) << c.text;
    EXPECT_EQ(h.fields, c.fields) << c.text;
    if (c.content) {
      EXPECT_EQ(h.content, c.content) << c.text;
    }
  }
}

std::string describe(const std::vector<Entry>& es) {
  std::string s;
  for (const Entry& e : es) {
    s += std::to_string(e.x) + "," + std::to_string(e.y) + "," + std::to_string(e.z) + " " + e.name;
    // An absent parameter and a stored 0 look different: nothing for the first, "p1=0" for the
    // second. Of the metadata only its presence is shown.
    if (e.param1) s += " p1=" + std::to_string(*e.param1);
    if (e.param2) s += " p2=" + std::to_string(*e.param2);
    if (e.meta) s += " meta";
    s += ";";
  }
  return s;
}

TEST(StoredBuildingText, ReadsEveryVersionIntoOneShape) {
  const struct {
    const char* text;
    const char* entries;  // nullptr: cannot be read
  } cases[] = {
      // Version 3: signed offsets, parameters kept only when not 0, junk lines passed over.
      {"0 0 0 default:stone 0 0\r\n-1 +2 3 default:dirt 0 2 trailing\nnot a line\n",
       "0,0,0 default:stone;-1,2,3 default:dirt p2=2;"},
      // Version 4: every field present.
      {"return {{[\"x\"] = 1, [\"y\"] = 2, [\"z\"] = 3, [\"name\"] = \"default:wood\", [\"param1\"] = 0, "
       "[\"param2\"] = 0, [\"meta\"] = {}}}",
       "1,2,3 default:wood p1=0 p2=0 meta;"},
      // Version 5 with a quoted "},{" inside a metadata value, and a piece that does not read.
      {"5:return {{[\"x\"] = 0, [\"y\"] = 0, [\"z\"] = 0, [\"name\"] = \"default:chest\", [\"meta\"] = "
       "{[\"fields\"] = {[\"infotext\"] = \"a}, {b \\\"q\\\" \\\\\"}}}, {nonsense ==}, "
       "{[\"x\"] = 1, [\"y\"] = 0, [\"z\"] = 0, [\"name\"] = \"default:dirt\", [\"param2\"] = 3}}",
       "0,0,0 default:chest meta;1,0,0 default:dirt p2=3;"},
      // Version 1: position and node in indexed parts, linked.
      {"return {{{2}, {5}}, {{3}, {4}}, {[\"x\"] = 1, [\"y\"] = 2, [\"z\"] = 3}, "
       "{[\"name\"] = \"default:stone\", [\"param1\"] = 0, [\"param2\"] = 1}, {{6}, {7}}, "
       "{[\"x\"] = 0, [\"y\"] = 0, [\"z\"] = 0}, {[\"name\"] = \"default:dirt\"}}",
       "1,2,3 default:stone p1=0 p2=1;0,0,0 default:dirt;"},
      // Version 2: fields direct, meta linked.
      {"return {{{2}}, {[\"x\"] = 4, [\"y\"] = 0, [\"z\"] = 0, [\"name\"] = \"default:chest\", [\"meta\"] = {3}}, "
       "{[\"fields\"] = {4}}, {[\"infotext\"] = \"x\"}}",
       "4,0,0 default:chest meta;"},
      // Links that loop are refused.
      {"return {{{2}}, {[\"x\"] = 0, [\"y\"] = 0, [\"z\"] = 0, [\"name\"] = \"a\", [\"meta\"] = {2}}}", nullptr},
      // Headed text of an unknown version, and text of no form.
      {"6:return {}", nullptr},
      {"nothing here", nullptr},
      // A parameter outside 0..255 makes its piece unreadable.
      {"5:return {{[\"x\"] = 0, [\"y\"] = 0, [\"z\"] = 0, [\"name\"] = \"a\", [\"param2\"] = 300}}", ""},
      {"5:return {}", ""},
  };
  for (const auto& c : cases) {
    const auto es = load_schematic(c.text);
    // A nullptr and "" differ: the first expects the whole text to be refused, the second a text
    // that reads but yields no entry, as when a param2 of 300 drops the only piece.
    if (!c.entries) {
      EXPECT_FALSE(es) << c.text;
      continue;
    }
    ASSERT_TRUE(es) << c.text;
    EXPECT_EQ(describe(*es), c.entries) << c.text;
  }
}

TEST(StoredBuildingText, LinksNestedDeeperThanTheLimitAreRefused) {
  std::string text = "return {{{2}}, {[\"x\"] = 0, [\"y\"] = 0, [\"z\"] = 0, [\"name\"] = \"a\", [\"meta\"] = {3}}";
  // Tables 3 to 12 each link to the next. Table n is reached at depth n - 1, so table 10, at depth
  // 9, is the first past the limit of 8, well before the chain runs out.
  for (int i = 3; i < 3 + kMaxLinkDepth + 2; ++i) text += ", {[\"k\"] = {" + std::to_string(i + 1) + "}}";
  text += "}";
  EXPECT_FALSE(load_schematic(text));
}

TEST(StoredBuildingText, AllocatesTheBoxAtTheOrigin) {
  const std::vector<Entry> es{{.x = 0, .y = 0, .z = 0, .name = "a"}, {.x = 2, .y = 3, .z = 4, .name = "b"}};
  const Box b = allocate_with_nodes({10, 0, 10}, es);
  // The high corner is the origin plus the larger offsets: 10 + 2, 0 + 3 and 10 + 4.
  EXPECT_EQ((std::vector<long long>{b.low[0], b.low[1], b.low[2], b.high[0], b.high[1], b.high[2]}),
            (std::vector<long long>{10, 0, 10, 12, 3, 14}));
  EXPECT_EQ(b.count, 2u);
  const Box empty = allocate_with_nodes({0, 0, 0}, {});
  // A low corner above the high one marks a box without entries.
  EXPECT_GT(empty.low[0], empty.high[0]);
  EXPECT_EQ(empty.count, 0u);
  // Text that cannot be read gives no box at all, not an empty one.
  EXPECT_FALSE(allocate({0, 0, 0}, "6:return {}"));
}

struct Placing : ::testing::Test {
  // Loads the area first because some tests set nodes in the map directly, before any call that
  // would load the box itself.
  Placing() : w({{"tessarch", {}, init}}) { w.ts.load_area({-20, -20, -20}, {20, 20, 20}); }
  default_::test::World w;
};

TEST_F(Placing, AnAirBoxSavesToAnEmptySequence) {
  // The corners are given high first on purpose, since serialize sorts them on each axis.
  const auto s = serialize(w.server(), {3, 3, 3}, {0, 0, 0});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->text, "5:return {}");
  EXPECT_EQ(s->count, 0u);
}

TEST_F(Placing, SavedNodesAndMetadataComeBackWhereTheyStood) {
  w.ts->set_node({1, 0, 0}, {"default:dirt", 0, 3});
  w.ts->set_node({0, 1, 0}, {"default:chest", 0, 2});
  qv::NodeMeta* meta = w.ts->map().meta({0, 1, 0});
  // The value holds the very characters that separate two entries, as well as quotes, so it comes
  // back whole only if the reader skips quoted strings when cutting.
  meta->set_string("infotext", "Loot }, { here \"quoted\"");
  meta->inventory().set_stack("main", 4, qv::ItemStack("default:dirt", 7));
  const auto s = serialize(w.server(), {0, 0, 0}, {2, 2, 2});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->count, 2u);
  const auto es = load_schematic(s->text);
  ASSERT_TRUE(es);
  // The chest comes first although the dirt was set first: saving walks x before y and z, and the
  // chest stands at x = 0.
  EXPECT_EQ(describe(*es), "0,1,0 default:chest p2=2 meta;1,0,0 default:dirt p2=3;");

  // Placed 10 nodes along x: the chest's construction handler runs, then the stored metadata wins.
  EXPECT_EQ(deserialize(w.server(), {10, 0, 0}, s->text), 2u);
  EXPECT_EQ(w.ts.node({11, 0, 0}), "default:dirt");
  EXPECT_EQ(w.ts->node_info({11, 0, 0}).param2, 3);
  EXPECT_EQ(w.ts->node_info({10, 1, 0}).param2, 2);
  const qv::NodeMeta* placed = w.ts->map().find_meta({10, 1, 0});
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->get_string("infotext"), "Loot }, { here \"quoted\"");
  EXPECT_EQ(placed->inventory().get_stack("main", 4).to_string(), "default:dirt 7");
}

TEST_F(Placing, TheLaterOfTwoEntriesAtOnePlaceStands) {
  // Entries are set in the text's order, so the dirt replaces the stone, and the result still
  // counts both.
  EXPECT_EQ(deserialize(w.server(), {0, 5, 0}, "0 0 0 default:stone 0 0\n0 0 0 default:dirt 0 0\n"), 2u);
  EXPECT_EQ(w.ts.node({0, 5, 0}), "default:dirt");
}

TEST_F(Placing, RefusedTextsPlaceNothing) {
  const char* refused[] = {
      "6:return {{[\"x\"] = 0, [\"y\"] = 0, [\"z\"] = 0, [\"name\"] = \"default:stone\"}}",
      // A box over 256 nodes a side.
      "0 0 0 default:stone 0 0\n300 0 0 default:stone 0 0\n",
      // Past the map's limits.
      "0 0 0 default:stone 0 0\n0 31000 0 default:stone 0 0\n",
  };
  for (const char* text : refused) {
    EXPECT_FALSE(deserialize(w.server(), {0, 0, 0}, text)) << text;
    // The first entry of each text would land here, so air shows that the refusal came before any
    // node was set.
    EXPECT_EQ(w.ts.node({0, 0, 0}), "air") << text;
  }
  // 0..300 is 301 nodes along x, over the limit of 256, which holds for saving as well as placing.
  EXPECT_FALSE(serialize(w.server(), {0, 0, 0}, {300, 1, 1}));
}

}  // namespace
}  // namespace fernholt::tessarch
