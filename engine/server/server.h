// Server: one running world of one game. Owns the content registry, the map and its block
// store, the active objects, the map generator, the settings view, the log, the random
// generators, the accounts and the mods' state objects; loads the game's mods and runs the game.
//
// Start-up (start()): the world folder and its files, then the builtin layer's modules, then
// each mod of the game in order (the registry knows the current mod while its init runs), then
// the late registration callbacks (on_registration_late, overrides still allowed), then
// the registry's resolve-and-freeze phase with the crafts, the map generator and the handlers,
// then on_mods_loaded, then on_server_started.
//
// Step order (step(dtime), the only way game time moves):
//   1. game time and time of day advance;
//   2. delayed calls that are due;
//   3. per-step callbacks (events().on_step) with dtime;
//   4. entity and player steps (objects().step), removals flushed at its end;
//   5. periodic node handlers over the active blocks;
//   6. node timers;
//   7. liquid updates;
//   8. block activation and deactivation around players (setting active_block_range, default
//      4 blocks; missing chunks are generated through generation_queue()); inactive blocks are unloaded
//      after block_unload_timeout seconds (default 29);
//   9. saving changed blocks and players every map_save_interval seconds (default 5.3).
//
// Saving: a periodic save (and the one a leaving player or unloading blocks cause) takes on the
// server thread only what reads live state: objects stored into their blocks, the changed blocks
// serialized, the players' data, the generation queue's pending writes and the game time. The
// map's writer thread then writes blocks and players in one transaction, commits, and writes the
// pending-writes file and time.txt, while the server steps on. One such save is written at a
// time; until it is, its blocks load back from its bytes and its players from its data. A
// refused commit is logged ("saving the map failed: ...") and written, first, with the next save;
// while saves go on being refused (a full disk), that line is logged at most once a minute, with
// the count of saves refused since. A final save (shutdown) and every save of blocks being
// unloaded wait for the writer first and then write on the server thread.
//
// Start-up refuses a world folder that takes no new file, a world in use by another process
// (world_lock.h: its folder or its databases, whatever path reaches them) and a world database that
// is damaged, cannot be written, or is empty (or without its table) beside a world that has been
// played; the database is then left untouched.
//
// Digging: punch_node starts the dig of a node; dig finishes it and is refused when less than
// the wielded item's dig time has passed since that start (setting dig_time_tolerance, default
// 0.2 s, allows for lag). A node whose dig time is within the tolerance needs no start.
//
// Settings read at start: enable_damage, static_spawnpoint, server_player_movement (default
// true: the engine moves players from their controls), default_privs ("interact, shout").
//
// Time of day runs 0..1 (0.5 noon) at time_speed (default 72: a day lasts 20 minutes); game time
// and time of day are kept in the world file "time.txt".
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/craft/craft.h"
#include "engine/inventory/detached.h"
#include "engine/mapgen/registry.h"
#include "engine/objects/hooks.h"
#include "engine/objects/object_manager.h"
#include "engine/random/pcg.h"
#include "engine/server/auth.h"
#include "engine/server/block_handlers.h"
#include "engine/server/delayed.h"
#include "engine/server/events.h"
#include "engine/storage/world_files.h"
#include "engine/world/hooks.h"
#include "engine/world/map.h"
#include "engine/world/protection.h"

