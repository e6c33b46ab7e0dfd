// Guard hunger: the per-step eating of every connected owner's guards, the synchronisation of a
// live guard with its record, and the guard file.
#include <cmath>
#include <filesystem>

#include "engine/core/fs.h"
#include "engine/core/serialize.h"
#include "engine/core/text.h"
#include "games/Fernholt/mods/braxmobs/braxmobs.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxmobs {

namespace {

constexpr const char* kNumberKeys[] = {"food_level", "health", "eat_timer", "timer", "last_active_health"};

// Player names hold no line break, so owner and guard name stay apart.
std::string guard_record_key(const std::string& owner, const std::string& guard) { return owner + "\n" + guard; }

std::filesystem::path guard_file(qv::Server& server) {
  return server.world_path() / default_::kSaveDir / kGuardFile;
}

qv::Value record_to_value(const HungerRecord& r) {
  qv::Value t = qv::Value::table();
  t.set("food_level", r.food_level);
  t.set("health", r.health);
  t.set("eat_timer", r.eat_timer);
  t.set("timer", r.timer);
  t.set("last_active_health", r.last_active_health);
  return t;
}

std::optional<HungerRecord> record_from_value(const qv::Value& v) {
  if (!v.is_table()) return std::nullopt;
  for (const char* key : kNumberKeys)
    if (!v.get(key).is_number() || !std::isfinite(v.get(key).as_number())) return std::nullopt;
  return HungerRecord{.food_level = v.get("food_level").as_number(),
                      .health = v.get("health").as_number(),
                      .eat_timer = v.get("eat_timer").as_number(),
                      .timer = v.get("timer").as_number(),
                      .last_active_health = v.get("last_active_health").as_number()};
}

// One try to eat from the owner's food bag: each food in turn until the level exceeds 1.
void try_to_eat(qv::Server& server, HungerRecord& r, const std::string& owner) {
  if (qv::PlayerObject* p = server.player(owner)) {
    for (const GuardFood& food : guard_foods) {
      const qv::ItemStack taken = p->inventory().remove_item(kFoodBag, qv::ItemStack(food.item, 1));
      r.food_level += taken.count * food.points;
      if (r.food_level > 1) break;
    }
  }
  if (r.food_level <= 0) r.health -= 1;
}

}  // namespace

qv::Value guard_table_to_value(const GuardTable& table) {
  qv::Value out = qv::Value::table();
  for (const auto& [owner, guards] : table) {
    qv::Value g = qv::Value::table();
    for (const auto& [name, record] : guards) g.set(name, record_to_value(record));
    out.set(owner, std::move(g));
  }
  return out;
}

GuardTable guard_table_from_value(const qv::Value& v, LostGuardRecords* lost) {
  LostGuardRecords none;
  LostGuardRecords& out = lost ? *lost : none;
  GuardTable table;
  for (const auto& [owner, guards] : v.entries()) {
    if (!owner.is_string()) {
      out.all = true;
      continue;
    }
    const std::string& who = owner.as_string();
    if (!guards.is_table()) {
      out.owners.insert(who);
      continue;
    }
    auto& mine = table[who];
    for (const auto& [name, record] : guards.entries()) {
      std::optional<HungerRecord> r = name.is_string() ? record_from_value(record) : std::nullopt;
      if (r) mine.emplace(name.as_string(), std::move(*r));
      else if (name.is_string()) out.guards.insert({who, name.as_string()});
      else out.owners.insert(who);
    }
  }
  return table;
}

