// ObjectManager: owns the active objects (entities and players), resolves ObjectHandle handles,
// registers entity definitions, steps movement and callbacks, applies punches and health,
// attachment, stores entities with their blocks, answers object queries and routes sounds,
// particles, chat and forms to the players' ClientEvents.
//
// Handles: ids count up from 1 and are never reused within one manager; a removed object (or a
// player who left) resolves to null at once, while its memory lives until flush_removals() — the
// safe point at the end of step() — so a pointer taken earlier in the same callback stays valid.
//
// Queries answer objects in id order, which is creation order; connected players are in join
// order. Step order: every object in id order moves (attached objects follow their parent),
// then runs on_step; the engine's player damage runs (when enabled); then removals are flushed.
//
// Punch rule: damage comes from get_hit_params(target armour groups, caps, time_from_last_punch).
// An entity's on_punch runs first; unless it answers true the damage is applied, and at health 0
// on_death(killer = puncher) runs and the entity is removed. A player's punch goes to the hooks'
// on_punch_player first; unless handled and when damage is enabled, the damage is applied
// through set_hp with reason Punch. Objects with the armour group `immortal` take no damage.
//
// Static data: activate_block restores a block's stored entities with on_activate(staticdata,
// game_time − block timestamp) and asks their static data right after, as add_entity does; store_objects writes every active entity (static_save) into the
// block it stands in, before the map saves (an entity that removes itself inside get_staticdata
// is dropped, not stored); deactivate_block stores and then removes the
// entities of one block, before the map unloads it; deactivate_all does it for all at shut-down.
// Both run on_store_away first, so an entity may leave instead of being stored; a save alone
// (store_objects) does not.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/objects/events.h"
#include "engine/objects/hooks.h"
#include "engine/objects/object.h"
#include "engine/objects/physics.h"

namespace qv {

class Map;
class Server;

struct ObjectConfig {
  bool enable_damage = true;
  std::optional<Vec3f> static_spawnpoint;
  // The engine moves players from their controls (no network client does it).
  bool server_player_movement = true;
  float gravity = 9.81f;
  float walk_speed = 4.0f;
  float jump_speed = 6.5f;
  float climb_speed = 3.0f;  // nodes/s up or down a climbable node (setting climb_speed)
  float fast_speed = 20.0f;  // nodes/s with the fast mode and aux1 held (setting fast_speed)
  float liquid_sink_speed = 2.0f;  // nodes/s a body sinks at most in a thin liquid (setting liquid_sink_speed)
};

struct PunchResult {
  int damage = 0;        // as computed from the hit params
  bool handled = false;  // a handler dealt with it; no damage applied
  bool killed = false;
  uint16_t wear = 0;     // for the caller to add to the puncher's tool
};

struct RespawnResult {
  bool ok = false;
  std::string reason;      // why it was refused
  bool handled = false;    // a respawn handler placed the player
};

struct RaycastHit {
  PointedThing thing;
  Vec3f intersection;
  Vec3s normal;  // face entered, for nodes
  float distance = 0;
};

// Fall damage for landing at this speed (nodes per second, ≥ 0): 1 hp per node/s above 14,
// after multiplying the speed by (1 + node%/100)(1 + armour%/100) of the fall_damage_add_percent
// groups; rounded to nearest. 0 when the factor is ≤ 0.
int fall_damage(float landing_speed, int node_add_percent, int armor_add_percent);

struct MovementSettings;

class ObjectManager {
 public:
  explicit ObjectManager(const Registry& reg, Log* log = nullptr);
  ~ObjectManager();
  ObjectManager(const ObjectManager&) = delete;
  ObjectManager& operator=(const ObjectManager&) = delete;

  void set_hooks(ObjectHooks* hooks) { hooks_ = hooks; }
  void set_config(const ObjectConfig& c) { config_ = c; }
  const ObjectConfig& config() const { return config_; }

  // --- entity definitions (while mods load; a later one replaces the earlier) ---
  void register_entity(const std::string& name, EntityDef def);
  const EntityDef* entity_def(std::string_view name) const;
  std::vector<std::string> entity_names() const;

  // --- creation and removal ---
  // Creates and activates the entity at once (on_activate with dtime_s 0), then asks its static
  // data. Null handle for an unknown name (logged).
  ObjectHandle add_entity(Server& srv, Vec3f pos, const std::string& name, const std::string& staticdata = "");
  // A player object for a joining name; null when that name is already connected.
  PlayerObject* add_player(const std::string& name);
  // The player leaves: its handle resolves to null from now on.
  bool remove_player(const std::string& name);
  // Marks the object removed (detaching it and its children); false for a stale handle.
  bool remove(ObjectHandle ref);
  void flush_removals();

