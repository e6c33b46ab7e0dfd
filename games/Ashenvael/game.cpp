/*
 * Puts together the specification from which the game is loaded: an id, a title and an ordered
 * list of mods, each with its name, its directory and the function that sets it up. One function
 * picks the folder that holds the games, and the other turns such a folder into the specification;
 * the caller joins the two, so another root can be passed in without touching the environment.
 * Building the specification only joins paths and stores function pointers: no mod runs here and
 * no directory is looked at. The order of the list decides the load order, while the order of the
 * includes has no effect on it.
 */
#include "games/Ashenvael/game.h"

#include <cstdlib>

#include "games/Ashenvael/mods/awards/awards.h"
#include "games/Ashenvael/mods/beds/beds.h"
#include "games/Ashenvael/mods/bones/bones.h"
#include "games/Ashenvael/mods/bows/bows.h"
#include "games/Ashenvael/mods/bucket/bucket.h"
#include "games/Ashenvael/mods/clawshot/clawshot.h"
#include "games/Ashenvael/mods/cravelle/cravelle.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/doomshrooms/doomshrooms.h"
#include "games/Ashenvael/mods/doors/doors.h"
#include "games/Ashenvael/mods/dungeon_loot/dungeon_loot.h"
#include "games/Ashenvael/mods/dye/dye.h"
#include "games/Ashenvael/mods/experience/experience.h"
#include "games/Ashenvael/mods/farming/farming.h"
#include "games/Ashenvael/mods/fishing/fishing.h"
#include "games/Ashenvael/mods/lightning/lightning.h"
#include "games/Ashenvael/mods/mana/mana.h"
#include "games/Ashenvael/mods/masks/masks.h"
#include "games/Ashenvael/mods/fire/fire.h"
#include "games/Ashenvael/mods/flowers/flowers.h"
#include "games/Ashenvael/mods/give_initial_stuff/give_initial_stuff.h"
#include "games/Ashenvael/mods/item_drop/item_drop.h"
#include "games/Ashenvael/mods/mobs_animal/mobs_animal.h"
#include "games/Ashenvael/mods/mobs_fairy/mobs_fairy.h"
#include "games/Ashenvael/mods/mobs_kez/mobs_kez.h"
#include "games/Ashenvael/mods/mobs_npc/mobs_npc.h"
#include "games/Ashenvael/mods/mobs_ondrel/mobs.h"
#include "games/Ashenvael/mods/music/music.h"
#include "games/Ashenvael/mods/nyancat/nyancat.h"
#include "games/Ashenvael/mods/orvendel_init_misc/orvendel_init_misc.h"
#include "games/Ashenvael/mods/paired_chests/paired_chests.h"
#include "games/Ashenvael/mods/plate_armor/plate_armor.h"
#include "games/Ashenvael/mods/plate_armor_stand/plate_armor_stand.h"
#include "games/Ashenvael/mods/quartz/quartz.h"
#include "games/Ashenvael/mods/quivratools/quivratools.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"
#include "games/Ashenvael/mods/quivra_weather/quivra_weather.h"
#include "games/Ashenvael/mods/hell/hell.h"
#include "games/Ashenvael/mods/plessit/plessit.h"
#include "games/Ashenvael/mods/screwdriver/screwdriver.h"
#include "games/Ashenvael/mods/shields/shields.h"
#include "games/Ashenvael/mods/stairs/stairs.h"
#include "games/Ashenvael/mods/timed_effects/timed_effects.h"
#include "games/Ashenvael/mods/tnt/tnt.h"
#include "games/Ashenvael/mods/vehicles_kez/vehicles.h"
#include "games/Ashenvael/mods/twilight/twilight.h"
#include "games/Ashenvael/mods/wildgrowth/wildgrowth.h"
#include "games/Ashenvael/mods/wool/wool.h"
#include "games/Ashenvael/mods/xpanes/xpanes.h"

