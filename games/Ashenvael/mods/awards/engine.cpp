// The achievement engine: registry, player records, the nine triggers, the unlock flow with its
// pop-up, and the world file.
#include <cmath>

#include "builtin/orvendel/server.h"
#include "engine/core/fs.h"
#include "engine/core/serialize.h"
#include "games/Ashenvael/mods/awards/awards.h"

namespace ashenvael::awards {

State::State() = default;
State::~State() = default;

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Value;

State& state(Server& s) { return s.state<State>(); }

std::string or_default(const std::string& text, const std::string& fallback) { return text.empty() ? fallback : text; }

// Counters are doubles because amounts are; rounding down means that a target of 10 is not met by
// 9.9.
int whole(double v) { return static_cast<int>(std::floor(v)); }

// --- the pop-up ---

struct PopupElement {
  const char* type;
  const char* name;
  std::string AwardDef::*content = nullptr;  // null: the fixed picture below
  const char* picture = "";
  std::optional<qv::v2f> spec_size, spec_offset;
  qv::v2f alignment;
  uint32_t colour = 0;
};

// show_award adds the elements in this order, and the engine tests pick them out by their index.
const PopupElement kPopup[] = {
    {.type = "image", .name = "award_au_bg", .picture = "award_bg.png", .spec_size = qv::v2f{3.5f, 2.2f},
     .alignment = {0, 1}},
    {.type = "text", .name = "award_au", .content = &AwardDef::announce, .spec_offset = qv::v2f{0, 0.1f},
     .alignment = {0, 1}, .colour = 0xF05D0D},
    {.type = "text", .name = "award_title", .content = &AwardDef::title, .spec_offset = qv::v2f{0, 1.8f},
     .alignment = {0, 0}, .colour = 0xFFFFFF},
    {.type = "image", .name = "award_icon_bg", .picture = "inv_cell_bg.png", .spec_size = qv::v2f{1, 1},
     .alignment = {0, 2}},
    {.type = "image", .name = "award_icon", .content = &AwardDef::icon, .spec_size = qv::v2f{1, 1},
     .alignment = {0, 2}},
};

qv::HudElement popup_element(const PopupElement& row, const AwardDef& def) {
  qv::HudElement e;
  e.type = row.type;
  e.name = row.name;
  e.text = row.content ? def.*row.content : row.picture;
  e.position = {0.5f, 0};
  e.alignment = row.alignment;
  e.spec_size = row.spec_size;
  e.spec_offset = row.spec_offset;
  // colour is used only for text elements; for images it stays 0 and neither number nor scale is
  // set.
  if (e.type == "text") {
    e.number = row.colour;
    e.scale = {100, 20};
  }
  return e;
}

// --- the world file ---

Value record_to_value(const PlayerRecord& r) {
  Value v = Value::table();
  v.set("name", r.name);
  Value unlocked = Value::table();
  for (const auto& id : r.unlocked) unlocked.set(id, true);
  v.set("unlocked", std::move(unlocked));
  // A record that has never counted is written without the key, so that has_counter comes back as
  // false.
  if (r.has_counter) {
    Value counter = Value::table();
    for (const auto& [type, n] : r.numbers) counter.set(type, n);
    for (const auto& [type, names] : r.named) {
      Value m = Value::table();
      for (const auto& [name, n] : names) m.set(name, n);
      counter.set(type, std::move(m));
    }
    v.set("counter", std::move(counter));
  }
  return v;
}

// Reverses record_to_value and drops whatever has the wrong type, entry by entry, so one bad value
// does not cost the player the rest. The key stands in for a missing name.
PlayerRecord record_from_value(const std::string& key, const Value& v) {
  PlayerRecord r{.name = v["name"].is_string() ? v["name"].as_string() : key};
  for (const auto& [id, on] : v["unlocked"].entries())
    if (id.is_string() && on.truthy()) r.unlocked.insert(id.as_string());
  const Value& counter = v["counter"];
  if (!counter.is_table()) return r;
  // Set for an empty table too, since the presence of the key is what counts.
  r.has_counter = true;
  for (const auto& [type, c] : counter.entries()) {
    if (!type.is_string()) continue;
    if (c.is_number()) r.numbers[type.as_string()] = c.as_number();
    if (!c.is_table()) continue;
    auto& names = r.named[type.as_string()];
    for (const auto& [name, n] : c.entries())
      if (name.is_string() && n.is_number()) names[name.as_string()] = n.as_number();
  }
  return r;
}

std::filesystem::path file_path(Server& s) { return s.world_path() / kWorldFile; }

// --- the nine triggers and their engine events ---

std::unique_ptr<Trigger> make_trigger(const std::string& type) {
  // These events carry no name, so a single total per type is enough. Types not listed in these
  // two lines are counted per item, node or mob name.
  if (type == "death" || type == "join" || type == "respawn") return std::make_unique<Trigger>(type);
  if (type == "inventory") return std::make_unique<InventoryTrigger>(type);
  return std::make_unique<NameTrigger>(type);
}

// The bridge from engine events to triggers. The defaults fit events without a name, each of which
// adds 1.
void count(Server& s, const char* type, ObjectHandle player, const std::string& name = "", double amount = 1) {
  auto& triggers = state(s).triggers;
  if (auto it = triggers.find(type); it != triggers.end()) it->second->on_event(s, player, name, amount);
}

// Fills the trigger map first, then hooks up the events. The map must be filled before
// achievements are registered, since register_achievement attaches to a trigger only if it is
// already there.
void create_triggers(qv::ModContext& ctx) {
  Server& s = ctx.server();
  auto& ev = s.events();
  for (const char* type : {"dig", "place", "death", "join", "craft", "inventory", "eat", "kill-mob", "respawn"})
    state(s).triggers[type] = make_trigger(type);
  ctx.on(ev.on_dignode, [](Server& srv, qv::Vec3s, const qv::NodeInfo& old, ObjectHandle digger) {
    count(srv, "dig", digger, old.name);
  });
  ctx.on(ev.on_placenode, [](Server& srv, qv::Vec3s, const qv::NodeInfo& node, ObjectHandle placer, const qv::NodeInfo&,
                             const qv::ItemStack&, const qv::PointedThing&) {
    count(srv, "place", placer, node.name);
    return false;
  });
  ctx.on(ev.on_dieplayer, [](Server& srv, ObjectHandle p, const qv::HpChangeReason&) { count(srv, "death", p); });
  ctx.on(ev.on_joinplayer, [](Server& srv, ObjectHandle p) { count(srv, "join", p); });
  ctx.on(ev.on_craft, [](Server& srv, const qv::ItemStack& result, ObjectHandle p, const std::vector<qv::ItemStack>&,
                         const qv::InventoryLocation&) -> std::optional<qv::ItemStack> {
    // Adds the number of items made, not the number of crafts: a recipe that yields 4 adds 4, so
    // two crafts reach a target of 8.
    count(srv, "craft", p, result.name, result.count);
    return std::nullopt;
  });
  qv::builtin::register_on_inventory_change(s, [](Server& srv, ObjectHandle p) { count(srv, "inventory", p); });
  ctx.on(ev.on_item_eat, [](Server& srv, int, const std::string&, const qv::ItemStack& stack, ObjectHandle p,
                            const qv::PointedThing&) -> std::optional<qv::ItemStack> {
    // One per item eaten, whatever the size of the stack it came from.
    count(srv, "eat", p, stack.name);
    return std::nullopt;
  });
  qv::builtin::register_on_kill_mob(s, [](Server& srv, const qv::builtin::KilledMob& mob, ObjectHandle killer) {
    // The killer may be a mob, an object or nobody; on_event drops those.
    count(srv, "kill-mob", killer, mob.name);
  });
  ctx.on(ev.on_respawnplayer, [](Server& srv, ObjectHandle p) {
    count(srv, "respawn", p);
    return false;
  });
}

}  // namespace