  // --- resolving handles ---
  ServerObject* get(ObjectHandle ref);
  const ServerObject* get(ObjectHandle ref) const;
  EntityObject* get_entity(ObjectHandle ref);
  PlayerObject* get_player(ObjectHandle ref);
  PlayerObject* get_player(std::string_view name);
  const PlayerObject* get_player(std::string_view name) const;

  // --- queries ---
  std::vector<ObjectHandle> get_connected_players() const { return players_; }
  std::vector<ObjectHandle> get_objects_inside_radius(Vec3f pos, float radius) const;
  std::vector<ObjectHandle> get_objects_in_area(Vec3f min, Vec3f max) const;
  // The players inside the box (edges included), by id ascending, looked up through the grid.
  std::vector<PlayerObject*> players_in_area(Vec3f min, Vec3f max);
  std::vector<ObjectHandle> all_objects() const;
  size_t entity_count() const;
  // Nodes and objects (selection boxes, pointable) along the segment, nearest first. Nodes are
  // whole cubes, except that connected node boxes are hit only on their post and joined arms.
  std::vector<RaycastHit> raycast(const Map& map, Vec3f from, Vec3f to, bool objects = true, bool liquids = false) const;

  // --- health, punches ---
  // Players go through the hooks' modifier chain; an entity at 0 dies (on_death, removal).
  void set_hp(Server& srv, ObjectHandle ref, int hp, const HpChangeReason& reason = {});
  void set_breath(ObjectHandle player, int breath);
  PunchResult punch(Server& srv, ObjectHandle target, ObjectHandle puncher, float time_from_last_punch,
                    const ToolCapabilities* caps, Vec3f dir);
  void right_click(Server& srv, ObjectHandle target, ObjectHandle clicker);
  // mode 1 = respawn, 2 = revive (any number is stored as text in `respawn_type`). Refused for
  // a living player. Unless a handler handles it the player goes to static_spawnpoint, else to
  // a free spot near the origin.
  RespawnResult respawn(Server& srv, const Map& map, ObjectHandle player, int mode);

  // --- attachment ---
  // False for a stale handle, attaching to itself or to one of its own descendants.
  bool set_attach(Server& srv, ObjectHandle child, ObjectHandle parent, const std::string& bone = "", Vec3f position = {},
                  Vec3f rotation = {}, bool forced_visible = false);
  void set_detach(Server& srv, ObjectHandle child);

  // --- stepping ---
  void step(Server& srv, float dtime, Map& map);

  // --- static data with blocks ---
  void activate_block(Server& srv, Map& map, BlockPos block, double game_time);
  void store_objects(Server& srv, Map& map);
  void deactivate_block(Server& srv, Map& map, BlockPos block);
  // The server's game time, kept current by the server each step (deactivation stamps objects with it).
  void set_game_time(double t) { game_time_ = t; }
  void deactivate_all(Server& srv, Map& map);
  bool is_block_active(BlockPos b) const { return active_blocks_.count(b) != 0; }

  // --- what clients receive ---
  SoundHandle sound_play(const SoundSpec& spec, const SoundParams& params);
  void sound_stop(SoundHandle h);
  // Sounds whose listeners are kept for a later stop or fade: every looping sound until it is
  // stopped, and only the latest kOneShotSoundsKept of the others (which end on their own).
  size_t sounds_tracked() const { return looped_listeners_.size() + one_shots_live_; }
  static constexpr size_t kOneShotSoundsKept = 16384;
  void sound_fade(SoundHandle h, float step, float gain);
  void add_particle(const ParticleDef& def);
  uint32_t add_particlespawner(const ParticleSpawnerDef& def);
  void delete_particlespawner(uint32_t id, const std::string& player = "");
  void chat_send_player(const std::string& name, const std::string& text);
  void chat_send_all(const std::string& text);
  void show_formspec(const std::string& name, const std::string& formname, const std::string& formspec);
  // The events recorded for a name; they outlive the player's leaving (null for a name never seen).
  ClientEvents* events_for(std::string_view name);
  // HUD calls by handle: a player who left makes them do nothing (false / 0).
  uint32_t hud_add(ObjectHandle player, const HudElement& e);
  bool hud_change(ObjectHandle player, uint32_t id, const std::string& field, Value value);
  bool hud_remove(ObjectHandle player, uint32_t id);

