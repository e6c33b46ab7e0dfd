// The Ashenvael mod `fishing`: poles cast bobbers onto open water with a bait in the next slot;
// a bobber waits, bites by its bait's chance and gives a fish, a piece of junk or a treasure
// when its owner punches it in time. Contests count every fish for a ranking, every hundredth
// fish of a kind earns a trophy, and an operator changes the settings in forms.
//
// Modules: init, baitball, baits, functions (files, forms, contests), poles, prizes, bobber,
// bobber_shark, fishes, worms, crafting, trophies.
//
// What this mod settles for itself:
// - settings defaults (one table): fish 80, shark 5, treasure 5, escape 20, view range 8, worm 10,
//   messages, simple pole decorations, wear and treasure on, the new worm source and worms as
//   creatures off;
// - world files "fishing_settings.txt", "fishing_trophies.txt", "fishing_contest.txt" (serialized
//   tables, written atomically); a file that does not read is reported and moved aside, never
//   written over; the trophies file is written whenever counts change, the contest file at each
//   save of the contest form, at each end and at shut-down; a contest running at shut-down
//   resumes its countdown at the next start;
// - bobbers wait at the cast point; each second a waiting bobber bites with chance hungry/10 %,
//   shown by the sound "fishing_bobber1" and a dip of 0.1 node for 3 s; a punch of its owner
//   then lands the catch (lost with escape_chance %), a punch at another time only reels it in;
//   a bobber whose owner left or stands farther than bobber_view_range is taken in. The fish
//   bobber draws treasure (treasure_chance %, when enabled), else a little fish of its water
//   (fish_chance %), else junk; the shark bobber a big fish (shark_chance %), else a little fish
//   (fish_chance %), else junk;
// - worms: digging dirt (any grass-covered dirt too with the new worm source) gives
//   `fishing:bait_worm` in worm_chance % of digs; with worms as creatures the worm still comes as
//   an item, since no creature framework is part of the game yet;
// - poles: the wood pole of sticks and cotton, the perfect pole of steel, mese and cotton; baits
//   from corn, bread and sugar with a bait ball; a bait ball crafts into four of a small bait.
// The contest form and the configuration form share one working copy on the server, whoever
// opens them; showing a form or pressing a step or toggle in it while the copy is the other
// form's (or there is none) starts a new copy from the live record. OK without a copy of its
// form applies the live record as it is, and a form closing leaves the other form's copy alone.
// Each contest has a generation so a pending step of an earlier one stops.
// State: one FishingSetting per server (server.state<FishingSetting>()).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/value.h"
#include "engine/server/server.h"

