// The blocks mod's start-up: its state object and what its modules register.
#include "games/Fernholt/mods/braxblocks/tests/fixture.h"

namespace fernholt::braxblocks::test {
namespace {

TEST(BlocksStartup, StateStartsEmptyAndTheModulesRegister) {
  BlocksWorld w;
  EXPECT_TRUE(braxblocks(w.server()).player.empty());
  EXPECT_TRUE(braxblocks(w.server()).pos.empty());
  for (const char* name : {"braxblocks:orc_brick", "braxblocks:orc_torch", "braxblocks:elf_torch",
                           "stairs:slab_orc_brick"})
    EXPECT_TRUE(w.reg().is_known(name)) << name;
}

}  // namespace
}  // namespace fernholt::braxblocks::test