namespace qv {

class GenerationQueue;
class ModContext;
class PlayerStore;
class WorldLock;
struct DatabaseCheck;
enum class PageCheck;
struct PlayerData;
class SqliteBlockStore;

// The most bytes of text a client's form field, field or form name, or chat line brings in, as a
// graphical client's text fields bound them: a longer value is cut there (at a whole UTF-8
// character), a longer name refuses the form. Generous for play; far below what a block holds.
inline constexpr size_t kClientTextMax = 64 * 1024;

struct ModSpec {
  std::string name;
  std::filesystem::path path;
  std::function<void(ModContext&)> init;
};

struct GameSpec {
  std::string id;
  std::string title;
  std::vector<ModSpec> mods;
};

struct ServerConfig {
  std::filesystem::path world_path;  // created if missing
  GameSpec game;
  std::vector<ModSpec> builtin_layer;   // loaded before the game's mods (mod name "" or "__builtin")
  Settings* settings = nullptr;         // the app's settings store; null → an own empty store
  Clock* clock = nullptr;               // null → SystemClock
  std::optional<uint64_t> seed;         // fixed world seed (else mapgen_conf's, else from the clock)
  std::optional<uint64_t> random_seed;  // fixed seed for the server's generators (tests)
  bool singleplayer = false;
  std::string admin_name;  // setting "name"
  // Every save returns only once written (or refused), for tests that read the world's files.
  bool wait_for_saves = false;
  // How long the start waits for a database another program holds locked.
  int database_busy_wait_ms = 5000;
  // A database at least this large gets a log line when the start reads every page of it.
  uintmax_t database_check_notice_bytes = uintmax_t{64} << 20;
};

// A refused action says why.
struct ActionResult {
  bool ok = true;
  std::string reason;
  explicit operator bool() const { return ok; }
  static ActionResult success() { return {}; }
  static ActionResult fail(std::string why) { return {false, std::move(why)}; }
};

// The default item behaviours of the server layer (builtin/game/), called when an item has no
// callback of its own. Empty members fall back to the engine's minimal behaviour:
//   place: the item's node goes to `above` (or `under` when that is buildable_to), when it is a
//          node and the target is buildable_to; one item is taken;
//   drop: nothing is dropped (refused);
//   eat: health changes by hp_change, one item is taken and replace_with is given;
//   handle_node_drops: the drops go into the digger's "main", what does not fit is lost.
struct ItemDefaults {
  ItemPlaceFn place;
  ItemDropFn drop;
  std::function<std::optional<ItemStack>(Server&, int hp_change, const std::string& replace_with, ItemStack,
                                         ObjectHandle user, const PointedThing&)>
      eat;
  std::function<void(Server&, Vec3s pos, const std::vector<ItemStack>& drops, ObjectHandle digger)> handle_node_drops;
};

// Privileges a player holds, from the stored set: (server, name, stored) → held.
using PrivilegeHook = std::function<PrivSet(Server&, const std::string& name, const PrivSet& stored)>;

// A map-chunk handler: (server, minp, maxp, blockseed) after a chunk was generated.
using MapChunkFn = std::function<void(Server&, Vec3s minp, Vec3s maxp, uint32_t blockseed)>;

class Server final : private MapHooks, private ObjectHooks {
 public:
  explicit Server(ServerConfig cfg);
  ~Server() override;
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Loads mods and finalizes registries; false with log lines on failure.
  bool start();
  void step(float dtime);
  // Saves everything and runs on_shutdown; players leave. Safe to call twice. Answers whether
  // everything was written; when not, save_failure() says what is lost, and time.txt and the
  // pending-writes file are left as of the last save that was.
  bool shutdown();
  const std::string& save_failure() const { return save_failure_; }
  // Why start() refused the world, when it was the world's lock or one of its databases ("" otherwise).
  const std::string& start_refusal() const { return start_refusal_; }
  bool running() const { return started_ && !stopped_; }
  // Asks for a shutdown at a safe point: at the end of the current step, or by the host's loop
  // (which checks shutdown_requested() between its turns) before the next one.
  void request_shutdown() { shutdown_requested_ = true; }
  bool shutdown_requested() const { return shutdown_requested_; }

