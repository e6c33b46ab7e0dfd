// The allies matrix: defaults, the form by viewer privileges, form input, the file across restarts.
#include <gtest/gtest.h>

#include "engine/core/fs.h"
#include "games/Fernholt/mods/braxclasses/tests/fixture.h"

namespace fernholt::braxclasses::test {
namespace {

// Moves on by one character after each hit, so overlapping matches would count too; "checkbox["
// cannot overlap itself.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

std::filesystem::path allies_file(RaceWorld& w) { return w.server().world_path() / "BRAX" / "allies.txt"; }

TEST(Allies, FreshWorldHasTheSymmetricDefaultAndNoFile) {
  RaceWorld w;
  for (const char* row : races)
    for (const char* column : races) {
      // The diagonal has no entry in the matrix and is checked on its own after the loop.
      if (std::string_view(row) == column) continue;
      const bool orc = std::string_view(row) == "GAMEorc" || std::string_view(column) == "GAMEorc";
      EXPECT_EQ(allied(w.server(), row, column), !orc) << row << " " << column;
    }
  // A race is not its own ally in the matrix; the friendship tests handle equal races before they
  // look here.
  EXPECT_FALSE(allied(w.server(), "GAMEelf", "GAMEelf"));
  // The defaults live in memory only, and just starting a world must not write them.
  EXPECT_FALSE(std::filesystem::exists(allies_file(w)));
}

TEST(Allies, TheFormShowsTheRowsTheViewerMayEdit) {
  RaceWorld w;
  struct Case {
    std::vector<std::string> privs;
    int checkboxes;
    bool shown;
  };
  // A race with "allies" edits its own row of 4 boxes, "server" opens all 5 rows with 20, "allies"
  // without a race gives a form with no boxes, and a race alone gets no form.
  const Case cases[] = {
      {{"allies", "GAMEelf"}, 4, true},
      {{"allies", "server"}, 20, true},
      {{"allies"}, 0, true},
      {{"GAMEelf"}, 0, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "p" + std::to_string(n++);
    w.join_with(name, c.privs);
    // Drops what joining produced, so that the chat check below sees only what the command caused.
    w.ts.clear_events(name);
    w.ts.chat(name, "/allies");
    const std::string form = w.last_form(name, "ally_settings");
    EXPECT_EQ(!form.empty(), c.shown) << name;
    EXPECT_EQ(count_of(form, "checkbox["), c.checkboxes) << name;
    // The command must stay silent in every case, even when it shows no form.
    for (const auto& line : w.ts.chat_lines(name)) ADD_FAILURE() << name << ": " << line;
    if (c.shown) {
      EXPECT_NE(form.find("label[0,0;Allies:]"), std::string::npos);
      EXPECT_NE(form.find(";exit_button;Proceed]"), std::string::npos);
    }
  }
  // p0 is the first case, the elf with "allies", whose form is now checked box by box against the
  // default: true for men, hobbits and dwarves, false for orcs.
  w.ts.chat("p0", "/allies");
  const std::string elf_form = w.last_form("p0", "ally_settings");
  EXPECT_NE(elf_form.find("Elves:"), std::string::npos);
  for (const char* label : {";GAMEelf_GAMEman;Men;true]", ";GAMEelf_GAMEorc;Orcs;false]", ";GAMEelf_GAMEhobbit;Hobbits;true]",
                            ";GAMEelf_GAMEdwarf;Dwarves;true]"})
    EXPECT_NE(elf_form.find(label), std::string::npos) << label;
}

TEST(Allies, FormInputChangesOnlyEditableRowsAndIsSavedAcrossARestart) {
  RaceWorld w;
  w.join_with("elf", {"allies", "GAMEelf"});
  w.join_with("plain", {"GAMEorc"});
  // Without `allies` nothing changes and nothing is written.
  w.ts.send_fields("plain", "ally_settings", {{"GAMEorc_GAMEelf", "true"}});
  // Orc to elf is false by default and the field asked for true, so an accepted input would show
  // here.
  EXPECT_FALSE(allied(w.server(), "GAMEorc", "GAMEelf"));
  EXPECT_FALSE(std::filesystem::exists(allies_file(w)));
  // A forged field for another row changes nothing; the own row changes one direction.
  w.ts.send_fields("elf", "ally_settings", {{"GAMEelf_GAMEorc", "true"}, {"GAMEdwarf_GAMEorc", "true"}});
  // Only the elf row has changed. The orcs' view of the elves stays false, because each direction
  // is an entry of its own.
  EXPECT_TRUE(allied(w.server(), "GAMEelf", "GAMEorc"));
  EXPECT_FALSE(allied(w.server(), "GAMEorc", "GAMEelf"));
  EXPECT_FALSE(allied(w.server(), "GAMEdwarf", "GAMEorc"));
  ASSERT_TRUE(std::filesystem::exists(allies_file(w)));
  // Closing the form rewrites the file even when nothing changed.
  std::filesystem::remove(allies_file(w));
  // The file was removed just before, so its presence afterwards can only come from this event.
  w.ts.send_fields("elf", "ally_settings", {{"quit", "true"}});
  EXPECT_TRUE(std::filesystem::exists(allies_file(w)));
  // Builds the state anew, so the changed entry must come from the file. The untouched elf to man
  // entry shows that the rest of the row was saved as well.
  ASSERT_TRUE(w.ts.restart());
  EXPECT_TRUE(allied(w.server(), "GAMEelf", "GAMEorc"));
  EXPECT_FALSE(allied(w.server(), "GAMEorc", "GAMEelf"));
  EXPECT_TRUE(allied(w.server(), "GAMEelf", "GAMEman"));
}

TEST(Allies, AnUnreadableFileIsKeptAsideAndTheDefaultStays) {
  RaceWorld w;
  qv::make_dirs(allies_file(w).parent_path());
  // The table breaks off after the equals sign, so it cannot be parsed.
  ASSERT_TRUE(qv::atomic_write_file(allies_file(w), "return {[\"GAMEelf\"] = "));
  // The file is read at start-up, so only a restart brings the broken text into play.
  ASSERT_TRUE(w.ts.restart());
  EXPECT_TRUE(allied(w.server(), "GAMEelf", "GAMEman"));
  EXPECT_FALSE(std::filesystem::exists(allies_file(w)));
  // The broken file must be moved to a new name rather than deleted, so its contents can still be
  // recovered by hand.
  EXPECT_TRUE(std::filesystem::exists(allies_file(w).string() + ".corrupt-1"));
  bool logged = false;
  for (const auto& l : w.ts.log_lines()) logged |= l.find("allies.txt does not read") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace fernholt::braxclasses::test
