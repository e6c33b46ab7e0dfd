// A test world with the base mod, the creature framework and a test-content mod holding a
// cow-like animal ("testmobs:cow") and a monster ("testmobs:monster"), on a stone floor at y = 0
// with a player near the origin at noon.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "builtin/game/item_entity.h"
#include "builtin/orvendel/server.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/mobs_ondrel/mobs.h"
#include "testing/source_path.h"

namespace ashenvael::mobs::test {

// Builds the world that the creature tests share. Two mods are loaded on top of the base world:
// the creature framework itself, and a content mod that registers one calm animal and one attacker
// with fixed, easily computed values. A test changes those through callbacks that run just before
// registration, then works through short helpers for adding, finding and inspecting objects. The
// player joins and the floor is laid in the constructor, so a test can place creatures straight
// away.
inline constexpr const char* kCow = "testmobs:cow";
inline constexpr const char* kMonster = "testmobs:monster";

// Two steps up from this header lead from the tests folder to the mod's own folder; the content
// mod below stops one step earlier.
inline qv::ModSpec mobs_mod() { return {"mobs", qv::testing::source_path(__FILE__).parent_path().parent_path(), init}; }

// Equal health bounds and a certain drop of exactly 2 take the chance out of results, and no
// walking or jumping keeps the cow near its place. The two textures are there so that the random
// look can be tested.
inline MobDefinition cow_definition() {
  return {.type = "animal",
          .visual = "mesh",
          .mesh = "mobs_cow.x",
          .textures = {{"mobs_cow.png"}, {"mobs_cow2.png"}},
          .collisionbox = {-0.4f, -0.5f, -0.4f, 0.4f, 0.8f, 0.4f},
          .jump = false,
          .walk_chance = 0,
          .hp_min = 10,
          .hp_max = 10,
          .drops = {{.name = "mobs:meat_raw", .chance = 1, .min = 2, .max = 2}},
          .follow = {"default:apple"}};
}

// At a distance of 2 it can strike, and up to 10 it can see. Tests pick positions around these two
// numbers, so changing them alters what many tests check.
inline MobDefinition monster_definition() {
  return {.type = "monster",
          .visual = "mesh",
          .textures = {{"mobs_monster.png"}},
          .collisionbox = {-0.4f, -0.5f, -0.4f, 0.4f, 1.5f, 0.4f},
          .jump = false,
          .walk_chance = 0,
          .hp_min = 20,
          .hp_max = 20,
          .view_range = 10,
          .reach = 2,
          .attack_type = "dogfight",
          .damage = 2};
}

using Adjust = std::function<void(MobDefinition&)>;

// The test-content mod; `adjust` changes the cow's definition, `more` registers further content.
inline qv::ModSpec test_content(Adjust cow = {}, Adjust monster = {},
                                std::function<void(qv::ModContext&)> more = {}) {
  // The callbacks are copied into the lambda because the spec is used after this function has
  // returned.
  return {"testmobs", qv::testing::source_path(__FILE__).parent_path(), [=](qv::ModContext& ctx) {
            MobDefinition c = cow_definition();
            // An empty callback is skipped, as calling an empty std::function throws.
            if (cow) cow(c);
            register_mob(ctx, kCow, c);
            // Must follow register_mob: register_egg looks the creature up to build its infotext
            // "Cow(animal)".
            register_egg(ctx, kCow, "Cow", "mobs_cow_inv.png");
            MobDefinition m = monster_definition();
            if (monster) monster(m);
            register_mob(ctx, kMonster, m);
            if (more) more(ctx);
            // Leaves one log line per reported kill, which tests count with log_count.
            qv::builtin::register_on_kill_mob(ctx.server(), [](qv::Server& s, const qv::builtin::KilledMob& mob,
                                                              qv::ObjectHandle) {
              s.log().write(qv::LogLevel::Action, "killed " + mob.name);
            });
          }};
}

using SettingList = std::vector<std::pair<std::string, std::string>>;

struct MobWorld : default_::test::World {
  explicit MobWorld(SettingList settings = {}, Adjust cow = {}, Adjust monster = {},
                    std::function<void(qv::ModContext&)> more = {})
      : World({mobs_mod(), test_content(std::move(cow), std::move(monster), std::move(more))},
              options(std::move(settings))) {
    join_near_origin();
    floor();
  }
  // Static because the constructor calls it while the base class is still being built.
  static qv::testing::TestServerOptions options(SettingList settings) {
    qv::testing::TestServerOptions o;
    o.settings = std::move(settings);
    return o;
  }
  // A stone floor under y = 1 from -12 to 12.
  void floor() {
    for (int x = -12; x <= 12; ++x)
      for (int z = -12; z <= 12; ++z) server().map().set_node({x, 0, z}, node("default:stone"));
  }
  // The name must already be registered, since the looked-up id is dereferenced directly.
  qv::Node node(const std::string& name) { return qv::Node{*reg().content_id(name)}; }
  qv::ObjectHandle add(const std::string& kind, qv::Vec3f pos = {3, 1.5f, 0}, const std::string& data = "") {
    return server().objects().add_entity(server(), pos, kind, data);
  }
  // For a creature that still exists; use exists() where it may have died. The result refers to
  // the live entity, so a write through self, such as setting a nametag, changes the creature
  // itself.
  Mob mob(qv::ObjectHandle ref) {
    auto m = get_mob(server(), ref);
    EXPECT_TRUE(m.has_value());
    return *m;
  }
  bool exists(qv::ObjectHandle ref) { return server().objects().get(ref) != nullptr; }
  // Dropped items within radius of pos, as "name count" strings.
  std::vector<std::string> items_near(qv::Vec3f pos, float radius = 3) {
    std::vector<std::string> out;
    for (qv::ObjectHandle r : server().objects().get_objects_inside_radius(pos, radius))
      if (auto* item = qv::builtin::item_entity(server(), r)) out.push_back(item->itemstring);
    return out;
  }
  int log_count(std::string_view text) {
    // Counts matching lines, so a text found twice in one line counts once.
    int n = 0;
    for (const auto& l : ts.log_lines()) n += l.find(text) != std::string::npos;
    return n;
  }
  // The whole line must be equal; a part of it is no match.
  bool chat_has(const std::string& text, const std::string& name = "alice") {
    auto lines = ts.chat_lines(name);
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
};

}  // namespace ashenvael::mobs::test