  // --- what the server owns ---
  Registry& registry() { return registry_; }
  CraftRegistry& crafts() { return crafts_; }
  Map& map() { return *map_; }
  ObjectManager& objects() { return *objects_; }
  MapgenRegistry& mapgen() { return mapgen_; }
  GenerationQueue& generation_queue() { return *generation_queue_; }
  Settings& settings() { return *settings_; }
  Log& log() { return log_; }
  const Clock& clock() { return *clock_; }
  EnvRandom& random() { return env_random_; }
  Pcg32& pcg() { return pcg_; }
  ServerEvents& events() { return events_; }
  DetachedInventories& detached() { return detached_; }
  Protection& protection() { return protection_; }
  ItemDefaults& item_defaults() { return item_defaults_; }
  const std::filesystem::path& world_path() const { return cfg_.world_path; }
  uint64_t seed() const { return seed_; }
  const GameSpec& game() const { return cfg_.game; }

  // One object per type per server, made on first use, kept until the server is destroyed.
  template <class T>
  T& state() {
    const void* key = &StateKey<T>::tag;
    auto it = states_.find(key);
    if (it == states_.end())
      it = states_.emplace(key, StatePtr(new T(), [](void* p) { delete static_cast<T*>(p); })).first;
    return *static_cast<T*>(it->second.get());
  }

  // --- mods ---
  // The mod whose init is running ("" outside loading and for the builtin layer).
  const std::string& current_modname() const { return registry_.current_mod(); }
  std::optional<std::filesystem::path> get_modpath(std::string_view mod) const;
  // The game's mods in load order.
  std::vector<std::string> get_modnames() const;
  bool has_mod(std::string_view mod) const { return get_modpath(mod).has_value(); }

  // Appends to an event list with the current mod as origin.
  template <class Fn>
  void add_callback(CallbackList<Fn>& list, std::type_identity_t<Fn> fn) {
    list.add(std::move(fn), registry_.current_mod());
  }

  // --- handlers ---
  void register_periodic_handler(PeriodicHandlerDef def);
  const std::vector<PeriodicHandlerDef>& periodic_handler_defs() const { return periodic_handlers_.defs(); }
  void register_block_load_handler(BlockLoadHandlerDef def);
  // Map-chunk handlers, run by generation_queue() after each generated chunk in registration order.
  void register_on_generated(MapChunkFn fn);
  DelayedHandle after(double seconds, DelayedCalls::Fn fn);
  bool cancel(DelayedHandle h) { return delayed_.cancel(h); }

  // --- time ---
  double game_time() const { return game_time_; }
  float time_of_day() const { return time_of_day_; }
  void set_time_of_day(float t);
  int day_count() const { return day_count_; }

  // --- active area ---
  bool is_block_active(BlockPos b) const { return active_.count(b) != 0; }
  const std::set<BlockPos>& active_blocks() const { return active_; }
  // Force-loaded blocks stay loaded and active without a player near.
  void set_forceloaded(BlockPos b, bool on);
  // Loads or generates the blocks of the box now (for mods and tests).
  void load_area(Vec3s minp, Vec3s maxp);
  // Saves and drops every loaded block that is neither active nor force-loaded, with the objects
  // standing in it stored first (world tools walking a large area); answers how many left memory.
  size_t unload_inactive_blocks();

  // --- players ---
  // A player joins; a null handle with the reason logged when the name is refused.
  ObjectHandle join(const std::string& name, std::string* reason = nullptr);
  bool leave(const std::string& name, bool timed_out = false);
  PlayerObject* player(std::string_view name) { return objects_->get_player(name); }
  PlayerObject* player(ObjectHandle ref) { return objects_->get_player(ref); }

  // Points of a save, for tests that stop the process there: the blocks are written, the
  // players are written (both inside the one transaction), the transaction is committed. The
  // hook runs on the thread that writes the save: the map's writer thread for saves written
  // behind.
  enum class SaveCheckpoint { BlocksWritten, PlayersWritten, Committed };
  void set_save_checkpoint_hook(std::function<void(SaveCheckpoint)> hook) { save_checkpoint_hook_ = std::move(hook); }
  // Waits until the saves written behind are committed or refused.
  void wait_for_saves();

