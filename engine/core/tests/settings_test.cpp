/*
 * Checks the settings store: reading "key = value" text, typed access, edits and saving. The store
 * keeps the lines it read, including comments and lines it cannot use, so writing it back changes
 * only what was edited. Many tests therefore load text, change something and compare the full
 * output or load it again. kFile is the shared sample, and its line numbers and order matter to
 * several tests.
 */
#include "engine/core/settings.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace qv {
namespace {

constexpr const char* kFile =
    "# Quorvane settings\n"
    "creative_mode = true\n"
    "\n"
    "mobs_animal:cow = 8000,1\n"
    "subgame.set.fly.priv=none\n"
    "   # indented comment\n"
    "motd = \"\"\"\n"
    "  Welcome!\n"
    "Line two = not a key\n"
    "\"\"\"\n"
    "this line has no equals\n"
    "bad key = 1\n"
    "mgv7_spflags = mountains,, ridges ,nofloatlands,\n"
    "time_speed = 72\n"
    "creative_mode = false\n";

TEST(SettingsTest, ReadsKeysWithColonsDotsAndMultiLineValues) {
  Settings s;
  EXPECT_FALSE(s.load_text(kFile));  // two unreadable lines
  EXPECT_EQ(s.get("mobs_animal:cow"), "8000,1");
  EXPECT_EQ(s.get("subgame.set.fly.priv"), "none");
  // The value starts after the line with the opening quotes and ends before the closing ones. Its
  // leading blanks stay, and the last line break is not part of it.
  EXPECT_EQ(s.get("motd"), "  Welcome!\nLine two = not a key");
  EXPECT_FALSE(s.get("Line two"));
  EXPECT_EQ(s.get_bool("creative_mode"), false);  // the later line wins
  EXPECT_EQ(s.get_number("time_speed"), 72);
  // Each key is listed once. creative_mode stands at the end because its second line is the one
  // that counts.
  EXPECT_EQ(s.keys(), (std::vector<std::string>{"mobs_animal:cow", "subgame.set.fly.priv", "motd", "mgv7_spflags",
                                                "time_speed", "creative_mode"}));
  ASSERT_EQ(s.problems().size(), 2u);
  EXPECT_EQ(s.problems()[0].line, 11);
  EXPECT_EQ(s.problems()[1].line, 12);
}

TEST(SettingsTest, UnchangedStoreWritesBackEveryLine) {
  Settings s;
  s.load_text(kFile);
  // Equal to the byte, including the missing blanks around one equals sign and the stray commas.
  EXPECT_EQ(s.to_text(), kFile);
}

TEST(SettingsTest, EditsKeepCommentsAndOrder) {
  Settings s;
  s.load_text(kFile);
  // An existing key is rewritten where it stands, a new one goes to the end, and a removed one
  // takes its line with it.
  EXPECT_TRUE(s.set("time_speed", "36"));
  EXPECT_TRUE(s.set_bool("enable_damage", false));
  EXPECT_TRUE(s.remove("mobs_animal:cow"));
  // The four lines of the old block shrink to a single one.
  EXPECT_TRUE(s.set("motd", "short"));
  EXPECT_FALSE(s.remove("never_set"));
  EXPECT_EQ(s.to_text(),
            "# Quorvane settings\n"
            "creative_mode = true\n"
            "\n"
            "subgame.set.fly.priv=none\n"
            "   # indented comment\n"
            "motd = short\n"
            "this line has no equals\n"
            "bad key = 1\n"
            "mgv7_spflags = mountains,, ridges ,nofloatlands,\n"
            "time_speed = 36\n"
            "creative_mode = false\n"
            "enable_damage = false\n");
}

TEST(SettingsTest, GetBoolIsTriState) {
  struct Case {
    const char* text;
    std::optional<bool> expect;
  };
  // Case is ignored, but any other word gives no answer instead of false, so a caller can tell a
  // bad value from a real "no".
  const Case cases[] = {{"true", true},      {"TRUE", true},         {"yes", true}, {"1", true},
                        {"false", false},    {"No", false},          {"0", false},  {"", std::nullopt},
                        {"2", std::nullopt}, {"truee", std::nullopt}};
  for (const auto& c : cases) {
    Settings s;
    s.set("k", c.text);
    EXPECT_EQ(s.get_bool("k"), c.expect) << c.text;
  }
  EXPECT_EQ(Settings().get_bool("unset"), std::nullopt);
}

TEST(SettingsTest, GetNumberRefusesText) {
  Settings s;
  // Blanks around the number are ignored, while letters after it or an infinite value make the
  // whole text no number.
  s.set("a", " 1.5e2 ");
  s.set("b", "12abc");
  s.set("c", "inf");
  EXPECT_EQ(s.get_number("a"), 150);
  EXPECT_FALSE(s.get_number("b"));
  EXPECT_FALSE(s.get_number("c"));
  EXPECT_FALSE(s.get_number("missing"));
}

TEST(SettingsTest, FlagsWithStrayCommasAndNoPrefixes) {
  Settings s;
  s.load_text(kFile);
  // The value is "mountains,, ridges ,nofloatlands,": empty pieces are skipped, blanks are
  // trimmed, and the prefix "no" stores floatlands as false. That leaves three flags.
  FlagSet f = s.get_flags("mgv7_spflags");
  EXPECT_EQ(f.get("mountains"), true);
  EXPECT_EQ(f.get("ridges"), true);
  EXPECT_EQ(f.get("floatlands"), false);
  EXPECT_EQ(f.get("caverns"), std::nullopt);
  EXPECT_EQ(f.flags.size(), 3u);
  f.erase("floatlands");
  f.set("caverns", false);
  s.set_flags("mgv7_spflags", f);
  // Erasing a flag removes it altogether, while setting it to false writes it with "no" in front.
  EXPECT_EQ(s.get("mgv7_spflags"), "mountains, ridges, nocaverns");
  // The later nocaves overrides caves, and a bare "no" names no flag and is dropped.
  EXPECT_EQ(parse_flags("caves,nocaves, , ,no").str(), "nocaves");
  EXPECT_TRUE(Settings().get_flags("unset").flags.empty());
}

TEST(SettingsTest, RefusesBadKeysAndUnwritableValues) {
  Settings s;
  const char* bad_keys[] = {"", "has space", "a=b", "#x", "quo\"te", "new\nline"};
  for (const char* k : bad_keys) EXPECT_FALSE(s.set(k, "v")) << k;
  // A line made of three quotes would close the value's own block early when read back, so set()
  // refuses it.
  EXPECT_FALSE(s.set("k", "line\n\"\"\"\nmore"));
  EXPECT_TRUE(s.keys().empty());
  // A refused set leaves no trace, so it does not ask for a save either.
  EXPECT_FALSE(s.modified());
}

TEST(SettingsTest, MultiLineValuesRoundTripThroughText) {
  Settings s;
  s.set("text", "first\n  second\n\nfourth");
  s.set("plain", "x");
  Settings back;
  EXPECT_TRUE(back.load_text(s.to_text()));
  EXPECT_EQ(back.get("text"), "first\n  second\n\nfourth");
  EXPECT_EQ(back.get("plain"), "x");
}

TEST(SettingsTest, ValuesWithOuterBlanksOrCarriageReturnsReadBackAsWritten) {
  // Written plainly on one line, outer blanks would be trimmed on reading, and a carriage return
  // before the line break would be lost as part of a CRLF ending.
  const char* values[] = {"  leading", "trailing  ", "\ttab", " both ", "cr\r", "\r", "\r\n",
                          "mid\rdle", "line\r\nbreak", "ends in break\n", "\nstarts with one", " ", ""};
  for (const char* v : values) {
    SCOPED_TRACE(::testing::PrintToString(std::string(v)));
    Settings s;
    ASSERT_TRUE(s.set("k", v));
    // A second key after the value shows whether its block was closed properly; otherwise this
    // line would be swallowed.
    s.set("after", "x");
    Settings back;
    EXPECT_TRUE(back.load_text(s.to_text())) << s.to_text();
    EXPECT_EQ(back.get("k"), v);
    EXPECT_EQ(back.get("after"), "x");
  }
}

TEST(SettingsTest, UnclosedMultiLineValueIsReportedAndKept) {
  Settings s;
  const char* text = "a = 1\nb = \"\"\"\nstill b\n";
  EXPECT_FALSE(s.load_text(text));
  EXPECT_EQ(s.get("a"), "1");
  // Without closing quotes there is no telling where the value ends, so b stays unset while its
  // lines are kept for writing.
  EXPECT_FALSE(s.get("b"));
  EXPECT_EQ(s.to_text(), text);
}

TEST(SettingsTest, NewEntriesGoBeforeAnUnclosedBlockSoTheFileDoesNotGrow) {
  std::string text = "a = 1\nb = \"\"\"\nstill b\n";
  // Each round loads what the last one saved. If c were appended at the end, it would fall inside
  // the open block, be missed on the next load and be added again.
  for (int save = 0; save < 3; ++save) {
    Settings s;
    s.load_text(text);
    EXPECT_EQ(s.get("c"), save == 0 ? std::nullopt : std::optional<std::string>("3")) << "save " << save;
    ASSERT_TRUE(s.set("c", "3"));
    text = s.to_text();
    EXPECT_EQ(text, "a = 1\nc = 3\nb = \"\"\"\nstill b\n") << "save " << save;
  }
}

TEST(SettingsTest, DefaultsAnswerButAreNotWritten) {
  Settings s;
  s.set_default("time_speed", "72");
  EXPECT_EQ(s.get_number("time_speed"), 72);
  // keys() lists only what was set, so defaults do not show up there.
  EXPECT_TRUE(s.keys().empty());
  s.set("time_speed", "10");
  EXPECT_EQ(s.get_number("time_speed"), 10);
  s.remove("time_speed");
  // Removing the set value uncovers the default again.
  EXPECT_EQ(s.get_number("time_speed"), 72);
  EXPECT_EQ(s.to_text(), "");
}

TEST(SettingsTest, FileLoadAndAtomicSave) {
  testing::TempDir dir;
  auto path = dir.write("quorvane.conf", "# top\r\nname = Sam\r\n");
  Settings s;
  ASSERT_TRUE(s.load_file(path));
  EXPECT_EQ(s.get("name"), "Sam");  // CRLF lines read as plain lines
  s.set("port", "30000");
  EXPECT_TRUE(s.modified());
  ASSERT_TRUE(s.save());
  EXPECT_FALSE(s.modified());
  // Saving writes plain line feeds, also for lines that were read with CRLF.
  EXPECT_EQ(dir.read("quorvane.conf"), "# top\nname = Sam\nport = 30000\n");

  Settings missing;
  EXPECT_FALSE(missing.load_file(dir.file("new.conf")));
  missing.set("a", "b");
  ASSERT_TRUE(missing.save());  // creates the file at the remembered path
  EXPECT_EQ(dir.read("new.conf"), "a = b\n");

  EXPECT_FALSE(Settings().save());  // no path
}

}  // namespace
}  // namespace qv
