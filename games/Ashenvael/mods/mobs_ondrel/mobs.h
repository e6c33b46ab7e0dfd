// Ashenvael's creature framework, the mod `mobs` (folder mobs_ondrel): creature kinds from
// definition records, their life cycle and behaviour states, hits, death and drops, targets and
// attacks, spawn rules, explosions and projectiles, spawn eggs, capture, protection, feeding,
// taming and name tags, and the framework's own `mobs:` items.
//
// A creature kind is a MobDefinition handed to register_mob while a mod loads. Every live
// creature is an entity of that kind whose state record (the entity's data()) is a MobEntity:
// each field is either set on the creature or follows the kind's value. Its saved data is a
// serialized table of the fields set on the creature (read back through the engine's data-only
// reader; ill-typed values of known fields are ignored); plain fields that creature files add
// live in MobEntity::extra and are saved too.
//
// Callbacks receive a Mob: the server, the creature's handle, its entity and its record, valid
// for the duration of the call. Randomness comes from the server's generator; time only moves
// with Server::step. Framework state (settings read at load, pending name tags, the spawning
// set) is one MobsState per server.
//
// Asking for the saved data (every map save does) leaves the live creature as it is: the text
// holds it as it comes back, standing and marked `remove_ok`. The removal of far-away creatures
// runs in the entity callback `on_store_away`, which the engine calls only when the creature's
// block leaves the active area or the server stops.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/pos.h"
#include "engine/core/value.h"
#include "engine/objects/object.h"
#include "engine/server/server.h"
#include "games/Ashenvael/mods/default/blast.h"