  // --- accounts and privileges ---
  AuthHandler& auth() { return *auth_; }
  void set_auth_handler(std::unique_ptr<AuthHandler> handler) { auth_ = std::move(handler); }
  void set_privilege_hook(PrivilegeHook hook) { privilege_hook_ = std::move(hook); }
  bool is_singleplayer() const { return cfg_.singleplayer; }
  // The computed privileges (empty for a player without an account).
  PrivSet get_player_privs(const std::string& name);
  // ok, and the missing privileges in name order.
  std::pair<bool, std::vector<std::string>> check_player_privs(const std::string& name, const PrivSet& privs);
  bool set_player_privs(const std::string& name, const PrivSet& privs);

  // --- chat ---
  void chat_send_player(const std::string& name, const std::string& text);
  void chat_send_all(const std::string& text);
  // A line typed by a player: a "/command param" goes to the chat command (privileges checked,
  // its answer sent back to the caller); anything else to on_chat_message, then to everybody as
  // "<name> text". Refusals: "Invalid command: /<cmd>", and "You don't have permission to run
  // this command (missing privileges: <a, b>)." A line is cut to kClientTextMax bytes first.
  ActionResult handle_chat(const std::string& name, const std::string& line);
  void show_formspec(const std::string& name, const std::string& formname, const std::string& formspec);

  // --- protection ---
  bool is_protected(Vec3s pos, const std::string& name) const { return protection_.is_protected(pos, name); }
  void record_protection_violation(Vec3s pos, const std::string& name);

  // --- node helpers for mods ---
  NodeInfo node_info(Vec3s pos) const;
  // set_node by name; false for an unknown name or an unloaded position.
  bool set_node(Vec3s pos, const NodeInfo& node);
  // The engine's default dig (what a node's empty on_dig does): can_dig, protection, drops,
  // tool wear, removal, after_dig_node, on_dignode. With any_tool the wielded item's (or the
  // hand's) dig groups do not limit it: a digger without tools (a creature) digs any diggable node.
  ActionResult node_dig(Vec3s pos, const NodeInfo& node, ObjectHandle digger, bool any_tool = false);
  // The engine's default punch: runs on_punchnode.
  void node_punch(Vec3s pos, const NodeInfo& node, ObjectHandle puncher, const PointedThing& pointed);
  // The default placement of a node item (ItemDefaults::place, else the engine's fallback).
  std::optional<ItemStack> item_place_node(ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                           ActionResult* result = nullptr);
  // Eating through on_item_eat and ItemDefaults::eat; answers what the eaten stack becomes.
  std::optional<ItemStack> item_eat(int hp_change, const std::string& replace_with, ItemStack stack, ObjectHandle user,
                                    const PointedThing& pointed);
  // Adds to the player's "main"; answers the leftover.
  ItemStack give_item(ObjectHandle player, ItemStack stack);
  // Wears a tool that the player `holder` has (wielded, or in one of its lists) by `amount`. Wear
  // that passes the end of the scale breaks it: the stack is cleared, the holder's client is told
  // (ToolBrokeEvent) and the answer is true. Every wear on a player's tool goes through here, the
  // engine's dig and punch included; ItemStack::add_wear alone is for stacks no player has.
  bool wear_tool(ObjectHandle holder, ItemStack& tool, int amount);
  // One use out of `uses` (65535 / uses).
  bool wear_tool_by_uses(ObjectHandle holder, ItemStack& tool, int uses) {
    return wear_tool(holder, tool, wear_per_use(uses));
  }

