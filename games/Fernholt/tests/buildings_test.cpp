// The nine stored buildings and the two ruins: the shipped files follow the rules the queue and
// the spawners rely on, and every name in them is the game's.
#include <map>
#include <set>

#include "engine/core/fs.h"

#include "games/Fernholt/game.h"
#include "games/Fernholt/mods/braxmapgen/braxmapgen.h"
#include "games/Fernholt/mods/default/tests/fixture.h"
#include "games/Fernholt/mods/tessarch/tessarch.h"

namespace fernholt::braxmapgen {
namespace {

// Climbs from the fixture's mod directory to its sibling braxmapgen, so both tests read the
// shipped data files themselves and not copies.
std::filesystem::path schems() { return default_::test::mod_dir().parent_path() / "braxmapgen" / "data" / "schems"; }

struct Expected {
  const char* build;
  // The cell of the door's lower half, in the file's own coordinates, with the upper half one node
  // above. For angmarfort that is (9, 2, 3) and (9, 3, 3).
  qv::Vec3s center;
  // Only the names listed here are counted, so other nodes in a building may change freely. A name
  // need not be a spawner: dwarfhouse also pins one "braxother:stone".
  std::map<std::string, int> spawners;  // exact counts
  // The least size in nodes along x, y and z; a building may be larger.
  qv::Vec3s min_size;
};

const Expected kExpected[] = {
    {"angmarfort", {9, 2, 3}, {{"braxother:angmarms", 3}, {"braxmapgen:angmar_chest_spawner", 2}, {"braxmapgen:furnace_spawner", 1}}, {20, 12, 20}},
    {"gondorfort", {1, 1, 9}, {{"braxother:gondorms", 3}, {"braxmapgen:gondor_chest_spawner", 2}, {"braxmapgen:furnace_spawner", 1}}, {20, 12, 20}},
    {"rohanfort", {1, 1, 9}, {{"braxother:rohanms", 3}, {"braxmapgen:rohan_chest_spawner", 2}, {"braxmapgen:furnace_spawner", 1}}, {20, 12, 20}},
    {"orcfort", {15, 2, 1}, {{"braxother:mordorms", 4}, {"braxmapgen:mordor_chest_spawner", 2}, {"braxmapgen:furnace_spawner", 1}}, {20, 12, 20}},
    {"mallornhouse", {2, 1, 5}, {{"braxother:elfms", 2}, {"braxmapgen:elfloth_chest_spawner", 1}, {"braxmapgen:ring_chest_spawner", 1}}, {10, 8, 10}},
    {"lorienhouse", {2, 1, 5}, {{"braxother:elfms", 2}, {"braxmapgen:elfloth_chest_spawner", 1}}, {10, 8, 10}},
    {"mirkhouse", {5, 2, 1}, {{"braxother:elfms", 2}, {"braxmapgen:elfmirk_chest_spawner", 1}}, {10, 8, 10}},
    {"hobbithole", {13, 3, 24}, {{"braxother:hobbitms", 2}, {"braxmapgen:hobbit_chest_spawner", 2}, {"braxmapgen:furnace_spawner", 1}}, {10, 8, 10}},
    {"dwarfhouse", {16, 1, 3}, {{"braxother:dwarfms", 2}, {"braxmapgen:dwarf_chest_spawner", 2}, {"braxmapgen:dual_furnace_spawner", 1},
                               {"braxmapgen:furnace_spawner", 1}, {"braxother:stone", 1}}, {10, 8, 10}},
};

// Names of mods that are not part of the game yet: the blocks mod's furniture and the base
// world's ladder.
const std::set<std::string> kLaterNames = {"braxblocks:bed_bottom_blue", "braxblocks:bed_top_blue", "braxblocks:mallorn_table",
                                           "braxblocks:mallorn_chair", "braxblocks:elf_torch", "default:ladder"};

// The names accepted as ground in a building's lowest layer. A new kind of ground has to be added
// here, or the column count below falls short.
bool is_substitute(const std::string& n) {
  return n == "braxother:dirt" || n == "braxother:snow" || n == "braxother:mordor_stone";
}

TEST(StoredBuildings, FollowTheRulesOfTheQueue) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.build);
    const auto text = qv::read_file(schems() / (std::string(e.build) + ".tsa"));
    ASSERT_TRUE(text);
    const auto entries = tessarch::load_schematic(*text);
    ASSERT_TRUE(entries);
    // The shipped text is the conversion of its source layers.
    const auto src = qv::read_schematic(schems() / "src" / (std::string(e.build) + ".vrs"));
    ASSERT_TRUE(src.schematic) << src.error;
    // Turning the .vrs source into text must give exactly the .tsa content, so an edit to only one
    // of the two files fails here.
    EXPECT_EQ(tessarch::write_text(*tessarch::entries_from_schematic(*src.schematic)), *text);
    // Allocating at the origin keeps the box in the same coordinates as the entries, which the
    // comparison with box.low below relies on.
    const tessarch::Box box = tessarch::allocate_with_nodes({0, 0, 0}, *entries);
    // Both corners belong to the box, hence the + 1: from 0 to 19 is 20 nodes.
    EXPECT_GE(box.high[0] - box.low[0] + 1, e.min_size.x);
    EXPECT_GE(box.high[1] - box.low[1] + 1, e.min_size.y);
    EXPECT_GE(box.high[2] - box.low[2] + 1, e.min_size.z);
    std::map<std::string, int> counts;
    // Holds (x, z) pairs, so a column listed twice still counts once.
    std::set<std::pair<int, int>> grounded;
    std::string at_center, above_center;
    for (const auto& n : *entries) {
      ++counts[n.name];
      if (n.y == box.low[1] && is_substitute(n.name)) grounded.insert({n.x, n.z});
      // If no entry lies at this cell the string stays empty, and the door check below fails.
      if (n.x == e.center.x && n.y == e.center.y && n.z == e.center.z) at_center = n.name;
      if (n.x == e.center.x && n.y == e.center.y + 1 && n.z == e.center.z) above_center = n.name;
    }
    // Looking up a missing name yields 0, so an absent spawner shows up as a wrong count.
    for (const auto& [name, count] : e.spawners) EXPECT_EQ(counts[name], count) << name;
    EXPECT_TRUE(at_center == "doors:door_wood_b_1" || at_center == "braxblocks:door_alder_b_1") << at_center;
    EXPECT_TRUE(above_center == "doors:door_wood_t_1" || above_center == "braxblocks:door_alder_t_1") << above_center;
    // The set must be as large as the footprint: a box of 20 by 20 needs 400 grounded columns, and
    // a single gap fails.
    EXPECT_EQ(static_cast<long long>(grounded.size()), (box.high[0] - box.low[0] + 1) * (box.high[2] - box.low[2] + 1))
        << "a ground substitute in every lowest-layer column";
    // Air has to be written as entries of its own, since these are what clear the rooms.
    EXPECT_GT(counts["braxother:air"], 0) << "rooms are cleared";
  }
}

