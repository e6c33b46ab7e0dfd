// Active objects: ServerObject (what entities and players share: position, motion, rotation,
// health, armour groups, properties, animation, attachment), EntityObject (a registered entity
// with its own C++ state record) and PlayerObject (a connected player: breath, inventory,
// attributes, controls, physics override, model, HUD, hotbar, sky).
//
// Objects are owned by the ObjectManager and reached through ObjectHandle handles; never keep a
// pointer past the current callback. Changes that run callbacks or hooks (health, punches,
// attachment, removal) go through the ObjectManager; the setters here only store state.
// Angles are radians. Attachment offsets are in tenths of a node (the games' tables use that).
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "engine/core/handle.h"
#include "engine/core/pos.h"
#include "engine/inventory/inventory.h"
#include "engine/objects/entity_def.h"
#include "engine/objects/events.h"
#include "engine/objects/hud.h"
#include "engine/objects/object_grid.h"
#include "engine/objects/player_meta.h"
#include "engine/objects/properties.h"
#include "engine/objects/resting_move.h"

namespace qv {

class ObjectManager;

enum class ObjectType { Entity, Player };

struct Animation {
  v2f range;          // first and last frame
  float speed = 15;   // frames per second
  float blend = 0;
  bool loop = true;
  bool operator==(const Animation&) const = default;
};

struct BonePosition {
  Vec3f position, rotation;  // rotation in degrees
};

struct Attachment {
  ObjectHandle parent;
  std::string bone;
  Vec3f position;  // tenths of a node, in the parent's frame
  Vec3f rotation;  // degrees
  bool forced_visible = false;
};

class ServerObject {
 public:
  virtual ~ServerObject() = default;
  ServerObject(const ServerObject&) = delete;
  ServerObject& operator=(const ServerObject&) = delete;

  ObjectHandle ref() const { return ref_; }
  ObjectType type() const { return type_; }
  bool is_player() const { return type_ == ObjectType::Player; }

  Vec3f get_pos() const { return pos_; }
  void set_pos(Vec3f p);
  // Moves the object; continuous only changes how a client shows it.
  void move_to(Vec3f p, bool /*continuous*/ = false) { set_pos(p); }
  Vec3f get_velocity() const { return vel_; }
  void set_velocity(Vec3f v) { vel_ = v; }
  void add_velocity(Vec3f v) { vel_ += v; }
  Vec3f get_acceleration() const { return accel_; }
  void set_acceleration(Vec3f a) { accel_ = a; }
  // x pitch, y yaw, z roll.
  Vec3f get_rotation() const { return rot_; }
  void set_rotation(Vec3f r) { rot_ = r; }
  float get_yaw() const { return rot_.y; }
  void set_yaw(float y) { rot_.y = y; }

  int get_hp() const { return hp_; }
  const Groups& get_armor_groups() const { return armor_groups_ ? *armor_groups_ : default_armor_groups(); }
  void set_armor_groups(Groups g) { armor_groups_ = std::move(g); }

  // An entity shares its kind's properties until it changes its own: set_properties and
  // edit_properties give it a copy of its own first, so no other object changes with it.
  const ObjectProperties& properties() const { return *props_; }
  // Health above a lowered hp_max is cut down to it.
  void set_properties(const ObjectProperties& p);
  ObjectProperties& edit_properties();

  const Animation& get_animation() const { return anim_; }
  void set_animation(Animation a) { anim_ = a; }
  void set_animation_frame_speed(float speed) { anim_.speed = speed; }
  void set_bone_position(const std::string& bone, Vec3f position, Vec3f rotation) { bones_[bone] = {position, rotation}; }
  std::optional<BonePosition> get_bone_position(const std::string& bone) const;
  const std::string& get_texture_mod() const { return texture_mod_; }
  void set_texture_mod(std::string m) { texture_mod_ = std::move(m); }

  const std::optional<Attachment>& get_attach() const { return attach_; }
  // Objects attached to this one, in attach order.
  const std::vector<ObjectHandle>& get_children() const { return children_; }

 protected:
  ServerObject(ObjectType type, Vec3f pos, std::shared_ptr<const ObjectProperties> props)
      : type_(type), pos_(pos), props_(std::move(props)) {}

 private:
  friend class ObjectManager;
  friend class ObjectGrid;
  friend class PlayerObject;
  ObjectHandle ref_;
  ObjectType type_;
  Vec3f pos_, vel_, accel_, rot_;
  // The manager's spatial index, told of every move; null until the object is added.
  ObjectGrid* grid_ = nullptr;
  uint64_t grid_cell_ = ObjectGrid::kNoCell;
  int hp_ = 10;
  // Until set, an object wears the default armour, one set shared by all rather than one made
  // for each object.
  static const Groups& default_armor_groups();
  std::optional<Groups> armor_groups_;
  std::shared_ptr<const ObjectProperties> props_;
  bool own_props_ = false;  // props_ is this object's own copy, not its kind's
  Animation anim_;
  std::map<std::string, BonePosition> bones_;
  std::string texture_mod_;
  std::optional<Attachment> attach_;
  std::vector<ObjectHandle> children_;
  bool removed_ = false;
};

class EntityObject final : public ServerObject {
 public:
  // `name` is the kind's registered name (it outlives the entity); `props` the kind's shared
  // properties.
  EntityObject(const std::string& name, const EntityDef* def, Vec3f pos, std::shared_ptr<const ObjectProperties> props)
      : ServerObject(ObjectType::Entity, pos, std::move(props)), name_(&name), def_(def) {}