namespace ashenvael::mobs {

inline constexpr const char* kMod = "ondrel";
inline constexpr const char* kVersion = "20170527";
inline constexpr const char* kLoadedLine = "[MOD] Mobs Ondrel loaded";

inline constexpr const char* kNametag = "mobs:nametag";
inline constexpr const char* kLeather = "mobs:leather";
inline constexpr const char* kMeatRaw = "mobs:meat_raw";
inline constexpr const char* kMeat = "mobs:meat";
inline constexpr const char* kMagicLasso = "mobs:magic_lasso";
inline constexpr const char* kNet = "mobs:net";
inline constexpr const char* kShears = "mobs:shears";
inline constexpr const char* kProtector = "mobs:protector";
inline constexpr const char* kSaddle = "mobs:saddle";
inline constexpr const char* kNametagForm = "mobs_nametag";

struct Mob;
struct MobEntity;

// One frame range of the animation table; speed unset = the table's speed_normal, else 15.
struct AnimationRange {
  float start = 0, end = 0;
  std::optional<float> speed;
};
struct MobAnimation {
  std::map<std::string, AnimationRange> ranges;  // "stand", "walk", "run", "punch", "punch2", "shoot", "fly", "jump", "die"
  std::optional<float> speed_normal;
};

struct MobSounds {
  std::string random, war_cry, attack, shoot_attack, damage, death, jump, explode;
  float distance = 10;  // hearing distance in nodes
};

// One drop: with chance 1 in `chance`, a count from min to max (either order).
struct MobDrop {
  std::string name;
  int chance = 1;
  int min = 1, max = 1;
  bool operator==(const MobDrop&) const = default;
};

// A weapon hit that deals exactly this damage (a negative one heals).
struct MobImmunity {
  std::string item;
  int damage = 0;
};

// One grazing entry: what to replace, its replacement and the height offset.
struct MobReplace {
  std::string what;  // a node name or "group:x"
  std::string with;
  float y_offset = 0;
};

// What an explosion's blast answers for a creature (the entity blast hook of the base mod).
using MobBlastAnswer = default_::EntityBlastResult;

// The definition record of a creature kind, with every default. register_mob keeps it in the
// kind's EntityDef::ext with hp_min, hp_max and damage scaled by `mob_difficulty`, `rotate`
// turned into radians (π/2 for drawtype "side"), `infotext` defaulted to `type` and the sounds'
// distance set.
struct MobDefinition {
  // --- identity and look ---
  std::string type;  // "animal", "monster", "npc"
  std::string infotext;  // "" = the type
  std::string visual, mesh;
  std::vector<std::vector<std::string>> textures;  // texture lists; a new creature picks one
  std::vector<std::vector<std::string>> child_texture;
  std::vector<std::string> gotten_texture;
  std::string gotten_mesh;
  qv::v2f visual_size{1, 1};
  std::array<float, 6> collisionbox{-0.25f, -0.5f, -0.25f, 0.25f, 0.5f, 0.25f};
  float rotate = 0;  // degrees in a definition, radians once registered
  std::string drawtype;
  std::optional<MobAnimation> animation;
  bool makes_footstep_sound = false;
  std::string blood_texture = "mobs_blood.png";
  int blood_amount = 5;
  // --- body and motion ---
  float stepheight = 1.1f;
  float walk_velocity = 1, run_velocity = 2;
  bool jump = true;
  float jump_height = 4;
  int walk_chance = 50;
  bool fly = false;
  std::vector<std::string> fly_in{"air"};
  float fall_speed = -10;
  int floats = 1;
  float fear_height = 0;
  float lifetimer = 180;
  // --- health and damage ---
  double hp_min = 5, hp_max = 10;
  int armor = 100;
  std::vector<MobImmunity> immune_to;
  float knock_back = 3;
  float light_damage = 0, water_damage = 0, lava_damage = 0;
  int fall_damage = 1;
  std::vector<MobDrop> drops;
  MobSounds sounds;
  // --- senses and behaviour ---
  float view_range = 5, reach = 3;
  bool passive = false, runaway = false;
  std::vector<std::string> follow;
  std::string owner, order;
  bool docile_by_day = false, attacks_monsters = false, attack_animals = false;
  std::optional<std::vector<std::string>> specific_attack;
  bool group_attack = false, owner_loyal = false;
  int pathfinding = 0;  // 1 follows paths, 2 also builds and digs
  // --- attacks ---
  std::string attack_type;  // "dogfight", "shoot", "dogshoot", "explode"; "" = never attacks
  double damage = 0;
  bool double_melee_attack = false;
  std::string arrow;
  std::optional<float> shoot_interval;
  float shoot_offset = 0;
  int dogshoot_switch = 0;  // 1 shoots, 2 melee; 0 = by distance alone
  float dogshoot_count_max = 5;
  std::optional<float> dogshoot_count2_max;  // unset = dogshoot_count_max
  float explosion_radius = 1;
  // --- grazing ---
  int replace_rate = 0;
  std::vector<std::string> replace_what;  // names or "group:x"
  std::string replace_with;
  float replace_offset = 0;
  std::vector<MobReplace> replace_entries;  // when given, one is chosen instead of the three above
  // --- callbacks ---
  std::function<void(Mob&, qv::ObjectHandle clicker)> on_rightclick;
  std::function<void(Mob&, qv::Vec3f pos)> on_die;
  std::function<bool(Mob&, float dtime)> do_custom;  // false ends the step
  std::function<void(Mob&, qv::Vec3f target)> custom_attack;
  std::function<MobBlastAnswer(Mob&, float damage)> on_blast;  // unset = do_tnt
};

// The path-finding state of a chasing creature (set afresh at every activation).
struct MobPath {
  std::vector<qv::Vec3s> way;
  qv::Vec3f lastpos;
  bool stuck = false, following = false;
  float stuck_timer = 0;
};

// A live creature's own state. Each std::optional field is "set on the creature" when it holds
// a value; read it through the accessors, which fall back to the kind's value. Only set fields
// are saved.
struct MobEntity {
  const MobDefinition* kind = nullptr;
  std::string name;  // the kind name

  // Fields that follow the kind while unset.
  std::optional<std::string> type, owner, order, nametag, infotext, mesh;
  std::optional<bool> passive;
  std::optional<double> hp_max;
  std::optional<float> rotate, lifetimer;
  std::optional<std::vector<std::string>> textures, follow;
  std::optional<qv::v2f> visual_size;
  std::optional<std::array<float, 6>> collisionbox;
  std::optional<std::vector<MobDrop>> drops;
  // The framework's counters and flags (their kind values are the starting values).
  std::optional<std::string> state, standing_in, nametag2, base_mesh;
  std::optional<double> health, old_health, old_y, time_of_day;
  std::optional<float> timer, env_damage_timer, pause_timer, htimer, runaway_timer, dogshoot_count, blinktimer,
      hornytimer;
  std::optional<int> dogshoot_switch, food;
  std::optional<bool> tamed, horny, child, gotten, remove_ok, protected_, v_start, blinkstatus;
  std::optional<std::vector<std::string>> base_texture;
  std::optional<qv::v2f> base_size;
  std::optional<std::array<float, 6>> base_colbox;
  MobPath path;
  // Plain fields of creature files (quest fields, `textured`, a trader's id), saved as given.
  qv::Value extra = qv::Value::table();

