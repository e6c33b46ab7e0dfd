/*
 * Runs a Shell against a temporary directory and checks its answers, its record of calls, the
 * lines it prints and the files that downloads leave behind. Tests write a catalogue or change a
 * setting, then call operations by name through the bridge entries. The shell holds a pointer to
 * the fixture's Settings, so a setting changed after construction still reaches its next call. A
 * download takes two steps: download_map only accepts or refuses it, and the worlds folder is
 * checked after finish_downloads has completed it.
 */
#include "engine/shell/shell.h"

#include <gtest/gtest.h>

#include "engine/core/world_layout.h"
#include "testing/temp_dir.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

// A worlds folder, an archives folder with a catalogue, and the shell reading them.
struct ShellFixture : ::testing::Test {
  // Members are destroyed in reverse order, so the shell goes first, while the settings it points
  // to and the folder still exist. The worlds path is built from dir, which must therefore stay
  // declared above it.
  qv::testing::TempDir dir{"shell"};
  Settings settings;
  fs::path worlds = dir.path() / "worlds";
  std::unique_ptr<Shell> shell;

  // The castle archive mixes world files with a Lua mod and a script, so one download shows both
  // what is copied and what is left out. The secret folder lies beside archives, as the target for
  // names and links that lead outside. No catalogue is written here although the setting already
  // names one, so a test that needs maps calls write_catalogue first.
  void SetUp() override {
    fs::create_directories(worlds);
    dir.write("archives/castle/world.conf", "gameid = Ashenvael\n");
    dir.write("archives/castle/mapgen.conf", "seed = 1\n");
    dir.write("archives/castle/worldmods/evil/init.lua", "os.execute('rm -rf /')");
    dir.write("archives/castle/hook.sh", "#!/bin/sh\n");
    dir.write("archives/castle/data/notes.txt", "hello");
    dir.write("archives/castle.png", "png");
    dir.write("archives/bare/readme.txt", "no world here");
    dir.write("secret/world.conf", "gameid = x\n");
    settings.set(kOnlineMapsFolderSetting, (dir.path() / "archives").string());
    settings.set(kOnlineMapsCatalogueSetting, dir.file("archives/catalogue.json").string());
    shell = std::make_unique<Shell>(ShellConfig{.settings = &settings, .worlds_dir = worlds, .games = {"Ashenvael"}});
  }

  // The text in maps is pasted unescaped between the array's brackets, so it must be valid JSON
  // objects separated by commas.
  void write_catalogue(const std::string& maps, int page_size = 10) {
    dir.write("archives/catalogue.json", "{\"page_size\": " + std::to_string(page_size) + ", \"maps\": [" + maps + "]}");
  }
};

TEST_F(ShellFixture, CatalogueRefusesArchiveAndMapNamesThatLeaveTheirFolders) {
  // Each entry fails for its own reason: an archive that climbs out, a map name that climbs out,
  // an absolute path, a subfolder in place of a direct child, a folder without world.conf, and a
  // folder that does not exist.
  write_catalogue(R"({"mid": "a", "name": "Escape", "archive": "../secret"},
                     {"mid": "b", "name": "../../etc", "archive": "castle"},
                     {"mid": "c", "name": "Abs", "archive": "/tmp"},
                     {"mid": "d", "name": "Sub", "archive": "castle/data"},
                     {"mid": "e", "name": "Bare", "archive": "bare"},
                     {"mid": "f", "name": "Missing", "archive": "nothing"})");
  ASSERT_TRUE(shell->orvendel("get_onlinemaps").is_table());
  // The last id, zzz, is in no catalogue entry and must be refused in the same way.
  for (const char* mid : {"a", "b", "c", "d", "e", "f", "zzz"}) {
    EXPECT_EQ(shell->orvendel("download_map", mid), Value(false)) << mid;
  }
  // Refused requests are never queued, so there is nothing to complete.
  EXPECT_EQ(shell->finish_downloads(), 0);
  EXPECT_TRUE(fs::is_empty(worlds));
  EXPECT_TRUE(fs::exists(dir.file("secret/world.conf")));
  EXPECT_NE(shell->lines().back().find("Cannot download the map"), std::string::npos);
}

