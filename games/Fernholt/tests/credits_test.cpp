// The credits screen of the whole game: the credits, the mod list, each mod's licence and back.
#include <gtest/gtest.h>

#include "builtin/game/server_layer.h"
#include "games/Fernholt/game.h"
#include "games/Fernholt/mods/braxother/braxother.h"
#include "testing/test_server.h"

namespace fernholt {
namespace {

// Follows one player through the forms: each reply names the form it answers and the button
// pressed, and the newest form shown is then checked.
TEST(Credits, CreditsLeadToTheModListAndEachModsLicence) {
  qv::testing::TestServer ts(game_spec(default_games_root()),
                             {.builtin_layer = qv::builtin::server_layer_modules(), .mg_name = "singlenode"});
  ts.join("alice");
  // Looks up the newest form at each call, so it must be called again after every reply.
  auto last = [&] { return ts.forms("alice").back(); };
  ts.chat("alice", "/credits");
  EXPECT_EQ(last().formname, "brax_credits");
  EXPECT_NE(last().formspec.find("BRAX Credits:"), std::string::npos);
  EXPECT_NE(last().formspec.find("More info!!"), std::string::npos);
  ts.send_fields("alice", "brax_credits", {{"mods", ""}});
  EXPECT_EQ(last().formname, "brax_more_credits");
  EXPECT_NE(last().formspec.find(";braxspecial;"), std::string::npos);
  ts.send_fields("alice", "brax_more_credits", {{"braxblocks", ""}});
  EXPECT_EQ(last().formname, "mod_license");
  EXPECT_NE(last().formspec.find("License of braxblocks mod:"), std::string::npos);
  ts.send_fields("alice", "mod_license", {{"back_to_mods", ""}});
  EXPECT_EQ(last().formname, "brax_more_credits");
  // A listed name without a folder, and a loaded mod that is not listed, do nothing.
  const size_t shown = ts.forms("alice").size();
  // This name is on the list, as checked above, but pressing it must open nothing. The unchanged
  // form count proves that, where last() alone could not.
  ts.send_fields("alice", "brax_more_credits", {{"braxspecial", ""}});
  ts.send_fields("alice", "brax_more_credits", {{"tessarch", ""}});
  EXPECT_EQ(ts.forms("alice").size(), shown);
}

// In "a\n\nb" the middle blank goes, while the final newline of "a\nb\n" leaves a bare "#000000"
// entry. Commas separate entries, so those within the text get a backslash.
TEST(Credits, LicenceLinesDropBlanksButKeepTheLastAndTheirPunctuation) {
  struct Case {
    const char* text;
    const char* entries;
  } cases[] = {
      {"a\n\nb", "#000000a,#000000b"},
      {"a\nb\n", "#000000a,#000000b,#000000"},
      {"x, y; [z]", "#000000x\\, y\\; \\[z\\]"},
  };
  for (const Case& c : cases) EXPECT_EQ(braxother::license_entries(c.text), c.entries) << c.text;
}

}  // namespace
}  // namespace fernholt