namespace {

// The guards of the records lost, for the log: "alice/Eve, bob/*" (names are players' text).
std::string lost_names(const LostGuardRecords& lost) {
  std::vector<std::string> names;
  for (const std::string& owner : lost.owners) names.push_back(qv::escape_for_log(owner) + "/*");
  for (const auto& [owner, guard] : lost.guards) names.push_back(qv::escape_for_log(owner + "/" + guard));
  return qv::join(names, ", ");
}

// A guard file that did not read, wholly or in part, is copied aside and stays in place until the
// next save writes it anew, so a crash before that save finds it damaged again; the guards whose
// records it lost get fresh ones when next active. When no copy could be made the file is never
// written over this run.
void keep_damaged_guard_file(qv::Server& server, const std::filesystem::path& path, LostGuardRecords lost) {
  const auto aside = qv::copy_aside(path);
  const std::string what = lost.all ? " does not read; owned guards"
                                    : " holds guard records that do not read (" + lost_names(lost) + "); their guards";
  server.log().write(qv::LogLevel::Error,
                     "[braxmobs] " + path.string() + what + " get fresh hunger records this run" +
                         (aside ? ", a copy is kept as " + aside->string()
                                : "; no copy could be kept, so the file is not written this run"));
  state(server).guard_records_lost = std::move(lost);
  state(server).guard_file_held = !aside;
}

}  // namespace

void load_guard_hunger(qv::Server& server) {
  BraxmobsState& st = state(server);
  const std::filesystem::path path = guard_file(server);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  const std::optional<std::string> text = qv::read_file(path);
  qv::DeserializeResult r = text ? qv::deserialize(*text) : qv::DeserializeResult{};
  if (!text || !r.ok() || !r.value->is_table()) {
    keep_damaged_guard_file(server, path, {.all = true});
    return;
  }
  LostGuardRecords lost;
  st.player_guards = guard_table_from_value(*r.value, &lost);
  if (lost.any()) keep_damaged_guard_file(server, path, std::move(lost));
}

bool save_guard_hunger(qv::Server& server) {
  const std::filesystem::path path = guard_file(server);
  if (state(server).guard_file_held) return false;
  if (qv::make_dirs(path.parent_path()) &&
      qv::atomic_write_file(path, qv::serialize(guard_table_to_value(state(server).player_guards))))
    return true;
  server.log().write(qv::LogLevel::Error, "[braxmobs] could not write " + path.string());
  return false;
}

bool guard_eat(qv::Server& server, HungerRecord& r, const std::string& owner, float dtime) {
  if (r.health <= 0) return false;
  r.eat_timer += dtime;
  r.timer += dtime;
  if (r.eat_timer >= 60) {
    r.food_level -= 1;
    r.eat_timer = 0;
  }
  if (r.food_level <= 0 && r.timer >= 1) {
    r.timer = 0;
    try_to_eat(server, r, owner);
  }
  return true;
}

void do_guard_hunger(qv::Server& server, float dtime) {
  BraxmobsState& st = state(server);
  bool removed = false;
  for (const std::string& owner : st.connected_player_names) {
    auto it = st.player_guards.find(owner);
    if (it == st.player_guards.end()) continue;
    for (auto g = it->second.begin(); g != it->second.end();) {
      if (guard_eat(server, g->second, owner, dtime)) {
        ++g;
      } else {
        st.guard_records_of_this_run.insert(guard_record_key(owner, g->first));
        g = it->second.erase(g);
        removed = true;
      }
    }
  }
  if (removed) save_guard_hunger(server);
}

void guard_eat_active(mobs::Mob& m) {
  BraxmobsState& st = state(m.server);
  const std::string& owner = m.self.owner();
  const std::string name = m.self.field("game_name").as_string();
  HungerRecord* r = nullptr;
  if (auto o = st.player_guards.find(owner); o != st.player_guards.end())
    if (auto it = o->second.find(name); it != o->second.end()) r = &it->second;
  // The guards whose records a damaged file lost would die: each gets a fresh record instead,
  // once, never after one given or ended in this run.
  if (!r && !owner.empty() && !name.empty() && st.guard_records_lost.covers(owner, name) &&
      st.guard_records_of_this_run.insert(guard_record_key(owner, name)).second)
    r = &(st.player_guards[owner][name] = HungerRecord{.health = m.self.health, .last_active_health = m.self.health});
  if (!r) {
    m.self.health = 0;
    return;
  }
  m.self.health += r->health - r->last_active_health;
  r->health = r->last_active_health = m.self.health;
  const int hp = static_cast<int>(std::floor(m.self.health));
  if (hp > 0) m.server.objects().set_hp(m.server, m.ref, hp);
}

}  // namespace fernholt::braxmobs