// --- triggers ---

void Trigger::register_achievement(const AwardDef& def) {
  TriggerEntry e{.award = def.name, .target = def.trigger.target, .list = or_default(def.trigger.list, "main")};
  for (const auto& n : def.trigger.node)
    if (!n.empty()) e.nodes.insert(n);
  award_defs_[def.name] = std::move(e);
}

// The id is ignored: all achievements of such a type compare their targets with the same total. A
// missing counter reads as 0 and is not created.
int Trigger::get_count(Server&, PlayerRecord& record, const std::string&) {
  auto it = record.numbers.find(type_);
  return it == record.numbers.end() ? 0 : whole(it->second);
}

void Trigger::inc_count(PlayerRecord& record, const std::string&, double amount) { record.numbers[type_] += amount; }

// Counts first and compares afterwards, so the event that reaches the target also unlocks. Events
// from anything but a player with a name end at the first check.
void Trigger::on_event(Server& s, ObjectHandle player, const std::string& name, double amount) {
  qv::PlayerObject* p = s.player(player);
  if (!p || p->name().empty()) return;
  const std::string playername = p->name();
  PlayerRecord* record = get_player_info(s, playername);
  if (stores_counts()) {
    record->has_counter = true;
    // An infinite or NaN amount counts as 1; added to the total it would stay there for good and
    // could not be converted to int.
    inc_count(*record, name, std::isfinite(amount) ? amount : 1);
    // Only marks the change. The file is written by the next unlock, the timer or the shutdown,
    // not at each dig.
    state(s).counters_changed = true;
  }
  // The ids are collected before the first unlock, so nothing that an unlock sets off runs while
  // award_defs_ is being walked. Achievements unlocked long ago are met again at each event, and
  // give_achievement turns them away.
  std::vector<std::string> met;
  for (const auto& [id, entry] : award_defs_)
    if (get_count(s, *record, id) >= entry.target) met.push_back(id);
  for (const auto& id : met) give_achievement(s, playername, id);
}

