// qv::testing::TestServer: a Server on a fresh temporary world folder with fixed seeds, a
// ManualClock and an in-memory log, for tests that run the real step loop.
//
//   TestServer ts({{.name = "testmod", .init = [](ModContext& ctx) { ... }}});
//   ObjectHandle p = ts.join("alice");
//   ts.set_layers({0, 0, 0}, {"ss\nss"}, {{'s', "testmod:stone"}});
//   EXPECT_TRUE(ts.dig("alice", {0, 0, 0}).ok);
//   ts.step(2.0);  // twenty steps of 0.1 s
//
// The world uses the "singlenode" generator (all air) unless options say otherwise, so
// fixtures decide every node; active_block_range is 1 and server_player_movement is off
// (players stay where tests put them) unless the options' settings set them. restart() shuts the server down and starts a new one on the same
// folder, for persistence tests. What players were sent (chat, forms, HUD, sounds) is read from
// the objects layer's ClientEvents, which outlive a player's leaving.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/server/server.h"
#include "testing/temp_dir.h"

namespace qv::testing {

struct TestServerOptions {
  std::vector<ModSpec> builtin_layer;
  std::vector<std::pair<std::string, std::string>> settings;  // set before start
  bool singleplayer = false;
  std::string admin_name;
  uint64_t seed = 42;
  uint64_t random_seed = 1;
  std::string mg_name = "singlenode";
  bool start = true;  // false: construct only (call start() yourself)
  // Every save returns once written (ServerConfig::wait_for_saves), so tests may read the
  // world's files while the server runs; false for tests of what happens while one is written.
  bool wait_for_saves = true;
  // Changes the server's configuration before each start (the waits and notices of the checks at start).
  std::function<void(ServerConfig&)> configure;
};

class TestServer {
 public:
  explicit TestServer(std::vector<ModSpec> mods, TestServerOptions opts = {});
  explicit TestServer(GameSpec game, TestServerOptions opts = {});
  ~TestServer();

  Server& server() { return *server_; }
  Server* operator->() { return server_.get(); }
  bool start();
  bool started() const { return started_; }
  // Shuts down and starts a new server on the same world folder (settings and clock kept).
  bool restart();
  // As restart(), for tests of a start that may be refused: no test failure when it is.
  bool try_restart();
  // Shuts the server down and saves, leaving the world folder for the test to change; restart()
  // starts it again.
  void stop();
  // As restart(), with another list of mods (a game update between two runs).
  bool restart(std::vector<ModSpec> mods);

  Settings& settings() { return settings_; }
  ManualClock& clock() { return clock_; }
  const TempDir& dir() const { return dir_; }

  // --- players ---
  // Joins and runs one step of 0 s so the blocks around the player become active.
  ObjectHandle join(const std::string& name);
  void leave(const std::string& name);
  PlayerObject& player(const std::string& name);
  ObjectHandle ref(const std::string& name);
  void teleport(const std::string& name, Vec3f pos);
  void wield(const std::string& name, const std::string& item_string);
  void set_sneak(const std::string& name, bool sneak);

  // --- time: steps of dtime until `seconds` have passed (the clock moves too) ---
  void step(double seconds, float dtime = 0.1f);

  // --- actions ---
  // Digs as a client does: punches the node, holds the dig for its dig time (the world steps
  // meanwhile), then sends the dig.
  ActionResult dig(const std::string& name, Vec3s pos);
  ActionResult place(const std::string& name, Vec3s under, Vec3s above);
  ActionResult punch_node(const std::string& name, Vec3s pos);
  ActionResult punch(const std::string& name, ObjectHandle target);
  ActionResult rightclick(const std::string& name, Vec3s pos);
  ActionResult use(const std::string& name, const PointedThing& pointed = {});
  ActionResult craft(const std::string& name);
  ActionResult send_fields(const std::string& name, const std::string& formname, const FormFields& fields);
  ActionResult chat(const std::string& name, const std::string& line);

  // --- what was recorded ---
  std::vector<std::string> chat_lines(const std::string& name);
  std::vector<FormEvent> forms(const std::string& name);
  std::vector<HudEvent> hud(const std::string& name);
  std::vector<SoundEvent> sounds(const std::string& name);
  // Times the player's client was told its player is dead (deaths, joins while dead).
  int deaths(const std::string& name);
  void clear_events(const std::string& name);
  bool log_contains(LogLevel level, std::string_view text) const { return log_->contains(level, text); }
  std::vector<std::string> log_lines() const;
  // The log lines holding a raw control byte (below 0x20, or DEL): none should, whatever
  // players send.
  std::vector<std::string> log_lines_with_control_bytes() const;

  // --- world fixtures ---
  // Layers bottom-up from origin.y; in a layer rows run along +z (first row at origin.z),
  // characters along +x, rows separated by '\n'. Characters of the legend set that node
  // (through set_node, so construction hooks run); other characters leave the node alone.
  void set_layers(Vec3s origin, const std::vector<std::string>& layers, const std::map<char, std::string>& legend);
  // The node name at pos ("ignore" when not loaded).
  std::string node(Vec3s pos);
  // Makes the blocks of the box exist (generated or loaded).
  void load_area(Vec3s minp, Vec3s maxp) { server_->load_area(minp, maxp); }

 private:
  void make_server();

  TempDir dir_{"server"};
  ManualClock clock_;
  Settings settings_;
  GameSpec game_;
  TestServerOptions opts_;
  std::shared_ptr<MemorySink> log_ = std::make_shared<MemorySink>();
  std::unique_ptr<Server> server_;
  bool started_ = false;
};

}  // namespace qv::testing
