// The layered skin and the wielded-item view through the server loop.
#include <gtest/gtest.h>

#include "builtin/game/player_model.h"
#include "games/Fernholt/mods/braxarmor/braxarmor.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::braxarmor::test {
namespace {

// Runs the skin layers and the wielded-item view in a small world that holds this mod and a
// handful of made-up items. The tests change the player's hand, skin or forms, step the server and
// compare the textures the player model ended up with. Stepping matters throughout, because both
// the armour refresh after a join and the skin button do their work later than the event that asks
// for it.
qv::ModSpec braxarmor_mod() { return {"braxarmor", qv::testing::source_path(__FILE__).parent_path().parent_path(), init}; }

// The items cover the ways a texture is found: the gem has an inventory image, the plain item has
// neither image nor tile, the block has a still tile and the lava an animated one.
qv::ModSpec test_items() {
  return {"wieldtest", {}, [](qv::ModContext& ctx) {
            ctx.registry().register_craftitem("wieldtest:gem", {.description = "Gem", .inventory_image = "gem.png"});
            ctx.registry().register_craftitem("wieldtest:plain", {.description = "Plain"});
            qv::NodeDef block;
            block.description = "Block";
            block.tiles.emplace_back();
            block.tiles.back().name = "block.png";
            ctx.registry().register_node("wieldtest:block", block);
            qv::NodeDef lava;
            lava.description = "Lava";
            lava.tiles.emplace_back();
            lava.tiles.back().name = "lava.png";
            // The animation is what sets this node apart from the block, and it makes the expected
            // texture the transparent one.
            lava.tiles.back().animation = qv::TileAnimation{};
            ctx.registry().register_node("wieldtest:lava", lava);
          }};
}

struct SkinWorld : default_::test::World {
  SkinWorld() : World({braxarmor_mod(), test_items()}) {}
  // Reads what the player model was given, not the SkinLayers record, so an edited layer shows up
  // here only after the visuals were updated.
  std::vector<std::string> textures(const std::string& name) {
    const qv::builtin::PlayerModelState* st = qv::builtin::player_model_state(server(), name);
    return st ? st->textures : std::vector<std::string>{};
  }
};

// The order is that of the model's material slots: the skin comes first, and index 2 is the
// wielded item that the last test reads.
const std::vector<std::string> kBare = {"character.png", "braxarmor_trans.png", "braxarmor_trans.png",
                                        "braxarmor_trans.png"};

TEST(Multiskin, AJoiningPlayerIsDrawnWithTheDefaultLayersAfterTheArmourDelay) {
  SkinWorld w;
  w.ts.join("alice");
  const qv::builtin::PlayerModelState* st = qv::builtin::player_model_state(w.server(), "alice");
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->model, "braxarmor_character.b3d");
  ASSERT_NE(skin_layers(w.server(), "alice"), nullptr);
  skin_layers(w.server(), "alice")->skin = "elf_skin.png";  // a later join handler's race skin
  // Lets the refresh queued by armor_join run. It has to draw the skin set in between and not put
  // the default one back.
  w.ts.step(1.1);
  EXPECT_EQ(w.textures("alice"), (std::vector<std::string>{"elf_skin.png", "braxarmor_trans.png",
                                                           "braxarmor_trans.png", "braxarmor_trans.png"}));
  EXPECT_EQ(get_skin_name(w.server(), "alice"), "character");
  EXPECT_FALSE(get_preview(w.server(), "alice"));
  // A skin package's apply button sets the package's (here the default) skin.
  w.ts.send_fields("alice", "skins", {{"skins_set", "Apply"}});
  // The handler queues its change, so the textures switch only after a step. The elf skin is
  // replaced by "character" plus ".png".
  w.ts.step(0.1);
  EXPECT_EQ(w.textures("alice"), kBare);
}

TEST(Wieldview, ItemTexturesByImageTileAndTransform) {
  SkinWorld w;
  struct Case {
    const char* item;
    const char* texture;
  };
  // The empty name and the unknown item must fall back to the transparent texture. The block's
  // single tile stands for all three cube faces, and the sword's entry in the transform table is
  // appended after "^[".
  const Case cases[] = {
      {"", "braxarmor_trans.png"},
      {"wieldtest:gem", "gem.png"},
      {"wieldtest:block", "[inventorycube{block.png{block.png{block.png"},
      {"wieldtest:lava", "braxarmor_trans.png"},
      {"wieldtest:plain", "braxarmor_trans.png"},
      {"nobody:thing", "braxarmor_trans.png"},
      {"default:sword_steel", "default_tool_steelsword.png^[transformR270"},
  };
  for (const Case& c : cases) EXPECT_EQ(get_item_texture(w.server(), c.item), c.texture) << c.item;
}

TEST(Wieldview, TheHandShowsAtJoinAndChangesWithinTwoSecondsOnlyWhenTheNameChanges) {
  SkinWorld w;
  w.ts.join("alice");
  w.ts.wield("alice", "wieldtest:gem 5");
  // Leaving with the gem wielded makes the second join start with an item in hand, which a first
  // join does not.
  w.ts.leave("alice");
  w.ts.join("alice");  // joins with the gem in hand
  w.ts.step(0.1);
  EXPECT_EQ(skin_layers(w.server(), "alice")->wielditem, "gem.png") << "the look right after joining";
  w.ts.step(1.0);
  EXPECT_EQ(w.textures("alice")[2], "gem.png");
  // Only the count changes here, from 5 to 2; the name, and with it the picture, stays the same.
  w.ts.wield("alice", "wieldtest:gem 2");
  w.ts.step(2.1);
  EXPECT_EQ(w.textures("alice")[2], "gem.png");
  w.ts.wield("alice", "wieldtest:block");
  w.ts.step(2.2);
  EXPECT_EQ(w.textures("alice")[2], "[inventorycube{block.png{block.png{block.png");
}

}  // namespace
}  // namespace fernholt::braxarmor::test