namespace ashenvael::fishing {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;

// The translation function: text shown as given.
inline std::string S(std::string_view text) { return std::string(text); }

// ---- settings ----
struct Settings {
  int fish_chance = 80;
  int shark_chance = 5;
  int treasure_chance = 5;
  int escape_chance = 20;
  int bobber_view_range = 8;
  int worm_chance = 10;
  bool message = true;
  bool simple_deco_fishing_pole = true;
  bool wear_out = true;
  bool treasure_enable = true;
  bool new_worm_source = false;
  bool worm_is_mob = false;
  bool operator==(const Settings&) const = default;
};
// One row per key: its label and form field, and its range for the counters.
struct SettingKey {
  const char* key;
  const char* label;
  const char* field;
  int Settings::*number = nullptr;  // a counter ...
  bool Settings::*flag = nullptr;   // ... or a toggle
  int min = 0, max = 0;
  std::vector<const char*> steps;   // the counters' step labels, left to right around the value
};
const std::vector<SettingKey>& setting_keys();
// Copies each key the source table holds (anything else is ignored), unchanged.
void set_settings(Settings& target, const qv::Value& source);
qv::Value settings_table(const Settings& s);

// ---- baits, poles, prizes ----
struct Bait {
  std::string bait;
  std::string bobber;
  std::string texture;  // "" for the creature baits
  int hungry = 50;
};
struct Pole {
  std::string name;
  int max_use = 30;
  std::string desc;
  int bobber_max = 2;
};
struct PrizeRow {
  std::string mod;
  std::string item;
  std::string wear;  // "0", "random" or "randomtools"
  std::string message;
  std::string name() const { return mod + ":" + item; }
};
struct JunkRow {
  PrizeRow row;
  int start = 0;
  int chance = 0;
};
struct WaterPrizes {
  std::vector<PrizeRow> little, big;
};
struct Prizes {
  std::map<std::string, WaterPrizes> water;  // "rivers", "sea"
  std::vector<JunkRow> stuff;
  std::vector<PrizeRow> treasure;
  std::map<std::string, PrizeRow> true_fish_little, true_fish_big;
};

// ---- contests ----
struct Contest {
  bool contest = false;
  double duration = 3600;
  int bobber_nb = 4;
  std::optional<std::map<std::string, int>> nb_fish;
  std::optional<bool> warning_said;
  uint64_t generation = 0;  // of the running countdown; not saved
};
struct ContestCopy {
  bool contest = false;
  double duration = 3600;
  int bobber_nb = 2;
  bool reset = false;
};
struct Ranking {
  std::string name;
  int nb = 0;
};

// ---- the state record ----
struct FishingSetting {
  Settings settings;
  std::vector<Bait> baits;  // in the bait table's order
  std::map<std::string, Pole> poles;
  Prizes prizes;
  Contest contest;
  std::map<std::string, std::map<std::string, int>> trophies;
  // The one working copy of the server's open forms: the contest form's or the configuration's.
  std::variant<std::monostate, ContestCopy, Settings> working_copy;
  bool is_creative_mode = false;
  std::filesystem::path file_settings, file_trophies, file_contest;

  Bait* bait(std::string_view name);
};

// ---- operations ----
void hungry_random(Server& server);
// A junk row drawn by weight; nothing for an empty list.
std::optional<JunkRow> get_loot(Server& server);
// The tool wear of a caught item: "random" 40000..58000 in steps of 2000, "randomtools"
// 65535 / (30 − r) for r in 15..29 (4369 up to the full 65535, not made whole), else 0.
double wear_value(Server& server, std::string_view wear);
void notify(Server& server, const std::string& catcher, const PrizeRow& treasure);
std::vector<PrizeRow> ignore_mod(Server& server, const std::vector<PrizeRow>& rows);
// Wear of one cast for a pole sized for max_use casts.
int pole_wear_per_cast(int max_use);

void add_to_trophies(Server& server, ObjectHandle player, const std::string& fish, const std::string& message);

bool load(Server& server);
bool save(Server& server);
void load_contest(Server& server);
bool save_contest(Server& server);
void load_trophies(Server& server);
bool save_trophies(Server& server);

void on_show_settings_contest(Server& server, const std::string& name);
void on_show_admin_menu(Server& server, const std::string& name);
void on_show_settings(Server& server, const std::string& name);
void get_hunger_info(Server& server, const std::string& name);
std::string get_stat(Server& server);
std::vector<Ranking> set_winners(const std::map<std::string, int>& counts);
std::string timetostr(double seconds);
// Starts the countdown of the running contest (a new generation).
void start_countdown(Server& server);
void tick(Server& server, uint64_t generation);
void end_contest(Server& server);
void show_result(Server& server);

// A step label read as a signed number, added to value and held within min..max.
int apply_step(int value, std::string_view label, int min, int max);
// Every press flips: true unless the label sent was "true".
bool apply_toggle(std::string_view label);

void init(qv::ModContext& ctx);

// Modules.
void init_baitball(qv::ModContext& ctx);
void init_baits(qv::ModContext& ctx);
void init_poles(qv::ModContext& ctx);
void init_prizes(qv::ModContext& ctx);  // the tables are built in the late registration phase
void init_bobbers(qv::ModContext& ctx);
void init_bobber_shark(qv::ModContext& ctx);
void init_fishes(qv::ModContext& ctx);
void init_worms(qv::ModContext& ctx);
void init_crafting(qv::ModContext& ctx);
void init_trophies(qv::ModContext& ctx);
void init_forms(qv::ModContext& ctx);

}  // namespace ashenvael::fishing