  // Never saved.
  qv::ObjectHandle attack, following, driver;
  std::string current_animation;

  const MobDefinition& def() const { return *kind; }
  const std::string& get_type() const { return type ? *type : kind->type; }
  const std::string& get_owner() const { return owner ? *owner : kind->owner; }
  const std::string& get_order() const { return order ? *order : kind->order; }
  const std::string& get_state() const;
  double get_health() const { return health.value_or(0); }
  double get_hp_max() const { return hp_max.value_or(kind->hp_max); }
  bool get_passive() const { return passive.value_or(kind->passive); }
  float get_rotate() const { return rotate.value_or(kind->rotate); }
  float get_lifetimer() const { return lifetimer.value_or(kind->lifetimer); }
  const std::array<float, 6>& get_collisionbox() const { return collisionbox ? *collisionbox : kind->collisionbox; }
  const std::vector<std::string>& get_follow() const { return follow ? *follow : kind->follow; }
  const std::vector<MobDrop>& get_drops() const { return drops ? *drops : kind->drops; }
  bool is_tamed() const { return tamed.value_or(false); }
  bool is_child() const { return child.value_or(false); }
  bool is_horny() const { return horny.value_or(false); }
  bool is_gotten() const { return gotten.value_or(false); }
  bool is_protected() const { return protected_.value_or(false); }
};

// A creature as callbacks see it; valid for the duration of the call.
struct Mob {
  qv::Server& server;
  qv::ObjectHandle ref;
  qv::EntityObject& object;
  MobEntity& self;
  qv::Vec3f pos() const { return object.get_pos(); }
};

// The creature behind a handle; none for a stale handle or an entity that is not a creature.
std::optional<Mob> get_mob(qv::Server& server, qv::ObjectHandle ref);

// An item ext for weapons: the sounds a creature hit plays at the hitter (one at random).
struct WeaponHitSounds {
  std::vector<std::string> sounds;
};

// Settings read once when the framework loads, and the framework's run-time tables.
struct MobsState {
  bool enable_damage = false, only_peaceful_mobs = false, disable_blood = false, creative = false;
  bool spawn_protected = true, remove_far_mobs = false, show_health = true;
  double difficulty = 1.0;
  int max_objects_per_block = 99;
  float count_radius = 64;  // nodes
  std::map<std::string, bool> spawning_mobs;
  std::map<std::string, bool> invis;  // invisible player names
  struct PendingName {
    qv::ObjectHandle mob;
    qv::ItemStack tag;
  };
  std::map<std::string, PendingName> pending_names;
  std::map<std::string, std::string> kind_of_arrow;  // registered projectile kinds
};

// ---------------------------------------------------------------- registration and helpers

// Registers the kind (a later registration of the name replaces it) and marks it spawning.
void register_mob(qv::ModContext& ctx, const std::string& name, MobDefinition def);
// The registered definition of a kind; null when the name is no creature kind.
const MobDefinition* mob_definition(qv::Server& server, std::string_view name);

// The framework's translation: "@1".."@n" become the arguments; placeholders without one stay.
std::string intllib(const std::string& text, const std::vector<std::string>& args = {});

void mob_sound(Mob& m, const std::string& sound);
// Horizontal velocity along yaw + rotate: x = −sin(angle) × speed, z = cos(angle) × speed.
void set_velocity(Mob& m, float speed);
float get_velocity(const Mob& m);
// A NaN yaw becomes 0; answers the yaw set.
float set_yaw(qv::ServerObject& object, float yaw);
// Switches the creature to the animation unless it already runs it or the table lacks it.
void set_animation(Mob& m, const std::string& name);
float get_distance(qv::Vec3f a, qv::Vec3f b);
// Starts an attack on the target unless the creature already attacks (war cry 9 in 10).
void do_attack(Mob& m, qv::ObjectHandle target);
// Name tag and its colour by health.
void update_tag(Mob& m);
// The node's name when loaded and registered, else the fallback.
std::string node_ok(qv::Server& server, qv::Vec3s pos, const std::string& fallback = "default:dirt");
// Every coordinate ± radius inside the world's node limits.
bool within_limits(qv::Vec3f pos, float radius);
// The yaw that faces the point from the creature (the heading rule), rotate included.
float yaw_towards(const Mob& m, qv::Vec3f point);
// A burst of particles lasting 0.25 s.
void effect(qv::Server& server, qv::Vec3f pos, int amount, const std::string& texture, float min_size = 0.5f,
            float max_size = 1, float spread = 2, float gravity = -10);
// Applies the creature's look, box and texts to its object and mirrors its health.
void apply_properties(Mob& m);

// ---------------------------------------------------------------- hits, death, drops

enum class DeathCause { Hit, Lava, Water, Light, Fall, Other };
// Acts only when the health changed since the last check: answers none then; true when the
// creature died (removed, or dying with its death animation), false when it lives.
std::optional<bool> check_for_death(Mob& m, DeathCause cause);
// Rolls the drops once (cooked through the furnace recipes when asked).
void item_drop(Mob& m, bool cooked);
// The framework's punch handler (every kind's on_punch).
void mob_punch(Mob& m, qv::ObjectHandle hitter, float time_from_last_punch, const qv::ToolCapabilities* caps,
               qv::Vec3f dir);
// The default blast answer: the creature punches itself with the blast's damage.
MobBlastAnswer do_tnt(Mob& m, float damage);

// ---------------------------------------------------------------- behaviour and attacks

bool follow_holding(Mob& m, qv::ObjectHandle player);
bool flight_check(const Mob& m);
bool is_at_cliff(Mob& m);
bool do_jump(Mob& m);
// The sight test: see-through nodes (not walkable, or node boxes) let sight pass.
bool line_of_sight(qv::Server& server, qv::Vec3f from, qv::Vec3f to, float step = 1);
// Self-punches every object within 2 × radius with floor(4 / d × 2 × radius) fleshy damage.
void entity_physics(qv::Server& server, qv::Vec3f pos, float radius);

// ---------------------------------------------------------------- spawn rules

struct SpawnRule {
  std::string name;
  std::vector<std::string> nodes{"group:soil", "group:stone"};
  std::vector<std::string> neighbors{"air"};
  int min_light = 0, max_light = 15;
  float interval = 30;
  int chance = 5000;
  int active_object_count = 1;
  int min_height = -31000, max_height = 31000;
  std::optional<bool> day_toggle;  // true: by day only; false: by night only
  std::function<void(qv::Server&, qv::ObjectHandle, qv::Vec3f)> on_spawn;
};
void spawn(qv::ModContext& ctx, SpawnRule rule);
void spawn_specific(qv::ModContext& ctx, const std::string& name, std::vector<std::string> nodes,
                    std::vector<std::string> neighbors, int min_light, int max_light, float interval, int chance,
                    int aoc, int min_height, int max_height, std::optional<bool> day_toggle = std::nullopt,
                    std::function<void(qv::Server&, qv::ObjectHandle, qv::Vec3f)> on_spawn = {});
// The older form: max light before min light; neighbours air, interval 30, no minimum height.
void register_spawn(qv::ModContext& ctx, const std::string& name, std::vector<std::string> nodes, int max_light,
                    int min_light, int chance, int active_object_count, int max_height,
                    std::optional<bool> day_toggle = std::nullopt);
// Entities of that name, and creatures of any kind, within the counting radius (players excluded).
std::pair<int, int> count_mobs(qv::Server& server, qv::Vec3f pos, const std::string& name);
// One spawn attempt on a ground node (what the rule's periodic handler runs).
void spawn_attempt(qv::Server& server, const SpawnRule& rule, qv::Vec3s ground, int wider_object_count);

// ---------------------------------------------------------------- explosions and projectiles

void explosion(qv::Server& server, qv::Vec3f pos, float radius, int fire = 0, int smoke = 0,
               const std::string& sound = "");

struct ArrowDefinition {
  std::string visual = "sprite";
  qv::v2f visual_size{1, 1};
  std::vector<std::string> textures;
  float velocity = 1;
  std::function<void(qv::Server&, qv::ObjectHandle arrow, qv::ObjectHandle player)> hit_player;
  std::function<void(qv::Server&, qv::ObjectHandle arrow, qv::ObjectHandle object)> hit_mob;
  std::function<void(qv::Server&, qv::ObjectHandle arrow, qv::Vec3s pos, const std::string& node)> hit_node;
  bool drop = false;
  int tail = 0;
  std::string tail_texture;
  float tail_size = 5, expire = 0.25f;
  int glow = 0;
  std::optional<float> rotate;
  std::string owner_id;
  std::function<void(qv::Server&, qv::ObjectHandle arrow, float dtime)> on_step;  // replaces the flight step
};
// A projectile's own state (the entity's data()).
struct ArrowEntity {
  const ArrowDefinition* def = nullptr;
  std::string name;
  int timer = 0;
  int switch_ = 0;       // 1 once a shooter armed it
  std::string owner_id;  // the shooter's identity (owner_id_of), which the arrow never hits
  std::string thrower;   // the player who threw it by hand; such an arrow has no owner_id
  std::optional<qv::Vec3f> lastpos;
};
void register_arrow(qv::ModContext& ctx, const std::string& name, ArrowDefinition def);
ArrowEntity* get_arrow(qv::Server& server, qv::ObjectHandle ref);
// The text that identifies an object as a projectile's owner.
std::string owner_id_of(qv::ObjectHandle ref);

// ---------------------------------------------------------------- eggs, capture, taming, names

void register_egg(qv::ModContext& ctx, const std::string& mob, const std::string& description,
                  const std::string& image, int egg_form = 0, bool hide = false);
// false: not a capture attempt; true: handled (caught, missed or refused).
bool capture_mob(Mob& m, qv::ObjectHandle clicker, int chance_hand, int chance_net, int chance_lasso,
                 bool force_take = false, const std::string& replace_with = "");
bool protect(Mob& m, qv::ObjectHandle clicker);
// true when the click fed the creature (also opens the name tag form for its owner: false).
bool feed_tame(Mob& m, qv::ObjectHandle clicker, int feed_count, bool breed, bool tame);
void alias_mob(qv::ModContext& ctx, const std::string& old_name, const std::string& new_name);
// The creature's saved text (a tamed egg's metadata is the same).
std::string mob_staticdata_text(const MobEntity& e);

// ---------------------------------------------------------------- riding

// A rideable creature keeps its riding parameters as plain fields (MobEntity::extra): "accel",
// "max_speed_forward", "max_speed_reverse", "terrain_type" (2 or 3 floats on liquids),
// "player_rotation" {x, y, z} (y = 90: a model facing sideways), "driver_attach_at",
// "driver_eye_offset" {x, y, z} and "driver_scale" {x, y}; the riding speed "v", the previous
// step's speed "v2" and "lava_counter" are saved with it. The driver is never saved.
void attach(Mob& m, qv::ObjectHandle player);
// Gets the player off and sets it down at its position + offset (+ 0.2 up) 0.1 s later.
void detach(qv::Server& server, qv::ObjectHandle player, qv::Vec3f offset);
// Gets the player off whatever it rides; nothing when it rides nothing.
void force_detach(qv::Server& server, qv::ObjectHandle player);
// The steering model shared by mounts and vehicles: one step of a body's speed along its yaw from
// its driver's controls (none: it coasts), with friction, limits, gravity and liquids.
struct DriveParams {
  float accel = 0;          // a movement key adds accel / 10 per step (a flyer's climb limit too)
  float brake = -1;         // the back key takes this per step; below 0: accel / 10
  float friction = 0.02f;   // taken towards 0 per step
  float max_forward = 0, max_reverse = 0;
  float rotate = 0;         // the model's yaw offset, radians
  float view_turn = 0;      // π/2 for a model facing sideways
  float jump_height = 4;
  int terrain_type = 0;     // 2 or 3: floats on liquids
  bool can_fly = false;
  float gravity = -9.8f;
};
struct DriveState {
  double v = 0;               // signed riding speed
  std::optional<double> v2;   // the speed applied in the previous step
};
struct DriveOutcome {
  bool standing = false;  // nothing moves (or the step ended early)
  bool jumped = false;
  bool in_lava = false;
  double crash = 0;       // damage of a crash, 0 for none
};
DriveOutcome drive_body(qv::Server& server, qv::ServerObject& body, const qv::PlayerObject* driver,
                        const DriveParams& p, DriveState& st, float dtime);

// One steering step on land, water or (can_fly) in the air; also without a driver, to coast.
void drive(Mob& m, const std::string& moving, const std::string& standing, bool can_fly, float dtime);
// One flying step along the driver's look; with action and sneak held a shooting mount fires.
void fly(Mob& m, float dtime, float speed, bool shoots, const std::string& arrow, const std::string& moving,
         const std::string& standing);

// ---------------------------------------------------------------- the spawner node

inline constexpr const char* kSpawner = "mobs:spawner";
inline constexpr const char* kSpawnerDefault = "mobs_animal:pumba 10 15 0 0";
struct SpawnerCommand {
  std::string name;
  double min_light = 0, max_light = 0, amount = 0, player_distance = 0, y_offset = 0;
};
// The command's words checked against their ranges; none when one fails.
std::optional<SpawnerCommand> parse_spawner_command(qv::Server& server, const std::string& text);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::mobs
