// One explosion: the count pass, the destruction pass in one bulk write, the falling check, the
// blast hooks, the objects in the damage radius, the ejected drops and the particles.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "builtin/game/falling.h"
#include "builtin/game/item.h"
#include "builtin/game/item_entity.h"
#include "builtin/game/vector.h"
#include "engine/content/dig.h"
#include "engine/random/pcg.h"
#include "engine/world/direction.h"
#include "engine/world/voxel.h"
#include "games/Ashenvael/mods/tnt/tnt.h"

namespace ashenvael::tnt {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

namespace {

// The count pass reads the cube C ± 2.
constexpr int kCountReach = 2;
// A cell at distance d is hit when R² / d² ≥ k / 100 for one draw k from this range.
constexpr int kHitDrawMin = 80;
constexpr int kHitDrawMax = 125;
// The falling check covers offsets within ± 1.5 R whose length is under 1.4 R.
constexpr float kFallingReach = 1.5f;
constexpr float kFallingRadius = 1.4f;
constexpr float kMaxThrowSpeed = 250;
constexpr int kDropPlaceTries = 5;
constexpr int kParticlesPerCloud = 64;

// A drop of these items is lost with a chance of one in the number, each time it is added.
struct LossChance {
  std::string_view item;
  int one_in;
};
constexpr LossChance kLossChances[] = {
    {.item = "default:cobble", .one_in = 3},
    {.item = "default:dirt", .one_in = 4},
};

struct QueuedHook {
  Vec3s pos;
  const default_::BlastHook* hook;
};

// What one blast has done so far.
struct Blast {
  Vec3s centre;
  int radius = 0;
  BlastDrops drops;
};

TntState& state(Server& s) { return s.state<TntState>(); }

bool protected_from(Server& s, Vec3s p, const TntDefinition& def) {
  return !def.ignore_protection && s.is_protected(p, "");
}

Vec3s nearest_node(Vec3f p) { return qv::round_to_node(qv::builtin::vec::round(p)); }

void add_drop(Server& s, BlastDrops& drops, const ItemStack& stack) {
  if (stack.empty()) return;
  for (const LossChance& loss : kLossChances)
    if (loss.item == stack.name && s.random().random(1, loss.one_in) == 1) return;
  auto [it, fresh] = drops.try_emplace(stack.name, stack);
  if (!fresh) it->second.count += stack.count;
}

const BlastNode* blast_node(const TntState& st, qv::ContentId id) {
  if (id >= st.nodes.size() || !st.nodes[id].def) return nullptr;
  return &st.nodes[id];
}

// Clears the bombs and markers within reach of the centre, protected or not; answers how many
// fold into the blast, the blast itself included.
int count_pass(Server& s, Vec3s c) {
  const TntState& st = state(s);
  qv::VoxelBuffer vm;
  const Vec3s reach{kCountReach, kCountReach, kCountReach};
  vm.read_from_map(s.map(), c - reach, c + reach, s.game_time());
  int n = 1;
  for (int z = -kCountReach; z <= kCountReach; ++z)
    for (int y = -kCountReach; y <= kCountReach; ++y)
      for (int x = -kCountReach; x <= kCountReach; ++x) {
        const Vec3s p = c + Vec3s{x, y, z};
        const auto node = vm.get_node(p);
        if (!node || (node->content != st.tnt && node->content != st.tnt_burning && node->content != st.boom)) continue;
        vm.set_node(p, qv::Node{st.air});
        if (p != c) ++n;
      }
  vm.write_to_map(s.map(), true, qv::OverwrittenMeta::Clear);
  return n;
}

// The destruction pass: what it leaves to the hooks and what needs work after the write.
struct Destruction {
  std::vector<QueuedHook> hooks;
  std::vector<Vec3s> doors;
};

// The destruction rule for one hit cell; answers the node the cell becomes (none: it stays).
std::optional<qv::Node> destroy(Server& s, Vec3s p, qv::Node node, const TntDefinition& def, Blast& blast,
                                Destruction& out) {
  const TntState& st = state(s);
  if (protected_from(s, p, def)) return std::nullopt;
  const BlastNode* entry = blast_node(st, node.content);
  if (entry && entry->hook && !def.ignore_on_blast) {
    out.hooks.push_back({p, entry->hook});
    return std::nullopt;
  }
  // A node without a hook yields its dig drops only; what its metadata held goes with it.
  if (!entry) return qv::Node{st.air};
  if (entry->door) out.doors.push_back(p);
  if (entry->flammable > 0 && st.flame != qv::kContentIgnore) return qv::Node{st.flame};
  auto rng = [&s](int lo, int hi) { return static_cast<int>(s.random().random(lo, hi)); };
  for (const ItemStack& stack : qv::drops_to_stacks(s.registry(), qv::get_node_drops(*entry->def, "", rng, node.param2)))
    add_drop(s, blast.drops, stack);
  return qv::Node{st.air};
}

Destruction destruction_pass(Server& s, Blast& blast, const TntDefinition& def) {
  const int r = blast.radius;
  const Vec3s c = blast.centre, reach{r, r, r};
  qv::VoxelBuffer vm;
  vm.read_from_map(s.map(), c - reach, c + reach, s.game_time());
  // Seeded with the current time in whole seconds: blasts within one second draw alike.
  qv::LcgRandom rng(s.clock().seconds());
  Destruction out;
  for (int z = -r; z <= r; ++z)
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x) {
        const int k = rng.next(kHitDrawMin, kHitDrawMax);
        // R² / d² ≥ k / 100, in whole numbers.
        if (100 * r * r < k * (x * x + y * y + z * z)) continue;
        const Vec3s p = c + Vec3s{x, y, z};
        const auto node = vm.get_node(p);
        if (!node || node->content == qv::kContentAir || node->content == qv::kContentIgnore) continue;
        if (auto becomes = destroy(s, p, *node, def, blast, out)) vm.set_node(p, *becomes);
      }
  vm.write_to_map(s.map(), true, qv::OverwrittenMeta::Clear);
  return out;
}

// The bulk write ran no handlers: the flames it left get no timer and burn until put out or dug,
// and the doors it took lose the hidden node above them.
void after_write(Server& s, const Destruction& d) {
  const Vec3s up{0, 1, 0};
  for (Vec3s p : d.doors)
    if (s.map().get_node(p + up).content == state(s).door_hidden) s.map().remove_node(p + up);
}

bool may_fall_near(Server& s, Vec3s p) {
  const qv::ContentFilter& falls = state(s).may_fall;
  if (falls.contains(s.map().get_node(p).content)) return true;
  for (Vec3s d : qv::kSixDirs)
    if (falls.contains(s.map().get_node(p + d).content)) return true;
  return false;
}

void falling_pass(Server& s, Vec3s c, int r) {
  const float reach = kFallingReach * static_cast<float>(r), limit = kFallingRadius * static_cast<float>(r);
  const int steps = static_cast<int>(std::floor(2 * reach)) + 1;
  for (int k = 0; k < steps; ++k)
    for (int j = 0; j < steps; ++j)
      for (int i = 0; i < steps; ++i) {
        const Vec3f offset{-reach + static_cast<float>(i), -reach + static_cast<float>(j), -reach + static_cast<float>(k)};
        if (offset.length() >= limit) continue;
        const Vec3s p = nearest_node(Vec3f(c) + offset);
        // The check does nothing where no falling or attached node is near.
        if (may_fall_near(s, p)) qv::builtin::check_for_falling(s, p);
      }
}

void run_hooks(Server& s, Blast& blast, const std::vector<QueuedHook>& hooks) {
  const float r2 = static_cast<float>(blast.radius * blast.radius);
  for (const QueuedHook& q : hooks) {
    const float d = std::max(1.0f, Vec3f(q.pos).distance(Vec3f(blast.centre)));
    for (const ItemStack& stack : q.hook->on_blast(s, q.pos, r2 / (d * d))) add_drop(s, blast.drops, stack);
  }
}

Blast run_blast(Server& s, Vec3s c, const TntDefinition& def) {
  Blast blast{.centre = c, .radius = folded_radius(def.radius, count_pass(s, c))};
  const Destruction d = destruction_pass(s, blast, def);
  after_write(s, d);
  falling_pass(s, c, blast.radius);
  run_hooks(s, blast, d.hooks);
  return blast;
}

float random_unit(Server& s) { return static_cast<float>(s.random().random()); }

Vec3f throw_velocity(Server& s, Vec3f from, Vec3f to, Vec3f velocity, float power) {
  if (to == from) return velocity;
  const float dist = std::max(1.0f, from.distance(to));
  Vec3f v = qv::builtin::vec::direction(from, to) * (power / dist) + velocity +
            Vec3f{random_unit(s) - 0.5f, random_unit(s) - 0.5f, random_unit(s) - 0.5f};
  if (v.length() > kMaxThrowSpeed) v = v.normalize() * kMaxThrowSpeed;
  return v;
}

void hit_player(Server& s, ObjectHandle ref, Vec3f pos, float d, float damage) {
  qv::ServerObject* obj = s.objects().get(ref);
  obj->set_pos(pos + qv::builtin::vec::direction(pos, obj->get_pos()) * (d + 1) + Vec3f{0, 0.2f, 0});
  s.objects().set_hp(s, ref, static_cast<int>(std::lround(static_cast<float>(obj->get_hp()) - damage)));
}

void hit_entity(Server& s, ObjectHandle ref, Vec3f pos, float damage, float power, BlastDrops& drops) {
  const auto* entity = s.objects().get_entity(ref);
  const default_::EntityBlastHook* hook = default_::entity_blast_hook_of(&entity->def());
  default_::EntityBlastResult r =
      hook && hook->on_blast ? hook->on_blast(s, ref, damage) : default_::EntityBlastResult{true, true, {}};
  if (qv::ServerObject* obj = s.objects().get(ref); obj && r.knockback)
    obj->set_velocity(throw_velocity(s, pos, obj->get_pos(), obj->get_velocity(), power));
  if (qv::ServerObject* obj = s.objects().get(ref); obj && r.damage && qv::group_rating(obj->get_armor_groups(), "immortal") == 0) {
    qv::ToolCapabilities caps;
    caps.full_punch_interval = 1.0f;
    caps.damage_groups["fleshy"] = static_cast<int>(std::lround(damage));
    s.objects().punch(s, ref, ref, 1.0f, &caps, qv::builtin::vec::direction(pos, obj->get_pos()));
  }
  for (const ItemStack& stack : r.drops) add_drop(s, drops, stack);
}

void hit_objects(Server& s, Vec3f pos, float radius, const TntDefinition& def, BlastDrops& drops) {
  for (ObjectHandle ref : s.objects().get_objects_inside_radius(pos, radius)) {
    const qv::ServerObject* obj = s.objects().get(ref);
    if (!obj) continue;
    const float d = std::max(1.0f, pos.distance(obj->get_pos()));
    const float damage = 4 / d * radius;
    if (obj->is_player()) {
      if (!def.disable_playerdamage) hit_player(s, ref, pos, d, damage);
    } else if (s.objects().get_entity(ref)) {
      hit_entity(s, ref, pos, damage, radius * 10, drops);
    }
  }
}

// Where a stack lands: at pos's height, x and z at random within ± R until the node there is
// registered and not walkable; pos itself after five misses.
Vec3f drop_place(Server& s, Vec3f pos, int r) {
  for (int i = 0; i < kDropPlaceTries; ++i) {
    const Vec3f p{pos.x + static_cast<float>(s.random().random(-r, r)), pos.y,
                  pos.z + static_cast<float>(s.random().random(-r, r))};
    const BlastNode* entry = blast_node(state(s), s.map().get_node(nearest_node(p)).content);
    if (entry && !entry->def->walkable) return p;
  }
  return pos;
}

void eject_drops(Server& s, Vec3f pos, int r, const BlastDrops& drops) {
  for (const auto& [name, stack] : drops) {
    const int stack_max = stack.get_stack_max(s.registry());
    for (int left = stack.count; left > 0;) {
      ItemStack part = stack;
      part.count = std::max(1, std::min({r * r, left, stack_max}));
      left -= part.count;
      const ObjectHandle item = qv::builtin::add_item(s, drop_place(s, pos, r), part);
      qv::ServerObject* obj = s.objects().get(item);
      if (!obj) continue;  // lost; the other stacks still fly
      if (auto* record = qv::builtin::item_entity(s, item)) record->collect = true;
      obj->set_acceleration({0, -10, 0});
      obj->set_velocity({static_cast<float>(s.random().random(-3, 3)), static_cast<float>(s.random().random(0, 10)),
                         static_cast<float>(s.random().random(-3, 3))});
    }
  }
}

// The debris take the first tile of the node with the most drops.
std::string debris_texture(Server& s, const BlastDrops& drops) {
  std::string texture = "tnt_blast.png";
  int largest = 0;
  for (const auto& [name, stack] : drops) {
    if (stack.count <= largest) continue;
    largest = stack.count;
    if (const qv::NodeDef* def = s.registry().node_def(name); def && def->is_node() && !def->tiles.empty())
      texture = def->tiles[0].name;
  }
  return texture;
}

void show_effects(Server& s, Vec3f pos, int r, const BlastDrops& drops) {
  const float fr = static_cast<float>(r);
  const Vec3f half{fr / 2, fr / 2, fr / 2};
  s.objects().add_particle({.pos = pos, .expirationtime = 0.4f, .size = 10 * fr, .texture = "tnt_boom.png"});
  s.objects().add_particlespawner({.amount = kParticlesPerCloud, .time = 0.5f, .minpos = pos - half, .maxpos = pos + half,
                                   .minvel = {-10, -10, -10}, .maxvel = {10, 10, 10}, .minexptime = 1,
                                   .maxexptime = 2.5f, .minsize = 3 * fr, .maxsize = 5 * fr, .texture = "tnt_smoke.png"});
  s.objects().add_particlespawner({.amount = kParticlesPerCloud, .time = 0.1f, .minpos = pos - half, .maxpos = pos + half,
                                   .minvel = {-3, 0, -3}, .maxvel = {3, 5, 3}, .minacc = {0, -10, 0},
                                   .maxacc = {0, -10, 0}, .minexptime = 0.8f, .maxexptime = 2, .minsize = 0.66f * fr,
                                   .maxsize = 2 * fr, .collisiondetection = true, .texture = debris_texture(s, drops)});
}

}  // namespace

int folded_radius(float r0, int n) {
  return static_cast<int>(std::floor(static_cast<double>(r0) * std::pow(static_cast<double>(n), 1.0 / 3.0)));
}

void boom(Server& s, Vec3f pos, const TntDefinition& def) {
  if (!explosions_on(s)) return;
  s.objects().sound_play({"tnt_explode", 1.2f}, {.pos = pos, .gain = 1.2f, .max_hear_distance = 128});
  const Vec3s c = nearest_node(pos);
  // The centre becomes the marker whatever stands there, protected or not.
  s.set_node(c, {kBoom});
  Blast blast = run_blast(s, c, def);
  const float damage_radius = def.damage_radius.value_or(2 * def.radius);
  // A blast of base radius 0 still hurts within its damage radius.
  const float reach = def.radius > 0 ? static_cast<float>(blast.radius) / def.radius * damage_radius : damage_radius;
  hit_objects(s, pos, reach, def, blast.drops);
  if (!def.disable_drops) eject_drops(s, pos, blast.radius, blast.drops);
  show_effects(s, pos, blast.radius, blast.drops);
}

}  // namespace ashenvael::tnt