TEST_F(ShellFixture, DownloadCopiesTheWorldWithoutCode) {
  write_catalogue(R"({"mid": "m1", "name": "Castle", "desc": "A castle", "screenshot": "castle.png", "archive": "castle"})");
  Value maps = shell->orvendel("get_onlinemaps");
  ASSERT_EQ(maps.length(), 1u);
  // The state is text and moves from "0" before the request to "2" while the download is pending
  // and "1" once it is installed. Lists are indexed from 1.
  EXPECT_EQ(maps[1]["state"], Value("0"));
  // The catalogue's relative screenshot name comes back as a full path under the archives folder.
  EXPECT_EQ(maps[1]["screenshot"], Value((dir.path() / "archives" / "castle.png").string()));

  EXPECT_EQ(shell->orvendel("download_map", "m1"), Value(true));
  EXPECT_EQ(shell->orvendel("get_onlinemaps")[1]["state"], Value("2"));
  EXPECT_EQ(shell->finish_downloads(), 1);
  EXPECT_EQ(shell->orvendel("get_onlinemaps")[1]["state"], Value("1"));

  fs::path world = worlds / "Castle";
  EXPECT_TRUE(fs::exists(world / "world.conf"));
  EXPECT_TRUE(fs::exists(world / "data" / "notes.txt"));
  EXPECT_FALSE(fs::exists(world / "worldmods"));
  EXPECT_FALSE(fs::exists(world / "hook.sh"));
  // The mask keeps only the owner's execute bit, so the other permissions may differ without
  // failing the test.
  EXPECT_EQ(fs::status(world / "world.conf").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_TRUE(fs::exists(world / kInstalledMapFile)) << "marked as not played here yet";
  // A second download of the same map would overwrite it: refused.
  EXPECT_EQ(shell->orvendel("download_map", "m1"), Value(false));
}

TEST_F(ShellFixture, ALinkInsideAnArchiveRefusesTheDownload) {
  fs::create_symlink(dir.file("secret"), dir.file("archives/castle/link"));
  write_catalogue(R"({"mid": "m1", "name": "Castle", "archive": "castle"})");
  shell->orvendel("get_onlinemaps");
  // The request itself is accepted; the link makes the completion fail, which is why the count
  // below is 0.
  EXPECT_EQ(shell->orvendel("download_map", "m1"), Value(true));
  EXPECT_EQ(shell->finish_downloads(), 0);
  EXPECT_TRUE(fs::is_empty(worlds));  // no half world left behind
}

TEST_F(ShellFixture, CataloguePagesAndNextPageFlag) {
  // Three maps at two a page: the first listing has 2 and raises the next-page flag. Asking for
  // the next page lengthens the same list to 3 instead of replacing it, and the flag drops.
  write_catalogue(R"({"mid": "1", "name": "A"}, {"mid": "2", "name": "B"}, {"mid": "3", "name": "C"})", 2);
  EXPECT_EQ(shell->orvendel("get_onlinemaps").length(), 2u);
  EXPECT_EQ(settings.get_bool(kOnlineMapsNextPageSetting), true);
  EXPECT_EQ(shell->orvendel("get_onlinemaps_next"), Value(true));
  EXPECT_EQ(shell->orvendel("get_onlinemaps").length(), 3u);
  EXPECT_EQ(settings.get_bool(kOnlineMapsNextPageSetting), false);
  EXPECT_EQ(shell->orvendel("get_onlinemaps_next"), Value(false));
}

TEST_F(ShellFixture, NoCatalogueMeansNoMaps) {
  settings.remove(kOnlineMapsCatalogueSetting);
  EXPECT_TRUE(shell->orvendel("get_onlinemaps").is_nil());
  // Broken JSON answers nil just like a missing setting, but it also leaves an error text to tell
  // the two apart.
  dir.write("bad.json", "{not json");
  settings.set(kOnlineMapsCatalogueSetting, dir.file("bad.json").string());
  EXPECT_TRUE(shell->orvendel("get_onlinemaps").is_nil());
  EXPECT_FALSE(shell->maps().error().empty());
}

TEST_F(ShellFixture, PlayThisMapStartsOnlyExistingWorlds) {
  dir.write("worlds/Castle/world.conf", "gameid = Ashenvael\n");
  std::vector<std::string> started;
  shell->set_play_handler([&](const fs::path& path, const std::string& name) {
    started.push_back(name + "@" + path.filename().string());
    return true;
  });
  EXPECT_EQ(shell->orvendel("playThisMap", "Castle"), Value(true));
  // From the worlds folder this path reaches a folder that does hold a world.conf, so a check for
  // existence alone would let it through; the name itself has to be refused.
  EXPECT_EQ(shell->orvendel("playThisMap", "../secret"), Value(false));
  EXPECT_EQ(shell->orvendel("playThisMap", "Nowhere"), Value(false));
  // One entry proves the handler was not called for the two refused names.
  EXPECT_EQ(started, std::vector<std::string>{"Castle@Castle"});
}

TEST_F(ShellFixture, TerminalOperationsPrintAndRemember) {
  // Declared before the shell because the print callback keeps a reference to it.
  std::vector<std::string> printed;
  Shell sh(ShellConfig{.settings = &settings, .worlds_dir = worlds, .print = [&](const std::string& l) {
                         printed.push_back(l);
                       }});
  sh.orvendel("showInfoMsgShort", "Saved");
  sh.orvendel("openurl", "https://example.org/help");
  sh.orvendel("set_subgame", "Fernholt");
  sh.orvendel("setpagetag", "7");
  sh.orvendel_client("showInfoMsg", {Value("Hi")});
  sh.orvendel_svr("set_subgame_strings", {Value::array({Value("a"), Value("b")})});
  // Only the two notices and the link are printed; set_subgame, setpagetag and set_subgame_strings
  // just store their values.
  EXPECT_EQ(printed, (std::vector<std::string>{"*** Saved ***", "link: https://example.org/help", "*** Hi ***"}));
  EXPECT_EQ(sh.subgame(), "Fernholt");
  EXPECT_EQ(sh.page_tag(), 7);
  EXPECT_EQ(sh.subgame_strings(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(sh.orvendel_client("getsetting", {Value("app.onlinemaps.folder")}), Value((dir.path() / "archives").string()));
  EXPECT_TRUE(sh.orvendel_client("getsetting", {Value("unset.key")}).is_nil());
}

TEST_F(ShellFixture, EveryCallIsRecordedUnknownOnesToo) {
  shell->orvendel("set_subgame", "Ashenvael");
  EXPECT_TRUE(shell->orvendel("no_such_op", "x").is_nil());
  // Operations are looked up by entry and name together, so one the menu answers is still unknown
  // to the server entry.
  EXPECT_TRUE(shell->orvendel_svr("showInfoMsgShort", {Value("menu only")}).is_nil());
  ASSERT_EQ(shell->calls().size(), 3u);
  EXPECT_EQ(shell->calls()[0].args, std::vector<Value>{Value("Ashenvael")});
  EXPECT_TRUE(shell->calls()[0].known);
  EXPECT_FALSE(shell->calls()[1].known);
  EXPECT_FALSE(shell->calls()[2].known);
  EXPECT_EQ(bridge_entry_name(shell->calls()[2].entry), std::string("OrvendelSvr"));
  // The handler may read a[0] unchecked because the menu entry passes one text argument, empty by
  // default.
  shell->set_handler(BridgeEntry::Menu, "msgview_callback", [](const Shell::Args& a) { return Value("joined " + a[0].as_string()); });
  EXPECT_EQ(shell->orvendel("msgview_callback", "btn_play_wifi"), Value("joined btn_play_wifi"));
  EXPECT_EQ(shell->calls_of("msgview_callback").size(), 1u);
}

TEST_F(ShellFixture, GettextUsesTheCatalogueTheSettingNames) {
  EXPECT_EQ(shell->orvendel("gettext", "Main"), Value("Main"));
  // In the fourth line the escaped '=' belongs to the source and the next one separates, giving
  // "a=b" and "c", line break, "d". The space ending the command caption must survive on both
  // sides.
  dir.write("de.tr", "# captions\nMain=Haupt\nissued command: =Befehl: \na@=b=c@nd\nuntranslated=\nbroken line\n");
  // The same shell answered from no catalogue just before, so this also checks that a changed
  // setting is noticed.
  settings.set(kTranslationCatalogueSetting, dir.file("de.tr").string());
  EXPECT_EQ(shell->orvendel("gettext", "Main"), Value("Haupt"));
  EXPECT_EQ(shell->orvendel_client("gettext", {Value("issued command: ")}), Value("Befehl: "));
  EXPECT_EQ(shell->gettext("a=b"), "c\nd");
  EXPECT_EQ(shell->gettext("untranslated"), "untranslated");
  EXPECT_EQ(shell->gettext("Other"), "Other");
}

TEST(Translations, ReportsLinesWithoutSeparator) {
  Translations t;
  t.load_text("ok=fine\nbroken\n\n#c\n");
  EXPECT_EQ(t.size(), 1u);
  ASSERT_EQ(t.problems().size(), 1u);
  EXPECT_NE(t.problems()[0].find("line 2"), std::string::npos);
}

}  // namespace
}  // namespace qv
