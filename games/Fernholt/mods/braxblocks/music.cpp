// Instruments: the harp and the gong sound when punched, the seven whistles play their note.
#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"

namespace fernholt::braxblocks {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3s;

// One row makes one whistle. `wood` goes into the item name, the texture name and the description;
// `note` is both the name of the sound played and the text in the description; `item` is the wood
// used in the recipe.
struct WhistleRow {
  const char* wood;
  const char* note;
  const char* item;
};

// The notes differ from row to row, and so do the woods, which keeps the item names and the
// recipes apart.
constexpr WhistleRow kWhistles[] = {
    {"birch", "D", "braxplants:birchwood"},    {"mallorn", "Eb", "braxplants:mallornwood"},
    {"wood", "C", "default:wood"},             {"jungle", "G", "default:junglewood"},
    {"pine", "Bb", "braxplants:pinewood"},     {"lebethron", "A", "braxplants:lebethronwood"},
    {"alder", "F", "braxplants:alderwood"},
};

void play_at(Server& s, const std::string& sound, qv::Vec3f pos, float range) {
  s.objects().sound_play({.name = sound, .gain = 1}, {.pos = pos, .max_hear_distance = range});
}

// A node that sounds whenever anybody punches it.
qv::NodeDef instrument(std::string description, std::vector<qv::Tile> tiles, std::vector<qv::Box> boxes,
                       std::string sound, float range) {
  // Tiles and boxes are moved into the definition, since the caller has no further use for them.
  qv::NodeDef def{.description = std::move(description),
                  .groups = {{"cracky", 1}, {"instrument", 1}},
                  .drawtype = "nodebox",
                  .tiles = std::move(tiles),
                  .paramtype = "light",
                  .paramtype2 = "facedir",
                  .sunlight_propagates = true,
                  .node_box = {.type = "fixed", .fixed = std::move(boxes)}};
  // The callback runs long after this function has returned, so it captures the sound name and the
  // range by value; a reference to either parameter would dangle. The sound comes from the node's
  // position, whoever punched it.
  def.on_punch = [sound, range](Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle, const qv::PointedThing&) {
    play_at(s, sound, qv::Vec3f(pos), range);
  };
  return def;
}

}  // namespace

void music(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // Box coordinates are measured from the node's centre, so -0.5 to 0.5 spans the whole cell. The
  // first three boxes form the frame, and the fourth, only 0.04 thick, is the sheet of strings
  // inside it. Punching it is heard up to 12 away.
  reg.register_node("braxblocks:dwarf_harp",
                    instrument("Dwarvern Harp",
                               tiles({"braxblocks_harp1.png", "braxblocks_harp2.png", "braxblocks_harp3.png",
                                      "braxblocks_harp4.png", "braxblocks_harp5.png", "braxblocks_harp6.png"}),
                               {{-0.4f, -0.5f, -0.0625f, 0.4f, -0.375f, 0.0625f},
                                {-0.4f, -0.375f, -0.0625f, -0.3f, 0.5f, 0.0625f},
                                {-0.3f, 0.375f, -0.0625f, 0.4f, 0.5f, 0.0625f},
                                {-0.3f, -0.375f, -0.02f, 0.3f, 0.375f, 0.02f}},
                               "braxblocks_harp", 12));
  // Two posts and a top bar hold a thin plate. The range of 48 is four times that of the harp.
  reg.register_node("braxblocks:gong",
                    instrument("Gong", {tile("default_bronze_block.png")},
                               {{-0.5f, -0.5f, -0.0625f, -0.4375f, 0.5f, 0.0625f},
                                {0.4375f, -0.5f, -0.0625f, 0.5f, 0.5f, 0.0625f},
                                {-0.4375f, 0.4375f, -0.0625f, 0.4375f, 0.5f, 0.0625f},
                                {-0.3125f, -0.3125f, -0.03f, 0.3125f, 0.3125f, 0.03f}},
                               "gong", 48));
  // The two items registered here are intermediate parts: each is crafted first and then placed in
  // the centre of the recipe for its instrument.
  reg.register_craftitem("braxblocks:dwarf_harp_strings",
                         {.description = "Dwarvern Harp Strings", .inventory_image = "braxblocks_harp_strings.png"});
  reg.register_craftitem("braxblocks:bronze_gong", {.description = "Bronze Gong", .inventory_image = "braxblocks_gong.png"});
  const std::string gold = "default:gold_ingot", str = "farming:string", silver = "braxores:silver_ingot";
  shaped(ctx, "braxblocks:dwarf_harp", {{"", gold, ""}, {gold, "braxblocks:dwarf_harp_strings", gold}, {gold, gold, ""}});
  shaped(ctx, "braxblocks:dwarf_harp_strings", {{str, silver, str}, {str, silver, str}, {str, silver, str}});
  const std::string st = "default:stick", bronze = "default:bronze_ingot";
  shaped(ctx, "braxblocks:gong", {{st, st, st}, {st, "braxblocks:bronze_gong", st}, {st, "", st}});
  shaped(ctx, "braxblocks:bronze_gong", {{"", bronze, ""}, {bronze, bronze, bronze}, {"", bronze, ""}});
  for (const WhistleRow& w : kWhistles) {
    std::string word = w.wood;
    // Only this copy is capitalised, for the description; `w.wood` stays in lower case for the
    // item and texture names. The row "birch" gives "Birch (Note D) Whistle",
    // `braxblocks:whistle_birch` and `braxblocks_birch_whistle.png`. The cast to unsigned char
    // matters because `toupper` is undefined for negative values.
    word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    const std::string name = std::string("braxblocks:whistle_") + w.wood, note = w.note;
    reg.register_craftitem(
        name, {.description = word + " (Note " + note + ") Whistle",
               .inventory_image = std::string("braxblocks_") + w.wood + "_whistle.png",
               .groups = {{"instrument", 1}},
               .on_use = [note](Server& s, qv::ItemStack stack, ObjectHandle user,
                                const qv::PointedThing&) -> std::optional<qv::ItemStack> {
                 // A user that is not a player makes no sound. The stack goes back unchanged
                 // either way, so playing neither uses up nor wears the whistle.
                 if (const qv::PlayerObject* p = s.player(user)) play_at(s, note, p->get_pos(), 7);
                 return stack;
               }});
    // Two pieces of the row's wood lie at the top left and one silver ingot at the bottom right;
    // the wood alone tells the seven recipes apart.
    shaped(ctx, name, {{w.item, w.item, ""}, {"", "", ""}, {"", "", silver}});
  }
}

}  // namespace fernholt::braxblocks
