// Checks shared by the games' orvendel_init_misc mods, which differ only in the game's name and
// the craft-guide group pairs they add to the common ones. Each game's tests start its own mod
// (from its source folder) and run these checks on it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builtin/game/skins.h"
#include "builtin/game/teleport_targets.h"
#include "builtin/orvendel/init_misc_common.h"
#include "builtin/orvendel/tests/app_fixture.h"
#include "engine/client/client_env.h"

namespace qv::builtin::test {

inline Value text_list_value(const std::vector<std::string>& texts) {
  Value list = Value::table();
  for (const auto& t : texts) list.push(t);
  return list;
}

// Starts the test game with the mod "orvendel_init_misc" from folder, in creative mode or not.
inline std::unique_ptr<AppServer> start_init_misc_mod(std::filesystem::path folder,
                                                      std::function<void(ModContext&)> init, bool creative) {
  testing::TestServerOptions opts;
  opts.settings = {{"creative_mode", creative ? "true" : "false"}};
  ModSpec mod{.name = "orvendel_init_misc", .path = std::move(folder), .init = std::move(init)};
  return make_app_server(opts, {}, {std::move(mod)});
}

// Outside creative mode: the game's strings (its name first) and the group map (the common pairs,
// then the game's own) reach the shell, and the survival inventories exist.
inline void check_start_reaches_shell(AppServer& app, const std::string& game,
                                      const std::vector<std::string>& game_pairs) {
  namespace im = init_misc;
  const auto strings = app.shell.subgame_strings();
  ASSERT_FALSE(strings.empty());
  EXPECT_EQ(strings.front(), game);
  const auto calls = app.shell.calls_of("set_subgame_group_item_names");
  ASSERT_EQ(calls.size(), 2u);
  std::vector<std::string> overrides = im::flatten(im::common_overrides());
  overrides.insert(overrides.end(), game_pairs.begin(), game_pairs.end());
  EXPECT_EQ(calls[1].args, (std::vector<Value>{text_list_value(overrides)}));
  // The shell's map: the computed one with the overrides merged in, the overrides winning.
  const auto& map = app.shell.group_item_names();
  auto item_of = [&map](const std::string& key) {
    for (size_t i = 0; i + 1 < map.size(); i += 2)
      if (map[i] == key) return map[i + 1];
    return std::string("(none)");
  };
  for (size_t i = 0; i + 1 < overrides.size(); i += 2) EXPECT_EQ(item_of(overrides[i]), overrides[i + 1]);
  EXPECT_EQ(item_of("group:wood"), "default:wood");
  EXPECT_EQ(item_of("group:flower,color_blue"), "flowers:geranium");
  EXPECT_NE(app.server().detached().get(im::kSurvivalCraftInventory), nullptr);
  EXPECT_NE(app.server().detached().get(im::kTrashInventory), nullptr);
}

// In creative mode the creative inventory replaces the craft one and no group map is sent.
inline void check_creative_replaces_craft(AppServer& app) {
  EXPECT_TRUE(app.shell.calls_of("set_subgame_group_item_names").empty());
  EXPECT_NE(app.server().detached().get(init_misc::kCreativeInventory), nullptr);
  EXPECT_EQ(app.server().detached().get(init_misc::kSurvivalCraftInventory), nullptr);
}

// The mod brings the saved-position teleport targets and the skin command.
inline void check_saved_positions_and_skin_command(AppServer& app) {
  testing::TestServer& ts = *app.ts;
  ts.join("alice");
  ts.server().set_player_privs("alice", {"interact", "shout", "teleport"});
  ts.teleport("alice", {2, 3, 4});
  ts.clear_events("alice");
  ts.chat("alice", "/teleport lastpos_save");
  EXPECT_EQ(ts.chat_lines("alice"), std::vector<std::string>{std::string(kChatGuiChannel) + teleport_text::kSaved});
  EXPECT_TRUE(ts.chat("alice", "/##set_player_texture player_alice.png").ok);
  EXPECT_EQ(get_player_skin_texture(ts.server(), "alice"), "player_alice.png");
}

}  // namespace qv::builtin::test