  // --- player actions (what a client sends) ---
  // Finishes a dig started by punch_node at the same node at least the dig time ago.
  ActionResult dig(ObjectHandle player, Vec3s pos);
  // How long the player's wielded item (or the hand) takes to dig the node; none when it cannot.
  // A client punches the node, holds its dig for this long, then sends the dig.
  std::optional<float> dig_time(ObjectHandle player, Vec3s pos) const;
  // The right-click with the wielded item: the item's own place action when it has one, else the
  // plain placement (pass_click_to_node first, then the node item placed or the server layer's).
  ActionResult place(ObjectHandle player, const PointedThing& pointed);
  // What the plain placement does first: unless the placer sneaks, a pointed node with a stored
  // form or a right-click handler takes the click (rightclick_node; the hand gets its result).
  // Answers that result, or none when the click was not taken.
  std::optional<ActionResult> pass_click_to_node(ObjectHandle placer, const PointedThing& pointed);
  // Punches a node in reach and starts digging it.
  ActionResult punch_node(ObjectHandle player, Vec3s pos);
  ActionResult punch_object(ObjectHandle player, ObjectHandle target);
  ActionResult use(ObjectHandle player, const PointedThing& pointed);
  ActionResult secondary_use(ObjectHandle player, const PointedThing& pointed);
  ActionResult rightclick_node(ObjectHandle player, Vec3s pos);
  ActionResult rightclick_object(ObjectHandle player, ObjectHandle target);
  ActionResult drop_wielded(ObjectHandle player, int count = 0);
  // Moves within or between inventories; node and free-standing inventories run their allow_*
  // callbacks first and their on_* callbacks after the change.
  ActionResult inventory_move(ObjectHandle player, const InventoryLocation& from, const std::string& from_list,
                              int from_index, const InventoryLocation& to, const std::string& to_list, int to_index,
                              int count);
  // Crafts once from the player's "craft" grid into "main"; `made`, when given, receives the
  // stack the craft made (after the craft callbacks).
  ActionResult craft(ObjectHandle player, ItemStack* made = nullptr);
  // The craft result the grid shows now (craft_predict applied). The list "craftpreview" holds
  // it after every player action and step that changed the grid; moving items out of that list
  // crafts them into the destination slot of the player's own inventory.
  ItemStack craft_preview(ObjectHandle player);
  // Fields of a form: node forms ("nodemeta:x,y,z" formnames as shown by rightclick_node) go to
  // the node's on_receive_fields, everything else to on_player_receive_fields. Values are cut
  // to kClientTextMax bytes; a longer form or field name refuses the form.
  ActionResult send_fields(ObjectHandle player, const std::string& formname, const FormFields& fields);
  ActionResult respawn(ObjectHandle player, int mode);

 private:
  // The dig parameters of the wielded item on the node, falling back to the hand.
  DigParams dig_params_with(const NodeDef& def, const ItemStack& wielded) const;
  using StatePtr = std::unique_ptr<void, void (*)(void*)>;
  // One constant per type: its address keys the state map (cheaper to hash than a type_index).
  template <class T>
  struct StateKey {
    static constexpr char tag = 0;
  };
  friend class ModContext;