// Counts each name, listed by an achievement or not, so one registered later finds the earlier
// digs already counted.
void NameTrigger::inc_count(PlayerRecord& record, const std::string& name, double amount) {
  record.named[type()][name] += amount;
}

// Adds up the counters of the listed names: 60 of one tree and 40 of another meet a target of 100.
// Asking is not free of effects, as it creates the missing counters in the record, and they go
// into the file with the next save.
int NameTrigger::get_count(Server&, PlayerRecord& record, const std::string& id) {
  auto it = award_defs_.find(id);
  if (it == award_defs_.end()) return 0;
  record.has_counter = true;
  auto& names = record.named[type()];
  double sum = 0;
  for (const auto& n : it->second.nodes) sum += names[n];  // a listed name never counted is kept as 0
  return whole(sum);
}

// Looks into the inventory instead of a counter, so the number falls when items leave: 40 dirt
// less 30 gives 10. It is 0 while the player is offline or has no such list.
int InventoryTrigger::get_count(Server& s, PlayerRecord& record, const std::string& id) {
  auto it = award_defs_.find(id);
  qv::PlayerObject* p = s.player(record.name);
  if (it == award_defs_.end() || !p) return 0;
  const qv::InventoryList* list = p->inventory().get_list(it->second.list);
  if (!list) return 0;
  int sum = 0;
  for (const auto& n : it->second.nodes) sum += list->count_item(n);
  return sum;
}

// --- registry ---

void register_task(Server& server, const std::string& id, TaskDef def) {
  def.name = id;
  def.title = or_default(def.title, id);
  state(server).tasks.push_back(std::move(def));
}

// Tasks must be registered first, because the achievement is listed only under one that already
// exists. Without a matching task it still works but appears on no tab, as "diamonds" does.
void register_achievement(Server& server, const std::string& id, AwardDef def) {
  State& st = state(server);
  def.name = id;
  def.title = or_default(def.title, id);
  def.icon = or_default(def.icon, "unknown.png");
  def.announce = or_default(def.announce, "Achievement Unlocked");
  for (TaskDef& task : st.tasks)
    if (task.name == def.task) {
      task.subtasks.push_back(id);
      break;
    }
  // Must stay ahead of the next line, which moves def away. A type without a trigger is no error:
  // such an achievement can only be given directly.
  if (auto it = st.triggers.find(def.trigger.type); it != st.triggers.end()) it->second->register_achievement(def);
  st.defs[id] = std::move(def);
}

// --- players ---

void assert_player(Server& server, const std::string& name) { get_player_info(server, name); }

// Creates the record on first use and returns null only for an empty name. The pointer leads into
// the players map, which load() clears, so it must not be kept across a load.
PlayerRecord* get_player_info(Server& server, const std::string& name) {
  if (name.empty()) return nullptr;
  auto& players = state(server).players;
  auto it = players.find(name);
  if (it == players.end()) it = players.emplace(name, PlayerRecord{.name = name}).first;
  return &it->second;
}

// Creates no record. An id that is still in the player's record but no longer registered counts as
// locked; the record itself keeps it.
bool is_unlocked(Server& server, const std::string& name, const std::string& id) {
  State& st = state(server);
  auto it = st.players.find(name);
  return it != st.players.end() && st.defs.count(id) && it->second.unlocked.count(id);
}

// Creates the player's record before anything else is checked, even for an unknown id, where the
// answer is 0.
int get_count(Server& server, const std::string& name, const std::string& id) {
  State& st = state(server);
  auto def = st.defs.find(id);
  PlayerRecord* record = get_player_info(server, name);
  if (def == st.defs.end() || !record) return 0;
  auto trigger = st.triggers.find(def->second.trigger.type);
  return trigger == st.triggers.end() ? 0 : trigger->second->get_count(server, *record, id);
}

// --- unlocking ---

