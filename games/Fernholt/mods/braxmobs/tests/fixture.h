// A Fernholt test world with the creature framework, the achievements core and `braxmobs`, the
// framework's test kinds and a stone floor at y = 0 (x and z from -12 to 12) at noon. `more`
// registers a test's own content after `braxmobs`.
#pragma once

#include <functional>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fs.h"
#include "engine/core/serialize.h"
#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/braxmobs/braxmobs.h"
#include "games/Fernholt/mods/default/default.h"
#include "games/Fernholt/mods/mobs/tests/fixture.h"

namespace fernholt::braxmobs::test {

inline qv::ModSpec braxmobs_mod() {
  return {"braxmobs", qv::testing::source_path(__FILE__).parent_path().parent_path(), init};
}
inline qv::ModSpec achievements_mod() {
  return {"braxachievements", qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path() /
                                  "braxachievements",
          braxachievements::init};
}

// Guard kinds of the test: NPCs of a race on the guard step, with their guard items.
inline constexpr const char* kElfGuard = "testmobs:elf_guard";
inline constexpr const char* kManGuard = "testmobs:man_guard";
inline constexpr const char* kOrcGuard = "testmobs:orc_guard";
inline constexpr const char* kNoRaceGuard = "testmobs:norace_guard";

inline mobs::MobDefinition guard_kind(const char* race, GuardHire hire) {
  mobs::MobDefinition d = mobs::test::npc(race);
  d.attacks_monsters = true;
  d.group_attack = false;
  d.do_custom = do_custom_guard;
  d.on_die = guard_die;
  d.on_rightclick = guard_rightclick(std::move(hire));
  return d;
}

inline void register_test_guards(qv::ModContext& ctx) {
  ctx.registry().register_craftitem(":default:gold_ingot", {.description = "Gold Ingot"});
  ctx.registry().register_craftitem(":braxfarming:corn", {.description = "Corn"});
  ctx.registry().register_craftitem(":farming:bread", {.description = "Bread"});
  const std::tuple<const char*, const char*, GuardHire> kinds[] = {
      {kElfGuard, "GAMEelf", {.mob_name = "Elf", .race = "elf", .price = 20}},
      {kManGuard, "GAMEman", {.mob_name = "Rohan Guard", .race = "human"}},
      {kOrcGuard, "GAMEorc", {.mob_name = "Orc", .race = "orc"}},
      {kNoRaceGuard, "", {.mob_name = "Nobody", .race = "none"}},
  };
  for (const auto& [name, race, hire] : kinds) {
    mobs::register_mob(ctx, name, guard_kind(race, hire));
    register_guard_craftitem(ctx, name, std::string("Guard ") + name, "guard.png");
  }
}

struct PeoplesWorld : mobs::test::CreatureWorld {
  explicit PeoplesWorld(std::function<void(qv::ModContext&)> more = {}, mobs::test::SettingList settings = {})
      : CreatureWorld(Shared{std::make_shared<mobs::test::Adjustments>()}, std::move(settings),
                      [more](qv::ModContext& ctx) {
                        register_test_guards(ctx);
                        if (more) more(ctx);
                      },
                      {achievements_mod(), braxmobs_mod()}) {}
  // Places the wielded guard item of the player on the floor at (x, 0, z) and names it; the
  // guard (null when none came).
  qv::ObjectHandle place_named(const std::string& player, const std::string& item, const std::string& name,
                               int16_t x = 0, int16_t z = 0) {
    ts.wield(player, item);
    ts.place(player, {x, 0, z}, {x, 1, z});
    ts.send_fields(player, kNamingForm, {{"naming", name}});
    for (qv::ObjectHandle r : server().objects().get_objects_inside_radius({float(x), 2, float(z)}, 1.5f))
      if (auto m = mobs::get_mob(server(), r); m && m->self.field("game_name").as_string() == name) return r;
    return {};
  }
  void remove(qv::ObjectHandle r) {
    server().objects().remove(r);
    ts.step(0);
  }
  BraxmobsState& st() { return state(server()); }
  std::filesystem::path guard_file() { return server().world_path() / default_::kSaveDir / kGuardFile; }
  // Stops the server, writes the guard file (none: removes it) and starts again.
  bool restart_with_guard_file(const std::optional<std::string>& text) {
    const std::filesystem::path path = guard_file();
    ts.stop();
    std::filesystem::remove(path);
    if (text && !(qv::make_dirs(path.parent_path()) && qv::atomic_write_file(path, *text))) return false;
    return ts.restart();
  }
  qv::Value saved_guards() {
    auto text = qv::read_file(guard_file());
    auto r = text ? qv::deserialize(*text) : qv::DeserializeResult{};
    return r.ok() ? *r.value : qv::Value();
  }
  // Gives the connected player a food bag of 8 slots holding these items.
  void fill_food_bag(const std::string& player, const std::vector<std::string>& items) {
    qv::Inventory& inv = ts.player(player).inventory();
    inv.set_size(kFoodBag, 8);
    for (const auto& i : items) inv.add_item(reg(), kFoodBag, qv::ItemStack::from_string(reg(), i));
  }
};

}  // namespace fernholt::braxmobs::test