  bool open_world();
  // A connection to map.db with players.db attached to it.
  bool open_map_connection(const std::filesystem::path& map_db, std::unique_ptr<SqliteBlockStore>& store,
                           std::unique_ptr<PlayerStore>& players);
  bool load_mods();
  bool load_game_time();
  // Logs the problems and why the server does not start; answers false.
  bool refuse_damaged_file(const std::string& file, const std::vector<std::string>& problems);
  // Looks at map.db and players.db before they are opened; false (logged) when one is refused.
  bool check_databases();
  // One database's look, with a log line before and after a long read of every page.
  DatabaseCheck check_database_at_start(const std::filesystem::path& file, const std::string& table, PageCheck pages);
  // Logs why the server does not start and keeps it for start_refusal(); answers false.
  bool refuse_start(std::string why);
  bool save_game_time();
  // False when the save was refused (a final save: when anything is left unwritten).
  bool save_all(bool everything);
  // The log line of a refused save written behind, at most once a minute (seconds: the clock's
  // time of the save).
  void report_refused_save(const std::string& error, double seconds);
  // A periodic save handed to the map's writer thread.
  void save_behind();
  // Forgets the saves behind that are committed, taking back what they could not write.
  void settle_saves_behind();
  // The player's data in a save behind not yet committed, the newest first.
  const PlayerData* player_data_behind(const std::string& name);
  bool save_connected_players(std::string& error);
  std::vector<PlayerData> connected_player_data() const;
  // Writes the players' data into store between the BlocksWritten and PlayersWritten checkpoints.
  bool save_players(PlayerStore& store, const std::vector<PlayerData>& players, std::string& error);
  void save_checkpoint(SaveCheckpoint point);
  void update_active_blocks(float dtime);
  // Activates and deactivates blocks so the active set is the players' and force-loaded area.
  void update_active_area();
  std::set<BlockPos> wanted_area(const std::vector<BlockPos>& centres, int range) const;
  void set_active_area(std::set<BlockPos> want);
  void activate_block(BlockPos b);
  void ensure_block(BlockPos b);
  void run_periodic_handlers(float dtime);
  // Leaves out the due handlers whose wanted_now answers false.
  void drop_unwanted_passes(std::vector<PeriodicHandlers::Due>& due);
  const NodeDef* def_at(Vec3s pos, NodeInfo* info = nullptr) const;
  bool within_reach(const PlayerObject& p, Vec3s pos, const ItemStack& wielded) const;
  bool within_reach(const PlayerObject& p, Vec3f point, const ItemStack& wielded) const;
  // The loaded node at pos when the player reaches it with the wielded item; else def is null
  // and why says what is wrong.
  struct ReachedNode {
    const NodeDef* def = nullptr;
    NodeInfo info;
    ActionResult why;
  };
  ReachedNode reach_node(const PlayerObject& p, Vec3s pos) const;
  void wield_result(ObjectHandle player, const std::optional<ItemStack>& result);
  Inventory* inventory_at(ObjectHandle player, const InventoryLocation& loc);

  // MapHooks
  void on_construct(Vec3s pos) override;
  void on_destruct(Vec3s pos) override;
  void after_destruct(Vec3s pos, Node oldnode) override;
  bool on_flood(Vec3s pos, Node oldnode, Node newnode) override;
  // ObjectHooks
  int modify_hp_change(ObjectHandle player, int change, const HpChangeReason& reason) override;
  void on_hp_changed(ObjectHandle player, int old_hp, const HpChangeReason& reason) override;
  void on_die(ObjectHandle player, const HpChangeReason& reason) override;
  bool on_punch_player(ObjectHandle player, ObjectHandle hitter, float time_from_last_punch,
                       const ToolCapabilities* caps, Vec3f dir, int damage) override;
  bool on_respawn_player(ObjectHandle player) override;
  MovementModes allowed_movement_modes(ObjectHandle player, const MovementModes& wanted) override;

  ServerConfig cfg_;
  // Held from the start until the server is gone, after everything else (the writer included).
  std::unique_ptr<WorldLock> world_lock_;
  std::string start_refusal_;
  std::string save_failure_;
  bool final_save_ok_ = true;
  // Refused saves behind not yet logged, and when one was last (writer thread).
  struct RefusedSaves {
    std::mutex mutex;
    std::optional<double> logged_at;
    int since = 0;  // refused since the line logged at logged_at
  } refused_saves_;
  std::unique_ptr<Settings> own_settings_;
  Settings* settings_;
  SystemClock system_clock_;
  Clock* clock_;
  Log log_;
  Registry registry_;
  CraftRegistry crafts_;
  NodeTable nodes_;
  std::unique_ptr<SqliteBlockStore> store_;
  // The map writer's connection to map.db, with players.db attached to it: saves written behind
  // commit through it. Both outlive the map, whose writer uses them.
  std::unique_ptr<SqliteBlockStore> writer_store_;
  std::unique_ptr<PlayerStore> writer_players_;
  std::unique_ptr<Map> map_;
  std::unique_ptr<ObjectManager> objects_;
  MapgenRegistry mapgen_;
  std::unique_ptr<GenerationQueue> generation_queue_;
  std::unique_ptr<PlayerStore> player_store_;
  std::unique_ptr<AuthHandler> auth_;
  PrivilegeHook privilege_hook_;
  DetachedInventories detached_;
  Protection protection_;
  ItemDefaults item_defaults_;
  EnvRandom env_random_;
  Pcg32 pcg_;
  ServerEvents events_;
  PeriodicHandlers periodic_handlers_;
  BlockLoadHandlers block_load_handlers_;
  DelayedCalls delayed_;
  std::vector<ModSpec> loaded_mods_;
  std::set<std::string> content_left_out_;  // mods that said they leave content out (ModContext)
  std::set<std::string> names_known_absent_;  // names mods use knowing no mod registers them
  uint64_t seed_ = 0;
  MapgenConf mapgen_conf_;

