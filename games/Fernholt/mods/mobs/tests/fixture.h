// A Fernholt test world with the base mod, braxclasses, the creature framework and a test mod of
// creature kinds, on a stone floor at y = 0 (x and z from -12 to 12) at noon.
//
// Kinds: "testmobs:sheep" (a passive, running-away animal that follows wheat), "testmobs:orc"
// (a monster of race GAMEorc with melee), "testmobs:guard" (an NPC of race GAMEorc with group
// help), "testmobs:ent" (an NPC of the ents with group help), "testmobs:elf" (an NPC of race
// GAMEelf with group help). A test changes a kind through `adjust`.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "builtin/game/item_entity.h"
#include "games/Fernholt/mods/braxclasses/tests/fixture.h"
#include "games/Fernholt/mods/mobs/mobs.h"

namespace fernholt::mobs::test {

inline constexpr const char* kSheep = "testmobs:sheep";
inline constexpr const char* kOrc = "testmobs:orc";
inline constexpr const char* kGuard = "testmobs:guard";
inline constexpr const char* kEnt = "testmobs:ent";
inline constexpr const char* kElf = "testmobs:elf";

inline qv::ModSpec mobs_mod() { return {"mobs", qv::testing::source_path(__FILE__).parent_path().parent_path(), init}; }

inline MobDefinition sheep() {
  return {.type = "animal", .passive = true, .runaway = true, .hp_min = 10, .hp_max = 10, .walk_chance = 0,
          .jump = false, .follow = {"farming:wheat"}, .visual = "mesh", .mesh = "sheep.b3d",
          .textures = {{"sheep.png"}, {"sheep2.png"}}, .collisionbox = {-0.4f, -0.5f, -0.4f, 0.4f, 0.5f, 0.4f}};
}
inline MobDefinition orc() {
  return {.type = "monster", .race = "GAMEorc", .attack_type = "dogfight", .group_attack = true, .hp_min = 20,
          .hp_max = 20, .damage = 2, .reach = 2, .view_range = 10, .walk_chance = 0, .jump = false,
          .textures = {{"orc.png"}}, .collisionbox = {-0.3f, -1.0f, -0.3f, 0.3f, 0.9f, 0.3f}};
}
inline MobDefinition npc(const char* race) {
  return {.type = "npc", .race = race, .attack_type = "dogfight", .group_attack = true, .hp_min = 20,
          .hp_max = 20, .damage = 2, .reach = 2, .view_range = 10, .walk_chance = 0, .jump = false,
          .textures = {{"npc.png"}}, .collisionbox = {-0.3f, -1.0f, -0.3f, 0.3f, 0.9f, 0.3f}};
}

// Per-kind adjustments; shared so that a restart registers the changed kinds.
using Adjustments = std::map<std::string, std::function<void(MobDefinition&)>>;

inline qv::ModSpec test_content(std::shared_ptr<Adjustments> adjust, std::function<void(qv::ModContext&)> more) {
  return {"testmobs", qv::testing::source_path(__FILE__).parent_path(), [adjust, more](qv::ModContext& ctx) {
            const std::pair<const char*, MobDefinition> kinds[] = {
                {kSheep, sheep()}, {kOrc, orc()}, {kGuard, npc("GAMEorc")}, {kEnt, npc("ents")}, {kElf, npc("GAMEelf")}};
            for (auto [name, def] : kinds) {
              if (auto it = adjust->find(name); it != adjust->end()) it->second(def);
              register_mob(ctx, name, def);
            }
            for (const char* n : {"testmobs:fence", "testmobs:gate", "testmobs:ground"})
              ctx.registry().register_node(n, {.description = n, .groups = {{"choppy", 2}}});
            ctx.registry().register_craftitem(":farming:wheat", {.description = "Wheat"});
            if (more) more(ctx);
          }};
}

using SettingList = std::vector<std::pair<std::string, std::string>>;

struct CreatureWorld : braxclasses::test::RaceWorld {
  explicit CreatureWorld(SettingList settings = {}, Adjustments adjust = {},
                         std::function<void(qv::ModContext&)> more = {})
      : CreatureWorld(Shared{std::make_shared<Adjustments>(std::move(adjust))}, std::move(settings), std::move(more)) {}
  // Kinds a test changes between restarts.
  struct Shared {
    explicit Shared(std::shared_ptr<Adjustments> k) : kinds(std::move(k)) {}
    std::shared_ptr<Adjustments> kinds;
  };
  // `after_framework`: mods loaded between the framework and the test kinds.
  explicit CreatureWorld(Shared shared, SettingList settings = {}, std::function<void(qv::ModContext&)> more = {},
                         std::vector<qv::ModSpec> after_framework = {})
      : RaceWorld(framework_and(std::move(after_framework), test_content(shared.kinds, std::move(more))),
                  options(std::move(settings))),
        kinds(shared.kinds) {
    ts.load_area({-16, -16, -16}, {31, 31, 31});
    floor();
  }
  static std::vector<qv::ModSpec> framework_and(std::vector<qv::ModSpec> mods, qv::ModSpec content) {
    mods.insert(mods.begin(), mobs_mod());
    mods.push_back(std::move(content));
    return mods;
  }
  static qv::testing::TestServerOptions options(SettingList settings) {
    qv::testing::TestServerOptions o;
    o.settings = {{"enable_damage", "true"}};
    for (auto& s : settings) o.settings.push_back(std::move(s));
    return o;
  }
  void floor(int y = 0) {
    for (int x = -12; x <= 12; ++x)
      for (int z = -12; z <= 12; ++z) server().set_node({static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)}, {.name = "default:stone"});
  }
  void set(qv::Vec3s p, const std::string& node) { server().set_node(p, {.name = node}); }
  qv::ObjectHandle add(const std::string& kind, qv::Vec3f pos = {3, 1.5f, 0}, const std::string& data = "") {
    return server().objects().add_entity(server(), pos, kind, data);
  }
  Mob mob(qv::ObjectHandle ref) {
    auto m = get_mob(server(), ref);
    EXPECT_TRUE(m.has_value());
    return *m;
  }
  bool exists(qv::ObjectHandle ref) { return server().objects().get(ref) != nullptr; }
  // A player 17 nodes from the origin along +z: the floor's blocks stay active, yet no creature
  // near the origin sees, follows or waits for it.
  qv::ObjectHandle join_far(const std::string& name = "alice") {
    qv::ObjectHandle r = ts.join(name);
    ts.teleport(name, {0, 1, 17});
    ts->set_time_of_day(0.5f);
    return r;
  }
  std::vector<std::string> items_near(qv::Vec3f pos, float radius = 3) {
    std::vector<std::string> out;
    for (qv::ObjectHandle r : server().objects().get_objects_inside_radius(pos, radius))
      if (auto* item = qv::builtin::item_entity(server(), r)) out.push_back(item->itemstring);
    std::sort(out.begin(), out.end());
    return out;
  }
  int log_count(std::string_view text) {
    int n = 0;
    for (const auto& l : ts.log_lines()) n += l.find(text) != std::string::npos;
    return n;
  }
  std::shared_ptr<Adjustments> kinds;
};

}  // namespace fernholt::mobs::test
