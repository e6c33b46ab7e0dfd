// Fernholt's creature framework, the mod `mobs`.
//
// A creature kind is a MobDefinition handed to register_mob while a mod loads; the framework
// keeps it in the kind's EntityDef::ext and drives every live creature of the kind. A live
// creature's record (the entity's data()) is a MobEntity: the framework's own counters and
// flags, plus values the creature set over its kind's definition (`MobOverrides`, and `extra`
// for plain fields of other mods such as a guard's orders). Reads go to the creature's own value
// first and the kind's second; only own values are saved, as a serialized table read back
// through the engine's data-only reader, so a definition value the creature never changed
// follows the kind as registered at the next activation.
//
// The framework mirrors `health` into the object's hit points and gives every creature the
// armour groups `immortal` (the engine deals no damage of its own) and `fleshy` = `armor`.
// Its punch handler runs the kind's `on_punch` first and then decides the hit itself: damage
// from the tool's damage groups and the share of a full punch, `immune_to`, wear, hit sound,
// knock-back, flight, retaliation and the call for help by race (braxclasses).
//
// Creatures act in turns: once a second outside an attack, at every step during one.
// Randomness comes from the server's generator; time moves only with Server::step.
//
// Asking for the saved data leaves the live creature as it is (the text says it stands and is
// `remove_ok`); the removal of far-away creatures runs in `on_store_away`, when the block leaves
// the active area or the server stops. A creature digging its way takes the node out and drops
// one item of the node's own name; protected nodes, nodes that refuse digging (`diggable`,
// `can_dig`) and nodes holding items stay.
//
// The explode attack's blast punches the creature itself: one that its own blast kills drops what
// it drops and still explodes.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/pos.h"
#include "engine/core/value.h"
#include "engine/objects/object.h"
#include "engine/server/server.h"