  const std::string& name() const { return *name_; }
  const EntityDef& def() const { return *def_; }

  // The entity's own state record (a framework's creature record), typed; null when absent
  // or of another type.
  template <class T>
  T* data() {
    return std::any_cast<T>(&data_);
  }
  template <class T, class... Args>
  T& emplace_data(Args&&... args) {
    return data_.emplace<T>(std::forward<Args>(args)...);
  }
  bool has_data() const { return data_.has_value(); }

  // Static data last answered by get_staticdata (what a save holds).
  const std::string& last_staticdata() const { return staticdata_; }

 private:
  friend class ObjectManager;
  const std::string* name_;
  const EntityDef* def_;
  std::any data_;
  std::string staticdata_;
  RestingMove resting_;  // its last move when that left it where it was
};

struct PlayerControls {
  bool up = false, down = false, left = false, right = false;
  bool jump = false, aux1 = false, sneak = false;
  bool dig = false, place = false, zoom = false;
  bool operator==(const PlayerControls&) const = default;
};

// Multipliers on the player's movement.
struct PhysicsOverride {
  float speed = 1, jump = 1, gravity = 1;
  bool sneak = true, sneak_glitch = false, new_move = true;
  bool operator==(const PhysicsOverride&) const = default;
};

// A factor one source (armour, a potion, sprinting, a seat) puts on the movement; the factors
// of all sources multiply, so one source never undoes another's.
struct PhysicsFactor {
  float speed = 1, jump = 1, gravity = 1;
};

// The movement modes a player's client has switched on; the server lets each work only with
// its privilege (fly, fast, noclip).
struct MovementModes {
  bool fly = false, fast = false, noclip = false;
  bool operator==(const MovementModes&) const = default;
};

struct LocalAnimation {
  v2f idle, walk, dig, walk_while_dig;
  float speed = 30;
  bool operator==(const LocalAnimation&) const = default;
};

struct HotbarSettings {
  int itemcount = 8;
  std::string image;           // background
  std::string selected_image;
};

struct SkyParams {
  Color bgcolor;
  std::string type = "regular";  // "regular", "skybox", "plain"
  std::vector<std::string> textures;
  bool clouds = true;
  Value sky_color;  // the colour table as given
};
struct SunParams {
  bool visible = true;
  std::string texture, tonemap, sunrise;
  bool sunrise_visible = true;
  float scale = 1;
};
struct MoonParams {
  bool visible = true;
  std::string texture, tonemap;
  float scale = 1;
};
struct StarParams {
  bool visible = true;
  int count = 1000;
  Color star_color{105, 235, 235, 255};
  float scale = 1;
};
struct CloudParams {
  float density = 0.4f;
  Color color{229, 240, 240, 255};
  Color ambient{255, 0, 0, 0};
  float height = 120, thickness = 16;
  v2f speed{0, -2};
};

class PlayerObject final : public ServerObject {
 public:
  static constexpr int kDefaultHpMax = 20;
  static constexpr int kDefaultBreathMax = 10;
  static constexpr int kMainSize = 32;

  explicit PlayerObject(std::string name);

  const std::string& name() const { return name_; }

  int get_breath() const { return breath_; }
  // Clamped to 0..breath_max; through ObjectManager::set_breath the hooks hear of it.
  void set_breath_raw(int b);
  // Health from saved data, clamped to 0..hp_max; no hooks run (the player is only joining).
  void set_hp_loaded(int hp);
  int breath_max() const { return properties().breath_max; }
  bool is_dead() const { return get_hp() <= 0; }

  Inventory& inventory() { return inventory_; }
  const Inventory& inventory() const { return inventory_; }
  // Sets the engine's default lists: "main" 32, "craft" 9 (width 3), "craftpreview" 1, "craftresult" 1.
  void reset_inventory();
  // 0-based slot of "main" the player holds.
  int get_wield_index() const { return wield_index_; }
  void set_wield_index(int i);
  const std::string& get_wield_list() const { return wield_list_; }
  ItemStack get_wielded_item() const;
  bool set_wielded_item(ItemStack stack);

  PlayerMeta& get_meta() { return meta_; }
  const PlayerMeta& get_meta() const { return meta_; }

  const PlayerControls& get_player_control() const { return controls_; }
  void set_player_control(const PlayerControls& c) { controls_ = c; }
  float get_look_yaw() const { return get_rotation().y; }
  float get_look_pitch() const { return look_pitch_; }
  void set_look_yaw(float y) { set_yaw(y); }
  void set_look_vertical(float pitch) { look_pitch_ = pitch; }
  // Unit vector of where the player looks (yaw 0 looks along +z).
  Vec3f get_look_dir() const;
  float eye_height() const { return properties().eye_height; }

