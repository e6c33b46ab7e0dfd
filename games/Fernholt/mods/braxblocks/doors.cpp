// Race doors: five doors that open only for one people (and for wizards); only those they open
// for dig them.
#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"
#include "games/Fernholt/mods/doors/doors.h"

namespace fernholt::braxblocks {

namespace {

// Turns a table of five rows into registered doors, once, while the mod loads. Each row's kind
// yields the node name and images, its privilege becomes the races list handed to the doors mod,
// and its material fills the recipe. No privilege is checked here.
struct RaceDoorRow {
  const char* kind;
  const char* description;
  const char* privilege;
  const char* side;  // the side images' prefix
  const char* material;
};

// The dwarf and elven doors share one set of side images and differ in their faces.
constexpr RaceDoorRow kRaceDoors[] = {
    {"dwarf", "Dwarf Door", "GAMEdwarf", "braxblocks_dwarf_door_side", "default:stone"},
    {"elven", "Elven Door", "GAMEelf", "braxblocks_dwarf_door_side", "braxplants:mallornwood"},
    {"hobbit", "Hobbit Door", "GAMEhobbit", "braxblocks_hobbit_door_side", "braxplants:birchwood"},
    {"orc", "Orc Door", "GAMEorc", "braxblocks_orc_door_side", "braxmapgen:mordor_stone"},
    {"human", "Human Door", "GAMEman", "braxblocks_human_door_side", "braxplants:alderwood"},
};

// Four edge images, then the same face for front and back. The prefix "braxblocks_orc_door_side"
// gives "braxblocks_orc_door_side_top.png" first.
std::vector<std::string> faces(const std::string& side, const std::string& face) {
  return {side + "_top.png", side + "_bottom.png", side + "_right.png", side + "_left.png", face, face};
}

}  // namespace

void doors(qv::ModContext& ctx) {
  for (const RaceDoorRow& r : kRaceDoors) {
    const std::string k = r.kind, name = "braxblocks:" + k + "_door";
    doors::RaceDoorDef def{
        .description = r.description,
        .inventory_image = "braxblocks_" + k + "_door.png",
        .groups = {{"snappy", 1}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}, {"door", 1}},
        .tiles_bottom = faces(r.side, "braxblocks_" + k + "_door_b.png"),
        .tiles_top = faces(r.side, "braxblocks_" + k + "_door_a.png"),
        .races = {r.privilege}};
    doors::register_door(ctx.server(), name, def);
    // Five pieces of the material and one silver ingot, in the right column of the middle row.
    const std::string m = r.material;
    shaped(ctx, name, {{m, m}, {m, "braxores:silver_ingot"}, {m, m}});
  }
}

}  // namespace fernholt::braxblocks