namespace fernholt::mobs {

inline constexpr const char* kNametag = "mobs:nametag";
inline constexpr const char* kNet = "mobs:net";
inline constexpr const char* kMagicLasso = "mobs:magic_lasso";
inline constexpr const char* kNametagForm = "mobs_nametag";
inline constexpr float kNeverExpires = 20000;

struct Mob;

// One animation kind's frames; a kind is started only when both bounds are given.
struct AnimationRange {
  std::optional<float> start, end, speed;
};
struct MobAnimation {
  std::optional<float> speed_normal;                // frames per second, 15 when unset
  std::map<std::string, AnimationRange> ranges;     // "stand", "walk", "run", "punch", "punch2", "shoot"
};

struct MobSounds {
  std::string war_cry, attack, shoot_attack, damage, death, jump, random, explode;
  float distance = 10;  // hearing distance of every creature sound but the explosion's
};

// With chance 1 in `chance`, a stack of `name` with a count from min to max.
struct MobDrop {
  std::string name;
  int chance = 1;
  int min = 1, max = 1;
};

// A hit with `item` deals exactly `damage` (0 when unset).
struct MobImmunity {
  std::string item;
  std::optional<int> damage;
};

// What a blast answers when it reaches a creature.
struct MobBlastAnswer {
  bool damage = false, knockback = false;
  std::vector<qv::ItemStack> drops;
};

// The definition record of a kind, with every default.
struct MobDefinition {
  // --- kind and side ---
  std::string type;  // "animal", "monster", "npc"; anything else behaves as an animal
  std::string race;  // a race privilege, "ents" or ""
  std::string owner, order;
  std::string attack_type;  // "dogfight", "shoot", "dogshoot", "explode"; "" only watches
  bool passive = false, attacks_monsters = false, group_attack = false, runaway = false, docile_by_day = false;
  // --- health and hits ---
  int hp_min = 5, hp_max = 10;
  float armor = 100;
  float damage = 0;
  float reach = 3;
  std::vector<MobImmunity> immune_to;
  float knock_back = 3;
  int blood_amount = 5;
  std::string blood_texture = "mobs_blood.png";
  std::vector<MobDrop> drops;
  float light_damage = 0, water_damage = 0, lava_damage = 0;
  float fall_damage = 1;  // 1: falls of more than 5 nodes hurt; anything else turns it off
  float fear_height = 0;
  float lifetimer = 180;
  // --- senses and motion ---
  float view_range = 5;
  float walk_velocity = 1, run_velocity = 2;
  int walk_chance = 50;
  bool jump = true;
  float jump_height = 6;
  float jump_chance = 0;
  float stepheight = 0.6f;
  bool fly = false;
  std::string fly_in = "air";
  float fall_speed = -10;
  float floats = 1;
  int pathfinding = 0;  // 1 searches paths when stuck, 2 also digs and builds
  std::vector<std::string> follow;
  // --- eating nodes ---
  int replace_rate = 0;
  std::vector<std::string> replace_what;  // names or "group:x"
  std::string replace_with;
  float replace_offset = 0;
  // --- ranged and special attacks ---
  std::string arrow;
  std::optional<float> shoot_interval;
  float shoot_offset = 0;
  std::optional<float> explosion_radius;
  bool double_melee_attack = false;
  int dogshoot_switch = 0;  // 1 or 2 start the timed phases; 0 none
  float dogshoot_count_max = 5;
  // --- look ---
  float rotate = 0;  // degrees in the record, radians once registered
  std::string drawtype;
  std::string visual, mesh;
  std::vector<std::vector<std::string>> textures;  // one set is drawn at the first activation
  qv::v2f visual_size{1, 1};
  std::array<float, 6> collisionbox{-0.25f, -0.25f, -0.25f, 0.25f, 0.25f, 0.25f};
  bool makes_footstep_sound = false;
  std::vector<std::vector<std::string>> child_texture;
  std::vector<std::string> gotten_texture;
  std::string gotten_mesh;
  std::optional<MobAnimation> animation;
  MobSounds sounds;
  // Plain fields other mods give their kinds (a trader's `id`, a guard's `game_name`, orders);
  // `id` 0 and `game_name` "mob" are always there.
  qv::Value extra = qv::Value::table();
  // --- callbacks ---
  std::function<void(Mob&, qv::ObjectHandle clicker)> on_rightclick;
  // true skips the framework's punch handling.
  std::function<bool(Mob&, qv::ObjectHandle hitter, float time_from_last_punch, const qv::ToolCapabilities* caps,
                     qv::Vec3f dir)>
      on_punch;
  std::function<bool(Mob&, float dtime)> do_custom;  // false ends the step
  std::function<void(Mob&, qv::Vec3f pos)> on_die;
  std::function<void(Mob&, qv::Vec3f target)> custom_attack;
  std::function<MobBlastAnswer(Mob&, float damage)> on_blast;  // unset: the framework's own
};

// Values a creature set over its kind's definition (unset: the kind's).
struct MobOverrides {
  std::optional<std::string> type, owner, order, attack_type;
  std::optional<bool> passive, attacks_monsters, group_attack;
  std::optional<int> hp_max;
  std::optional<float> damage, armor, reach, view_range, walk_velocity, run_velocity, rotate;
  std::optional<std::vector<std::string>> follow;
};

struct MobPath {
  std::vector<qv::Vec3s> way;
  qv::Vec3f lastpos;
  bool stuck = false, following = false;
  float stuck_timer = 0;
};

// A live creature's record.
struct MobEntity {
  const MobDefinition* kind = nullptr;
  std::string name;  // the kind's name
  MobOverrides own;
  qv::Value extra = qv::Value::table();  // own plain fields over the kind's `extra`

  // The framework's own values (saved; their starting values are the kind's fixed ones).
  double health = 0, old_health = 0;
  std::string state = "stand";
  float timer = 0, env_damage_timer = 0, pause_timer = 0, htimer = 0, runaway_timer = 0, dogshoot_count = 0;
  float lifetimer = 0;
  float hornytimer = 0;
  int food = 0;
  bool tamed = false, horny = false, child = false, gotten = false, remove_ok = false;
  bool v_start = false, blinkstatus = false;
  float blinktimer = 0;
  int dogshoot_switch = 0;
  std::optional<std::string> nametag, nametag2;
  double time_of_day = 0.5;
  std::string standing_in;
  double old_y = 0;
  std::vector<std::string> base_texture, textures;
  std::string base_mesh, mesh;
  qv::v2f base_size{1, 1}, visual_size{1, 1};
  std::array<float, 6> base_colbox{}, collisionbox{};
  bool has_base = false;

  // Never saved.
  qv::ObjectHandle attack, following;
  MobPath path;
  std::string current_animation;

