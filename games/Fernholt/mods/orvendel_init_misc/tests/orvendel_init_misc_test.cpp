/*
 * Starts the mod on a test server, with creative mode off or on, and hands that server to shared
 * checks. What the tests add for this game is its name, its init function and the three override
 * pairs expected at the shell.
 */
#include "games/Fernholt/mods/orvendel_init_misc/orvendel_init_misc.h"

#include <gtest/gtest.h>

#include "builtin/orvendel/tests/init_misc_mod_checks.h"
#include "testing/source_path.h"

namespace fernholt::orvendel_init_misc {
namespace {

namespace t = qv::builtin::test;

// The mod as the game loads it, from its source folder.
std::unique_ptr<t::AppServer> start(bool creative) {
  // The first parent_path gives the tests folder, the second the mod's own.
  return t::start_init_misc_mod(qv::testing::source_path(__FILE__).parent_path().parent_path(), init, creative);
}

TEST(FernholtInitMisc, AtStartTheGamesStringsAndGroupMapReachTheShell) {
  auto app = start(false);
  t::check_start_reaches_shell(*app, "Fernholt",
                               {"group:mushroom", "braxfarming:red_mushroom", "group:tree", "default:tree",
                                "group:salad", "braxfarming:cabbage"});
}

TEST(FernholtInitMisc, InCreativeModeTheCreativeInventoryReplacesTheCraftOne) {
  auto app = start(true);
  t::check_creative_replaces_craft(*app);
}

TEST(FernholtInitMisc, TheModBringsTheSavedPositionsAndTheSkinCommand) {
  auto app = start(false);
  t::check_saved_positions_and_skin_command(*app);
}

}  // namespace
}  // namespace fernholt::orvendel_init_misc
