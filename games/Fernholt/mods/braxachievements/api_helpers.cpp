// The record helpers: default entries of a table, a player's record in shape, and a player's
// achievements in display order.
#include <algorithm>

#include "engine/core/serialize.h"
#include "games/Fernholt/mods/braxachievements/braxachievements.h"

namespace fernholt::braxachievements {

namespace {

// A value as readable text (strings quoted, tables written out).
std::string dump(const qv::Value& v) {
  // The serialized text is a chunk that starts with "return "; that word is cut off for the log,
  // and text without it passes unchanged.
  std::string text = qv::serialize(v);
  constexpr std::string_view kPrefix = "return ";
  return text.starts_with(kPrefix) ? text.substr(kPrefix.size()) : text;
}

// An undefined name gives 0, which sorts before the defined ids, as those start at 1.
int id_of(const BraxachievementsState& st, const std::string& name) {
  auto it = st.def.find(name);
  return it == st.def.end() ? 0 : it->second.id;
}

// Stable, so entries with equal ids keep the order they came in, which is by name for both lists
// built below.
void sort_by_id(const BraxachievementsState& st, std::vector<AchievementEntry>& list) {
  std::stable_sort(list.begin(), list.end(), [&](const AchievementEntry& a, const AchievementEntry& b) {
    return id_of(st, a.name) < id_of(st, b.name);
  });
}

}  // namespace

void tbv(qv::Server& server, qv::Value* table, const qv::Value& key, qv::Value default_value) {
  // The null test must come first, as is_table and dump need a table pointer that points at
  // something.
  if (!table || !table->is_table()) {
    server.log().error("braxachievements.tbv - table " + (key.is_nil() ? std::string("[NULL]") : dump(key)) +
                       " is null, or not a table! Dump: " + (table ? dump(*table) : std::string("nil")));
    return;
  }
  if (key.is_nil()) {
    // A misuse by the caller: reported, and nothing changes.
    server.log().error("[ERROR] braxachievements.tbv was not used correctly!\nValue: '" + dump(key) + "'\nDump:" +
                       dump(*table));
    return;
  }
  // The test is for truth, not presence: a stored false is replaced by the default as well.
  if (!table->get(key).truthy()) table->set(key, std::move(default_value));
}

// Works from the outside in: the player's entry must exist before at() fetches it, and the fields
// are then filled through that reference. The caller gets the stored record itself, so changes
// made to it last.
qv::Value& assert_player(qv::Server& server, const std::string& name) {
  qv::Value& players = server.state<BraxachievementsState>().players;
  tbv(server, &players, name);
  qv::Value& record = players.at(name);
  tbv(server, &record, "name", name);
  // The default argument is evaluated anew for each call, so the five fields get separate tables.
  for (const char* t : {"unlocked", "place", "count", "craft", "eat"}) tbv(server, &record, t);
  for (const char* n : {"deaths", "joins", "chats"}) tbv(server, &record, n, 0);
  return record;
}

// Only looks, and never creates a record as assert_player does, so callers must handle null.
const qv::Value* player(qv::Server& server, const std::string& name) {
  const qv::Value& record = server.state<BraxachievementsState>().players.get(name);
  return record.is_nil() ? nullptr : &record;
}

// The two parts are sorted separately and then joined. With thief (5) and polisher (2) earned, the
// order is polisher, thief, smoke_rings, ring_smith, ringsilver_crafter.
std::vector<AchievementEntry> order_braxachievements(qv::Server& server, const std::string& name) {
  const BraxachievementsState& st = server.state<BraxachievementsState>();
  std::set<std::string> done = completed_achievements(server, name);
  std::vector<AchievementEntry> got, rest;
  for (const std::string& a : done) got.push_back({a, true});
  for (const auto& [key, def] : st.def)
    if (!done.count(def.name)) rest.push_back({def.name, false});
  sort_by_id(st, got);
  sort_by_id(st, rest);
  got.insert(got.end(), rest.begin(), rest.end());
  return got;
}

std::set<std::string> completed_achievements(qv::Server& server, const std::string& name) {
  const BraxachievementsState& st = server.state<BraxachievementsState>();
  std::set<std::string> done;
  const qv::Value* record = player(server, name);
  if (!record) return done;
  // The keys are ignored and the set drops repeats. Names without a definition are left out, so
  // id_of finds every earned entry.
  for (const auto& [k, v] : record->get("unlocked").entries())
    if (v.is_string() && st.def.count(v.as_string())) done.insert(v.as_string());
  return done;
}

}  // namespace fernholt::braxachievements
