// End-to-end tests: the built quorvane binary run on temporary worlds, its output checked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/fs.h"
#include "engine/core/text.h"
#include "testing/temp_dir.h"
#include "testing/unwritable_folder.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
  std::vector<std::string> lines;
  bool has(std::string_view text) const { return out.find(text) != std::string::npos; }
  // The first line that contains text ("" when none does).
  std::string line_with(std::string_view text) const {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return l;
    return "";
  }
};

std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A quorvane process whose standard input and output are pipes, so a test can wait for a line,
// send a signal at that moment and see how the process ends.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::string& home) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      for (int fd : {in[0], in[1], out[0], out[1], null}) ::close(fd);
      ::setenv("QUORVANE_HOME", home.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(QV_QUORVANE_BIN)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(QV_QUORVANE_BIN, argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Child() {
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
  }

  void send(const std::string& text) {
    EXPECT_EQ(::write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // Reads the output until a line holds text; false when the output ended first.
  bool wait_for(std::string_view text) {
    while (out.find(text, scanned_) == std::string::npos) {
      char buf[4096];
      ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) return false;
      out.append(buf, static_cast<size_t>(n));
    }
    scanned_ = out.find(text, scanned_) + text.size();
    return true;
  }
  void signal(int sig) { ::kill(pid_, sig); }
  pid_t pid() const { return pid_; }
  // Nobody reads the output any more: the next write fails.
  void close_output() {
    ::close(out_);
    out_ = -1;
  }
  // Closes the input, reads the rest of the output and answers the exit status (-1: killed).
  int wait() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
    while (out_ >= 0 && wait_for("\x01")) {
    }
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    waited_ = true;
    if (out_ >= 0) ::close(out_);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  std::string out;

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  size_t scanned_ = 0;
  bool waited_ = false;
};

class Cli : public ::testing::Test {
 protected:
  qv::testing::TempDir dir{"app"};

  // Runs quorvane with the arguments, standard input from `input`; the user folder is the
  // test's own, so the developer's settings play no part.
  // With max_file_bytes, no file it writes grows past that size (a write beyond fails as on a full
  // disk).
  Outcome run(const std::vector<std::string>& args, const std::string& input = "",
              std::optional<uintmax_t> max_file_bytes = std::nullopt) {
    const auto in = dir.write("stdin.txt", input);
    const auto out = dir.file("stdout.txt");
    std::string cmd = "QUORVANE_HOME=" + quote(dir.file("home").string()) + " ";
    if (max_file_bytes) cmd = "trap '' XFSZ; " + cmd + "prlimit --fsize=" + std::to_string(*max_file_bytes) + " ";
    cmd += quote(QV_QUORVANE_BIN);
    for (const auto& a : args) cmd += " " + quote(a);
    cmd += " < " + quote(in.string()) + " > " + quote(out.string()) + " 2> " + quote(dir.file("stderr.txt").string());
    Outcome r;
    int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = dir.read("stdout.txt");
    r.err = dir.read("stderr.txt");
    r.lines = qv::split(r.out, '\n', true);
    return r;
  }

  // A flat world of the game (Ashenvael unless named): ground at y = 8, the player spawning on it
  // at (0, 9, 0), with no start cave round it.
  std::string flat_world(const std::string& game = "Ashenvael") {
    dir.write("flat/world.conf", "gameid = " + game + "\n");
    // No decorations: the ground round the spawn point stays clear for the scripts.
    dir.write("flat/mapgen.conf",
              "seed = 7\nmg_name = flat\nmg_flags = caves, dungeons, light, nodecorations, biomes, ores\n");
    dir.write("home/quorvane.conf", "static_spawnpoint = (0,9,0)\ndiy_world = true\nrandom_seed = 1\n");
    return dir.file("flat").string();
  }

  Outcome play(const std::string& world, const std::string& script) {
    return run({"play", "--world", world, "--script", dir.write("play.script", script).string()});
  }
};

// `make run`'s session, through the same binary on a new world of the default seed: every
// step succeeds, and it ends in crafted tools, a felled tree and a placed torch.
TEST_F(Cli, TheDemoSessionSucceedsAtEveryStep) {
  Outcome r = run({"play", "--game", "Ashenvael", "--world", dir.file("demo").string(), "--script",
                   std::string(QV_APP_SOURCE_DIR) + "/demo.script"});
  EXPECT_EQ(r.status, 0) << r.out;
  for (const auto& l : r.lines) {
    EXPECT_EQ(l.find("cannot"), std::string::npos) << l;
    EXPECT_EQ(l.find("error:"), std::string::npos) << l;
    EXPECT_EQ(l.find("Unknown local command"), std::string::npos) << l;
    EXPECT_EQ(l.find("Invalid command"), std::string::npos) << l;
  }
  for (const char* want :
       {"local: punched object", "got default:tree 3", "crafted once, got default:pick_wood 1",
        "crafted once, got default:axe_wood 1", "dug default:stone at (-6,24,0), got default:cobble 1",
        "dug default:tree at (-12,23,-5), got default:tree 1", "is default:torch", "chat: Current time is"})
    EXPECT_TRUE(r.has(want)) << want << "\n" << r.out;
  std::string last_inventory;
  for (const auto& l : r.lines)
    if (l.starts_with("local: main (32):")) last_inventory = l;
  EXPECT_NE(last_inventory.find("1: default:sword_wood"), std::string::npos) << r.out;
  // The adventure content absent without kez_mode is one line a mod at the start; each use is in
  // the debug log.
  EXPECT_EQ(r.err.find("unknown item 'quivratools:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("WARNING[server]: plessit: 6 names used by recipes are not registered"), std::string::npos)
      << r.err;
  EXPECT_NE(dir.read("home/debug.txt").find("unknown item 'quivratools:red_rupee' in drop of"), std::string::npos);
}

TEST_F(Cli, UnknownAndMalformedCommandsAreReportedAndFailTheScript) {
  Outcome r = play(flat_world(), ".bogus\n.dig 1 2\n.pos\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.has("local: Unknown local command: .bogus")) << r.out;
  EXPECT_TRUE(r.has("error: usage: .dig X Y Z")) << r.out;
  // The script goes on after a bad line.
  EXPECT_TRUE(r.has("local: pos (")) << r.out;
}

// A NUL byte is dropped before a line is read, on the way to a local command and to chat alike:
// "\0.pos" and ".p\0os" both run .pos, and neither goes out as chat.
TEST_F(Cli, NulBytesInALineAreDroppedBeforeTheLineIsRead) {
  using namespace std::string_literals;
  Outcome r = play(flat_world(), "\0.pos\n.p\0os\n\0hel\0lo\n"s);
  EXPECT_EQ(r.status, 0) << r.out;
  int answers = 0;
  for (const auto& l : r.lines) answers += l.starts_with("local: pos (");
  EXPECT_EQ(answers, 2) << r.out;
  EXPECT_FALSE(r.has("chat: <singleplayer> .p")) << r.out;
  EXPECT_TRUE(r.has("chat: <singleplayer> hello")) << r.out;
  EXPECT_EQ(r.out.find('\0'), std::string::npos) << "the echo shows the line as read";
}

TEST_F(Cli, ACleanScriptExitsWithZeroAndServerCommandsAnswerInChat) {
  Outcome r = play(flat_world(), "# comment lines are skipped\n.pos\n/privs\n.help pos\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("chat: Privileges of singleplayer:")) << r.out;
  EXPECT_TRUE(r.has("local: .pos")) << r.out;
}

TEST_F(Cli, DiggingDownGivesEachNodesDropAndPlacingPutsItBack) {
  // Slot 1 holds a pickaxe for stone; slot 2, the hand's slot, digs soil (and then holds it).
  std::string script = "/giveme default:pick_stone\n";
  for (int i = 0; i < 8; ++i) script += ".wield 2\n.dig ~ ~-1 ~\n.wield 1\n.dig ~ ~-1 ~\n.step 1.5\n";
  script += ".inv main\n.wield 2\n.place ~1 ~2 ~ -x\n.node ~ ~2 ~\n";
  Outcome r = play(flat_world(), script);
  EXPECT_EQ(r.status, 0) << r.out;
  if (r.has("cannot dig unknown at")) GTEST_SKIP() << "the game's mods register no nodes in this build";
  const std::string stone = r.line_with("dug default:stone at");
  ASSERT_FALSE(stone.empty()) << r.out;
  EXPECT_NE(stone.find("got default:cobble 1"), std::string::npos) << stone;
  const std::string top = r.line_with("dug default:dirt_with_");
  ASSERT_FALSE(top.empty()) << r.out;
  EXPECT_NE(top.find("got default:dirt 1"), std::string::npos) << top;
  // The hand cannot dig stone: the refusal names the node.
  EXPECT_TRUE(r.has("local: cannot dig default:stone at")) << r.out;
  // "placed ITEM against ..." and then the node there is that item.
  const std::string placed = r.line_with("local: placed ");
  ASSERT_FALSE(placed.empty()) << r.out;
  const std::string item = qv::split(placed, ' ', true).at(2);
  const std::string node = r.line_with("local: (0,");
  EXPECT_NE(node.find(" " + item + " "), std::string::npos) << node << " / " << placed;
}

// Fernholt played from the console: a new world is "v7"; the hand digs through its grass and the
// three dirt layers below, cannot dig the stone under them, and a wooden pick digs it into cobble.
TEST_F(Cli, FernholtStoneNeedsAPick) {
  const std::string world = dir.file("fern").string();
  std::string script;
  for (int i = 0; i < 4; ++i) script += ".dig ~ ~-1 ~\n.step 1\n";
  script += ".dig ~ ~-1 ~\n/giveme default:pick_wood\n.wield 2\n.dig ~ ~-1 ~\n";
  Outcome r =
      run({"play", "--world", world, "--game", "Fernholt", "--script", dir.write("play.script", script).string()});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(dir.read("fern/mapgen.conf").find("mg_name = v7"), std::string::npos);
  EXPECT_TRUE(r.has("cannot dig default:stone") && r.has("with this tool")) << r.out;
  const std::string dug = r.line_with("local: dug default:stone");
  ASSERT_FALSE(dug.empty()) << r.out;
  EXPECT_NE(dug.find("got default:cobble 1"), std::string::npos) << dug;
}

// A boat on a pool in Fernholt: placed on the water, boarded, steered forward with `.keys up`,
// let go and punched back into "main".
TEST_F(Cli, FernholtBoatSteeredWithKeys) {
  std::string script = "/giveme boats:row_boat\n/giveme default:water_source 9\n.wield 2\n";
  for (int z = 1; z <= 3; ++z)
    for (int x = -1; x <= 1; ++x) script += ".place " + std::to_string(x) + " 8 " + std::to_string(z) + " above\n";
  script += ".step 1\n.wield 1\n.place 0 9 2 above\n.objects\n.look 0 9 6\n.rightclick object boats:row_boat\n";
  script += ".keys up\n.step 3\n.keys\n.objects 30\n.punch object boats:row_boat\n.step 0.5\n.inv main\n";
  Outcome r = run({"play", "--world", flat_world("Fernholt"), "--game", "Fernholt", "--script",
                   dir.write("play.script", script).string()});
  EXPECT_EQ(r.status, 0) << r.out;
  // The hull floats half a node above the water's cell.
  const std::string placed = r.line_with("boats:row_boat at (0,10,2)");
  ASSERT_FALSE(placed.empty()) << r.out;
  // After steering the boat stands farther along +z.
  std::string moved;
  for (const auto& l : r.lines)
    if (l.find("boats:row_boat at (") != std::string::npos) moved = l;
  ASSERT_FALSE(moved.empty());
  const auto at = moved.find(" at (");
  const auto parts = qv::split(moved.substr(at + 5, moved.find(')', at) - at - 5), ',', true);
  ASSERT_EQ(parts.size(), 3u) << moved;
  EXPECT_GE(std::stoi(parts[2]), 4) << moved;
  EXPECT_TRUE(r.has("holding up")) << r.out;
  EXPECT_TRUE(r.has("local: main (32): 1: boats:row_boat")) << r.out;
}

// A new Fernholt player chooses a race: the chooser at the first join only, the orc's line and
// race, no race privilege shown, the immunity notices; an ally box ticked stays ticked after a
// restart; a revive's immunity; race privileges neither granted nor accepted by name.
TEST_F(Cli, FernholtRaceChooserImmunityAlliesAndPrivileges) {
  const std::string world = dir.file("races").string();
  auto count = [](const Outcome& r, std::string_view text) {
    int n = 0;
    for (const auto& l : r.lines) n += l.find(text) != std::string::npos;
    return n;
  };
  Outcome first = run({"play", "--world", world, "--game", "Fernholt", "--script",
                       dir.write("first.script",
                                 ".step 2\n.press orc gender=Female\n/race\n/privs\n.step 6\n"
                                 "/allies\n.check GAMEman_GAMEorc true\n")
                           .string()});
  EXPECT_EQ(first.status, 0) << first.out;
  EXPECT_EQ(count(first, "form: race_selector"), 1) << first.out;
  EXPECT_TRUE(first.has("chat: You are now a member of the race of orcs, go forth into the world.")) << first.out;
  EXPECT_TRUE(first.has("chat: Race of singleplayer: Orc")) << first.out;
  const std::string privs = first.line_with("chat: Privileges of singleplayer:");
  ASSERT_FALSE(privs.empty()) << first.out;
  EXPECT_EQ(privs.find("GAME"), std::string::npos) << privs;
  EXPECT_EQ(count(first, "[5 Minutes] You are immune to damage now, venture to a safe area and Good luck!"), 2)
      << first.out;
  EXPECT_TRUE(first.has("[ ] Orcs (GAMEman_GAMEorc)")) << first.out;

  Outcome again = run({"play", "--world", world, "--game", "Fernholt", "--script",
                       dir.write("again.script",
                                 ".step 3\n/race\n/allies\n/kill\n.step 1\n.respawn 2\n.step 1\n"
                                 "/grant singleplayer GAMEorc\n/grantme fly,GAMEfoo\n/privs\n")
                           .string()});
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(count(again, "form: race_selector"), 0) << "no chooser at a later join\n" << again.out;
  EXPECT_TRUE(again.has("chat: Race of singleplayer: Orc")) << again.out;
  EXPECT_TRUE(again.has("[x] Orcs (GAMEman_GAMEorc)")) << "the ticked box was saved\n" << again.out;
  EXPECT_TRUE(again.has("[ ] Men (GAMEorc_GAMEman)")) << again.out;
  EXPECT_TRUE(again.has("add hp protect 180") || again.err.find("add hp protect 180") != std::string::npos)
      << again.out << again.err;
  EXPECT_TRUE(again.has("[3 Minutes] You are immune to damage now")) << again.out;
  EXPECT_TRUE(again.has("chat: Unknown privilege: GAMEfoo")) << again.out;
  for (const auto& l : again.lines)
    if (l.find("chat: Privileges of singleplayer:") != std::string::npos) {
      EXPECT_EQ(l.find("GAME"), std::string::npos) << l;
    }
}

// The lines that set up a teleport stone at (x, 11, 2) from (x, 9, 0), with the tilkal in slot 1,
// the mithril blocks in slot 2 and the stones in slot 3: its anchor is a layer of 15 mithril
// blocks at y 9 (x - 2 to x + 2, z 1 to 3), and at y 10 a 16th under the stone with 6 tilkal
// round it; then the stone, its network and name, and its race options left as they are.
std::string teleport_stone_script(int x, const std::string& name) {
  auto place = [](int px, int py, int pz) {
    return ".place " + std::to_string(px) + " " + std::to_string(py) + " " + std::to_string(pz) + " above\n";
  };
  std::string s = ".wield 2\n";
  for (int dx = -2; dx <= 2; ++dx)
    for (int z = 1; z <= 3; ++z) s += place(x + dx, 8, z);
  s += place(x, 9, 2) + ".wield 1\n";
  for (int dx : {-2, -1, 1, 2}) s += place(x + dx, 9, 2);
  s += place(x - 1, 9, 1) + place(x + 1, 9, 1);
  const std::string at = std::to_string(x) + " 11 2";
  return s + ".wield 3\n" + place(x, 10, 2) + ".rightclick " + at + "\n.press exit network=Rings palantir=" + name +
         "\n.rightclick " + at + "\n.press exit\n";
}

// A console player travels by teleport stone: two stones of one network, and the drop-down of
// the first, changed to the second's name, carries the player to stand on the second.
TEST_F(Cli, FernholtTeleportStoneCarriesThePlayerToTheChosenStone) {
  const std::string script =
      "/giveme braxores:tilkal 12\n/giveme braxores:mithril_block 32\n/giveme braxblocks:palantir 2\n.step 2\n"
      ".press orc gender=Female\n" +
      teleport_stone_script(0, "Amon") + "/teleport 6,9,0\n" + teleport_stone_script(6, "Barad") +
      "/teleport 0,9,0\n.rightclick 0 11 2\n.choose teleports Barad\n.pos\n";
  Outcome r = play(flat_world("Fernholt"), script);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("form| [teleports]: *Teleport to...* | Barad")) << r.out;
  EXPECT_TRUE(r.has("local: chose Barad in teleports")) << r.out;
  EXPECT_TRUE(r.has(" node (6,12,2) ")) << "standing on the chosen stone\n" << r.out;
}

// A horse in Fernholt: placed from the item, mounted, ridden forward with `.keys up`, and
// punched back into "main" by its rider.
TEST_F(Cli, FernholtHorseRiddenAndTakenBack) {
  const std::string script =
      "/giveme braxmobs:horseh1\n.wield 1\n.place 0 8 2 above\n.step 1\n.look 0 9 8\n"
      ".rightclick object braxmobs:horseh1\n.keys up\n.step 1\n.keys\n.step 1\n.objects 30\n"
      ".punch object braxmobs:horseh1\n.step 0.5\n.inv main\n";
  Outcome r = run({"play", "--world", flat_world("Fernholt"), "--game", "Fernholt", "--script",
                   dir.write("play.script", script).string()});
  EXPECT_EQ(r.status, 0) << r.out;
  std::string moved;
  for (const auto& l : r.lines)
    if (l.find("braxmobs:horseh1 at (") != std::string::npos) moved = l;
  ASSERT_FALSE(moved.empty()) << r.out;
  const auto at = moved.find(" at (");
  const auto parts = qv::split(moved.substr(at + 5, moved.find(')', at) - at - 5), ',', true);
  ASSERT_EQ(parts.size(), 3u) << moved;
  EXPECT_GE(std::stoi(parts[2]), 4) << moved;
  EXPECT_TRUE(r.has("local: main (32): 1: braxmobs:horseh1")) << r.out;
}

// Fernholt's blocks from the console: a lamppost stands three nodes with its light, the palantir
// guide opens at its first page, and the credits lead to a mod's licence.
TEST_F(Cli, FernholtLamppostGuideAndCredits) {
  const std::string script =
      "/giveme braxblocks:lamp_wood\n.wield 1\n.place 0 8 2 above\n.node 0 11 2\n"
      "/giveme braxblocks:palantir_guide\n.wield 1\n.use\n/credits\n.press mods\n.press braxblocks\n";
  Outcome r = run({"play", "--world", flat_world("Fernholt"), "--game", "Fernholt", "--script",
                   dir.write("play.script", script).string()});
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string top = r.line_with("braxblocks:lamp_top_wood");
  ASSERT_FALSE(top.empty()) << r.out;
  EXPECT_NE(top.find("light=14"), std::string::npos) << top;
  EXPECT_TRUE(r.has("Page 1 of 7")) << r.out;
  EXPECT_TRUE(r.has("BRAX Credits:") && r.has("More info!!")) << r.out;
  EXPECT_TRUE(r.has("License of braxblocks mod:")) << r.out;
}

// Lava poured beside water in Fernholt hardens: the source into obsidian, with its sound.
TEST_F(Cli, FernholtLavaBesideWaterHardensIntoObsidian) {
  const std::string script =
      "/giveme default:water_source\n/giveme default:lava_source\n.wield 1\n.place 1 8 3 above\n.wield 2\n"
      ".place 0 8 3 above\n.step 1.5\n.node 0 9 3\n";
  Outcome r = run({"play", "--world", flat_world("Fernholt"), "--game", "Fernholt", "--script",
                   dir.write("play.script", script).string()});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("sound: play default_cool_lava at (0,9,3)")) << r.out;
  EXPECT_TRUE(r.has("local: (0,9,3) default:obsidian")) << r.out;
}

// A Fernholt trader in play: the first right-click names it and opens its shop; the shop's name
// stays with the trader, so the next session buys from it through that name: the good chosen,
// paid with more gold than its price, taken, the change left in the payment.
TEST_F(Cli, FernholtTraderGreetsAndSellsWithChange) {
  const std::string world = flat_world("Fernholt");
  Outcome first = run({"play", "--world", world, "--game", "Fernholt", "--script",
                       dir.write("meet.script",
                                 "/spawnentity braxmobs:dwarf_trader\n.step 0.2\n"
                                 ".rightclick object braxmobs:dwarf_trader\n")
                           .string()});
  EXPECT_EQ(first.status, 0) << first.out;
  const std::string greeting = first.line_with("> Hello, singleplayer, have a look at my wares.");
  EXPECT_EQ(greeting.rfind("chat: [NPC] <Trader ", 0), 0u) << first.out;
  EXPECT_TRUE(first.has("form: trade")) << first.out;
  const std::string goods = first.line_with(" goods (3x5):");
  const auto at = goods.find("detached:");
  ASSERT_NE(at, std::string::npos) << first.out;
  const std::string shop = goods.substr(at, goods.find(' ', at) - at);
  // The stock is drawn anew in each run; row 3 (99 steel ingots for 25 gold) is there in this one.
  const std::string script =
      "/giveme default:gold_ingot 30\n.step 0.2\n.rightclick object braxmobs:dwarf_trader\n"
      ".move " +
      shop + "/goods 3 " + shop + "/selection 1\n.inv " + shop +
      "/price\n"
      ".move main 1 " +
      shop + "/payment 1\n.move " + shop +
      "/takeaway 1 main 2\n"
      ".inv main\n.inv " +
      shop + "/payment\n";
  Outcome buy =
      run({"play", "--world", world, "--game", "Fernholt", "--script", dir.write("buy.script", script).string()});
  EXPECT_EQ(buy.status, 0) << buy.out;
  EXPECT_TRUE(buy.has(greeting)) << "the same name in the next session\n" << buy.out;
  EXPECT_TRUE(buy.has(shop + "/price (1): 1: default:gold_ingot 25")) << buy.out;
  EXPECT_TRUE(buy.has("local: main (32): 2: default:steel_ingot 99")) << buy.out;
  EXPECT_TRUE(buy.has(shop + "/payment (1): 1: default:gold_ingot 5")) << buy.out;
}

// Fernholt's generated world in play: placed grass takes the region's, a hobbit hole's placer
// builds the hole, a stone substitute digs its way up and becomes stone, a blue flame is heard
// and goes out.
TEST_F(Cli, FernholtBuildingsGrassAndTheBlueFlame) {
  std::string script = "/giveme default:dirt_with_grass\n/giveme braxmapgen:hobbithole\n/giveme braxother:stone\n";
  script += "/giveme braxother:blue_flame\n";
  script += ".wield 1\n.place 2 8 0 above\n.step 2.2\n.node 2 9 0\n";
  script += ".wield 2\n.place 0 8 -3 above\n.step 0.3\n.node -2 9 -3\n";
  script += ".wield 3\n.place -3 8 2 above\n.node -3 9 2\n.node -4 12 0\n";
  script += ".wield 4\n.place 3 8 2 above\n.step 20\n.node 3 9 2\n";
  Outcome r = run({"play", "--world", flat_world("Fernholt"), "--game", "Fernholt", "--script",
                   dir.write("play.script", script).string()});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("(2,9,0) braxmapgen:")) << r.out;
  EXPECT_TRUE(r.has("(-2,9,-3) default:wood")) << r.out;
  EXPECT_TRUE(r.has("(-3,9,2) default:stone")) << r.out;
  EXPECT_TRUE(r.has("(-4,12,0) default:torch")) << r.out;
  EXPECT_TRUE(r.has("fire_small")) << r.out;
  EXPECT_TRUE(r.has("(3,9,2) air")) << r.out;
}

// From bare hands to smelted iron, as a new player plays it on the flat world (the player stands
// at (0,9,0) on ground at y = 8). The set-up lines stand for finding the raw nodes in the world:
// the player is given them and places them at fixed spots around itself, so the test does not
// depend on what the generator puts where. From the first ".dig" on, everything is real play.
TEST_F(Cli, ANewPlayerCraftsItsWayFromBareHandsToSmeltedIron) {
  std::string script =
      "/giveme default:tree\n/giveme default:stone 11\n/giveme default:stone_with_coal\n/giveme "
      "default:stone_with_iron\n"
      ".wield 1\n.place 2 8 0 above\n.wield 3\n.place 2 8 -1 above\n.wield 4\n.place 2 8 1 above\n.wield 2\n";
  // Eleven stones in two rows of five and one more: 3 cobble for the pick, 8 for the furnace.
  const int stones[][2] = {{-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2}, {-2, 2},
                           {-1, 2},  {0, 2},   {1, 2},  {2, 2},  {-2, 0}};
  for (const auto& s : stones) script += ".place " + std::to_string(s[0]) + " 8 " + std::to_string(s[1]) + " above\n";
  script += ".inv main\n.step 1\n.wield 1\n";
  // Bare hands: the trunk comes off, stone does not.
  script += ".dig -2 9 0\n.dig 2 9 0\n";
  // The trunk into four planks (a second craft finds an empty grid), one plank into sticks,
  // three planks and two sticks into a wooden pick.
  script +=
      ".craft\n.move main 1 craft 1\n.craft 2\n.move main 1 craft 1 1\n.craft\n"
      ".move main 1 craft 1 1\n.move main 1 craft 2 1\n.move main 1 craft 3\n.move main 2 craft 5 1\n"
      ".move main 2 craft 8 1\n.craft\n";
  // The wooden pick (slot 1) breaks the stones into cobble (slot 3).
  for (const auto& s : stones) script += ".dig " + std::to_string(s[0]) + " 9 " + std::to_string(s[1]) + "\n";
  // A stone pick (slot 2) from three cobble and the last two sticks; a furnace (slot 3) from eight cobble.
  script +=
      ".move main 3 craft 1 1\n.move main 3 craft 2 1\n.move main 3 craft 3 1\n.move main 2 craft 5 1\n"
      ".move main 2 craft 8 1\n.craft\n";
  for (int slot : {1, 2, 3, 4, 6, 7, 8, 9}) script += ".move main 3 craft " + std::to_string(slot) + " 1\n";
  script += ".craft\n.inv main\n";
  // Iron ore needs the stone pick; the lumps land in slots 4 (iron) and 5 (coal).
  script += ".wield 2\n.dig 2 9 1\n.dig 2 9 -1\n";
  // The furnace where the middle stone of the first row stood; coal in through the open form's
  // context, iron straight into the node's source list.
  script +=
      ".wield 3\n.place 0 8 -2 above\n.rightclick 0 9 -2\n.move main 4 context/fuel 1\n.move main 5 context/fuel 1\n"
      ".move main 4 nodemeta:0,9,-2/src 1\n.close\n.step 12\n.node 0 9 -2\n.inv nodemeta:0,9,-2/dst\n"
      ".move nodemeta:0,9,-2/dst 1 main 3\n.inv main\n";
  Outcome r = play(flat_world(), script);
  EXPECT_EQ(r.status, 0) << r.out;
  ASSERT_TRUE(r.has("local: main (32): empty")) << "the set-up left items behind\n" << r.out;

  // Each of these, in this order, starting a local line.
  const char* const kExpected[] = {
      "cannot dig default:stone at (-2,9,0)",
      "dug default:tree at (2,9,0), got default:tree 1",
      "cannot craft: no recipe matches the craft grid",
      "crafted once, got default:wood 4; then stopped: no recipe matches the craft grid",
      "crafted once, got default:stick 4",
      "crafted once, got default:pick_wood 1",
      "dug default:stone at (-2,9,-2), got default:cobble 1",
      "dug default:stone at (-2,9,0), got default:cobble 1",
      "crafted once, got default:pick_stone 1",
      "crafted once, got default:furnace 1",
      "main (32): 1: default:pick_wood 1 ",
      "dug default:stone_with_iron at (2,9,1), got default:iron_lump 1",
      "dug default:stone_with_coal at (2,9,-1), got default:coal_lump 1",
      "placed default:furnace against (0,8,-2); (0,9,-2) is default:furnace",
      "right-clicked default:furnace at (0,9,-2)",
      "cannot move: putting is not allowed",  // iron is no fuel
      "moved main 5 to context/fuel 1",
      "moved main 4 to nodemeta:0,9,-2/src 1",
      "(0,9,-2) default:furnace",
      "nodemeta:0,9,-2/dst (4): 1: default:steel_ingot",
      "moved nodemeta:0,9,-2/dst 1 to main 3",
      "main (32): 1: default:pick_wood 1 ",
  };
  size_t at = 0;
  for (const char* want : kExpected) {
    size_t found = r.out.find(std::string("local: ") + want, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << want << "\n" << r.out;
    at = found;
  }
  int cobbles = 0;
  for (const auto& l : r.lines) cobbles += l.find("got default:cobble 1") != std::string::npos;
  EXPECT_EQ(cobbles, 11) << r.out;
  // The two picks and the ingot are all the player ends with.
  std::string end;
  for (const auto& l : r.lines)
    if (l.rfind("local: main (32):", 0) == 0) end = l;
  EXPECT_NE(end.find("2: default:pick_stone 1 "), std::string::npos) << end;
  EXPECT_NE(end.find("3: default:steel_ingot"), std::string::npos) << end;
  EXPECT_EQ(end.find("lump"), std::string::npos) << end;
}

// The flat world's ground: dirt with grass at y = 8, whose top (8.5) the player stands on.
// Nodes are built with the player's own hands: dirt placed on the ground.
TEST_F(Cli, GotoWalksUpAStepAndOverAGapAndStopsAtAWall) {
  const std::string script =
      "/giveme default:dirt 20\n.wield 2\n.dig 1 8 0\n.wield 1\n"
      // A one-deep gap at x = 1, a step of one node at x = 3, a wall of three at z = -2.
      ".place 3 8 0 above\n.place 0 8 -2 above\n.place 0 9 -2 above\n.place 0 10 -2 above\n"
      ".goto 3 10 0\n.pos\n.goto 5 9 0\n.goto 0 9 0\n.goto 0 9 -4\n.pos\n";
  Outcome r = play(flat_world(), script);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("local: walked to (3,10,0) in ")) << r.out;
  EXPECT_TRUE(r.has("local: walked to (5,9,0) in ")) << r.out;
  EXPECT_TRUE(r.has("local: walked to (0,9,0) in ")) << r.out;
  EXPECT_TRUE(r.has("local: blocked at (0,9,-1) by default:dirt (0,9,-2)")) << r.out;
  // Standing on the step: the feet on its top at y = 9.5.
  const std::string on_step = r.line_with("node (3,10,0)");
  EXPECT_NE(on_step.find(",9.5,"), std::string::npos) << r.out;
}

// A dirt pillar four high at x = 2 with ladders on its -x side; the walk climbs them and steps
// onto the pillar's top.
// A shaft dug down at x = 1 under the player's feet, then the walk from beside it across it.
TEST_F(Cli, GotoStopsBeforeAFallThatWouldHurt) {
  std::string script = "/giveme default:pick_stone\n/teleport 1,9,0\n";
  for (int i = 0; i < 14; ++i) script += ".wield 2\n.dig ~ ~-1 ~\n.wield 1\n.dig ~ ~-1 ~\n.step 1.5\n";
  script += "/teleport 0,9,0\n.step 1\n.goto 3 9 0\n.pos\n";
  Outcome r = play(flat_world(), script);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("local: stopped at (0,9,0) before a fall of more than 9 nodes")) << r.out;
  EXPECT_TRUE(r.has("node (0,9,0) hp 20")) << r.out;
}

TEST_F(Cli, GotoClimbsALadder) {
  std::string script = "/giveme default:dirt 4\n/giveme default:ladder_wood 4\n.wield 1\n";
  for (int y = 8; y < 12; ++y) script += ".place 2 " + std::to_string(y) + " 0 above\n";
  script += ".wield 2\n";
  for (int y = 9; y < 13; ++y) script += ".place 2 " + std::to_string(y) + " 0 -x\n";
  Outcome r = play(flat_world(), script + ".goto 1 12 0\n.goto 2 13 0\n.pos\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("local: walked to (1,12,0)")) << r.out;
  EXPECT_TRUE(r.has("local: walked to (2,13,0)")) << r.out;
  EXPECT_NE(r.line_with("local: pos (").find(",12.5,"), std::string::npos) << r.out;
}

TEST_F(Cli, GotoFliesWithTheFlyModeAndPassesThroughTheGroundWithNoclip) {
  const std::string world = flat_world();
  dir.write("home/quorvane.conf", "static_spawnpoint = (0,9,0)\ndiy_world = true\nsubgame.set.fly.priv = true\n");
  Outcome r = play(world,
                   ".goto 0 15 0\n.fly on\n.goto 0 15 0\n.pos\n.goto 0 5 0\n"
                   "/grant singleplayer noclip\n.noclip on\n.goto 0 5 0\n.pos\n.fast on\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("local: fly mode on")) << r.out;
  // Walking, the target in the air is out of reach; flying, it is reached.
  EXPECT_TRUE(r.has("local: blocked at (0,9,0) by air (0,15,0)")) << r.out;
  EXPECT_TRUE(r.has("local: walked to (0,15,0)")) << r.out;
  EXPECT_TRUE(r.has("node (0,15,0)")) << r.out;
  // The ground stops a flight down until noclip is on.
  EXPECT_TRUE(r.has("local: blocked at (0,9,0) by default:dirt_with_grass (0,8,0)")) << r.out;
  EXPECT_TRUE(r.has("local: walked to (0,5,0)")) << r.out;
  EXPECT_TRUE(r.has("node (0,5,0)")) << r.out;
  EXPECT_TRUE(r.has("local: fast mode needs the fast privilege")) << r.out;
}

TEST_F(Cli, ASignIsWrittenWithEnter) {
  Outcome r = play(flat_world(),
                   "/giveme default:sign_wall_wood\n.wield 1\n.place 2 9 0 above\n.rightclick 2 9 0\n"
                   ".enter text=\"Welcome to my mine!\"\n.node 2 9 0\n"
                   ".rightclick 2 9 0\n.enter text=\"never closed\n.form\n");
  // The malformed line fails the script and fills nothing.
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(r.has("local: entered text")) << r.out;
  EXPECT_TRUE(r.has(" \"\"Welcome to my mine!\"\"")) << r.out;  // the info text, in quotes
  EXPECT_TRUE(r.has("error: usage: .enter [FIELD=VALUE ...] (a quote is not closed)")) << r.out;
  EXPECT_FALSE(r.has("never closed\"")) << r.out;
}

// A sign given 34 MB of text through its form keeps the first 64 KiB, as a graphical client's
// field would, and the session saves and exits as always: the text once made its block too big
// for the map, and with it every save of the session failed.
TEST_F(Cli, ASignGivenMegabytesOfTextKeepsTheBoundAndTheSessionSaves) {
  const std::string world = flat_world();
  const std::string huge(34'000'000, 'x');
  const std::string sign = "/giveme default:sign_wall_wood\n.wield 1\n.place 2 9 0 above\n.rightclick 2 9 0\n";
  const std::string dirt = "/giveme default:dirt\n.wield 1\n.place -2 9 0 above\n";
  Outcome r = play(world, sign + ".enter text=" + huge + "\n" + dirt + ".step 30\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.has("local: entered text"));
  EXPECT_FALSE(r.has("could not be")) << r.err;

  Outcome again = play(world, ".node 2 9 0\n.node -2 9 0\n");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(again.has(" \"\"" + std::string(64 * 1024, 'x') + "\"\"\n"));
  EXPECT_NE(again.line_with("(-2,9,0)").find("default:dirt"), std::string::npos) << again.out;
}

// A column of two water sources at (0,9,0) and (0,10,0), poured from a dirt pillar beside it.
std::string water_column() {
  return "/giveme default:dirt 2\n/giveme default:water_source 2\n.wield 1\n.place 1 8 0 above\n.place 1 9 0 above\n"
         ".wield 2\n.place 1 9 0 -x\n.place 1 10 0 -x\n";
}

TEST_F(Cli, InWaterJumpSwimsUpAndWithoutItThePlayerDrowns) {
  struct Case {
    const char* keys;
    bool dies;
  };
  for (const Case c : {Case{"jump", false}, Case{"", true}}) {
    SCOPED_TRACE(c.keys);
    Outcome r = play(flat_world(), water_column() + ".keys " + c.keys + "\n.step 70\n.pos\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.has("death: singleplayer died"), c.dies) << r.out;
    EXPECT_EQ(r.has("damage: hp 20 -> 19 (drown default:water_source)"), c.dies) << r.out;
    if (!c.dies) {
      EXPECT_TRUE(r.has("hp 20 breath 10")) << r.out;
    }
  }
}

TEST_F(Cli, SneakingKeepsThePlayerOnAPillar) {
  struct Case {
    const char* keys;
    bool stays_up;
  };
  for (const Case c : {Case{"up sneak", true}, Case{"up", false}}) {
    SCOPED_TRACE(c.keys);
    Outcome r = play(flat_world(),
                     "/giveme default:dirt 2\n.wield 1\n.place 3 8 0 above\n.place 3 9 0 above\n"
                     "/teleport 3,11,0\n.step 1\n.pos\n.keys " +
                         std::string(c.keys) + "\n.step 2\n.keys\n.step 1\n.pos\n");
    EXPECT_EQ(r.status, 0) << r.out;
    std::vector<std::string> pos;
    for (const auto& l : r.lines)
      if (l.find("local: pos (") == 0) pos.push_back(l);
    ASSERT_EQ(pos.size(), 2u) << r.out;
    EXPECT_NE(pos[0].find(",10.5,"), std::string::npos) << pos[0];
    EXPECT_EQ(pos[1].find(",10.5,") != std::string::npos, c.stays_up) << pos[1];
  }
}

TEST_F(Cli, DroppedItemsAreNamedPickedUpByWalkingAndPunchedByName) {
  Outcome r = play(flat_world(),
                   "/giveme default:dirt 10\n.wield 1\n.look yaw 0 0\n.drop 5\n.step 1\n.objects\n"
                   ".rightclick object __builtin:item\n.keys up\n.step 0.5\n.keys\n.step 0.2\n.inv main\n"
                   ".drop 3\n.step 1\n.punch object __builtin:item\n.inv main\n.punch object nosuch:thing\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("local: dropped default:dirt 5")) << r.out;
  EXPECT_TRUE(r.has("__builtin:item carrying default:dirt 5 at (0,9,2)")) << r.out;
  EXPECT_TRUE(r.has("info \"Dirt\"")) << r.out;

  EXPECT_TRUE(r.has("local: right-clicked object ")) << r.out;
  EXPECT_TRUE(r.has("sound: play item_drop_pickup")) << r.out;
  int full = 0;
  for (const auto& l : r.lines) full += l == "local: main (32): 1: default:dirt 10";
  EXPECT_EQ(full, 2) << r.out;  // walked over, then punched
  EXPECT_TRUE(r.has("local: no object nosuch:thing near the player")) << r.out;
}

// Two dirt blocks in front of the player; the dropped stack comes to lie on the first.
TEST_F(Cli, ObjectsArePointedBeforeTheNodesBehindThem) {
  Outcome r = play(flat_world(),
                   "/giveme default:dirt 10\n.wield 1\n.place 0 8 2 above\n.place 0 8 3 above\n"
                   ".look yaw 0 0\n.drop 5\n.step 1\n.objects\n.look 0 10 3\n.dig\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("__builtin:item carrying default:dirt 5 at (0,10,2)")) << r.out;
  EXPECT_TRUE(r.has("local: looking at object 2 (__builtin:item)")) << r.out;
  EXPECT_TRUE(r.has("local: nothing to dig: the player points at object 2 (__builtin:item)")) << r.out;
}

TEST_F(Cli, DropThrowsTheWieldedStackOrPartOfIt) {
  Outcome r = play(flat_world(), "/giveme default:dirt 5\n.wield 1\n.drop 2\n.inv main\n.drop\n.drop\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("local: dropped default:dirt 2")) << r.out;
  EXPECT_TRUE(r.has("main (32): 1: default:dirt 3")) << r.out;
  EXPECT_TRUE(r.has("local: dropped default:dirt 3")) << r.out;
  EXPECT_TRUE(r.has("cannot drop: nothing to drop")) << r.out;
}

TEST_F(Cli, EventsPrintInTheOrderTheyHappened) {
  // A fall hurts; eating then plays its sound, heals and changes the health bar, in that order.
  Outcome r = play(flat_world(), "/teleport 0,30,0\n.step 3\n/giveme default:apple\n.wield 1\n.use\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("(fall default:dirt_with_grass)")) << r.out;
  auto index_of = [&](std::string_view text, size_t from) {
    for (size_t i = from; i < r.lines.size(); ++i)
      if (r.lines[i].find(text) != std::string::npos) return i;
    return r.lines.size();
  };
  const size_t use = index_of("> .use", 0);
  const size_t sound = index_of("sound: play player_eat", use);
  const size_t heal = index_of("(set_hp)", use);
  const size_t bar = index_of("hud: change #1 number=", use);
  ASSERT_LT(bar, r.lines.size()) << r.out;
  EXPECT_LT(sound, heal) << r.out;
  EXPECT_LT(heal, bar) << r.out;
}

// Stone placed and dug again with a wooden pick until the pick breaks.
TEST_F(Cli, LongDigsTellTheirProgressAndToolsTheirWear) {
  std::string script = "/giveme default:pick_wood\n/giveme default:stone 60\n";
  for (int i = 0; i < 40; ++i) script += ".wield 2\n.place 1 8 0 above\n.wield 1\n.dig 1 9 0\n";
  Outcome r = play(flat_world(), script);
  EXPECT_TRUE(r.has("dig: 62% of default:stone at (1,9,0)")) << r.out;
  EXPECT_TRUE(r.has("wear: default:pick_wood 3% worn")) << r.out;
  EXPECT_TRUE(r.has("broke: default:pick_wood")) << r.out;
  // After a dig, its progress and wear come before its answer.
  const size_t wear = r.out.find("wear: default:pick_wood");
  EXPECT_LT(r.out.find("dig: 62%"), wear);
  EXPECT_LT(wear, r.out.find("local: dug default:stone"));
}

// `broke:` is the server's word that wear broke a tool: a worn pick that breaks on a dig says so
// though the dug cobble lands in the slot it freed; a thrown boomerang empties its slot and comes
// back, and never says it.
TEST_F(Cli, BrokeIsToldWhenWearBreaksAToolAndNeverForAThrownOne) {
  const std::string script =
      "/giveme default:pick_wood 1 65000\n/giveme default:stone\n.wield 2\n.place 1 8 0 above\n.wield 1\n"
      ".dig 1 9 0\n.inv main\n/giveme quivratools:boomerang\n.wield 2\n.look yaw 0 0\n.use\n.step 4\n.inv main\n";
  const std::string world = flat_world();
  dir.write("home/quorvane.conf", "static_spawnpoint = (0,9,0)\ndiy_world = true\nrandom_seed = 1\nkez_mode = true\n");
  Outcome r = play(world, script);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("main (32): 1: default:cobble")) << "the cobble fills the freed slot\n" << r.out;
  int broke = 0;
  for (const auto& l : r.lines) broke += l.starts_with("broke:");
  EXPECT_EQ(broke, 1) << r.out;
  EXPECT_TRUE(r.has("broke: default:pick_wood")) << r.out;
  EXPECT_TRUE(r.has("used quivratools:boomerang")) << r.out;
  const size_t back = r.out.rfind("local: main (32)");
  ASSERT_NE(back, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("quivratools:boomerang", back), std::string::npos) << "the boomerang came back\n" << r.out;
}

TEST_F(Cli, PointingKeysAndRefusalsAnswerAsAClientWould) {
  Outcome r = play(flat_world(),
                   ".look yaw 90 0\n.dig\n.keys up,jump bogus\n.keys up jump\n.keys\n.sneak on\n.sneak off\n.step 1\n"
                   ".jump\n.step 2\n.fly on\n.respawn 1\n"
                   ".move main 1 main 40\n.node 0 300 0\n"
                   "/giveme default:book_written 1 0 \"{\\\"description\\\":\\\"Diary by singleplayer\\\"}\"\n"
                   ".inv main\n.place 0 8 3 above\n.wield 2\n.place 0 8 2 above\n");
  EXPECT_EQ(r.status, 1) << r.out;  // the unknown key
  EXPECT_TRUE(r.has("local: looking at default:dirt_with_grass at (0,8,0)")) << r.out;
  EXPECT_TRUE(r.has("local: dug default:dirt_with_grass at (0,8,0), got default:dirt 1")) << r.out;
  EXPECT_TRUE(r.has("error: usage: .keys [up,down,left,right,jump,sneak,aux1,dig,place,zoom] (unknown key bogus)"))
      << r.out;
  EXPECT_TRUE(r.has("local: holding up, jump")) << r.out;
  EXPECT_TRUE(r.has("local: holding nothing")) << r.out;
  EXPECT_TRUE(r.has("local: holding sneak")) << r.out;
  // One jump: up off the floor of the hole (its top at 7.5 once the ground node is dug) after one step.
  EXPECT_TRUE(r.has("local: jumped; feet at y 8.")) << r.out;
  EXPECT_TRUE(r.has("local: fly mode needs the fly privilege")) << r.out;
  EXPECT_TRUE(r.has("local: the player is alive: nothing to respawn from")) << r.out;
  EXPECT_FALSE(r.has("respawn: 1")) << r.out;  // nothing was sent
  EXPECT_TRUE(r.has("local: no such slot: main has 32 slots")) << r.out;
  EXPECT_TRUE(r.has("local: (0,300,0) not loaded")) << r.out;
  EXPECT_TRUE(r.has("2: default:book_written \"Diary by singleplayer\"")) << r.out;
  EXPECT_EQ(r.line_with("2: default:book_written").find('{'), std::string::npos) << r.out;
  EXPECT_TRUE(r.has("local: placed default:dirt against (0,8,3); (0,9,3) is default:dirt")) << r.out;
  EXPECT_TRUE(r.has("local: placed default:book_written against (0,8,2): nothing was placed")) << r.out;
}

TEST_F(Cli, BelowZeroThePlayerIsInTheNodeAboveTheFloor) {
  // Ground at y = -4 with no sea over it; the player stands on its top face at y = -3.5.
  dir.write("low/world.conf", "gameid = Ashenvael\n");
  dir.write("low/mapgen.conf", "seed = 7\nmg_name = flat\nmgflat_ground_level = -4\nwater_level = -20\n");
  dir.write("home/quorvane.conf", "static_spawnpoint = (0,-3.5,0)\ndiy_world = true\n");
  Outcome r = play(dir.file("low").string(), ".pos\n.node ~ ~ ~\n.node ~ ~-1 ~\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("node (0,-3,0)")) << r.out;
  EXPECT_TRUE(r.has("local: (0,-3,0) air")) << r.out;
  EXPECT_NE(r.line_with("local: (0,-4,0) default:"), "") << r.out;
}

TEST_F(Cli, ScriptFromStandardInput) {
  flat_world();
  Outcome r = run({"play", "--world", dir.file("flat").string(), "--script", "-"}, ".pos\n.quit\n.pos\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("local: leaving the game")) << r.out;
  // Nothing after .quit runs.
  EXPECT_EQ(r.out.find("> .pos", r.out.find("leaving the game")), std::string::npos) << r.out;
}

TEST_F(Cli, ANewWorldGetsTheDefaultSeed) {
  Outcome r = play(dir.file("fresh").string(), ".pos\n");
  // The game must be named to make a world.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.has("give --game")) << r.out;
  r = run({"play", "--game", "Ashenvael", "--world", dir.file("fresh").string(), "--script", "-"}, ".pos\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("(seed 1234567)")) << r.out;
  EXPECT_TRUE(r.has("progress: generating the world")) << r.out;
  EXPECT_NE(dir.read("fresh/mapgen.conf").find("1234567"), std::string::npos);
}

TEST_F(Cli, AnEmptiedWorldConfIsWrittenAnewAndTheSeedIsKept) {
  const std::string world = flat_world();
  dir.write("flat/world.conf", "");
  Outcome r = run({"play", "--game", "Ashenvael", "--world", world, "--script", "-"}, ".pos\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(dir.read("flat/mapgen.conf").find("seed = 1234567"), std::string::npos) << dir.read("flat/mapgen.conf");
  EXPECT_NE(dir.read("flat/mapgen.conf").find("seed = 7"), std::string::npos) << dir.read("flat/mapgen.conf");
  EXPECT_NE(dir.read("flat/world.conf").find("gameid = Ashenvael"), std::string::npos);
}

TEST_F(Cli, ADamagedMapgenConfStopsTheStartAndIsLeftAsItIs) {
  const std::string world = flat_world();
  for (const char* text : {"", "seed = 99x\nmg_name = flat\n", "seed = 7\nmg_name = nosuch\n"}) {
    dir.write("flat/mapgen.conf", text);
    Outcome r = run({"play", "--world", world, "--script", "-"}, ".pos\n");
    EXPECT_EQ(r.status, 1) << text << r.out;
    EXPECT_NE((r.out + dir.read("stderr.txt")).find("mapgen.conf"), std::string::npos) << r.out;
    EXPECT_EQ(dir.read("flat/mapgen.conf"), text);
  }
}

TEST_F(Cli, WorldToolsWriteTheirFiles) {
  const std::string world = flat_world();
  Outcome s =
      run({"schematic", "--world", world, "--from", "0,6,0", "--to", "2,9,2", "--out", dir.file("box.vrs").string()});
  EXPECT_EQ(s.status, 0) << s.out;
  EXPECT_FALSE(dir.read("box.vrs").empty());
  Outcome m = run({"map", "--world", world, "--from", "-8,-8", "--to", "8,8", "--out", dir.file("m.png").string()});
  EXPECT_EQ(m.status, 0) << m.out;
  EXPECT_EQ(dir.read("m.png").substr(1, 3), "PNG");
  Outcome bad = run({"map", "--world", world, "--from", "1", "--to", "8,8", "--out", dir.file("x.png").string()});
  EXPECT_EQ(bad.status, 2);
}

TEST_F(Cli, HeadlessServerRunsConsoleCommandsAndSaves) {
  const std::string world = flat_world();
  Outcome r = run({"server", "--world", world, "--steps", "5"}, "/privs\n/nosuchcommand\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("server: saved and stopped")) << r.out;
  EXPECT_TRUE(r.has("Invalid command: /nosuchcommand")) << r.out;
}

TEST_F(Cli, TheOperatorConsoleRunsCommandsAsTheAdministrator) {
  const std::string world = flat_world();
  Outcome r = run({"server", "--world", world, "--steps", "5"}, "/privs\n/time 18:00\n/time\n/grant admin fly\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string privs = r.line_with("server: Privileges of admin:");
  EXPECT_NE(privs.find("settime"), std::string::npos) << r.out;
  EXPECT_NE(privs.find("privs"), std::string::npos) << r.out;
  EXPECT_TRUE(r.has("server: Time of day changed.")) << r.out;
  EXPECT_TRUE(r.has("server: Current time is 18:00.")) << r.out;
  EXPECT_FALSE(r.has("You don't have permission")) << r.out;
  // The account is made on the first start and kept.
  EXPECT_EQ(dir.read("flat/auth.txt").rfind("admin:", 0), 0u) << dir.read("flat/auth.txt");
}

TEST_F(Cli, ShutdownSavesAndStopsTheServerAndEndsThePlaySession) {
  const std::string world = flat_world();
  Outcome s = run({"server", "--world", world}, "/shutdown\n/privs\n");
  EXPECT_EQ(s.status, 0) << s.out;
  EXPECT_TRUE(s.has("server: saved and stopped")) << s.out;
  EXPECT_FALSE(s.has("Privileges of")) << s.out;  // nothing runs after the request

  Outcome p = play(world, ".goto 2 9 0\n/shutdown\n.pos\n.step 5\n");
  EXPECT_EQ(p.status, 0) << p.out;
  EXPECT_TRUE(p.has("chat: *** Server shutting down (operator request).")) << p.out;
  EXPECT_TRUE(p.has("local: the server has shut down")) << p.out;
  EXPECT_FALSE(p.has("> .pos")) << p.out;
  // The player's place was saved: the next session starts there.
  Outcome again = play(world, ".pos\n");
  EXPECT_TRUE(again.has("node (2,9,0)")) << again.out;
}

TEST_F(Cli, APlayerWhoQuitWhileDeadIsOfferedTheDeathFormOnReturning) {
  const std::string world = flat_world();
  Outcome first = play(world, "/kill\n.quit\n");
  EXPECT_TRUE(first.has("death: singleplayer died")) << first.out;
  Outcome again = play(world, ".pos\n.respawn 2\n.pos\n");
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_TRUE(again.has("form: bultin:death")) << again.out;
  EXPECT_TRUE(again.has("local: You died.")) << again.out;
  EXPECT_TRUE(again.has("respawn: 2")) << again.out;
}

TEST_F(Cli, MenuCreatesAndDeletesAWorldOfTheChosenGame) {
  Outcome r = run({"menu", "--simple"}, "name=Alpha\ncreate\nquit\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(dir.read("home/worlds/Alpha/world.conf").find("Ashenvael"), std::string::npos) << r.out;
  EXPECT_TRUE(r.has("1. Alpha")) << r.out;
  // Deleting asks first; "no" keeps the world, "yes" removes it.
  r = run({"menu", "--simple"}, "delete\nno\ndelete\nyes\nquit\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("Delete the world Alpha?")) << r.out;
  EXPECT_TRUE(dir.read("home/worlds/Alpha/world.conf").empty()) << r.out;
}

TEST_F(Cli, TheAppsMainMenuDrawsItsPagesAndEndsWithTheInput) {
  Outcome r = run({"menu"}, "");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("menu| ")) << r.out;
}

TEST_F(Cli, TheMainMenuDrawsEachViewOnceAndIsLeftWithQuit) {
  Outcome r = run({"menu"}, "event_wifi_worlds\nbtn_quit\nquit\nevent_maps\n");
  EXPECT_EQ(r.status, 0) << r.out;
  int headings = 0;
  for (const auto& l : r.lines) headings += l.find("How to start a Wifi multiplayer world") != std::string::npos;
  EXPECT_EQ(headings, 1) << r.out;
  EXPECT_FALSE(r.has("error:")) << r.out;
  EXPECT_FALSE(r.has("Can't access to maps download")) << r.out;  // nothing runs after quit
}

// The text the menu printed after each typed line: chunk i follows the i-th line.
std::vector<std::string> after_each_line(const std::string& out) {
  std::vector<std::string> chunks;
  size_t at = out.find("menu> ");
  while (at != std::string::npos) {
    size_t next = out.find("menu> ", at + 6);
    chunks.push_back(out.substr(at + 6, next == std::string::npos ? std::string::npos : next - at - 6));
    at = next;
  }
  return chunks;
}

TEST_F(Cli, EveryMenuPageLeadsBackToTheMainPage) {
  // Each page reached by the tab header or by a button, left by the back key or its own button.
  struct Case {
    const char* open;
    const char* leave;
  };
  const Case cases[] = {
      {"tab maintab_tabs 2", "back"},     {"tab maintab_tabs 2", "btn_quit"}, {"tab maintab_tabs 3", "back"},
      {"tab maintab_tabs 3", "btn_quit"}, {"tab maintab_tabs 4", "back"},     {"tab maintab_tabs 5", "back"},
      {"tab maintab_tabs 5", "btn_quit"}, {"event_telvar", "back"},           {"event_telvar", "btn_quit"},
      {"event_skin", "btn_quit"},         {"event_wifi_worlds", "btn_quit"},
  };
  for (const auto& c : cases) {
    Outcome r = run({"menu"}, std::string(c.open) + "\n" + c.leave + "\nquit\n");
    EXPECT_EQ(r.status, 0) << r.out;
    auto chunks = after_each_line(r.out);
    ASSERT_GE(chunks.size(), 2u) << r.out;
    EXPECT_EQ(chunks[0].find("[event_telvar] Ashenvael"), std::string::npos) << c.open << " left the main page\n"
                                                                             << r.out;
    EXPECT_NE(chunks[1].find("[event_telvar] Ashenvael"), std::string::npos) << c.open << ", " << c.leave << "\n"
                                                                             << r.out;
    EXPECT_FALSE(r.has("error:")) << r.out;
  }
}

TEST_F(Cli, HelpAndUnknownWordsListWhatThePageTakes) {
  Outcome r = run({"menu"}, "help\nevent_telvar\nfrobnicate\nquit\n");
  EXPECT_EQ(r.status, 0) << r.out;
  auto chunks = after_each_line(r.out);
  ASSERT_GE(chunks.size(), 3u) << r.out;
  EXPECT_NE(chunks[0].find("buttons: event_telvar (Ashenvael), event_varn (Fernholt)"), std::string::npos) << r.out;
  EXPECT_NE(chunks[0].find("tabs: tab maintab_tabs 1 (Main), tab maintab_tabs 2 (Single Player)"), std::string::npos)
      << r.out;
  EXPECT_NE(chunks[0].find("also: back"), std::string::npos) << r.out;
  // On the single-player page an unknown word names the page's own buttons.
  EXPECT_NE(chunks[2].find("error: no button named 'frobnicate'"), std::string::npos) << r.out;
  EXPECT_NE(chunks[2].find("world_create (New)"), std::string::npos) << r.out;
}

TEST_F(Cli, AWorldMadeInTheMenuWithoutASeedGetsItsOwnSeed) {
  Outcome r = run({"menu"},
                  "event_telvar\nworld_create\nte_world_name=One\nworld_create_confirm\n"
                  "world_create\nte_world_name=Two\nworld_create_confirm\nquit\n");
  EXPECT_EQ(r.status, 0) << r.out;
  auto seed_of = [&](const char* world) {
    const std::string conf = dir.read(std::string("home/worlds/") + world + "/mapgen.conf");
    const size_t at = conf.find("seed = ");
    return at == std::string::npos ? std::string() : conf.substr(at + 7, conf.find('\n', at) - at - 7);
  };
  EXPECT_FALSE(seed_of("One").empty()) << r.out;
  EXPECT_NE(seed_of("One"), "1234567");
  EXPECT_NE(seed_of("One"), seed_of("Two"));
}

TEST_F(Cli, TheMenusLogLinesReachStandardErrorAndTheDebugLog) {
  // The message view page shown as a tab has no view name: the fallback form and the log line.
  Outcome r = run({"menu"}, "tab maintab_tabs 5\nquit\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("Something is wrong :")) << r.out;
  EXPECT_NE(dir.read("stderr.txt").find("function no exit:"), std::string::npos) << dir.read("stderr.txt");
  EXPECT_NE(dir.read("home/debug.txt").find("function no exit:"), std::string::npos);
}

TEST_F(Cli, TheMainMenuScriptSettingChoosesTheMenu) {
  struct Case {
    const char* setting;
    int status;
    const char* shows;
  };
  const Case kCases[] = {
      {"", 0, "[event_telvar] Ashenvael"},  // set but empty: the app's own menu
      {"simple", 0, "Worlds of Ashenvael in"},
      {"/menus/mine", 1, ""},
  };
  for (const auto& c : kCases) {
    dir.write("home/quorvane.conf", std::string("main_menu_script = ") + c.setting + "\n");
    Outcome r = run({"menu"}, "quit\n");
    EXPECT_EQ(r.status, c.status) << c.setting << "\n" << r.out;
    EXPECT_TRUE(r.has(c.shows)) << c.setting << "\n" << r.out;
    if (c.status != 0) {
      EXPECT_NE(dir.read("stderr.txt").find("main menu script '/menus/mine'"), std::string::npos);
    }
  }
}

TEST_F(Cli, EveryCommandAnswersHelpWithItsOptions) {
  const struct {
    const char* command;
    std::vector<std::string> options;
  } kCases[] = {
      {"play", {"--world", "--game", "--seed", "--name", "--script"}},
      {"server", {"--world", "--game", "--steps"}},
      {"map", {"--world", "--game", "--from", "--to", "--out"}},
      {"schematic", {"--world", "--game", "--from", "--to", "--out"}},
      {"menu", {"--simple"}},
  };
  for (const auto& c : kCases) {
    Outcome r = run({c.command, "--help"});
    EXPECT_EQ(r.status, 0) << c.command << "\n" << r.out << r.err;
    EXPECT_TRUE(r.has(std::string("Usage: quorvane ") + c.command)) << r.out;
    for (const auto& o : c.options) EXPECT_TRUE(r.has(o)) << c.command << " " << o << "\n" << r.out;
  }
  Outcome all = run({"--help"});
  EXPECT_EQ(all.status, 0);
  for (const char* c : {"menu", "play", "server", "map", "schematic", "selftest"}) EXPECT_TRUE(all.has(c)) << all.out;
}

TEST_F(Cli, ACommandLineThatCannotBeReadNamesWhatIsWrongAndShowsTheUsage) {
  const struct {
    std::vector<std::string> args;
    const char* names;  // in the error line
    const char* usage;
  } kCases[] = {
      {{"play", "--world", "w", "--bogus", "1"}, "--bogus", "Usage: quorvane play"},
      {{"play", "--world"}, "--world", "Usage: quorvane play"},
      {{"play", "--world", "w", "extra"}, "extra", "Usage: quorvane play"},
      {{"play", "--world", "w", "--seed", "abc"}, "--seed", "Usage: quorvane play"},
      {{"server", "--world", "w", "--steps", "x"}, "--steps", "Usage: quorvane server"},
      {{"map", "--world", "w", "--from", "1,1", "--out", "m.png"}, "--to", "Usage: quorvane map"},
      {{"nosuch"}, "nosuch", "Usage: quorvane"},
  };
  for (const auto& c : kCases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.names;
    const std::string first = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(first.find(c.names), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.usage), std::string::npos) << r.err;
  }
}

TEST_F(Cli, WorldToolCoordinatesPastTheWorldEdgeAreRefused) {
  const std::string world = flat_world();
  for (const char* from : {"40000,0", "0,-31001"}) {
    Outcome r = run({"map", "--world", world, "--from", from, "--to", "8,8", "--out", dir.file("m.png").string()});
    EXPECT_EQ(r.status, 2) << from;
    EXPECT_NE(r.err.find(std::string("--from ") + from + ": outside the world (\u00b131000)"), std::string::npos)
        << r.err;
  }
  Outcome s =
      run({"schematic", "--world", world, "--from", "0,0,0", "--to", "0,99999,0", "--out", dir.file("s.vrs").string()});
  EXPECT_EQ(s.status, 2);
  EXPECT_NE(s.err.find("outside the world"), std::string::npos) << s.err;
}

TEST_F(Cli, PlayAndServerSaveAndExitOnAStopSignalEvenWhenASecondComes) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const std::string world = flat_world();
    {
      // The dig is only in memory (no periodic save has run) when the signals come.
      Child session({"play", "--world", world, "--script", "-"}, dir.file("home").string());
      session.send(".dig ~ ~-1 ~\n");
      ASSERT_TRUE(session.wait_for("local: dug ")) << session.out;
      session.signal(sig);
      session.signal(sig);
      EXPECT_EQ(session.wait(), 0) << session.out;
      EXPECT_NE(session.out.find("stopped by signal " + std::to_string(sig) + "; the world is saved"),
                std::string::npos)
          << session.out;
    }
    Outcome again = play(world, ".inv main\n.node 0 8 0\n");
    EXPECT_TRUE(again.has("1: default:dirt")) << again.out;
    EXPECT_TRUE(again.has("(0,8,0) air")) << again.out;

    Child server({"server", "--world", world}, dir.file("home").string());
    ASSERT_TRUE(server.wait_for("\"quit\" stops")) << server.out;
    server.send("hello\n");
    ASSERT_TRUE(server.wait_for("chat: <admin> hello")) << server.out;
    server.signal(sig);
    server.signal(sig);
    EXPECT_EQ(server.wait(), 0) << server.out;
    EXPECT_NE(server.out.find("server: saved and stopped"), std::string::npos) << server.out;
    std::filesystem::remove_all(dir.file("flat"));
  }
}

TEST_F(Cli, APlaySessionWhoseOutputIsClosedStopsAndSaves) {
  const std::string world = flat_world();
  {
    Child session({"play", "--world", world, "--script", "-"}, dir.file("home").string());
    session.send(".dig ~ ~-1 ~\n");
    ASSERT_TRUE(session.wait_for("local: dug ")) << session.out;
    session.close_output();
    session.send(".pos\n");
    EXPECT_EQ(session.wait(), 0);
  }
  Outcome again = play(world, ".node 0 8 0\n");
  EXPECT_TRUE(again.has("(0,8,0) air")) << again.out;
}

// One process at a time on a world: every command that opens one, and the menu's Play, is
// refused at once while another holds it, and a holder killed with SIGKILL leaves no lock.
TEST_F(Cli, AWorldInUseIsRefusedByEveryCommandUntilItsProcessEnds) {
  const std::string world = flat_world();
  dir.write("home/worlds/Alpha/world.conf", "gameid = Ashenvael\n");
  dir.write("home/worlds/Alpha/mapgen.conf", "seed = 7\nmg_name = flat\n");
  for (const std::string& held : {world, dir.file("home/worlds/Alpha").string()}) {
    SCOPED_TRACE(held);
    Child holder({"server", "--world", held}, dir.file("home").string());
    ASSERT_TRUE(holder.wait_for("\"quit\" stops")) << holder.out;
    const std::string refusal =
        "world " + held + " is in use by another process (pid " + std::to_string(holder.pid()) + ")";
    const std::vector<std::vector<std::string>> kCommands = {
        {"play", "--world", held, "--script", "-"},
        {"server", "--world", held, "--steps", "5"},
        {"map", "--world", held, "--from", "-8,-8", "--to", "8,8", "--out", dir.file("m.png").string()},
        {"schematic", "--world", held, "--from", "0,6,0", "--to", "2,9,2", "--out", dir.file("b.vrs").string()},
    };
    for (const auto& args : kCommands) {
      Outcome r = run(args, ".pos\n");
      EXPECT_EQ(r.status, 1) << args[0] << ": " << r.out << r.err;
      EXPECT_NE((r.out + r.err).find(refusal), std::string::npos) << args[0] << ": " << r.out << r.err;
    }
    if (held != world) {
      Outcome menu = run({"menu", "--simple"}, "play\nquit\n");
      EXPECT_TRUE(menu.has(refusal)) << menu.out;
    }
    holder.signal(SIGKILL);
    EXPECT_EQ(holder.wait(), -1);
    Outcome after = run({"play", "--world", held, "--script", "-"}, ".pos\n");
    EXPECT_EQ(after.status, 0) << after.out << after.err;
  }
}

// A second folder whose databases are links to a running world's files is refused by every
// command and writes nothing; once the first process is gone, it plays that world.
TEST_F(Cli, AFolderWhoseDatabasesAreARunningWorldsIsRefused) {
  const std::string world = flat_world();
  Child holder({"server", "--world", world}, dir.file("home").string());
  ASSERT_TRUE(holder.wait_for("\"quit\" stops")) << holder.out;
  dir.write("copy/world.conf", dir.read("flat/world.conf"));
  dir.write("copy/mapgen.conf", dir.read("flat/mapgen.conf"));
  for (const char* file : {"map.db", "players.db"})
    std::filesystem::create_symlink(dir.file("flat") / file, dir.file("copy") / file);
  const std::string copy = dir.file("copy").string();
  const std::string refusal = "the world database " + (dir.file("copy") / "map.db").string() + ", a link to " +
                              (dir.file("flat") / "map.db").string() + ", is in use by another process";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"play", "--world", copy, "--script", "-"},
                                               std::vector<std::string>{"server", "--world", copy, "--steps", "5"}}) {
    Outcome r = run(args, ".dig ~ ~-1 ~\n");
    EXPECT_EQ(r.status, 1) << args[0] << ": " << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(refusal), std::string::npos) << args[0] << ": " << r.out << r.err;
  }
  for (const char* file : {"time.txt", "auth.txt", "block_handlers.txt"})
    EXPECT_FALSE(std::filesystem::exists(dir.file("copy") / file)) << file;
  holder.send("quit\n");
  EXPECT_EQ(holder.wait(), 0) << holder.out;
  Outcome after = play(copy, ".node 0 8 0\n");
  EXPECT_EQ(after.status, 0) << after.out << after.err;
  EXPECT_TRUE(after.has("(0,8,0) default:")) << after.out;
}

// world.lock is never followed through a link: the link's file keeps its bytes, a dangling one
// is not made, and the command says what to remove.
TEST_F(Cli, AWorldLockThatIsALinkIsRefusedAndNotFollowed) {
  const std::string world = flat_world();
  const std::filesystem::path lock = dir.file("flat/world.lock");
  for (const bool target_exists : {true, false}) {
    SCOPED_TRACE(target_exists);
    const std::filesystem::path target = dir.file(target_exists ? "precious.txt" : "made.txt");
    if (target_exists) dir.write("precious.txt", "keep me\n");
    std::filesystem::remove(lock);
    std::filesystem::create_symlink(target, lock);
    Outcome r = play(world, ".pos\n");
    const std::string refusal = "the world's lock file " + lock.string() +
                                " is a symbolic link, which is never followed: remove the link and start again";
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(refusal), std::string::npos) << r.out << r.err;
    EXPECT_EQ(std::filesystem::exists(target), target_exists);
    if (target_exists) {
      EXPECT_EQ(dir.read("precious.txt"), "keep me\n");
    }
  }
}

// A world folder that takes no new file (its files writable) would lose the whole session at
// exit: play is refused at once, naming the folder.
TEST_F(Cli, AWorldFolderThatCannotBeWrittenIsRefusedNamingIt) {
  const std::string world = flat_world();
  ASSERT_EQ(play(world, ".pos\n").status, 0);
  {
    qv::testing::UnwritableFolder unwritable(world);
    if (!unwritable.ok()) GTEST_SKIP() << "this system lets the test make no folder unwritable";
    Outcome r = play(world, ".dig ~ ~-1 ~\n");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("the world folder " + world + " cannot be written ("), std::string::npos)
        << r.out << r.err;
    EXPECT_FALSE(r.has("local: dug ")) << r.out;
  }
  Outcome again = play(world, ".dig ~ ~-1 ~\n");
  EXPECT_EQ(again.status, 0) << again.out << again.err;
}

// Delete, in both menus, refuses a world another process runs with Play's message and keeps it;
// once that process is gone, the world is deleted.
TEST_F(Cli, TheMenusDeleteRefusesAWorldInUse) {
  dir.write("home/worlds/Alpha/world.conf", "gameid = Ashenvael\n");
  dir.write("home/worlds/Alpha/mapgen.conf", "seed = 7\nmg_name = flat\n");
  const std::string held = dir.file("home/worlds/Alpha").string();
  const struct {
    std::vector<std::string> args;
    const char* input;
  } kMenus[] = {
      {{"menu", "--simple"}, "delete\nyes\nquit\n"},
      {{"menu"}, "event_telvar\nworld_delete\nworld_delete_confirm\nquit\n"},
  };
  {
    Child holder({"server", "--world", held}, dir.file("home").string());
    ASSERT_TRUE(holder.wait_for("\"quit\" stops")) << holder.out;
    const std::string refusal =
        "world " + held + " is in use by another process (pid " + std::to_string(holder.pid()) + ")";
    for (const auto& m : kMenus) {
      SCOPED_TRACE(m.args.size());
      Outcome r = run(m.args, m.input);
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_TRUE(r.has("Cannot delete")) << r.out;
      EXPECT_TRUE(r.has(refusal)) << r.out;
      EXPECT_FALSE(dir.read("home/worlds/Alpha/world.conf").empty());
      EXPECT_TRUE(std::filesystem::exists(dir.file("home/worlds/Alpha/map.db")));
    }
    holder.send("quit\n");
    EXPECT_EQ(holder.wait(), 0) << holder.out;
  }
  Outcome r = run(kMenus[1].args, kMenus[1].input);
  EXPECT_FALSE(r.has("Cannot delete")) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir.file("home/worlds/Alpha"))) << r.out;
}

// The players.db table taken away while a session runs: the final save cannot be written, and
// play says what is lost and exits with 1.
TEST_F(Cli, AFinalSaveThatFailsSaysWhatIsLostAndExitsWithOne) {
  const std::string world = flat_world();
  Child session({"play", "--world", world, "--script", "-"}, dir.file("home").string());
  session.send(".dig ~ ~-1 ~\n");
  ASSERT_TRUE(session.wait_for("local: dug ")) << session.out;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file("flat/players.db").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "ALTER TABLE player RENAME TO player_away", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(session.wait(), 1) << session.out;
  EXPECT_NE(session.out.find("error: the world could not be saved: "), std::string::npos) << session.out;
  EXPECT_NE(session.out.find("could not be written and are lost"), std::string::npos) << session.out;
}

// `map` on a disk that fills while it runs: the picture is written but the world's blocks are not;
// the command says the save failed, not that the picture could not be written, and exits with 1.
TEST_F(Cli, MapOnAFullDiskSaysTheSaveFailedAndNotThePicture) {
  const std::string world = flat_world();
  ASSERT_EQ(run({"map", "--world", world, "--from", "-8,-8", "--to", "8,8", "--out", dir.file("a.png").string()}).status,
            0);
  const uintmax_t room = std::filesystem::file_size(dir.file("flat/map.db")) + 64 * 1024;
  const std::string picture = dir.file("b.png").string();
  Outcome r = run({"map", "--world", world, "--from", "-160,-160", "--to", "160,160", "--out", picture}, "", room);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(std::filesystem::exists(picture)) << r.err;
  EXPECT_NE(r.err.find("quorvane map: the world could not be saved: "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("cannot write"), std::string::npos) << r.err;
}

TEST_F(Cli, UsageErrorsExitWithTwo) {
  EXPECT_EQ(run({"play"}).status, 2);
  EXPECT_EQ(run({"play", "--world"}).status, 2);
  EXPECT_EQ(run({"play", "--world", "w", "--bogus", "1"}).status, 2);
  EXPECT_EQ(run({"nosuch"}).status, 2);
}

TEST_F(Cli, SixPlanksMakeADoorThatOpensClosesAndDigsBackWithItsUpperHalf) {
  std::string script = "/giveme default:wood 6\n";
  for (int slot : {1, 2, 4, 5, 7, 8}) script += ".move main 1 craft " + std::to_string(slot) + " 1\n";
  script +=
      ".craft\n.wield 1\n.place 2 8 0 above\n.node 2 10 0\n.rightclick 2 9 0\n.node 2 9 0\n.rightclick 2 9 0\n.node 2 "
      "9 0\n"
      ".dig 2 9 0\n.node 2 10 0\n";
  Outcome r = play(flat_world(), script);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("local: crafted once, got doors:door_wood 1")) << r.out;
  EXPECT_TRUE(r.has("(2,9,0) is doors:door_wood_a")) << r.out;
  EXPECT_TRUE(r.has("local: (2,10,0) doors:hidden")) << r.out;
  EXPECT_TRUE(r.has("sound: play doors_door_open at (2,9,0)\n> .node 2 9 0\nlocal: (2,9,0) doors:door_wood_b"))
      << r.out;
  EXPECT_TRUE(r.has("sound: play doors_door_close at (2,9,0)\n> .node 2 9 0\nlocal: (2,9,0) doors:door_wood_a"))
      << r.out;
  EXPECT_TRUE(r.has("got doors:door_wood 1")) << r.out;
  EXPECT_TRUE(r.has("local: (2,10,0) air")) << r.out;
}

// Each wanted text starts a local line, in this order.
void expect_local_lines_in_order(const Outcome& r, const std::vector<std::string>& wanted) {
  size_t at = 0;
  for (const auto& want : wanted) {
    size_t found = r.out.find("local: " + want, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << want << "\n" << r.out;
    at = found;
  }
}

// Stone into stairs and slabs in the craft grid, and a wooden slab laid on another joining into
// planks (the player stands at (0,9,0) on the flat world's ground).
TEST_F(Cli, StoneCraftsIntoStairsAndSlabsAndTwoWoodenSlabsJoin) {
  std::string script = "/giveme stairs:slab_wood 2\n/giveme default:stone 9\n";
  for (int cell : {1, 4, 5, 7, 8, 9}) script += ".move main 2 craft " + std::to_string(cell) + " 1\n";
  script += ".craft\n";
  for (int cell : {7, 8, 9}) script += ".move main 2 craft " + std::to_string(cell) + " 1\n";
  script += ".craft\n.wield 1\n.place 2 8 0 above\n.place 2 9 0 above\n.node 2 9 0\n.inv main\n";
  Outcome r = play(flat_world(), script);
  EXPECT_EQ(r.status, 0) << r.out;
  expect_local_lines_in_order(
      r, {"crafted once, got stairs:stair_stone 8", "crafted once, got stairs:slab_stone 6",
          "placed stairs:slab_wood against (2,8,0); (2,9,0) is stairs:slab_wood", "(2,9,0) default:wood"});
  EXPECT_EQ(r.line_with("local: main (32):").find("stairs:slab_wood"), std::string::npos) << r.out;
}

// The screwdriver's place action turns a stair's axis, 0 → 4 → 8, wearing 329 a turn, and turns
// an empty chest instead of opening it.
TEST_F(Cli, TheScrewdriverTurnsAStairAndAnEmptyChest) {
  std::string script =
      "/giveme screwdriver:screwdriver\n/giveme stairs:stair_stone\n/giveme default:chest\n"
      ".wield 2\n.place 0 8 2 above\n.node 0 9 2\n.wield 1\n.place 0 9 2 above\n.node 0 9 2\n"
      ".place 0 9 2 above\n.node 0 9 2\n.inv main\n"
      ".wield 3\n.place 1 8 2 above\n.wield 1\n.place 1 9 2 above\n.node 1 9 2\n.form\n";
  Outcome r = play(flat_world(), script);
  EXPECT_EQ(r.status, 0) << r.out;
  expect_local_lines_in_order(r, {"(0,9,2) stairs:stair_stone param1=", "(0,9,2) stairs:stair_stone param1=",
                                  "(0,9,2) stairs:stair_stone param1=", "main (32): 1: screwdriver:screwdriver 1 658",
                                  "(1,9,2) default:chest", "no form is open"});
  std::vector<std::string> stair_param2s, chest;
  for (const auto& l : r.lines) {
    if (l.rfind("local: (0,9,2)", 0) == 0) stair_param2s.push_back(l.substr(l.find("param2=")));
    if (l.rfind("local: (1,9,2)", 0) == 0) chest.push_back(l.substr(l.find("param2=")));
  }
  ASSERT_EQ(stair_param2s.size(), 3u) << r.out;
  EXPECT_EQ(stair_param2s[0].rfind("param2=0 ", 0), 0u) << stair_param2s[0];
  EXPECT_EQ(stair_param2s[1].rfind("param2=4 ", 0), 0u) << stair_param2s[1];
  EXPECT_EQ(stair_param2s[2].rfind("param2=8 ", 0), 0u) << stair_param2s[2];
  ASSERT_EQ(chest.size(), 1u) << r.out;
  EXPECT_EQ(chest[0].rfind("param2=4 ", 0), 0u) << chest[0];
}

// Quartz ore gives a crystal; crystals, blocks and quartz slabs craft on; white wool takes red dye.
TEST_F(Cli, QuartzCraftsFromCrystalToChiseledAndWoolTakesADye) {
  std::string script =
      "/giveme default:pick_steel\n/giveme quartz:quartz_ore\n.wield 2\n.place 2 8 0 above\n.wield 1\n.dig 2 9 0\n"
      "/giveme quartz:quartz_crystal 3\n";
  // The dug crystal went to slot 2, the three given ones join it.
  for (int cell : {1, 2, 4, 5}) script += ".move main 2 craft " + std::to_string(cell) + " 1\n";
  // Each result lands in the first free slot, which the next ingredients then share or take.
  script +=
      ".craft\n/giveme quartz:block\n.move main 2 craft 1 1\n.move main 2 craft 4 1\n.craft\n"
      "/giveme stairs:slab_quartzblock 2\n.move main 3 craft 1 1\n.move main 3 craft 4 1\n.craft\n"
      "/giveme wool:white\n/giveme dye:red\n.move main 4 craft 1 1\n.move main 5 craft 2 1\n.craft\n.inv main\n";
  Outcome r = play(flat_world(), script);
  EXPECT_EQ(r.status, 0) << r.out;
  expect_local_lines_in_order(
      r, {"dug quartz:quartz_ore at (2,9,0), got quartz:quartz_crystal 1", "crafted once, got quartz:block 1",
          "crafted once, got quartz:pillar 2", "crafted once, got quartz:chiseled 2", "crafted once, got wool:red 1"});
}

TEST_F(Cli, FlintAndSteelLightsAPlankAndTheAreaLoopsTheSmallFire) {
  Outcome r = play(flat_world(),
                   "/giveme fire:flint_and_steel\n/giveme default:wood\n.wield 2\n.place ~1 ~-1 ~ above\n.wield 1\n"
                   ".look ~1 ~ ~\n.use\n.node ~1 ~1 ~\n.step 1\n.inv main\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("sound: play fire_flint_and_steel at (1,10,0)")) << r.out;
  EXPECT_TRUE(r.has("local: (1,10,0) fire:basic_flame")) << r.out;
  EXPECT_TRUE(r.has("sound: play fire_small at (3,9,3) (looped)")) << r.out;
  EXPECT_TRUE(r.has("1: fire:flint_and_steel 1 1000")) << r.out;
}

// A bomb at the feet, lit by a torch punch, goes off 4 s later: D = 6, so the player standing on
// it takes 4 / 1 × 6 = 24 and dies; the crater's drops fly out as dropped items.
TEST_F(Cli, ABombLitAtTheFeetGoesOffFourSecondsLaterAndKillsThePlayer) {
  Outcome r = play(flat_world(),
                   "/giveme tnt:tnt\n/giveme default:torch\n.wield 1\n.place ~1 ~-1 ~ above\n.wield 2\n"
                   ".punch ~1 ~ ~\n.node ~1 ~ ~\n.step 3.8\n.step 0.4\n.objects 8\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("sound: play tnt_ignite at (1,9,0)")) << r.out;
  EXPECT_TRUE(r.has("local: (1,9,0) tnt:tnt_burning")) << r.out;
  EXPECT_LT(r.out.find("> .step 0.4"), r.out.find("sound: play tnt_explode at (1,9,0)")) << r.out;
  EXPECT_TRUE(r.has("damage: hp 20 -> 0 (set_hp)")) << r.out;
  EXPECT_TRUE(r.has("__builtin:item carrying default:dirt")) << r.out;
}

// Quitting after 4 s of a 10 s effect saves 6 s left; the next session (a restart of the server
// and a new join) starts it again for those 6 s.
TEST_F(Cli, AnExampleEffectCountsDownAndComesBackAfterLeavingAndARestart) {
  const std::string world = flat_world();
  dir.write("home/quorvane.conf", "static_spawnpoint = (0,9,0)\ndiy_world = true\ntimed_effects_use_examples = true\n");
  Outcome first = play(world, "/fast\n.step 4\n");
  EXPECT_EQ(first.status, 0) << first.out;
  EXPECT_TRUE(first.has("chat: Effect applied. Effect ID: 1")) << first.out;
  EXPECT_TRUE(first.has("text=High speed (10 s)")) << first.out;
  // The line's HUD id ("#7") follows whatever else the HUD shows at the join.
  auto hud_id = [](const std::string& line) {
    return line.substr(line.find('#'), line.find(' ', line.find('#')) - line.find('#'));
  };
  const std::string first_id = hud_id(first.line_with("name=effect_high_speed"));
  EXPECT_TRUE(first.has("hud: change " + first_id + " text=High speed (9 s)")) << first.out;
  Outcome second = play(world, ".hud\n.step 6.2\n.hud\n/fast\n");
  EXPECT_EQ(second.status, 0) << second.out;
  const std::string line = second.line_with("text name=effect_high_speed text=High speed (6 s)");
  ASSERT_FALSE(line.empty()) << second.out;
  const std::string id = hud_id(line);
  EXPECT_TRUE(second.has("local: " + id + " text name=effect_high_speed text=High speed (6 s)")) << second.out;
  EXPECT_TRUE(second.has("hud: remove " + id)) << second.out;
  EXPECT_TRUE(second.has("chat: Effect applied. Effect ID: 3")) << second.out;
}

// A water bottle pours onto a stone and comes back empty; five empty bottles scoop the source,
// keeping four and putting the water bottle into "main"; a waterlily goes on water, not on stone.
TEST_F(Cli, BottlesPourAndScoopAndALilyGoesOnWater) {
  Outcome r = play(flat_world(),
                   "/giveme default:stone\n.wield 1\n.place 2 8 0 above\n/giveme bucket:bucket_water\n.wield 1\n"
                   ".place 2 9 0 above\n.node 2 10 0\n.inv main\n/giveme bucket:bucket_empty 4\n.look 2 10 0\n.use\n"
                   ".inv main\n.node 2 10 0\n.wield 2\n.place 2 9 0 above\n"
                   "/giveme flowers:waterlily 2\n.wield 3\n.place 2 10 0 above\n.node 2 11 0\n.place 2 9 0 -x\n"
                   ".inv main\n");
  EXPECT_EQ(r.status, 0) << r.out;
  expect_local_lines_in_order(
      r,
      {"(2,10,0) default:water_source", "main (32): 1: bucket:bucket_empty\n",
       "main (32): 1: bucket:bucket_empty 4 | 2: bucket:bucket_water\n", "(2,10,0) air", "(2,11,0) flowers:waterlily",
       "main (32): 1: bucket:bucket_empty 4 | 2: bucket:bucket_empty | 3: flowers:waterlily\n"});
}

// Two green and one white wool over three planks make a bed; lying shows "Leave Bed", the button
// gets the player up, and a death brings the player back to the bed.
TEST_F(Cli, ABedIsCraftedLainInLeftAndRespawnedAt) {
  std::string script =
      "/giveme wool:green 2\n/giveme wool:white\n/giveme default:wood 3\n"
      ".move main 1 craft 1 1\n.move main 1 craft 2 1\n.move main 2 craft 3 1\n"
      ".move main 3 craft 4 1\n.move main 3 craft 5 1\n.move main 3 craft 6 1\n.craft\n"
      ".wield 1\n.look 3 8 0\n.place 3 8 0 above\n.rightclick 3 9 0\n.press leave\n"
      ".goto 0 9 -4\n/kill\n.respawn 1\n.pos\n";
  Outcome r = play(flat_world(), script);
  EXPECT_EQ(r.status, 0) << r.out;
  expect_local_lines_in_order(r, {"crafted once, got beds:bed_bottom 1", "right-clicked beds:bed_bottom"});
  EXPECT_TRUE(r.has("Leave Bed")) << r.out;
  EXPECT_TRUE(r.has("form-closed: beds_form")) << r.out;
  EXPECT_TRUE(r.has("local: pos (3,9.5,0)")) << r.out;
}

// A red mushroom in sunlight dies; the glowing cave mushroom lights 14; the mushpick takes
// 1.35 s for stone.
TEST_F(Cli, MushroomsDieInSunlightGlowAndMakeAWeakPick) {
  const std::string world = flat_world();
  dir.write("home/quorvane.conf", "static_spawnpoint = (0,9,0)\ndiy_world = true\ntime_speed = 0\nrandom_seed = 1\n");
  Outcome r = play(world,
                   "/time 12000\n/giveme flowers:mushroom_red 3\n.wield 1\n.place 2 8 0 above\n.place 2 8 2 above\n"
                   ".place 2 8 -2 above\n.step 1500\n.node 2 9 0\n.node 2 9 2\n.node 2 9 -2\n"
                   "/time 0\n/giveme doomshrooms:mini2\n.wield 1\n.place -2 8 0 above\n.node -2 9 0\n"
                   "/giveme doomshrooms:mushpick\n/giveme default:stone\n.wield 2\n.place 0 8 2 above\n.wield 1\n"
                   ".dig 0 9 2\n");
  EXPECT_EQ(r.status, 0) << r.out;
  // Each is hit, and dies, at 1 in 50 every 11 s: 136 chances in the 1500 s.
  int dead = 0;
  for (const char* at : {"local: (2,9,0) air", "local: (2,9,2) air", "local: (2,9,-2) air"}) dead += r.has(at);
  EXPECT_GE(dead, 1) << r.out;
  expect_local_lines_in_order(r, {"(-2,9,0) doomshrooms:mini2"});
  EXPECT_TRUE(r.has("light=14")) << r.out;
  EXPECT_TRUE(r.has("dig: 74% of default:stone at (0,9,2)")) << r.out;
  EXPECT_TRUE(r.has("dug default:stone at (0,9,2)")) << r.out;
}

// With sneak held, a chest against a chest's side joins them into a big chest of 65 slots;
// dug empty it gives both chests back.
TEST_F(Cli, TwoChestsJoinIntoABigChestThatDigsBackIntoTwo) {
  Outcome r = play(flat_world(),
                   "/giveme default:chest 2\n.wield 1\n.place 2 8 0 above\n.sneak on\n.place 2 9 0 +x\n.sneak off\n"
                   ".node 2 9 0\n.node 3 9 0\n.rightclick 2 9 0\n.form\n.close\n.dig 2 9 0\n.node 3 9 0\n");
  EXPECT_EQ(r.status, 0) << r.out;
  expect_local_lines_in_order(r, {"(2,9,0) paired_chests:chest_left", "(3,9,0) paired_chests:chest_right",
                                  "dug paired_chests:chest_left at (2,9,0), got default:chest 2", "(3,9,0) air"});
  EXPECT_TRUE(r.has("\"Big Chest\"")) << r.out;
  EXPECT_TRUE(r.has("65")) << r.out;
}

// A new player with the kit setting gets the torch first (then the kit's other registered items).
TEST_F(Cli, ANewPlayerGetsTheStarterKit) {
  const std::string world = flat_world();
  dir.write("home/quorvane.conf", "static_spawnpoint = (0,9,0)\ndiy_world = true\ngive_initial_stuff = true\n");
  Outcome r = play(world, ".inv main\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("local: main (32): 1: default:torch")) << r.out;
}

// A stone hoe tills the grassy ground beside water into soil that turns wet; a wheat seed on it
// grows in daylight (a noon that lasts) to the ripe stage, which gives wheat and seeds.
TEST_F(Cli, AHoeTillsSoilThatWaterWetsAndWheatRipensOnIt) {
  const std::string world = flat_world();
  dir.write("home/quorvane.conf", "static_spawnpoint = (0,9,0)\ndiy_world = true\ntime_speed = 0\nrandom_seed = 1\n");
  Outcome r = play(world,
                   "/time 12:00\n/giveme farming:hoe_stone\n/giveme farming:seed_wheat 5\n"
                   "/giveme default:water_source\n.node 1 8 0\n.look 1 8 0\n.use\n.node 1 8 0\n.dig 2 8 0\n"
                   ".wield 3\n.place 2 7 0 above\n.step 300\n.node 1 8 0\n.wield 2\n.place 1 8 0 above\n"
                   ".step 1000\n.step 1000\n.node 1 9 0\n.dig 1 9 0\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("local: (1,8,0) farming:soil param1")) << r.out;
  EXPECT_TRUE(r.has("local: (1,8,0) farming:soil_wet param1")) << r.out;
  EXPECT_TRUE(r.has("(1,9,0) is farming:wheat_1")) << r.out;
  EXPECT_TRUE(r.has("local: (1,9,0) farming:wheat_8")) << r.out;
  EXPECT_TRUE(r.has("local: dug farming:wheat_8 at (1,9,0), got farming:seed_wheat")) << r.out;
}

// A pole with corn in the next slot casts at water beside open water and is refused at a lone
// source; the Fishing Menu opens the configuration and the contest form, and a two-minute
// contest warns, ends and shows the rankings.
TEST_F(Cli, APoleCastsABobberAndAContestRunsFromTheFishingMenu) {
  Outcome r = play(flat_world(),
                   "/giveme fishing:pole_wood\n/giveme fishing:bait_corn 5\n/giveme default:water_source 3\n"
                   ".dig 0 9 -1\n.dig 0 9 1\n.dig 0 9 0\n.dig 1 9 -1\n.dig 1 9 1\n.dig 2 9 1\n.dig 1 8 -1\n"
                   ".dig 1 8 1\n.dig 2 8 1\n.wield 3\n.place 1 7 -1 above\n.place 1 7 1 above\n"
                   ".place 2 7 1 above\n.wield 1\n.look 1 8 -1\n.use\n.look 1 8 1\n.use\n.objects 5\n"
                   "/fishing_menu\n.press configuration\n.press cfish +10\n.press save\n/fishing_menu\n"
                   ".press contest\n.press duration -600\n.press duration -600\n.press duration -600\n"
                   ".press duration -600\n.press duration -600\n.press duration -600\n.press contest\n"
                   ".press save\n.step 125\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("chat: You don't fishing in a bottle!")) << r.out;
  EXPECT_TRUE(r.has("sound: play fishing_bobber2 at (1,9,1)")) << r.out;
  EXPECT_TRUE(r.has("fishing:bobber_fish_entity at (1,9,1)")) << r.out;
  EXPECT_TRUE(r.has("form: fishing:admin_conf")) << r.out;
  EXPECT_TRUE(r.has("form: fishing:settings")) << r.out;
  EXPECT_TRUE(r.has("chat: Attention, Fishing contest start (duration 2m0s)!!!")) << r.out;
  EXPECT_TRUE(r.has("chat: WARNING, Fishing contest will finish in 30 seconds.")) << r.out;
  EXPECT_TRUE(r.has("chat: End of fishing contest.")) << r.out;
  EXPECT_TRUE(r.has("form: fishing:classement")) << r.out;
}

// A stone on a work table shows its twelve shapes; taking one slab uses the stone up and
// clears the grid.
TEST_F(Cli, AWorkTableCutsAStoneIntoShapes) {
  Outcome r = play(flat_world(),
                   "/giveme cravelle:worktable\n/giveme default:stone\n.wield 1\n.place 2 8 0 above\n"
                   ".rightclick 2 9 0\n.move main 2 current_name/input 1\n.inv current_name/forms\n"
                   ".move current_name/forms 7 main 5\n.inv current_name/input\n.inv current_name/forms\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("local: current_name/forms (12): 1: default:stone_nanoslab 16 | 2: default:stone_micropanel 16"))
      << r.out;
  EXPECT_TRUE(r.has("12: default:stone_innerstair")) << r.out;
  EXPECT_TRUE(r.has("local: current_name/input (1): empty")) << r.out;
  EXPECT_TRUE(r.has("local: current_name/forms (12): empty")) << r.out;
}

// Two worn wooden picks repair into one: the craft tells the tool it made.
TEST_F(Cli, ARepairCraftTellsTheToolItMade) {
  Outcome r = play(flat_world(),
                   "/giveme default:pick_wood\n/giveme default:pick_wood\n/giveme default:stone 2\n"
                   ".wield 3\n.place 2 8 0 above\n.place 2 8 1 above\n.wield 1\n.dig 2 9 0\n.wield 2\n"
                   ".dig 2 9 1\n.move main 1 craft 1\n.move main 2 craft 2\n.craft\n.inv main\n");
  EXPECT_EQ(r.status, 0) << r.out;
  // The two picks' wear, less the repair's bonus, leaves none.
  EXPECT_TRUE(r.has("local: crafted once, got default:pick_wood 1\n")) << r.out;
  EXPECT_TRUE(r.has("local: main (32): 1: default:pick_wood | 3: default:cobble 2\n")) << r.out;
}

// The enchantment table's form gains its buttons when a pick goes into its tool slot: the open
// form is shown again, and `.form` shows the new one.
TEST_F(Cli, ANodeFormThatChangesWhileOpenIsShownAgain) {
  Outcome r = play(flat_world(),
                   "/giveme cravelle:enchantment_table\n/giveme default:pick_steel\n.wield 1\n"
                   ".place 2 8 0 above\n.rightclick 2 9 0\n.move main 2 context/tool 1\n.form\n.close\n"
                   ".move nodemeta:2,9,0/tool 1 main 2\n");
  EXPECT_EQ(r.status, 0) << r.out;
  int shown = 0, fast = 0;
  for (const auto& l : r.lines) {
    shown += l == "form: nodemeta:2,9,0";
    fast += l == "form| [fast] Efficiency";
  }
  // Opened, shown again with the buttons, shown by `.form`; nothing once it is closed.
  EXPECT_EQ(shown, 3) << r.out;
  EXPECT_EQ(fast, 2) << r.out;
}

// On a chess board white's pawn moves two squares; white again is refused; black's reply
// tells white's player, here the same one, that it is their turn.
TEST_F(Cli, ChessPiecesMoveInTurns) {
  Outcome r = play(flat_world(),
                   "/giveme realchess:chessboard\n.wield 1\n.place 2 8 0 above\n.rightclick 2 9 0\n"
                   ".move current_name/board 53 current_name/board 37\n"
                   ".move current_name/board 52 current_name/board 44\n"
                   ".move current_name/board 13 current_name/board 29\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("local: moved current_name/board 53 to current_name/board 37")) << r.out;
  EXPECT_TRUE(r.has("chat: It's not your turn, wait for your opponent to play.")) << r.out;
  EXPECT_TRUE(r.has("] singleplayer has moved a pawn, it's now your turn.")) << r.out;
}

// A barrel says what it is and holds three rows of eight.
TEST_F(Cli, ABarrelHoldsTwentyFourSlots) {
  Outcome r = play(flat_world(),
                   "/giveme cravelle:barrel\n.wield 1\n.place 2 8 0 above\n.rightclick 2 9 0\n"
                   ".inv current_name/main\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("local: current_name/main (24): empty")) << r.out;
}

// Fernholt's metals and arms as a player meets them: silver ore dug with a stone pick, a
// moon-letter lamp that goes dark at noon and lights at night, a bow firing the arrow beside it
// (one shot, then the reload), the fire whip at the ground and a throwing axe that falls back.
TEST_F(Cli, FernholtMetalsAndArms) {
  const std::string world = dir.file("fern").string();
  // The plants the generator scatters round the spawn follow the server's random draws: fixed
  // here, so the whip's flame lands in the user's own cell every run.
  dir.write("home/quorvane.conf", "random_seed = 1\n");
  const std::string script =
      "/time 12:00\n/giveme default:pick_stone\n/giveme braxores:silver_ore\n/giveme braxores:ithildin_lamp_1\n"
      "/giveme braxthrowing:bow_wood\n/giveme braxthrowing:arrow 5\n/giveme braxweapons:balrog_whip\n"
      "/giveme braxthrowing:axe_steel 2\n.wield 2\n.place ~1 ~-1 ~ above\n.wield 1\n.dig ~1 ~ ~\n.wield 3\n"
      ".place ~-1 ~-1 ~ above\n.step 1.5\n.node ~-1 ~ ~\n/time 22:00\n.step 1.5\n.node ~-1 ~ ~\n.wield 4\n"
      ".look ~ ~-1 ~4\n.use\n.objects\n.hud\n.inv main\n.step 3\n.objects 20\n.wield 6\n.look ~ ~-1 ~\n.use\n"
      ".node ~ ~ ~\n.wield 7\n.look ~ ~-1 ~4\n.use\n.inv main\n.step 3\n.objects 20\n";
  Outcome r =
      run({"play", "--world", world, "--game", "Fernholt", "--script", dir.write("play.script", script).string()});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.line_with("local: dug braxores:silver_ore at").find("got braxores:silver_lump 1"), std::string::npos)
      << r.out;
  EXPECT_TRUE(r.has(" braxores:ithildin_lamp_0 param1=")) << r.out;
  EXPECT_TRUE(r.has(" braxores:ithildin_lamp_1 param1=")) << r.out;
  EXPECT_TRUE(r.has(" braxthrowing:arrow_entity at ")) << r.out;
  EXPECT_TRUE(r.has("local: #4 text text=Reloading bow... (5 s)")) << r.out;
  EXPECT_TRUE(r.has("5: braxthrowing:arrow 4 |")) << r.out;
  EXPECT_TRUE(r.has("__builtin:item carrying braxthrowing:arrow at")) << r.out;
  EXPECT_TRUE(r.has(") fire:basic_flame param1=")) << r.out;  // the user's own cell
  EXPECT_TRUE(r.has("| 7: braxthrowing:axe_steel\n")) << r.out;
  EXPECT_TRUE(r.has("__builtin:item carrying braxthrowing:axe_steel at")) << r.out;
}

// Fernholt guards from the console: a placed orc guard item named "Grim" stands there with its
// record in the guard file and shows its orders to its owner; a second "Grim" is refused; an elf
// hires a Rohan guard from the hiring list for the list price.
TEST_F(Cli, FernholtGuardNamedAndHired) {
  const std::string world = flat_world("Fernholt");
  const std::string script =
      "/giveme braxmobs:orc 2\n.wield 1\n.place ~ ~-1 ~ above\n.enter naming=Grim\n.step 1\n.press elf\n"
      ".rightclick object braxmobs:orc\n.place ~1 ~-1 ~ above\n.enter naming=Grim\n"
      "/set -n varn_hiring_gold_price 5\n/giveme default:gold_ingot 12\n/hiring\n.select hiring_list 2\n"
      ".press event_hire_by_gold\n.inv main\n"
      // The guard's settings form has no button: its mode changes with the drop-down alone.
      ".wield 10\n.rightclick object braxmobs:orc\n.choose order stand\n.close\n.rightclick object braxmobs:orc\n";
  Outcome r =
      run({"play", "--world", world, "--game", "Fernholt", "--script", dir.write("play.script", script).string()});
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string hunger = qv::read_file(std::filesystem::path(world) / "BRAX" / "guard_hunger.txt").value_or("");
  EXPECT_NE(hunger.find("[\"Grim\"] = {[\"food_level\"] = 20"), std::string::npos) << hunger;
  EXPECT_TRUE(r.has("form| Guard: Grim")) << r.out;
  for (const char* box : {"[x] Elven", "[x] Human", "[x] Hobbit", "[x] Dwarven"}) EXPECT_TRUE(r.has(box)) << r.out;
  const size_t again = r.out.find("> .enter naming=Grim", r.out.find("> .place ~1 ~-1 ~ above"));
  ASSERT_NE(again, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("form: mob_naming", again), std::string::npos) << "the taken name is asked again";
  for (const char* row : {"| Elves", "| Men", "| Hobbits", "| Dwarves"}) EXPECT_TRUE(r.has(row)) << r.out;
  EXPECT_FALSE(r.has("| Orcs")) << r.out;
  EXPECT_TRUE(r.has("notice: Hire success")) << r.out;
  EXPECT_TRUE(r.has("default:gold_ingot 7 |")) << r.out;
  EXPECT_TRUE(r.has(": braxmobs:rohan_guard")) << r.out;
  EXPECT_TRUE(r.has("form| [order]: follow | *stand*")) << "the chosen mode was kept\n" << r.out;
}

// Fernholt's armour, bags and stamina as a player meets them: a helmet worn from the hotbar, a
// chestplate refused on the head slot, the armour page and the bags page, a large bag's 24 slots
// that keep it in its slot while they hold an item, and the stamina bar losing a level at full
// health, then spider poison eaten from the hand turning its icon and costing a health point.
TEST_F(Cli, FernholtArmourBagsAndStamina) {
  const std::string script =
      "/giveme braxarmor:helmet_steel\n/giveme braxarmor:chestplate_steel\n/giveme braxinventory:large\n.step 1.5\n"
      ".move main 1 detached:singleplayer_armor/armor 1\n.move main 2 detached:singleplayer_armor/armor 1\n"
      ".inventory\n.press bags\n.move main 3 detached:singleplayer_bags/bag1 1\n.inv bag1contents\n"
      ".move main 2 bag1contents 1\n.move detached:singleplayer_bags/bag1 1 main 10\n.press main\n.hud\n.step 5\n"
      "/giveme braxmobs:spiderpoison\n.wield 1\n.use\n.pos\n";
  Outcome r = run({"play", "--world", flat_world("Fernholt"), "--game", "Fernholt", "--script",
                   dir.write("play.script", script).string()});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("local: moved main 1 to detached:singleplayer_armor/armor 1")) << r.out;
  EXPECT_TRUE(r.has("local: cannot move: putting is not allowed")) << r.out;
  EXPECT_TRUE(r.has("form: (inventory)\nform| ")) << r.out;
  EXPECT_TRUE(r.has("\nform| inventory detached:singleplayer_armor armor (1x4):")) << r.out;
  EXPECT_TRUE(r.has("\nform|   1: braxarmor:helmet_steel")) << r.out;
  EXPECT_TRUE(r.has("form: custom")) << r.out;
  EXPECT_TRUE(r.has("local: bag1contents (24): empty")) << r.out;
  EXPECT_TRUE(r.has("local: cannot move: taking is not allowed")) << r.out;
  EXPECT_TRUE(r.has("form: armor")) << r.out;
  EXPECT_TRUE(r.has("local: #2 statbar name=stamina text=stamina_hud_fg.png number=20")) << r.out;
  EXPECT_TRUE(r.has("hud: change #2 number=19")) << r.out;
  EXPECT_TRUE(r.has("hud: change #2 text=stamina_hud_poison.png")) << r.out;
  EXPECT_TRUE(r.has("damage: hp 20 -> 19")) << r.out;
}

// The weather's rain by day: the sky line gives its type, colour and clouds, and each step's
// raindrops print one line per texture with its count.
TEST_F(Cli, SkyAndParticleLinesTellTypeColourAndCounts) {
  const std::string world = flat_world();
  dir.write("home/quorvane.conf",
            "static_spawnpoint = (0,9,0)\ndiy_world = true\nrandom_seed = 1\nenable_weather = true\n"
            "default_privs = interact, shout, weather\n");
  Outcome r = play(world, "/time 12000\n/change_weather rain\n.step 3\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("sky: sky type=plain color=177,177,177 clouds=true")) << r.out;
  EXPECT_TRUE(r.has("particle: ") && r.has(" single particles of quivra_weather_rain_")) << r.out;
}

}  // namespace

TEST_F(Cli, TheCreatureFrameworkLoadsAndItsRuneSaddleAndShearsCraft) {
  std::string script = "/giveme default:stone 8\n/giveme default:goldblock\n";
  for (int cell : {1, 2, 3, 4, 6, 7, 8, 9}) script += ".move main 1 craft " + std::to_string(cell) + " 1\n";
  script += ".move main 2 craft 5 1\n.craft\n/giveme mobs:leather 7\n/giveme default:steel_ingot 2\n";
  for (int cell : {1, 2, 3, 4, 6, 7, 9}) script += ".move main 2 craft " + std::to_string(cell) + " 1\n";
  script += ".move main 3 craft 5 1\n.move main 3 craft 8 1\n.craft\n";
  script +=
      "/giveme default:steel_ingot 2\n/giveme default:stick\n.move main 3 craft 2 1\n.move main 3 craft 6 1\n"
      ".move main 4 craft 5 1\n.craft\n";
  Outcome r = play(flat_world(), script);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.err.find("[MOD] Mobs Ondrel loaded"), std::string::npos) << r.err;
  expect_local_lines_in_order(
      r, {"crafted once, got mobs:protector 1", "crafted once, got mobs:saddle 1", "crafted once, got mobs:shears 1"});
}

// With kez_mode: five steel ingots craft a steel helmet that, moved into the armour page's list,
// is worn and drawn on the page's preview; the single player's item HUD counts 2 × 1000 green,
// a blue and a red rupee as 2005 and three dungeon keys as 3 (a boss key counts nothing); the
// hotbar has 8 slots.
TEST_F(Cli, ArmourPageAndItemHudWithKezMode) {
  const std::string world = flat_world();
  dir.write("home/quorvane.conf", "static_spawnpoint = (0,9,0)\ndiy_world = true\nkez_mode = true\n");
  std::string script = "/giveme default:steel_ingot 5\n";
  for (int cell : {1, 2, 3, 4, 6}) script += ".move main 1 craft " + std::to_string(cell) + " 1\n";
  script +=
      ".craft\n.move main 1 detached:singleplayer_armor/armor 1\n.inv detached:singleplayer_armor/armor\n"
      ".step 1.5\n.inventory\n.close\n"
      "/giveme quivratools:green_rupee 1000\n/giveme quivratools:green_rupee 1000\n"
      "/giveme quivratools:blue_rupee\n/giveme quivratools:red_rupee\n/giveme quivratools:key 3\n"
      "/giveme quivratools:key_boss\n.step 0.2\n.hud\n";
  Outcome r = play(world, script);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("detached:singleplayer_armor/armor (6): 1: plate_armor:helmet_steel")) << r.out;
  EXPECT_TRUE(r.has("plate_armor_helmet_steel_preview.png")) << r.out;
  EXPECT_TRUE(r.has("text=2005")) << r.out;
  EXPECT_TRUE(r.has("text=3")) << r.out;
  EXPECT_TRUE(r.has("text=quivratools_vignette.png")) << r.out;
}

// A trader placed from its egg greets the player by one of its names and opens its shop; with
// `kez_mode` on, Tingle answers a right-click with his line.
TEST_F(Cli, ATraderGreetsAndOpensItsShopAndTingleAnswersWithKezMode) {
  const std::string world = flat_world();
  dir.write("home/quorvane.conf", "static_spawnpoint = (0,9,0)\ndiy_world = true\nkez_mode = true\n");
  Outcome r = play(world,
                   "/time 12:00\n/giveme mobs_npc:trader\n.wield 1\n.place 2 8 0 above\n.step 0.5\n"
                   ".rightclick object mobs_npc:trader\n.close\n"
                   "/spawnentity mobs_kez:tingle\n.step 0.2\n.rightclick object mobs_kez:tingle\n");
  EXPECT_TRUE(r.has("> Hi, singleplayer, have a look at my wares.")) << r.out;
  EXPECT_TRUE(r.has("chat: [NPC] <Trader ")) << r.out;
  EXPECT_TRUE(r.has("form: trade")) << r.out;
  EXPECT_TRUE(r.has("Tingle sees you! Tingle! Hopa!")) << r.out;
}

namespace {

// The lines a script line printed: from its echo to the next script line's.
std::vector<std::string> lines_of(const Outcome& r, const std::string& script_line) {
  std::vector<std::string> out;
  bool in = false;
  for (const auto& l : r.lines) {
    if (l.starts_with("> .") || l.starts_with("> /")) in = l == "> " + script_line;
    else if (in) out.push_back(l);
  }
  return out;
}

// `.inventory` shows the inventory page once, whether it is the plain page or the armour page.
TEST_F(Cli, TheInventoryPageIsShownOnce) {
  const struct {
    const char* what;
    const char* conf;
  } cases[] = {
      {"plain", ""},
      {"armour page with kez_mode", "kez_mode = true\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string world = flat_world();
    dir.write("home/quorvane.conf", std::string("static_spawnpoint = (0,9,0)\ndiy_world = true\n") + c.conf);
    Outcome r = play(world, ".step 1.5\n.inventory\n");
    EXPECT_EQ(r.status, 0) << r.out;
    int shown = 0, main_list = 0;
    for (const auto& l : lines_of(r, ".inventory")) {
      shown += l.find("form: (inventory)") != std::string::npos;
      main_list += l.find("inventory player main (8x4):") != std::string::npos;
    }
    EXPECT_EQ(shown, 1) << r.out;
    EXPECT_EQ(main_list, 1) << r.out;
    std::filesystem::remove_all(world);
  }
}

// A race chest opened with a picked lock shows its form under the chest's own name; `context`
// is that chest, as `nodemeta:X,Y,Z` is.
TEST_F(Cli, ContextNamesTheNodeOfAFormShownForIt) {
  std::string script =
      "/giveme braxblocks:mordor_chest\n/giveme braxblocks:lockpick\n.wield 1\n.place 2 8 0 above\n.wield 2\n";
  for (int i = 0; i < 8; ++i) script += ".rightclick 2 9 0\n";
  script += "/giveme default:dirt 3\n.move main 1 context/main 1\n.inv nodemeta:2,9,0/main\n";
  Outcome r = play(flat_world("Fernholt"), script);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("form: braxblocks:mordor_chest")) << r.out;
  EXPECT_FALSE(r.has("no node form is open")) << r.out;
  EXPECT_TRUE(r.has("nodemeta:2,9,0/main (32): 1: default:dirt 3")) << r.out;
}

// The magnetic glove switches with sneak into the other glove: nothing broke.
TEST_F(Cli, ASwitchedGloveDidNotBreak) {
  const std::string world = flat_world();
  dir.write("home/quorvane.conf", "static_spawnpoint = (0,9,0)\ndiy_world = true\nkez_mode = true\n");
  Outcome r = play(world, "/giveme quivratools:magglv_n\n.wield 1\n.sneak on\n.use\n.inv main\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.has("main (32): 1: quivratools:magglv_s")) << r.out;
  EXPECT_FALSE(r.has("broke:")) << r.out;
}

// The warnings a server start wrote to standard error, each once.
std::set<std::string> warnings(const Outcome& r) {
  std::set<std::string> out;
  for (const auto& l : qv::split(r.err, '\n', true))
    if (l.find("WARNING") != std::string::npos) out.insert(l);
  return out;
}

// The world tools load the game as `play` does: on an Ashenvael world with kez_mode they warn
// exactly where `play` warns.
TEST_F(Cli, WorldToolsWarnWherePlayWarns) {
  const std::string world = flat_world();
  dir.write("home/quorvane.conf", "static_spawnpoint = (0,9,0)\ndiy_world = true\nkez_mode = true\n");
  Outcome p = play(world, ".pos\n");
  ASSERT_EQ(p.status, 0) << p.out;
  EXPECT_EQ(p.err.find("unknown item"), std::string::npos) << p.err;
  const std::vector<std::vector<std::string>> tools = {
      {"schematic", "--world", world, "--from", "0,6,0", "--to", "2,9,2", "--out", dir.file("box.vrs").string()},
      {"map", "--world", world, "--from", "-8,-8", "--to", "8,8", "--out", dir.file("m.png").string()},
  };
  for (const auto& args : tools) {
    SCOPED_TRACE(args[0]);
    Outcome t = run(args);
    EXPECT_EQ(t.status, 0) << t.out << t.err;
    EXPECT_EQ(warnings(t), warnings(p)) << "play:\n" << p.err << "\n" << args[0] << ":\n" << t.err;
  }
}

}  // namespace