 private:
  struct Impl;
  ServerObject* insert(std::unique_ptr<ServerObject> obj);
  ServerObject* find_object(uint32_t id) const;  // removed ones too; null when freed or never made
  ObjectHandle spawn_entity(Server& srv, Vec3f pos, const std::string& name, const std::string& staticdata, float dtime_s);
  // stored_at: the game time the objects leave the active area, or -1 for a save of an active block.
  void store_block(Server& srv, Map& map, BlockPos b, const std::vector<uint32_t>& ids, double stored_at);
  std::map<BlockPos, std::vector<uint32_t>> entities_by_block() const;
  Vec3f spawn_position(const Map& map) const;
  Impl& impl(const Map& map);
  void die_entity(Server& srv, EntityObject& e, ObjectHandle killer);
  void step_entity(Server& srv, EntityObject& e, float dtime);
  // Moves a physical entity through the world; the result stays valid until the next move.
  const CollisionMoveResult* move_physical(EntityObject& e, float dtime);
  void step_player(Server& srv, PlayerObject& p, float dtime, const Map& map);
  MovementSettings movement_settings() const;
  // "fall", "node_damage NODE", "punch by NAME", ... for the player's health event.
  std::string describe_reason(const HpChangeReason& reason) const;
  void player_damage(Server& srv, PlayerObject& p, float dtime, const Map& map);
  void follow_parent(ServerObject& o);
  void detach_quiet(ServerObject& child);
  std::string ask_staticdata(Server& srv, EntityObject& e);
  // The connected players within range of pos (but the excluded one), in join order, into out.
  void players_near(Vec3f pos, float range, const std::string& exclude, std::vector<PlayerObject*>& out);
  // The players an event reaches, into reached_: the one named by `only` when it is named, else
  // those within range of `centre`, else (no centre) every connected player; never `exclude`.
  void reach(const std::string& only, std::optional<Vec3f> centre, float range, const std::string& exclude);
  void sound_listeners(const SoundParams& params);
  // The connected player whose events these are (a player who left and came back has the same).
  PlayerObject* connected_player(const ClientEvents* events);
  void tell_listeners(SoundHandle h, const SoundEvent& e, bool forget);

  const Registry& reg_;
  Log* log_;
  ObjectHooks* hooks_ = nullptr;
  ObjectHooks default_hooks_;
  ObjectConfig config_;
  std::map<std::string, EntityDef, std::less<>> defs_;
  // Each kind's initial properties, shared by its entities until one changes its own; made at the
  // kind's first entity (mods may still adjust a definition while they load).
  std::map<const EntityDef*, std::shared_ptr<const ObjectProperties>> kind_props_;
  // By id ascending (creation order): a flat list, searched by id.
  std::vector<std::pair<uint32_t, std::unique_ptr<ServerObject>>> objects_;
  ObjectGrid grid_;                                               // where they are, for area queries
  mutable std::vector<const ServerObject*> near_;                 // a query's candidates, kept for their room
  std::vector<ObjectHandle> players_;                             // join order
  std::vector<PlayerObject*> player_objects_;                     // the same players, same order
  // The x of each of player_objects_, made again once a player was placed, joined or left since:
  // a sound among many players tests these before it reads any player.
  const std::vector<float>& player_xs();
  std::vector<float> player_x_;
  uint64_t player_x_version_ = ~uint64_t{0};
  uint64_t players_joined_or_left_ = 0;
  std::vector<uint32_t> pending_removal_;
  std::set<BlockPos> active_blocks_;
  std::map<std::string, ClientEvents, std::less<>> events_;
  std::vector<PlayerObject*> reached_;  // the players a sound or particle reaches, kept for its room
  // Who heard each stoppable sound, by the events of their name (which outlive a leave): a
  // looping sound until it is stopped, the latest one-shot sounds in a ring whose slots keep
  // their lists' room, so a one-shot sound allocates nothing once the ring has filled.
  struct OneShotSound {
    SoundHandle handle = 0;  // 0: a slot not used yet
    bool live = false;       // not yet stopped or faded out
    uint8_t few_count = 0;
    std::array<ClientEvents*, 6> few{};  // the listeners when so few, as most sounds have
    std::vector<ClientEvents*> more;     // otherwise all of them
    std::span<ClientEvents* const> listeners() const {
      return more.empty() ? std::span<ClientEvents* const>(few.data(), few_count)
                          : std::span<ClientEvents* const>(more);
    }
  };
  OneShotSound& next_one_shot_slot();
  OneShotSound* one_shot(SoundHandle h);
  std::map<SoundHandle, std::vector<ClientEvents*>> looped_listeners_;
  // Handles ascending from slot one_shot_next_ round to it (unused slots, handle 0, at the start
  // of that order). Made whole with the manager: filling it as sounds play would fault its pages
  // in and ask the allocator for room mid-step.
  std::vector<OneShotSound> one_shots_;
  size_t one_shot_next_ = 0;  // the slot of the next one-shot sound, the oldest one
  size_t one_shots_live_ = 0;
  std::unique_ptr<Impl> impl_;  // cached collision world and node facts
  double game_time_ = 0;
  uint32_t next_id_ = 1;
  SoundHandle next_sound_ = 1;
  uint32_t next_spawner_ = 1;
};

}  // namespace qv
