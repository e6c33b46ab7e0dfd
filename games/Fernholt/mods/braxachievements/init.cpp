// The achievements core: definitions, records, awards and the records file.
#include <filesystem>

#include "engine/core/fs.h"
#include "engine/core/serialize.h"
#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxachievements {

namespace {

// Keeps the players' achievement records in the server's state and in a file. init copies these
// definitions into the state and loads the file; later unlock, equip and kill change a record
// through player_record, which creates it when missing. An award is saved at once, while the
// counters of equip and kill wait in memory for the next award or the shut-down. The ids set the
// display order used by the record helpers, which share the same state.
const Definition kDefinitions[] = {
    {.name = "smoke_rings", .id = 1, .title = "Smoke Rings",
     .description = "Smoke a pipe until a ring of smoke rises."},
    {.name = "polisher", .id = 2, .title = "Polisher", .description = "Polish a rough gem at the crafting grid."},
    {.name = "ring_smith", .id = 3, .title = "Ring Smith", .description = "Draw a finished ring from a ring furnace."},
    {.name = "ringsilver_crafter", .id = 4, .title = "Ringsilver Crafter",
     .description = "Let hot ring silver cool where it fell."},
    {.name = "thief", .id = 5, .title = "Thief", .description = "Pick the lock of another people's chest."},
};

BraxachievementsState& state(qv::Server& server) { return server.state<BraxachievementsState>(); }

// load and save both take the path from here, so they can't drift apart. Nothing is created; save
// makes the folder.
std::filesystem::path file_path(qv::Server& server) {
  return server.world_path() / default_::kSaveDir / kFile;
}

// A handle with no player behind it gives an empty name, which add_to_counter takes as "do
// nothing".
std::string name_of(qv::Server& server, qv::ObjectHandle player) {
  const qv::PlayerObject* p = server.player(player);
  return p ? p->name() : std::string();
}

// The change is signed and the sum has no lower limit: a count of 2 with -1 becomes 1.
void add_to_counter(qv::Server& server, const std::string& player, const char* counter, int change) {
  if (player.empty()) return;
  qv::Value& record = player_record(server, player);
  record.set(counter, record.get(counter).as_number() + change);
}

// Replaces the records from the file; a file that does not read is reported and kept aside.
void load(qv::Server& server) {
  const std::filesystem::path path = file_path(server);
  // With an error code the check does not throw; if it fails, it counts as no file and the records
  // start empty.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  const std::optional<std::string> text = qv::read_file(path);
  qv::DeserializeResult r = text ? qv::deserialize(*text) : qv::DeserializeResult{};
  // The order matters: r.value may only be looked into once the result is known to be good.
  if (!text || !r.ok() || !r.value->is_table()) {
    // Moved away because the next save, at shut-down at the latest, writes to this same path and
    // would replace it.
    const auto aside = qv::move_aside(path);
    server.log().write(qv::LogLevel::Error, "[braxachievements] " + path.string() +
                                                " does not read; no achievements are restored" +
                                                (aside ? ", the file is kept as " + aside->string() : ""));
    return;
  }
  // Only string keys with a table as value are taken over, which is the shape player_record works
  // with.
  for (const auto& [name, record] : r.value->hash_part())
    if (name.is_string() && record.is_table()) state(server).players.set(name, record);
}

}  // namespace

// Repairs as well as creates: an entry that is not a table is replaced, and a bad `unlocked` gets
// a new list while the other fields stay. unlock relies on that list when it pushes.
qv::Value& player_record(qv::Server& server, const std::string& player) {
  qv::Value& players = state(server).players;
  if (!players.get(player).is_table()) {
    qv::Value record = qv::Value::table();
    record.set("name", player);
    record.set("unlocked", qv::Value::table());
    players.set(player, std::move(record));
  }
  // Fetched again from players, since the local record above was moved into it.
  qv::Value& record = players.at(player);
  if (!record.get("unlocked").is_table()) record.set("unlocked", qv::Value::table());
  return record;
}

bool has_unlocked(qv::Server& server, const std::string& player, std::string_view achievement) {
  const qv::Value& record = state(server).players.get(player);
  for (const qv::Value& v : record.get("unlocked").array_part())
    if (v.is_string() && v.as_string() == achievement) return true;
  return false;
}

void unlock(qv::Server& server, const std::string& player, const std::string& achievement) {
  auto it = state(server).def.find(achievement);
  // The test for an earned achievement stops a repeat before the chat line and the save, so a
  // second "thief" costs no file write.
  if (player.empty() || it == state(server).def.end() || has_unlocked(server, player, achievement)) return;
  player_record(server, player).at("unlocked").push(achievement);
  server.chat_send_player(player, "Achievement unlocked: " + it->second.title + " - " + it->second.description);
  // The result is not needed: save logs a failure itself, and the award stays in memory for the
  // next save.
  save(server);
}

void equip(qv::Server& server, const qv::ItemStack& stack, qv::ObjectHandle player, int change) {
  if (stack.empty()) return;
  add_to_counter(server, name_of(server, player), "equip", change);
}

// The creature's name only has to be non-empty; the record keeps one total, not a count for each
// kind.
void kill(qv::Server& server, const std::string& creature, qv::ObjectHandle player) {
  if (creature.empty()) return;
  add_to_counter(server, name_of(server, player), "kill", 1);
}

bool save(qv::Server& server) {
  const std::filesystem::path path = file_path(server);
  // If the folder can't be made, the write is not tried, and both failures end in the same log
  // line.
  if (qv::make_dirs(path.parent_path()) && qv::atomic_write_file(path, qv::serialize(state(server).players)))
    return true;
  server.log().write(qv::LogLevel::Error, "[braxachievements] could not write " + path.string());
  return false;
}

void init(qv::ModContext& ctx) {
  qv::Server& server = ctx.server();
  for (const Definition& d : kDefinitions) state(server).def.emplace(d.name, d);
  // Loading comes before any event can award something; a save made earlier would overwrite the
  // file without the old records.
  load(server);
  ctx.on(server.events().on_shutdown, [](qv::Server& s) { save(s); });
}

}  // namespace fernholt::braxachievements