void give_achievement(Server& server, const std::string& name, const std::string& id) {
  State& st = state(server);
  qv::PlayerObject* p = server.player(name);
  if (!p) return;
  PlayerRecord* record = get_player_info(server, name);
  auto def = st.defs.find(id);
  if (def == st.defs.end()) {
    server.log().action("Award: " + id + " is not exist");
    return;
  }
  // Test and mark in one step. It comes before the prizes, so a second call ends here and hands
  // out, saves and shows nothing.
  if (!record->unlocked.insert(id).second) return;
  for (const auto& prize : def->second.prizes) {
    // A prize that cannot be parsed becomes an empty stack and is skipped like an unknown item:
    // {"default:dirt 3", "nosuch:thing", ""} gives three dirt.
    qv::ItemStack stack = qv::ItemStack::parse(prize).value_or(qv::ItemStack{});
    if (stack.empty() || !server.registry().is_known(stack.name)) continue;
    p->inventory().add_item(server.registry(), "main", std::move(stack));
  }
  server.log().action(name + " has unlocked award " + id);
  // Writes all records, so counters still waiting for the timer reach the file as well.
  save(server);
  show_award(server, name, id);
}

// Only displays: it neither checks nor changes whether the achievement is unlocked. An unknown id
// or an offline player is passed over in silence.
void show_award(Server& server, const std::string& name, const std::string& id) {
  const State& st = state(server);
  auto def = st.defs.find(id);
  qv::PlayerObject* p = server.player(name);
  if (def == st.defs.end() || !p) return;
  std::vector<uint32_t> ids;
  for (const PopupElement& row : kPopup) ids.push_back(p->hud_add(popup_element(row, def->second)));
  // The callback runs later, when the player may have left, so it captures the reference and looks
  // the player up again instead of keeping the pointer. Each pop-up removes just its own ids, so
  // overlapping ones do not disturb each other.
  server.after(kPopupSeconds, [ref = p->ref(), ids](Server& srv) {
    if (qv::PlayerObject* player = srv.player(ref))
      for (uint32_t hud : ids) player->hud_remove(hud);
  });
}

// --- the world file ---

bool save(Server& server) {
  State& st = state(server);
  Value table = Value::table();
  for (const auto& [name, record] : st.players) table.set(name, record_to_value(record));
  const auto path = file_path(server);
  if (!qv::atomic_write_file(path, qv::serialize(table))) {
    server.log().error("[awards] Cannot write " + path.string() + ".");
    return false;
  }
  // Reached only after a successful write. After a failure a set counters_changed stays set, so
  // the step handler tries again when the next interval is over.
  st.counters_changed = false;
  st.save_timer = 0;
  return true;
}

// Replaces all records in memory. Clearing them first means that a missing or damaged file leaves
// an empty map, not the old contents.
void load(Server& server) {
  State& st = state(server);
  st.players.clear();
  const auto path = file_path(server);
  if (!std::filesystem::exists(path)) return;
  const auto text = qv::read_file(path);
  const qv::DeserializeResult r = text ? qv::deserialize(*text) : qv::DeserializeResult{};
  // The order matters: r is meaningful only if there was text, and r.value is read only once ok()
  // holds.
  if (!text || !r.ok() || !r.value->is_table()) {
    // Moved out of the way because the next save writes to the same path and would replace what
    // could still be rescued by hand.
    const auto aside = qv::move_aside(path);
    server.log().error("[awards] " + path.string() + " is damaged (" +
                       (!text ? std::string("unreadable") : !r.ok() ? r.error : std::string("not a table")) +
                       "); kept as " + (aside ? aside->string() : std::string("it is")) +
                       ", every player starts afresh.");
    return;
  }
  for (const auto& [key, v] : r.value->entries())
    if (key.is_string() && v.is_table()) st.players[key.as_string()] = record_from_value(key.as_string(), v);
}

// Must run before any achievement is registered, because it creates the triggers that achievements
// attach to.
void init_engine(qv::ModContext& ctx) {
  Server& s = ctx.server();
  auto& ev = s.events();
  ctx.on(ev.on_newplayer, [](Server& srv, ObjectHandle p) {
    if (qv::PlayerObject* player = srv.player(p)) assert_player(srv, player->name());
  });
  // Catches the counters changed since the last timed save.
  ctx.on(ev.on_shutdown, [](Server& srv) { save(srv); });
  create_triggers(ctx);
  // Counters changed since the last save are written once a minute, not only at unlocks.
  ctx.on(ev.on_step, [](Server& srv, float dtime) {
    State& st = state(srv);
    st.save_timer += dtime;
    if (st.save_timer < kCounterSaveSeconds) return;
    // Starts over whether or not something has changed, and before the save, so a failing write is
    // retried once per interval and not at each step.
    st.save_timer = 0;
    if (st.counters_changed) save(srv);
  });
  register_dialog(ctx);
  load(s);
}


}  // namespace ashenvael::awards
