/*
 * Implements the state that objects and players carry, and how changes to a player's screen reach
 * the client. Properties are copied on first edit, and position changes are passed on to the grid.
 * The sky and HUD setters update the player's own state and also push an event to events_, which
 * summary() turns into text lines. Health and breath setters here clamp and store directly,
 * without going through ObjectHooks. HUD changes pass through set_hud_field(), which checks the
 * value's type before it writes.
 */
#include "engine/objects/object.h"

#include <algorithm>
#include <cmath>

#include "engine/core/text.h"
#include "engine/objects/hooks.h"

namespace qv {

const Groups& ServerObject::default_armor_groups() {
  static const Groups fleshy{{"fleshy", 100}};
  return fleshy;
}

const char* hp_change_type_name(HpChangeType t) {
  switch (t) {
    case HpChangeType::SetHp: return "set_hp";
    case HpChangeType::Punch: return "punch";
    case HpChangeType::Fall: return "fall";
    case HpChangeType::NodeDamage: return "node_damage";
    case HpChangeType::Drown: return "drown";
    case HpChangeType::Respawn: return "respawn";
  }
  // Reached only by a value outside the enum. With no default label above, a compiler can warn
  // when a new type lacks its case.
  return "set_hp";
}

ObjectProperties player_default_properties() {
  ObjectProperties p;
  p.hp_max = PlayerObject::kDefaultHpMax;
  p.breath_max = PlayerObject::kDefaultBreathMax;
  p.physical = false;
  // The box starts at y 0, so the position is at the player's feet; the eye height of 1.625 lies
  // inside its 1.77.
  p.collisionbox = {-0.3f, 0.0f, -0.3f, 0.3f, 1.77f, 0.3f};
  p.selectionbox = {-0.3f, 0.0f, -0.3f, 0.3f, 1.77f, 0.3f};
  p.visual = "upright_sprite";
  p.visual_size = {1, 2};
  p.textures = {"player.png", "player_back.png"};
  p.makes_footstep_sound = true;
  p.stepheight = 0.6f;
  p.eye_height = 1.625f;
  p.show_on_minimap = true;
  return p;
}

void ServerObject::set_pos(Vec3f p) {
  pos_ = p;
  // The grid files objects by position, so each move has to be reported to it; an object without a
  // grid skips this.
  if (grid_) grid_->place(*this);
}

void ServerObject::set_properties(const ObjectProperties& p) {
  edit_properties() = p;
  // Lowering hp_max cuts health with it: 20 hp under a new maximum of 10 becomes 10. Raising it
  // heals nothing.
  hp_ = std::min(hp_, p.hp_max);
}

// Copy on write: props_ may be shared with other objects until the first edit, which gives this
// object its own block. Writing without that copy would change every object sharing the block.
// Later edits reuse the own block.
ObjectProperties& ServerObject::edit_properties() {
  if (!own_props_) {
    props_ = std::make_shared<ObjectProperties>(*props_);
    own_props_ = true;
  }
  // Made above as a mutable object: only the pointer's type is const.
  return const_cast<ObjectProperties&>(*props_);
}

std::optional<BonePosition> ServerObject::get_bone_position(const std::string& bone) const {
  auto it = bones_.find(bone);
  if (it == bones_.end()) return std::nullopt;
  return it->second;
}

PlayerObject::PlayerObject(std::string name)
    : ServerObject(ObjectType::Player, {}, std::make_shared<ObjectProperties>(player_default_properties())),
      name_(std::move(name)) {
  // The block was made for this player alone, so edit_properties() need not copy it again.
  own_props_ = true;
  // Needs the properties already in place, since a new player starts at their hp_max.
  edit_hp_for_new();
  reset_inventory();
}

void PlayerObject::edit_hp_for_new() { ServerObject::hp_ = properties().hp_max; }

void PlayerObject::set_hp_loaded(int hp) { ServerObject::hp_ = std::clamp(hp, 0, properties().hp_max); }

// std::clamp needs its lower bound not above the upper, so a negative breath_max counts as 0.
void PlayerObject::set_breath_raw(int b) { breath_ = std::clamp(b, 0, std::max(0, breath_max())); }

void PlayerObject::reset_inventory() {
  inventory_.clear();
  inventory_.set_size("main", kMainSize);
  inventory_.set_size("craft", 9);
  // Nine slots at width 3 make the 3 by 3 crafting grid.
  inventory_.set_width("craft", 3);
  inventory_.set_size("craftpreview", 1);
  inventory_.set_size("craftresult", 1);
}

void PlayerObject::set_wield_index(int i) {
  // At least 1, so that an empty wield list gives index 0 and the clamp keeps a valid range. With
  // 8 slots, 12 becomes 7 and -1 becomes 0.
  int size = std::max(1, inventory_.get_size(wield_list_));
  wield_index_ = std::clamp(i, 0, size - 1);
}

ItemStack PlayerObject::get_wielded_item() const { return inventory_.get_stack(wield_list_, wield_index_); }

bool PlayerObject::set_wielded_item(ItemStack stack) {
  return inventory_.set_stack(wield_list_, wield_index_, std::move(stack));
}

Vec3f PlayerObject::get_look_dir() const {
  // Angles are in radians and the result has length 1. Yaw 0 with pitch 0 looks along +z; a
  // quarter turn of yaw looks along -x.
  float yaw = get_look_yaw(), pitch = look_pitch_;
  // Pitch up is negative: looking up gives a positive y.
  return {-std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

// Sky changes reach the client as one line each.
void PlayerObject::set_sky(SkyParams s) {
  // The line is built before the move below, which leaves the strings of s unspecified. It is sent
  // even when nothing differs from the old sky.
  events_->push(SkyEvent{"sky type=" + s.type + " color=" + std::to_string(s.bgcolor.r) + "," +
                         std::to_string(s.bgcolor.g) + "," + std::to_string(s.bgcolor.b) +
                         (s.clouds ? " clouds=true" : " clouds=false")});
  sky_ = std::move(s);
}
void PlayerObject::set_sun(SunParams s) {
  events_->push(SkyEvent{std::string("sun visible=") + (s.visible ? "true" : "false") + (s.texture.empty() ? "" : " texture=" + s.texture)});
  sun_ = std::move(s);
}
void PlayerObject::set_moon(MoonParams m) {
  events_->push(SkyEvent{std::string("moon visible=") + (m.visible ? "true" : "false") + (m.texture.empty() ? "" : " texture=" + m.texture)});
  moon_ = std::move(m);
}
void PlayerObject::set_stars(StarParams s) {
  events_->push(SkyEvent{std::string("stars visible=") + (s.visible ? "true" : "false") + " count=" + std::to_string(s.count)});
  stars_ = s;
}
void PlayerObject::set_clouds(CloudParams c) {
  events_->push(SkyEvent{"clouds density=" + format_number(c.density)});
  clouds_ = c;
}

PhysicsOverride PlayerObject::effective_physics() const {
  // Works on a copy, so physics_ stays as set and dropping a source's factor undoes its effect. A
  // base speed of 1.5 with factors 2 and 0.5 gives 1.5. Fields other than speed, jump and gravity
  // pass through unscaled.
  PhysicsOverride out = physics_;
  for (const auto& [source, f] : physics_factors_) {
    out.speed *= f.speed;
    out.jump *= f.jump;
    out.gravity *= f.gravity;
  }
  return out;
}

void PlayerObject::hud_set_hotbar_itemcount(int n) { hotbar_.itemcount = std::clamp(n, 1, 32); }

uint32_t PlayerObject::hud_add(const HudElement& e) {
  // Ids count up and removal does not give them back, so an old id does not reach a newer element.
  uint32_t id = next_hud_id_++;
  hud_[id] = e;
  events_->push(HudEvent{HudEvent::Kind::Add, id, e, {}, {}});
  return id;
}

bool PlayerObject::hud_change(uint32_t id, const std::string& field, Value value) {
  auto it = hud_.find(id);
  // An unknown id, unknown field or wrong value type stops here, so the client hears only of
  // changes that were stored.
  if (it == hud_.end() || !set_hud_field(it->second, field, value)) return false;
  // The value is moved only now, after set_hud_field() has read it.
  events_->push_hud_change(id, field, std::move(value));
  return true;
}

bool PlayerObject::hud_remove(uint32_t id) {
  if (hud_.erase(id) == 0) return false;
  events_->push(HudEvent{HudEvent::Kind::Remove, id, {}, {}, {}});
  return true;
}

const HudElement* PlayerObject::hud_get(uint32_t id) const {
  auto it = hud_.find(id);
  return it == hud_.end() ? nullptr : &it->second;
}

float PlayerObject::take_time_from_last_punch() {
  // Reading restarts the count, so a second call straight after gets 0; call it once for each
  // punch.
  float t = since_punch_;
  since_punch_ = 0;
  return t;
}

// --- PlayerMeta ---

const std::string& PlayerMeta::get_string(std::string_view key) const {
  // Gives missing keys something that outlives the call, as the result is a reference.
  static const std::string kEmpty;
  auto it = fields_.find(key);
  return it == fields_.end() ? kEmpty : it->second;
}

void PlayerMeta::set_string(std::string_view key, std::string value) {
  // An empty value erases the key, so a stored empty string and a missing key are the same thing.
  if (value.empty()) {
    auto it = fields_.find(key);
    if (it != fields_.end()) fields_.erase(it);
    return;
  }
  fields_.insert_or_assign(std::string(key), std::move(value));
}

long long PlayerMeta::get_int(std::string_view key) const {
  // Text that does not parse as an integer reads as 0, so callers cannot tell it from a stored 0.
  auto v = parse_int(trim(get_string(key)));
  return v.value_or(0);
}

double PlayerMeta::get_float(std::string_view key) const {
  auto v = parse_number(trim(get_string(key)));
  return v.value_or(0);
}

void PlayerMeta::set_float(std::string_view key, double value) { set_string(key, format_number(value)); }

// --- HUD fields ---

namespace {

std::optional<v2f> read_v2(const Value& v) {
  // Both x and y must be numbers: {x=1} is refused rather than filled up with a default.
  if (!v.is_table() || !v.get("x").is_number() || !v.get("y").is_number()) return std::nullopt;
  return v2f{static_cast<float>(v.get("x").as_number()), static_cast<float>(v.get("y").as_number())};
}

std::optional<Vec3f> read_v3(const Value& v) {
  if (!v.is_table() || !v.get("x").is_number() || !v.get("y").is_number() || !v.get("z").is_number())
    return std::nullopt;
  return Vec3f{static_cast<float>(v.get("x").as_number()), static_cast<float>(v.get("y").as_number()),
             static_cast<float>(v.get("z").as_number())};
}

template <class T, class Read>
bool assign(T& slot, const Value& v, Read read) {
  auto r = read(v);
  // The slot is written only after a full read, which keeps the element unchanged on failure.
  if (!r) return false;
  slot = *r;
  return true;
}

// A text field takes the string in place (HUD texts change many times a second).
bool assign_text(std::string& slot, const Value& v) {
  if (!v.is_string()) return false;
  slot = v.as_string();
  return true;
}
std::optional<double> read_num(const Value& v) {
  if (!v.is_number()) return std::nullopt;
  return v.as_number();
}

}  // namespace

bool set_hud_field(HudElement& e, const std::string& field, const Value& value) {
  if (field == "text") return assign_text(e.text, value);
  if (field == "position") return assign(e.position, value, read_v2);
  if (field == "offset") return assign(e.offset, value, read_v2);
  if (field == "alignment") return assign(e.alignment, value, read_v2);
  if (field == "scale") return assign(e.scale, value, read_v2);
  if (field == "size") return assign(e.size, value, read_v2);
  if (field == "world_pos") return assign(e.world_pos, value, read_v3);
  if (field == "text2") return assign_text(e.text2, value);
  if (field == "name") return assign_text(e.name, value);
  // These two are optionals, which assign() does not fit: it would need a value already there.
  // Once set, they cannot be unset through this function.
  if (field == "spec_size" || field == "spec_offset") {
    auto v = read_v2(value);
    if (!v) return false;
    (field == "spec_size" ? e.spec_size : e.spec_offset) = *v;
    return true;
  }
  // The remaining known fields are numeric, so an unknown name fails either here on its type or at
  // the last else. The casts drop the fraction: a z_index of -1.5 becomes -1.
  auto n = read_num(value);
  if (!n) return false;
  if (field == "number") e.number = static_cast<uint32_t>(*n);
  else if (field == "item") e.item = static_cast<uint32_t>(*n);
  else if (field == "direction") e.direction = static_cast<int>(*n);
  else if (field == "z_index") e.z_index = static_cast<int>(*n);
  else return false;
  return true;
}

// --- events ---

std::vector<std::string> ClientEvents::summary() const {
  // Lines come grouped by kind, not in the order sent; the order list keeps that.
  std::vector<std::string> out;
  for (const auto& c : chat) out.push_back("chat " + c.text);
  for (const auto& f : forms) out.push_back((f.formspec.empty() ? "close form " : "form ") + f.formname);
  for (const auto& h : hud) {
    const char* kind = h.kind == HudEvent::Kind::Add ? "add" : h.kind == HudEvent::Kind::Change ? "change" : "remove";
    out.push_back(std::string("hud ") + kind + " " + std::to_string(h.id) +
                  (h.kind == HudEvent::Kind::Change ? " " + h.field : ""));
  }
  for (const auto& s : sounds) {
    if (s.kind == SoundEvent::Kind::Play) out.push_back("sound " + s.spec.name);
    else out.push_back(std::string(s.kind == SoundEvent::Kind::Stop ? "sound stop " : "sound fade ") +
                       std::to_string(s.handle));
  }
  for (const auto& p : particles) {
    if (p.kind == ParticleEvent::Kind::Particle) out.push_back("particle at " + to_string(p.particle.pos));
    else out.push_back(std::string(p.kind == ParticleEvent::Kind::AddSpawner ? "particle spawner " : "delete spawner ") +
                       std::to_string(p.spawner_id));
  }
  // Deaths are only counted, so a count of 2 gives two equal lines.
  for (int i = 0; i < deaths; ++i) out.push_back("death");
  return out;
}

}  // namespace qv
