#include "games/Fernholt/game.h"

#include <cstdlib>

#include "games/Fernholt/mods/boats/boats.h"
#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/bones/bones.h"
#include "games/Fernholt/mods/braxarmor/braxarmor.h"
#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxfarming/braxfarming.h"
#include "games/Fernholt/mods/braxclasses/braxclasses.h"
#include "games/Fernholt/mods/braxclothes/braxclothes.h"
#include "games/Fernholt/mods/braxinventory/braxinventory.h"
#include "games/Fernholt/mods/braxmapgen/braxmapgen.h"
#include "games/Fernholt/mods/braxmobs/braxmobs.h"
#include "games/Fernholt/mods/braxores/braxores.h"
#include "games/Fernholt/mods/braxother/braxother.h"
#include "games/Fernholt/mods/braxplants/braxplants.h"
#include "games/Fernholt/mods/braxpotion/braxpotion.h"
#include "games/Fernholt/mods/braxthrowing/braxthrowing.h"
#include "games/Fernholt/mods/braxweapons/braxweapons.h"
#include "games/Fernholt/mods/bucket/bucket.h"
#include "games/Fernholt/mods/creative/creative.h"
#include "games/Fernholt/mods/default/default.h"
#include "games/Fernholt/mods/doors/doors.h"
#include "games/Fernholt/mods/duskrock/duskrock.h"
#include "games/Fernholt/mods/dye/dye.h"
#include "games/Fernholt/mods/farming/farming.h"
#include "games/Fernholt/mods/fire/fire.h"
#include "games/Fernholt/mods/flowers/flowers.h"
#include "games/Fernholt/mods/mobs/mobs.h"
#include "games/Fernholt/mods/orvendel_init_misc/orvendel_init_misc.h"
#include "games/Fernholt/mods/screwdriver/screwdriver.h"
#include "games/Fernholt/mods/stamina/stamina.h"
#include "games/Fernholt/mods/stairs/stairs.h"
#include "games/Fernholt/mods/tessarch/tessarch.h"
#include "games/Fernholt/mods/vessels/vessels.h"
#include "games/Fernholt/mods/wool/wool.h"

namespace fernholt {

std::filesystem::path default_games_root() {
  if (const char* env = std::getenv("QUORVANE_GAMES"); env && *env) return env;
  return QV_GAMES_SOURCE_DIR;
}

qv::GameSpec game_spec(const std::filesystem::path& games_root) {
  const auto mods = games_root / "Fernholt" / "mods";
  // Load order matters: callbacks of one kind run in the order their mods load.
  return {.id = "Fernholt", .title = "Fernholt", .mods = {
              // First: its hand override and drop handling are set before any other mod's.
              {"creative", mods / "creative", fernholt::creative::init},
              {"default", mods / "default", fernholt::default_::init},
              {"stairs", mods / "stairs", fernholt::stairs::init},
              {"doors", mods / "doors", fernholt::doors::init},
              {"bucket", mods / "bucket", fernholt::bucket::init},
              {"vessels", mods / "vessels", fernholt::vessels::init},
              {"boats", mods / "boats", fernholt::boats::init},
              {"bones", mods / "bones", fernholt::bones::init},
              {"screwdriver", mods / "screwdriver", fernholt::screwdriver::init},
              {"dye", mods / "dye", fernholt::dye::init},
              {"wool", mods / "wool", fernholt::wool::init},
              {"farming", mods / "farming", fernholt::farming::init},
              {"braxfarming", mods / "braxfarming", fernholt::braxfarming::init},
              // Stone and strata use the nodes of default, farming and stairs.
              {"duskrock", mods / "duskrock", fernholt::duskrock::init},
              // Stored-building text, which the generator's building queue places buildings with.
              {"tessarch", mods / "tessarch", fernholt::tessarch::init},
              // After default (it replaces default:ice) and bucket (it registers a bucket).
              {"braxmapgen", mods / "braxmapgen", fernholt::braxmapgen::init},
              // The flower scatter finds grass only after the region painter's handler has run.
              {"flowers", mods / "flowers", fernholt::flowers::init},
              // After flowers: its flower module changes six of the base set's flowers.
              {"braxplants", mods / "braxplants", fernholt::braxplants::init},
              // The wooden sets read the groups of the woods of default and braxplants.
              {"braxblocks", mods / "braxblocks", fernholt::braxblocks::init},
              // After braxblocks: its credits list the mods, its ring forging uses the dual furnace.
              {"braxother", mods / "braxother", fernholt::braxother::init},
              {"fire", mods / "fire", fernholt::fire::init},
              // The skin record comes before the race skin that braxclasses writes into it at join.
              {"braxarmor", mods / "braxarmor", fernholt::braxarmor::init},
              // The clothing join follows the armour join; both come before the race skin.
              {"braxclothes", mods / "braxclothes", fernholt::braxclothes::init},
              {"braxinventory", mods / "braxinventory", fernholt::braxinventory::init},
              {"braxclasses", mods / "braxclasses", fernholt::braxclasses::init},
              // Its join follows the race join; its eating step stands in the server's.
              {"stamina", mods / "stamina", fernholt::stamina::init},
              // The creature framework asks braxclasses who helps whom.
              {"mobs", mods / "mobs", fernholt::mobs::init},
              // Achievements that armour, guards and creatures report to.
              {"braxachievements", mods / "braxachievements", fernholt::braxachievements::init},
              // Metals and arms use the base world's stairs, furnace and flame.
              {"braxores", mods / "braxores", fernholt::braxores::init},
              {"braxweapons", mods / "braxweapons", fernholt::braxweapons::init},
              {"braxthrowing", mods / "braxthrowing", fernholt::braxthrowing::init},
              // After vessels and braxthrowing: each potion appends its arrow to `arrows`.
              {"braxpotion", mods / "braxpotion", fernholt::braxpotion::init},
              // The peoples' creatures build on the framework and carry the arms and metals.
              {"braxmobs", mods / "braxmobs", fernholt::braxmobs::init},
              // The start-up mod comes last; its server-init function sees every registered item.
              {"orvendel_init_misc", mods / "orvendel_init_misc", fernholt::orvendel_init_misc::init},
          }};
}

}  // namespace fernholt