namespace ashenvael {

// The result is the folder that contains "Ashenvael", not the game's own folder: with
// QUORVANE_GAMES set to /srv/games, game_spec looks for the first mod in
// /srv/games/Ashenvael/mods/default. The environment is read again at each call and the path is
// not tested for existence, so a wrong value shows up only when something opens a file below it.
std::filesystem::path default_games_root() {
  // The null test has to come before *env, because getenv returns null for an unset variable. A
  // variable set to an empty string counts as unset; taken as a root it would give the relative
  // path Ashenvael/mods, which depends on the working directory. Returning env copies its
  // characters into the path, so the result does not point into the environment.
  if (const char* env = std::getenv("QUORVANE_GAMES"); env && *env) return env;
  return QV_GAMES_SOURCE_DIR;
}

// To add a mod, include its header and put an entry after those of the mods whose items or state
// it uses. The first field is the mod's name and need not match its folder: "mobs" lives in
// mobs_ondrel and "vehicles" in vehicles_kez, so renaming a folder means changing the path and
// leaving the name alone. Moving an entry also moves its callbacks among the others: for a kind
// that experience, awards and hell all register, they run in that order. The designated fields
// must stay in the order in which GameSpec declares them, or the code does not compile.
qv::GameSpec game_spec(const std::filesystem::path& games_root) {
  // The folder name is written out here separately from .id below, so changing one does not change
  // the other. A relative games_root stays relative in each mod's directory and is resolved
  // against the working directory at the time of use.
  const auto mods = games_root / "Ashenvael" / "mods";
  // Load order matters: callbacks of one kind run in the order their mods load.
  return {.id = "Ashenvael",
          .title = "Ashenvael",
          .mods = {
              {"default", mods / "default", ashenvael::default_::init},
              {"timed_effects", mods / "timed_effects", ashenvael::timed_effects::init},
              {"stairs", mods / "stairs", ashenvael::stairs::init},
              {"screwdriver", mods / "screwdriver", ashenvael::screwdriver::init},
              {"doors", mods / "doors", ashenvael::doors::init},
              {"xpanes", mods / "xpanes", ashenvael::xpanes::init},
              {"dye", mods / "dye", ashenvael::dye::init},
              {"wool", mods / "wool", ashenvael::wool::init},
              {"quartz", mods / "quartz", ashenvael::quartz::init},
              {"fire", mods / "fire", ashenvael::fire::init},
              {"tnt", mods / "tnt", ashenvael::tnt::init},
              {"wildgrowth", mods / "wildgrowth", ashenvael::wildgrowth::init},
              {"farming", mods / "farming", ashenvael::farming::init},
              // The armour comes after the effects and the tombstone and before fishing, whose
              // prizes name its pieces; the modules it reads load before it.
              {"bones", mods / "bones", ashenvael::bones::init},
              {"mana", mods / "mana", ashenvael::mana::init},
              {"lightning", mods / "lightning", ashenvael::lightning::init},
              {"twilight", mods / "twilight", ashenvael::twilight::init},
              {"shields", mods / "shields", ashenvael::shields::init},
              {"plate_armor", mods / "plate_armor", ashenvael::plate_armor::init},
              // The gear of every mode: bows after the explosives and farming, the stands after the armour.
              {"nyancat", mods / "nyancat", ashenvael::nyancat::init},
              {"bows", mods / "bows", ashenvael::bows::init},
              {"clawshot", mods / "clawshot", ashenvael::clawshot::init},
              {"plate_armor_stand", mods / "plate_armor_stand", ashenvael::plate_armor_stand::init},
              {"masks", mods / "masks", ashenvael::masks::init},
              {"fishing", mods / "fishing", ashenvael::fishing::init},
              {"item_drop", mods / "item_drop", ashenvael::item_drop::init},
              {"mobs", mods / "mobs_ondrel", ashenvael::mobs::init},
              {"mobs_animal", mods / "mobs_animal", ashenvael::mobs_animal::init},
              {"mobs_fairy", mods / "mobs_fairy", ashenvael::mobs_fairy::init},
              {"mobs_kez", mods / "mobs_kez", ashenvael::mobs_kez::init},
              {"mobs_npc", mods / "mobs_npc", ashenvael::mobs_npc::init},
              {"vehicles", mods / "vehicles_kez", ashenvael::vehicles::init},
              {"music", mods / "music", ashenvael::music::init},
              {"beds", mods / "beds", ashenvael::beds::init},
              {"bucket", mods / "bucket", ashenvael::bucket::init},
              {"flowers", mods / "flowers", ashenvael::flowers::init},
              {"cravelle", mods / "cravelle", ashenvael::cravelle::init},
              {"experience", mods / "experience", ashenvael::experience::init},
              {"quivratools", mods / "quivratools", ashenvael::quivratools::init},
              {"awards", mods / "awards", ashenvael::awards::init},
              {"paired_chests", mods / "paired_chests", ashenvael::paired_chests::init},
              {"doomshrooms", mods / "doomshrooms", ashenvael::doomshrooms::init},
              {"dungeon_loot", mods / "dungeon_loot", ashenvael::dungeon_loot::init},
              {"give_initial_stuff", mods / "give_initial_stuff", ashenvael::give_initial_stuff::init},
              {"plessit", mods / "plessit", ashenvael::plessit::init},
              {"quivra_mapgen", mods / "quivra_mapgen", ashenvael::quivra_mapgen::init},
              {"quivra_weather", mods / "quivra_weather", ashenvael::quivra_weather::init},
              // After the realm mod: its rebuild has the last word in the band.
              {"hell", mods / "hell", ashenvael::hell::init},
              // The start-up mod comes last; its server-init function sees every registered item.
              {"orvendel_init_misc", mods / "orvendel_init_misc", ashenvael::orvendel_init_misc::init},
          }};
}

}  // namespace ashenvael
