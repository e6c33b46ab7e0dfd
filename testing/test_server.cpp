/*
 * Runs a real Server under a test's control: the constructors store the game and options, fill the
 * settings, then build the server and, unless told not to, start it. Settings, clock, log sink and
 * world folder belong to the TestServer rather than to the Server, so they carry over when stop()
 * destroys one server and make_server() builds the next. Player actions turn a name into a handle
 * and return the server's own result, while time moves only through step() and dig(). What players
 * were sent is read back from the event records kept by the server's objects layer.
 */
#include "testing/test_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/text.h"

namespace qv::testing {

TestServer::TestServer(std::vector<ModSpec> mods, TestServerOptions opts)
    : TestServer(GameSpec{"testgame", "Test game", std::move(mods)}, std::move(opts)) {}

TestServer::TestServer(GameSpec game, TestServerOptions opts) : game_(std::move(game)), opts_(std::move(opts)) {
  settings_.set("mg_name", opts_.mg_name);
  // A small active area keeps generation in tests quick; options may widen it.
  settings_.set("active_block_range", "1");
  // Players stay where tests put them instead of falling through the empty world.
  settings_.set("server_player_movement", "false");
  // Applied last, so a test's own value replaces a default set above: "active_block_range" given
  // as "3" wins over "1".
  for (const auto& [k, v] : opts_.settings) settings_.set(k, v);
  make_server();
  if (opts_.start) start();
}

TestServer::~TestServer() {
  // Null after stop(), which has already shut the server down.
  if (server_) server_->shutdown();
}

// Builds the server without starting it. The configuration is made afresh from the members each
// time, so a change to game_ or settings_ between runs reaches the next server. It holds plain
// pointers to settings_ and clock_, which therefore must outlive server_; their place before it in
// the class ensures that.
void TestServer::make_server() {
  ServerConfig cfg;
  cfg.world_path = dir_.path() / "world";
  cfg.game = game_;
  cfg.builtin_layer = opts_.builtin_layer;
  cfg.settings = &settings_;
  cfg.clock = &clock_;
  cfg.seed = opts_.seed;
  cfg.random_seed = opts_.random_seed;
  cfg.singleplayer = opts_.singleplayer;
  cfg.admin_name = opts_.admin_name;
  cfg.wait_for_saves = opts_.wait_for_saves;
  // Runs after the fields above are filled, so the hook can see and override each of them.
  if (opts_.configure) opts_.configure(cfg);
  server_ = std::make_unique<Server>(std::move(cfg));
  // Attached before start(), so what the start itself logs is captured. The same sink serves every
  // server built here, so lines from before a restart stay in it.
  server_->log().add_sink(log_);
  started_ = false;
}

bool TestServer::start() {
  started_ = server_->start();
  if (!started_) ADD_FAILURE() << "the test server did not start";
  return started_;
}

void TestServer::stop() {
  if (!server_) return;
  // Shutdown comes first, then the object is destroyed, so the old server is gone before another
  // opens the folder. Until a restart server_ is null, and the player, action and world calls must
  // not be used.
  server_->shutdown();
  server_.reset();
}

bool TestServer::restart() {
  stop();
  make_server();
  return start();
}

bool TestServer::try_restart() {
  stop();
  make_server();
  started_ = server_->start();
  return started_;
}

bool TestServer::restart(std::vector<ModSpec> mods) {
  // Kept in game_, so later plain restarts use the new list too.
  game_.mods = std::move(mods);
  return restart();
}

ObjectHandle TestServer::join(const std::string& name) {
  std::string why;
  // A refused join is reported with the server's reason, and the empty handle is returned.
  ObjectHandle r = server_->join(name, &why);
  if (!r) ADD_FAILURE() << "join of " << name << " refused: " << why;
  // One step activates the blocks around the new player.
  server_->step(0);
  return r;
}

void TestServer::leave(const std::string& name) { server_->leave(name); }

PlayerObject& TestServer::player(const std::string& name) {
  PlayerObject* p = server_->player(name);
  // A missing player is a broken test: stop here rather than read through a null pointer.
  if (!p) {
    ADD_FAILURE() << "no player " << name;
    std::abort();
  }
  return *p;
}

// Gives an empty handle for an unknown name, where player() aborts. The actions below use this
// one, so a test can see how the server answers for a player who is not there.
ObjectHandle TestServer::ref(const std::string& name) {
  PlayerObject* p = server_->player(name);
  return p ? p->ref() : ObjectHandle{};
}

void TestServer::teleport(const std::string& name, Vec3f pos) { player(name).set_pos(pos); }

void TestServer::wield(const std::string& name, const std::string& item_string) {
  player(name).set_wielded_item(ItemStack::from_string(server_->registry(), item_string));
}

void TestServer::set_sneak(const std::string& name, bool sneak) {
  // Starts from the current controls so that only sneak changes and other held keys stay as they
  // were.
  PlayerControls c = player(name).get_player_control();
  c.sneak = sneak;
  player(name).set_player_control(c);
}

void TestServer::step(double seconds, float dtime) {
  // Whole steps: 0.3 s at 0.1 s is three steps, whatever the rounding of the sum.
  const int n = static_cast<int>(seconds / dtime + 0.5);
  for (int i = 0; i < n; ++i) {
    // The clock moves before the server steps, so a step already sees the time it ends at.
    clock_.advance_seconds(dtime);
    server_->step(dtime);
  }
}

ActionResult TestServer::dig(const std::string& name, Vec3s pos) {
  const ObjectHandle p = ref(name);
  // A refused punch ends the dig here, before any time passes.
  ActionResult started = server_->punch_node(p, pos);
  if (!started) return started;
  // Held for the whole dig time, in whole steps of 0.1 s.
  if (auto t = server_->dig_time(p, pos); t && *t > 0) {
    // Rounds up, so 0.35 s is held for 4 steps. The small subtraction absorbs rounding error: a
    // quotient of 3.0000001 gives 3 steps, not 4.
    const int n = static_cast<int>(std::ceil(*t / 0.1 - 1e-6));
    for (int i = 0; i < n; ++i) {
      clock_.advance_seconds(0.1f);
      server_->step(0.1f);
    }
  }
  return server_->dig(p, pos);
}
ActionResult TestServer::place(const std::string& name, Vec3s under, Vec3s above) {
  return server_->place(ref(name), PointedThing::node(under, above));
}
ActionResult TestServer::punch_node(const std::string& name, Vec3s pos) { return server_->punch_node(ref(name), pos); }
ActionResult TestServer::punch(const std::string& name, ObjectHandle target) {
  return server_->punch_object(ref(name), target);
}
ActionResult TestServer::rightclick(const std::string& name, Vec3s pos) {
  return server_->rightclick_node(ref(name), pos);
}
ActionResult TestServer::use(const std::string& name, const PointedThing& pointed) {
  return server_->use(ref(name), pointed);
}
ActionResult TestServer::craft(const std::string& name) { return server_->craft(ref(name)); }
ActionResult TestServer::send_fields(const std::string& name, const std::string& formname, const FormFields& fields) {
  return server_->send_fields(ref(name), formname, fields);
}
ActionResult TestServer::chat(const std::string& name, const std::string& line) {
  return server_->handle_chat(name, line);
}

// Like the readers below, returns a copy of what has gathered since the last clear_events(), and
// an empty result when the name has no event record.
std::vector<std::string> TestServer::chat_lines(const std::string& name) {
  std::vector<std::string> out;
  if (auto* ev = server_->objects().events_for(name))
    for (const auto& c : ev->chat) out.push_back(c.text);
  return out;
}
std::vector<FormEvent> TestServer::forms(const std::string& name) {
  auto* ev = server_->objects().events_for(name);
  return ev ? ev->forms : std::vector<FormEvent>{};
}
std::vector<HudEvent> TestServer::hud(const std::string& name) {
  auto* ev = server_->objects().events_for(name);
  return ev ? ev->hud : std::vector<HudEvent>{};
}
std::vector<SoundEvent> TestServer::sounds(const std::string& name) {
  auto* ev = server_->objects().events_for(name);
  return ev ? ev->sounds : std::vector<SoundEvent>{};
}
int TestServer::deaths(const std::string& name) {
  auto* ev = server_->objects().events_for(name);
  return ev ? ev->deaths : 0;
}
void TestServer::clear_events(const std::string& name) {
  if (auto* ev = server_->objects().events_for(name)) ev->clear();
}

std::vector<std::string> TestServer::log_lines() const {
  std::vector<std::string> out;
  for (const auto& l : log_->lines()) out.push_back(l.text);
  return out;
}

std::vector<std::string> TestServer::log_lines_with_control_bytes() const {
  std::vector<std::string> out;
  // The cast matters for UTF-8 text: where char is signed, bytes from 0x80 up are negative and
  // would pass as below 0x20. Tabs and newlines count as control bytes too.
  for (const auto& l : log_->lines())
    if (std::any_of(l.text.begin(), l.text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
      out.push_back(l.text);
  return out;
}

void TestServer::set_layers(Vec3s origin, const std::vector<std::string>& layers,
                            const std::map<char, std::string>& legend) {
  // With origin {0, 0, 0} and the single layer "ab\ncd", 'b' lands at {1, 0, 0}, 'c' at {0, 0, 1}
  // and 'd' at {1, 0, 1}. Rows may differ in length, as each is walked to its own end.
  for (size_t y = 0; y < layers.size(); ++y) {
    auto rows = split(layers[y], '\n');
    for (size_t z = 0; z < rows.size(); ++z) {
      for (size_t x = 0; x < rows[z].size(); ++x) {
        auto it = legend.find(rows[z][x]);
        if (it == legend.end()) continue;
        Vec3s p = origin + Vec3s{static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)};
        // Loaded first, so the block holding p exists when the node is set.
        server_->load_area(p, p);
        if (!server_->set_node(p, {it->second, 0, 0})) ADD_FAILURE() << "cannot set " << it->second << " at " << to_string(p);
      }
    }
  }
}

std::string TestServer::node(Vec3s pos) { return server_->node_info(pos).name; }

}  // namespace qv::testing