TEST(StoredBuildings, EveryNameIsTheGames) {
  // Starts the whole game, so names are checked against the nodes of all its mods together.
  qv::testing::TestServer ts(fernholt::game_spec(fernholt::default_games_root()), default_::test::world_options());
  std::vector<std::filesystem::path> files;
  for (const Expected& e : kExpected) files.push_back(schems() / (std::string(e.build) + ".tsa"));
  for (const auto& file : files) {
    const auto entries = tessarch::load_schematic(*qv::read_file(file));
    ASSERT_TRUE(entries) << file;
    for (const auto& n : *entries)
      EXPECT_TRUE(ts->registry().node_def(n.name) || kLaterNames.count(n.name)) << file.filename() << ": " << n.name;
  }
  // The ruins are read directly as .vrs files, and their names get no allowance from kLaterNames.
  for (const char* ruin : {"abandoned_fort.vrs", "abandoned_tower.vrs"}) {
    const auto s = qv::read_schematic(schems() / ruin);
    ASSERT_TRUE(s.schematic) << ruin << ": " << s.error;
    bool chest = false;
    for (const auto& name : s.schematic->names) {
      EXPECT_TRUE(ts->registry().node_def(name)) << ruin << ": " << name;
      // Stays true once the name is found. It shows that the ruin's name table holds the chest
      // spawner, not how many are placed.
      chest = chest || name == "braxmapgen:angmar_chest_spawner";
    }
    EXPECT_TRUE(chest) << ruin;
  }
}

}  // namespace
}  // namespace fernholt::braxmapgen
