// The Ashenvael mod `awards`: achievements.
//
// Tasks group achievements into the tabs of the list dialog; an achievement names a trigger
// type, a target and (for the triggers that count by name) the names it counts. Nine triggers
// count game events per player: "dig", "place", "craft", "eat" and "kill-mob" by name, "death",
// "join" and "respawn" as one number, and "inventory" counts what a list holds now. When an
// event brings an achievement's count to its target the achievement unlocks: prizes, a log line,
// a save and a 5-second HUD pop-up. The records live in the world file "awards.txt" (one
// serialized table, written atomically at each unlock, every 60 s when counters changed and at
// shut-down; a file that does not parse is reported and kept aside).
//
// The list dialog "awards:awards" and the chat commands `awards`, `awd` and `gawd` (which needs
// the privilege `server`) browse and grant achievements.
//
// Order of events: an event first adds to its counter, then re-tests every achievement of its
// trigger; the unlock flow passes over those already unlocked.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/server/server.h"

namespace ashenvael::awards {

struct TriggerDef {
  std::string type;
  double target = 1;
  std::vector<std::string> node;  // names counted; empty: none
  std::string list = "main";      // the inventory trigger's list
};

struct AwardDef {
  std::string name;  // set from the registration's id
  std::string title, description, icon, announce, task;
  TriggerDef trigger;
  std::vector<std::string> prizes;  // item strings given into "main" at the unlock
};

struct TaskDef {
  std::string name;  // set from the registration's id
  std::string title, description;
  std::vector<std::string> subtasks;  // achievement ids, in registration order
};

// One player's record: what is unlocked and what was counted. `numbers` holds the counters of
// "death", "join" and "respawn"; `named` those of the triggers that count by name.
struct PlayerRecord {
  std::string name;
  std::set<std::string> unlocked;
  bool has_counter = false;
  std::map<std::string, double> numbers;
  std::map<std::string, std::map<std::string, double>> named;
};

class Trigger;

// The mod's state, owned by the server.
struct State {
  std::map<std::string, PlayerRecord> players;
  std::map<std::string, AwardDef> defs;
  std::vector<TaskDef> tasks;
  std::map<std::string, std::unique_ptr<Trigger>> triggers;
  std::map<std::string, std::string> show_task;  // player → task shown in the dialog
  bool counters_changed = false;
  double save_timer = 0;
  State();
  ~State();
};

inline constexpr const char* kWorldFile = "awards.txt";
inline constexpr const char* kFormName = "awards:awards";
inline constexpr double kPopupSeconds = 5;
inline constexpr double kCounterSaveSeconds = 60;

// --- registry ---
void register_task(qv::Server& server, const std::string& id, TaskDef def);
void register_achievement(qv::Server& server, const std::string& id, AwardDef def);

// --- players ---
void assert_player(qv::Server& server, const std::string& name);
// The record of an online or offline player by name, created if missing; null for "".
PlayerRecord* get_player_info(qv::Server& server, const std::string& name);
bool is_unlocked(qv::Server& server, const std::string& name, const std::string& id);
// The count of the player for the achievement, as its trigger counts it (0 without one).
int get_count(qv::Server& server, const std::string& name, const std::string& id);

// --- unlocking ---
void give_achievement(qv::Server& server, const std::string& name, const std::string& id);
// The pop-up of a registered achievement for an online player, whatever the progress.
void show_award(qv::Server& server, const std::string& name, const std::string& id);

// --- the world file ---
bool save(qv::Server& server);
void load(qv::Server& server);

// --- the list dialog ---
// Shows "awards:awards"; task "" opens the first task; entry counts from 1.
void show_list(qv::Server& server, const std::string& name, const std::string& task = "", int entry = 1);
std::string get_award_spec(qv::Server& server, const std::string& name, const AwardDef& def);

// The trigger interface. A trigger keeps an entry per achievement of its type; an event counts
// and re-tests them all. The base counts one number per player; the variants count by name or
// count what an inventory list holds.
struct TriggerEntry {
  std::string award;
  double target = 1;
  std::set<std::string> nodes;
  std::string list = "main";
};

class Trigger {
 public:
  explicit Trigger(std::string type) : type_(std::move(type)) {}
  virtual ~Trigger() = default;
  const std::string& type() const { return type_; }
  virtual void register_achievement(const AwardDef& def);
  virtual int get_count(qv::Server& server, PlayerRecord& record, const std::string& id);
  // Counts the event for the player (`name` and `amount` are what a by-name trigger counts),
  // then unlocks what reached its target.
  void on_event(qv::Server& server, qv::ObjectHandle player, const std::string& name = "", double amount = 1);
  const std::map<std::string, TriggerEntry>& award_defs() const { return award_defs_; }

 protected:
  virtual void inc_count(PlayerRecord& record, const std::string& name, double amount);
  // Whether an event changes a stored counter (the inventory trigger stores nothing).
  virtual bool stores_counts() const { return true; }
  std::map<std::string, TriggerEntry> award_defs_;

 private:
  std::string type_;
};

class NameTrigger : public Trigger {
 public:
  using Trigger::Trigger;
  int get_count(qv::Server& server, PlayerRecord& record, const std::string& id) override;

 protected:
  void inc_count(PlayerRecord& record, const std::string& name, double amount) override;
};

class InventoryTrigger : public Trigger {
 public:
  using Trigger::Trigger;
  int get_count(qv::Server& server, PlayerRecord& record, const std::string& id) override;

 protected:
  void inc_count(PlayerRecord&, const std::string&, double) override {}
  bool stores_counts() const override { return false; }
};

// Registers the engine side (triggers, callbacks, dialog, commands) and loads the world file;
// `init` then registers the catalogue.
void init_engine(qv::ModContext& ctx);
// The dialog's form handler and the chat commands.
void register_dialog(qv::ModContext& ctx);
void register_catalogue(qv::Server& server);
void init(qv::ModContext& ctx);

}  // namespace ashenvael::awards
