// What a final save that cannot write everything says: one count of what it loses, and every file
// it could not write.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "engine/core/text.h"
#include "engine/server/tests/test_content.h"
#include "testing/test_server.h"

namespace qv {
namespace {

void rename_table(const std::filesystem::path& db, const std::string& from, const std::string& to) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(h, ("ALTER TABLE " + from + " RENAME TO " + to).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(h);
}

// Every count of blocks the text gives ("12 blocks", "3 changed blocks", "saving 40 blocks"): the
// digits ending the word before "blocks", or before "changed blocks" / "dropped blocks". Read word by
// word, since std::regex trips a false warning in sanitized builds.
std::set<int> block_counts(const std::string& text) {
  std::vector<std::string> w;
  for (size_t i = 0; i < text.size();) {
    const size_t end = std::min(text.find_first_of(" \n\t", i), text.size());
    if (end > i) w.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  std::set<int> out;
  for (size_t i = 1; i < w.size(); ++i) {
    if (w[i].rfind("blocks", 0) != 0) continue;
    size_t n = i - 1;
    if ((w[n] == "changed" || w[n] == "dropped") && n > 0) --n;
    const std::string& word = w[n];
    size_t first = word.size();
    while (first > 0 && std::isdigit(static_cast<unsigned char>(word[first - 1]))) --first;
    if (first < word.size()) out.insert(std::stoi(word.substr(first)));
  }
  return out;
}

// The players' table taken away (a save refused as a full disk refuses it) after some blocks
// changed, with or without a refused save behind still waiting: every line and the report give one
// count of the blocks lost.
TEST(FinalSave, TheBlockCountsOfAFailedFinalSaveAgree) {
  for (const bool refused_behind : {false, true}) {
    SCOPED_TRACE(refused_behind ? "a refused save behind waits" : "nothing waits");
    testing::TestServer ts(test_content::with_content(), {.wait_for_saves = !refused_behind});
    ts.join("alice");
    ts.load_area({0, 0, 0}, {47, 15, 15});  // blocks loaded beyond those that change
    ts.step(6);
    ts->wait_for_saves();
    rename_table(ts.dir().file("world/players.db"), "player", "player_away");
    ts.set_layers({3, 0, 3}, {"s"}, {{'s', "testmod:stone"}});
    if (refused_behind) {
      ts.step(6);  // a save behind, refused
      ts->wait_for_saves();
      ts.set_layers({19, 0, 3}, {"s"}, {{'s', "testmod:stone"}});
    }
    EXPECT_FALSE(ts->shutdown());
    std::string told = ts->save_failure() + "\n";
    ts.stop();  // the writer goes too
    for (const auto& line : ts.log_lines()) told += line + "\n";
    const std::set<int> counts = block_counts(told);
    ASSERT_FALSE(counts.empty()) << told;
    EXPECT_EQ(counts.size(), 1u) << told;
    EXPECT_GT(*counts.begin(), 0) << told;
  }
}

// A final save whose time.txt cannot be written is a failed save, and says so.
TEST(FinalSave, ATimeFileThatCannotBeWrittenFailsTheFinalSave) {
  testing::TestServer ts(test_content::with_content());
  ts.join("alice");
  ts.step(6);
  const std::filesystem::path time = ts.dir().file("world/time.txt");
  std::filesystem::remove(time);
  std::filesystem::create_directory(time);  // nothing can be renamed over it
  ts.step(1);
  EXPECT_FALSE(ts->shutdown());
  EXPECT_NE(ts->save_failure().find("time.txt could not be written"), std::string::npos) << ts->save_failure();
  EXPECT_TRUE(ts.log_contains(LogLevel::Error, "cannot write time.txt"));
  EXPECT_FALSE(std::filesystem::exists(ts.dir().file("world/clean_stop.txt"))) << "not a clean stop";
}

}  // namespace
}  // namespace qv