  const MobDefinition& def() const { return *kind; }
  const std::string& type() const { return own.type ? *own.type : kind->type; }
  const std::string& owner() const { return own.owner ? *own.owner : kind->owner; }
  const std::string& order() const { return own.order ? *own.order : kind->order; }
  const std::string& attack_type() const { return own.attack_type ? *own.attack_type : kind->attack_type; }
  bool passive() const { return own.passive.value_or(kind->passive); }
  bool attacks_monsters() const { return own.attacks_monsters.value_or(kind->attacks_monsters); }
  bool group_attack() const { return own.group_attack.value_or(kind->group_attack); }
  int hp_max() const { return own.hp_max.value_or(kind->hp_max); }
  float damage() const { return own.damage.value_or(kind->damage); }
  float armor() const { return own.armor.value_or(kind->armor); }
  float reach() const { return own.reach.value_or(kind->reach); }
  float view_range() const { return own.view_range.value_or(kind->view_range); }
  float walk_velocity() const { return own.walk_velocity.value_or(kind->walk_velocity); }
  float run_velocity() const { return own.run_velocity.value_or(kind->run_velocity); }
  float rotate() const { return own.rotate.value_or(kind->rotate); }
  const std::vector<std::string>& follow() const { return own.follow ? *own.follow : kind->follow; }
  // A plain field: the creature's own value, else the kind's, else nil.
  const qv::Value& field(const std::string& key) const;
  void set_field(const std::string& key, qv::Value v) { extra.set(key, std::move(v)); }
};

// A creature as callbacks see it; valid for the duration of the call.
struct Mob {
  qv::Server& server;
  qv::ObjectHandle ref;
  qv::EntityObject& object;
  MobEntity& self;
  qv::Vec3f pos() const { return object.get_pos(); }
};

// The creature behind a handle; none for a stale handle or an entity that is no creature.
std::optional<Mob> get_mob(qv::Server& server, qv::ObjectHandle ref);

// An item ext: the list of sounds a hit with the item plays at the hitter (one at random; none
// when empty). An item with a table of node sounds and no list plays none; any other item, or
// no item, plays "default_punch".
struct HitSounds {
  std::vector<std::string> sounds;
};

// A node ext: a creature's explosion calls it instead of destroying the node, and stops there.
struct BlastHook {
  std::function<void(qv::Server&, qv::Vec3s pos)> on_blast;
};

// Settings read once at load and the framework's run-time tables.
struct MobsState {
  bool enable_damage = false, only_peaceful_mobs = false, disable_blood = false, creative = false;
  bool spawn_protected = true, remove_far_mobs = false;
  std::set<std::string> spawning_mobs;
  std::set<std::string> invisible;  // player names never targeted, followed or answered
  struct PendingName {
    qv::ObjectHandle mob;
    qv::ItemStack tag;
  };
  std::map<std::string, PendingName> pending_names;
};

// ---------------------------------------------------------------- kinds and life (registry.cpp)

// Registers the kind under the name (a later registration replaces it) and marks it spawning.
void register_mob(qv::ModContext& ctx, const std::string& name, MobDefinition def);
// The registered definition of a kind; null when the name is no creature kind.
const MobDefinition* mob_definition(qv::Server& server, std::string_view name);
// "@n" (or "@(n)") becomes the n-th argument; "@@n" leaves "@n"; without arguments the text
// comes back unchanged.
std::string S(const std::string& text, const std::vector<std::string>& args = {});
// none: health unchanged since the last check; true: died (drops, sound, on_die, removed);
// false: hurt or healed and alive (health shown on the name tag for two environment checks).
std::optional<bool> check_for_death(Mob& m);
// Shows `nametag` in the colour of the creature's health.
void update_tag(Mob& m);
// Starts the kind's frame range unless it already runs or has no frames.
void set_animation(Mob& m, const std::string& kind);
// A burst of particles lasting 0.25 s.
void effect(qv::Server& server, qv::Vec3f pos, int amount, const std::string& texture, float max_size = 1,
            float spread = 2);
// Applies the creature's look, box, step height and name tag to its object.
void apply_properties(Mob& m);
void mob_sound(Mob& m, const std::string& sound, float gain = 1.0f);
// The saved table of the creature's own values.
std::string mob_staticdata_text(const MobEntity& e);

// ---------------------------------------------------------------- step and states (step.cpp)

void mob_step(Mob& m, float dtime);
void follow_flop(Mob& m);
void do_states(Mob& m, float dtime);

// ---------------------------------------------------------------- fighting (combat.cpp)

// Attacks the target unless the creature already attacks.
void do_attack(Mob& m, qv::ObjectHandle target);
void monster_attack(Mob& m);
void npc_attack(Mob& m);
void mob_punch(Mob& m, qv::ObjectHandle hitter, float time_from_last_punch, const qv::ToolCapabilities* caps,
               std::optional<qv::Vec3f> dir);
// Blast damage around a position: floor(4 / d × 2 radius) within twice the radius.
void entity_physics(qv::Server& server, qv::Vec3f pos, float radius);
// Destroys nodes in a ragged sphere, z outermost, x innermost: protected nodes are spared, nodes
// holding items go like any other, and the first node with a blast hook is handed to it and ends
// the explosion.
void explosion(qv::Server& server, qv::Vec3f pos, float radius, int fire = 0, int smoke = 0,
               const std::string& sound = "");

// ---------------------------------------------------------------- movement and senses (movement.cpp)

void set_velocity(Mob& m, float speed);
float get_velocity(const Mob& m);
// The object's yaw facing the point (heading minus rotate); answers the yaw.
float face(Mob& m, qv::Vec3f point);
void turn_back_on(Mob& m, qv::Vec3f point);
// The node at pos, or the fallback when unloaded or unknown.
std::string node_ok(qv::Server& server, qv::Vec3s pos, const std::string& fallback = "default:dirt");
bool within_limits(qv::Vec3f pos, float radius);
bool line_of_sight_water(Mob& m, qv::Vec3f from, qv::Vec3f to, float step = 1);
bool is_at_cliff(Mob& m);
void do_jump(Mob& m);
void falling(Mob& m, qv::Vec3f pos);
void do_env_damage(Mob& m);
void smart_mobs(Mob& m, qv::Vec3f pos, qv::Vec3f aim, float distance, float dtime);
void replace(Mob& m, qv::Vec3f pos);
bool day_docile(const Mob& m);
void breed(Mob& m);
bool follow_holding(Mob& m, qv::ObjectHandle player);
bool is_invisible(qv::Server& server, qv::ObjectHandle player);
std::string player_name(qv::Server& server, qv::ObjectHandle ref);

// ---------------------------------------------------------------- spawn rules (spawn.cpp)

void spawn_specific(qv::ModContext& ctx, const std::string& name, std::vector<std::string> nodes,
                    std::vector<std::string> neighbors, int min_light, int max_light, float interval, int chance,
                    int active_object_count, int min_height, int max_height,
                    std::optional<bool> day_toggle = std::nullopt);
// The short form: the largest light before the smallest; neighbour air, every 30 s.
void register_spawn(qv::ModContext& ctx, const std::string& name, std::vector<std::string> nodes, int max_light,
                    int min_light, int chance, int active_object_count, int max_height,
                    std::optional<bool> day_toggle = std::nullopt);

// ---------------------------------------------------------------- feeding, names, eggs, capture (extras.cpp)

// Called from a kind's right-click: true when the creature ate (the caller stops there). Every
// `feed_count` feedings breed (when asked and ready), regrow what was taken and tame (when
// asked). The health gained shows at the next death check. With "mobs:nametag" in hand, its
// owner gets the form "mobs_nametag" instead.
bool feed_tame(Mob& m, qv::ObjectHandle clicker, int feed_count, bool breed, bool tame);
// A spawn egg named like the kind; placing it spawns one above the pointed node.
void register_egg(qv::ModContext& ctx, const std::string& mob, const std::string& description,
                  const std::string& image, int addegg = 0, bool no_creative = false);
// Tries to catch the creature into the clicker's "main" (by hand, net or lasso); force_take
// unset skips the tamed and owner tests.
void capture_mob(Mob& m, qv::ObjectHandle clicker, int chance_hand, int chance_net, int chance_lasso,
                 std::optional<bool> force_take = std::nullopt, const std::string& replacement = "");
// Forwards an old kind's name: an item alias and an entity that turns into the new kind.
void alias_mob(qv::ModContext& ctx, const std::string& old_name, const std::string& new_name);

void init(qv::ModContext& ctx);

}  // namespace fernholt::mobs