  bool started_ = false, stopped_ = false;
  bool shutdown_requested_ = false;
  double game_time_ = 0;
  float time_of_day_ = 0.25f;
  int day_count_ = 0;
  double save_timer_ = 0;
  double active_timer_ = 1e9;  // recompute the active area at the first step

  std::set<BlockPos> active_;
  std::set<BlockPos> forceloaded_;
  // What the active area was last made from.
  std::vector<BlockPos> active_centres_;
  int active_range_ = -1;
  std::set<BlockPos> active_forceloaded_;
  std::unordered_map<BlockPos, double> inactive_since_;  // loaded blocks outside the active area
  std::unordered_set<BlockPos> block_load_done_;         // blocks handled since they were loaded

  std::unordered_map<const void*, StatePtr> states_;

  // The node each player is digging and the game time the dig started.
  struct DigStart {
    Vec3s pos;
    double time = 0;
  };
  std::unordered_map<ObjectHandle, DigStart> dig_starts_;

  // The craft grid each player's "craftpreview" was last computed from.
  std::unordered_map<ObjectHandle, std::vector<ItemStack>> craft_grids_shown_;
  void update_craft_preview(ObjectHandle player);
  void update_craft_previews();
  // Crafts once into slot `index` of the player's own list (index < 0: anywhere in it).
  ActionResult craft_into(ObjectHandle player, const std::string& list, int index, ItemStack* made = nullptr);
  // Takes `count` items (0: one craft) out of "craftpreview" by crafting into the slot.
  ActionResult take_crafted(ObjectHandle player, const std::string& list, int index, int count);
  // Why a dig finishes too soon, or nullopt when the dig took long enough.
  std::optional<ActionResult> dig_too_early(ObjectHandle player, Vec3s pos) const;
  std::function<void(SaveCheckpoint)> save_checkpoint_hook_;
  struct SaveBehind;
  // The saves handed to the writer and not known committed, oldest first.
  std::deque<std::shared_ptr<SaveBehind>> saves_behind_;
};

// What a mod's init receives.
class ModContext {
 public:
  ModContext(Server& s, const ModSpec& spec) : server_(s), spec_(spec) {}
  Server& server() { return server_; }
  const std::string& mod_name() const { return spec_.name; }
  const std::filesystem::path& mod_path() const { return spec_.path; }
  const std::filesystem::path& world_path() const { return server_.world_path(); }
  Settings& settings() { return server_.settings(); }
  Registry& registry() { return server_.registry(); }
  template <class T>
  T& state() {
    return server_.state<T>();
  }
  // Appends to an event list with this mod as origin.
  template <class Fn>
  void on(CallbackList<Fn>& list, std::type_identity_t<Fn> fn) {
    list.add(std::move(fn), spec_.name);
  }
  // This mod registers only part of its content in this run, the rest belonging to another mode
  // (a setting being off): names of its namespace that others use and that are not registered
  // are expected, and told as one line for the mod instead of a warning each.
  void leaves_content_out() { server_.content_left_out_.insert(spec_.name); }
  // A name this mod uses knowing that no mod of the game registers it (an old name's target kept
  // as a bare item name): its uses go to the detailed log only, not to the warnings.
  void knows_absent(std::string name) { server_.names_known_absent_.insert(std::move(name)); }

 private:
  Server& server_;
  const ModSpec& spec_;
};

}  // namespace qv
