// A test world with the base mod, doors, fire and tnt (plus optional test mods after them), in
// single player unless asked otherwise, with one player standing outside the blasts' reach.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "builtin/game/item_entity.h"
#include "builtin/game/server_layer.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/doors/doors.h"
#include "games/Ashenvael/mods/fire/fire.h"
#include "games/Ashenvael/mods/tnt/tnt.h"
#include "testing/source_path.h"
#include "testing/test_server.h"

namespace ashenvael::tnt::test {

using qv::ObjectHandle;
using qv::Vec3f;
using qv::Vec3s;

using SettingList = std::vector<std::pair<std::string, std::string>>;

// Blasts go off here, inside one block, away from its faces.
inline constexpr Vec3s kCentre{8, 8, 8};
// Where the player stands: 12 from the centre, out of reach of the default blast (D = 6).
inline constexpr Vec3f kAway{8, 8, 20};

inline std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

struct WorldOptions {
  SettingList settings;
  bool singleplayer = true;
  std::vector<qv::ModSpec> extra;  // loaded after tnt
};

struct TntWorld {
  explicit TntWorld(WorldOptions o = {}) : ts(game(std::move(o.extra)), options(o)) {
    ts.join("alice");
    ts.teleport("alice", kAway);
    ts->set_time_of_day(0.5f);
  }

  static qv::GameSpec game(std::vector<qv::ModSpec> extra) {
    qv::GameSpec g{"Ashenvael",
                   "Ashenvael",
                   {{"default", mods_dir() / "default", default_::init},
                    {"doors", mods_dir() / "doors", doors::init},
                    {"fire", mods_dir() / "fire", fire::init},
                    {"tnt", mods_dir() / "tnt", init}}};
    for (auto& m : extra) g.mods.push_back(std::move(m));
    return g;
  }
  static qv::testing::TestServerOptions options(const WorldOptions& o) {
    qv::testing::TestServerOptions t;
    t.builtin_layer = qv::builtin::server_layer_modules();
    t.settings = o.settings;
    t.singleplayer = o.singleplayer;
    return t;
  }

  qv::Server& server() { return ts.server(); }
  qv::Map& map() { return ts->map(); }

  void fill(Vec3s min, Vec3s max, const std::string& node) {
    for (int z = min.z; z <= max.z; ++z)
      for (int y = min.y; y <= max.y; ++y)
        for (int x = min.x; x <= max.x; ++x) ts->set_node({x, y, z}, {node});
  }
  // A cube of the node around the centre, r nodes each way.
  void fill_around(int r, const std::string& node) {
    fill(kCentre - Vec3s{r, r, r}, kCentre + Vec3s{r, r, r}, node);
  }
  int count(const std::string& node, int r) {
    int n = 0;
    for (int z = -r; z <= r; ++z)
      for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) n += ts.node(kCentre + Vec3s{x, y, z}) == node;
    return n;
  }

  void boom(TntDefinition def = {.radius = 3, .damage_radius = 6}, Vec3f at = Vec3f(kCentre)) {
    tnt::boom(server(), at, def);
  }

  // The dropped items lying in the world.
  std::vector<qv::builtin::ItemEntity> items() {
    std::vector<qv::builtin::ItemEntity> out;
    for (ObjectHandle ref : ts->objects().all_objects())
      if (const auto* item = qv::builtin::item_entity(server(), ref)) out.push_back(*item);
    return out;
  }
  // How many of the item the dropped items carry together.
  int dropped(const std::string& name) {
    int n = 0;
    for (const auto& item : items()) {
      const qv::ItemStack s = qv::ItemStack::from_string(ts->registry(), item.itemstring);
      if (s.name == name) n += s.count;
    }
    return n;
  }
  int entities(const std::string& name) {
    int n = 0;
    for (ObjectHandle ref : ts->objects().all_objects())
      if (const auto* e = ts->objects().get_entity(ref)) n += e->name() == name;
    return n;
  }

  int heard(const std::string& sound) {
    int n = 0;
    for (const auto& s : ts.sounds("alice")) n += s.kind == qv::SoundEvent::Kind::Play && s.spec.name == sound;
    return n;
  }
  std::vector<qv::ParticleEvent> particles() { return ts->objects().events_for("alice")->particles; }
  // The size of the last flash: 10 × the radius the blast reached.
  float last_flash_size() {
    float size = 0;
    for (const auto& p : particles())
      if (p.kind == qv::ParticleEvent::Kind::Particle && p.particle.texture == "tnt_boom.png") size = p.particle.size;
    return size;
  }

  void protect(std::function<bool(Vec3s)> which) {
    ts->protection().add_check([which](Vec3s p, const std::string&) { return std::optional<bool>(which(p)); });
  }

  qv::testing::TestServer ts;
};

}  // namespace ashenvael::tnt::test