  const PhysicsOverride& get_physics_override() const { return physics_; }
  void set_physics_override(const PhysicsOverride& p) { physics_ = p; }
  // One factor per source name; setting a source again replaces its factor.
  void set_physics_factor(const std::string& source, PhysicsFactor f) { physics_factors_[source] = f; }
  void clear_physics_factor(const std::string& source) { physics_factors_.erase(source); }
  const std::map<std::string, PhysicsFactor>& physics_factors() const { return physics_factors_; }
  // The override times the product of every source's factor: what movement uses.
  PhysicsOverride effective_physics() const;
  const MovementModes& movement_modes() const { return modes_; }
  void set_movement_modes(const MovementModes& m) { modes_ = m; }
  const LocalAnimation& get_local_animation() const { return local_anim_; }
  void set_local_animation(const LocalAnimation& a) { local_anim_ = a; }
  std::pair<Vec3f, Vec3f> get_eye_offset() const { return {eye_offset_first_, eye_offset_third_}; }
  void set_eye_offset(Vec3f first, Vec3f third) { eye_offset_first_ = first, eye_offset_third_ = third; }
  Vec3f get_camera_offset() const { return camera_offset_; }
  void set_camera_offset(Vec3f o) { camera_offset_ = o; }

  const std::string& get_inventory_formspec() const { return inventory_formspec_; }
  void set_inventory_formspec(std::string f) { inventory_formspec_ = std::move(f); }
  const std::string& get_formspec_prepend() const { return formspec_prepend_; }
  void set_formspec_prepend(std::string f) { formspec_prepend_ = std::move(f); }

  const HotbarSettings& hotbar() const { return hotbar_; }
  // Item count is kept within 1..32.
  void hud_set_hotbar_itemcount(int n);
  void hud_set_hotbar_image(std::string img) { hotbar_.image = std::move(img); }
  void hud_set_hotbar_selected_image(std::string img) { hotbar_.selected_image = std::move(img); }

  const SkyParams& get_sky() const { return sky_; }
  void set_sky(SkyParams s);
  const SunParams& get_sun() const { return sun_; }
  void set_sun(SunParams s);
  const MoonParams& get_moon() const { return moon_; }
  void set_moon(MoonParams m);
  const StarParams& get_stars() const { return stars_; }
  void set_stars(StarParams s);
  const CloudParams& get_clouds() const { return clouds_; }
  void set_clouds(CloudParams c);
  // Unset = follows the time of day.
  std::optional<float> get_day_night_ratio() const { return day_night_ratio_; }
  void override_day_night_ratio(std::optional<float> r) { day_night_ratio_ = r; }

  const HudFlags& hud_get_flags() const { return hud_flags_; }
  void hud_set_flags(const HudFlags& f) { hud_flags_ = f; }
  // HUD elements by id; ids start at 1 and are never reused for this player.
  uint32_t hud_add(const HudElement& e);
  // False for an unknown id or field (nothing changes, nothing is sent).
  bool hud_change(uint32_t id, const std::string& field, Value value);
  bool hud_remove(uint32_t id);
  const HudElement* hud_get(uint32_t id) const;
  const std::map<uint32_t, HudElement>& hud_elements() const { return hud_; }

  // What this player's client has been sent.
  ClientEvents& events() { return *events_; }
  const ClientEvents& events() const { return *events_; }

  // Seconds since this player last punched; the server reads and resets it on each punch.
  float take_time_from_last_punch();

 private:
  friend class ObjectManager;
  void edit_hp_for_new();
  std::string name_;
  int breath_ = kDefaultBreathMax;
  Inventory inventory_;
  int wield_index_ = 0;
  std::string wield_list_ = "main";
  PlayerMeta meta_;
  PlayerControls controls_;
  float look_pitch_ = 0;
  PhysicsOverride physics_;
  std::map<std::string, PhysicsFactor> physics_factors_;
  MovementModes modes_;
  LocalAnimation local_anim_;
  Vec3f eye_offset_first_, eye_offset_third_, camera_offset_;
  std::string inventory_formspec_, formspec_prepend_;
  HotbarSettings hotbar_;
  SkyParams sky_;
  SunParams sun_;
  MoonParams moon_;
  StarParams stars_;
  CloudParams clouds_;
  std::optional<float> day_night_ratio_;
  HudFlags hud_flags_;
  std::map<uint32_t, HudElement> hud_;
  uint32_t next_hud_id_ = 1;
  ClientEvents own_events_;
  ClientEvents* events_ = &own_events_;
  float since_punch_ = 1e6f;
  // Engine damage timers and fall tracking.
  float drown_timer_ = 0, breathe_timer_ = 0, node_damage_timer_ = 0;
  bool on_ground_ = false;
};

}  // namespace qv
