// Experience: the players' counts and files, the bar, orbs from `xp` nodes, collection and
// attraction, level rewards, and the orb entity.
#include <cmath>
#include <limits>

#include "builtin/game/item_entity.h"
#include "engine/core/fs.h"
#include "engine/core/text.h"
#include "games/Ashenvael/mods/experience/experience.h"

namespace ashenvael::experience {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;

// Digging a node of the group `xp` adds an orb, and each server step looks for orbs around every
// connected player, first collecting the near ones and then pulling the others closer. A collected
// orb raises the count through set_experience, which updates the cache in State and writes the
// player's file, and may then drop a level reward. The bar reads the same cache. Each orb has its
// own OrbData, which orb_step uses to end its life and to switch it between falling and resting.
constexpr float kGravity = 10;
constexpr float kCollectRadius = 1, kAttractRadius = 3, kPull = 3;
constexpr float kReferenceRaise = 0.5f, kTargetRaise = 0.7f;
// With 1000 as the largest count the full bar is 50, and a count of 119 shows as 5.
constexpr int kPerBarIcon = 20;

State& state(Server& s) { return s.state<State>(); }

// The player's file; none for a name the engine would not accept as a player's.
std::optional<std::filesystem::path> file_of(Server& s, const std::string& name) {
  // The name becomes part of a path, so it is checked first. Without a path the count reads as 0
  // and is kept in memory only.
  if (!qv::is_valid_player_name(name)) return std::nullopt;
  return s.world_path() / (name + "_experience");
}

// The first line read as a number, with blanks and a CR around it (a file edited on another
// system); none when it holds no number.
std::optional<double> first_line_number(const std::string& text) {
  // Without a line break, find gives npos and substr keeps the whole text.
  return qv::parse_number(qv::trim(std::string_view(text).substr(0, text.find('\n'))));
}

// The count a number read stands for: a whole number from 0, a fraction rounded down; above 1000
// it stays as read, as far as an int holds it.
int count_of(double number) {
  if (number <= 0) return 0;
  // Tested before the cast, because converting a double too large for an int is undefined.
  if (number >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(std::floor(number));
}

int read_file_count(Server& s, const std::string& name) {
  const auto path = file_of(s, name);
  // A missing file is the normal start for a player, so nothing is logged.
  if (!path || !std::filesystem::exists(*path)) return 0;
  const auto text = qv::read_file(*path);
  if (auto number = text ? first_line_number(*text) : std::nullopt) {
    const int count = count_of(*number);
    // Differs when count_of changed the number: 12.7 read as 12 and -3 read as 0 both warn, while
    // 42 does not.
    if (count != *number)
      s.log().warning("[experience] " + path->string() + " holds " + qv::format_number(*number) + ", read as " +
                      std::to_string(count) + " for " + name + ".");
    return count;
  }
  // Moved away before 0 is returned, since the next set_experience writes to this same path and
  // would overwrite the contents.
  const auto aside = qv::move_aside(*path);
  s.log().error("[experience] " + path->string() + " does not hold a count; kept as " +
                (aside ? aside->string() : std::string("it is")) + ", " + name + " starts at 0.");
  return 0;
}

void play_to(Server& s, const std::string& name, const char* sound) {
  qv::SoundParams params;
  params.to_player = name;
  s.objects().sound_play({.name = sound}, params);
}

void reward_level(Server& s, const std::string& name, int experience, Vec3f at) {
  for (const Level& level : kLevels) {
    // Only an exact match counts, which works because collect raises the count by one at a time. A
    // value set directly past a level, say from 40 to 60, earns nothing. The sound plays even when
    // the reward is not registered.
    if (level.experience != experience) continue;
    const qv::ItemStack reward = qv::ItemStack::from_string(s.registry(), level.reward);
    if (reward.empty() || !s.registry().is_known(reward.name))
      s.log().info(std::string("[experience] The reward ") + level.reward + " of level " + std::to_string(experience) +
                   " is not registered; nothing is dropped.");
    else
      qv::builtin::spawn_item_entity(s, at, reward);
    play_to(s, name, "level_up");
  }
}

// Anchors the bar at the bottom centre of the screen, then shifts it 300 left and 10 up. The
// background and foreground share this placing, so one lies exactly over the other.
qv::HudElement bar(const char* picture, int value) {
  qv::HudElement e;
  e.type = "statbar";
  e.position = {0.5f, 1};
  e.offset = {-300, -10};
  e.size = {24, 24};
  e.alignment = {0, 1};
  e.text = picture;
  e.number = static_cast<uint32_t>(value);
  return e;
}

// Looks the handle up afresh and gives null for an object that is gone, is something other than an
// orb, or was already collected. Both collect and attract rely on it to filter the objects around
// a player.
OrbData* live_orb(Server& s, ObjectHandle ref) {
  qv::EntityObject* e = s.objects().get_entity(ref);
  if (!e || e->name() != kOrb) return nullptr;
  OrbData* d = e->data<OrbData>();
  return d && !d->collected ? d : nullptr;
}

void collect(Server& s, qv::PlayerObject& p, Vec3f reference) {
  for (ObjectHandle ref : s.objects().get_objects_inside_radius(reference, kCollectRadius)) {
    OrbData* orb = live_orb(s, ref);
    if (!orb) continue;
    s.objects().get(ref)->set_velocity({0, 0, 0});
    // Set before the point is given, so live_orb rejects this orb from here on and it cannot score
    // twice.
    orb->collected = true;
    const std::string name = p.name();
    play_to(s, name, "orb");
    // Compared before adding: a count read from a file may be as large as an int holds.
    const int now = get_experience(s, name);
    // At the cap the orb still sounds and disappears, but gives no point and no reward. The last
    // step, from 999 to 1000, does pay its reward.
    if (now < kMaxExperience) {
      set_experience(s, name, now + 1);
      reward_level(s, name, now + 1, reference);
    }
    s.objects().remove(ref);
  }
}

void attract(Server& s, Vec3f reference) {
  // The reference is already 0.5 above the player's position, so only the remaining 0.2 is added
  // to reach 0.7.
  const Vec3f target = reference + Vec3f{0, kTargetRaise - kReferenceRaise, 0};
  for (ObjectHandle ref : s.objects().get_objects_inside_radius(reference, kAttractRadius)) {
    OrbData* orb = live_orb(s, ref);
    if (!orb || !orb->collect) continue;
    qv::ServerObject* o = s.objects().get(ref);
    // Speed follows distance: an orb 2 nodes away moves at 6 nodes a second, one at 0.5 at 1.5, so
    // it slows as it arrives. The velocity is set again at every step while the orb is in range.
    o->set_velocity((target - o->get_pos()) * kPull);
  }
}

void collect_and_attract(Server& s) {
  for (ObjectHandle ref : s.objects().get_connected_players()) {
    qv::PlayerObject* p = s.player(ref);
    if (!p) continue;
    const Vec3f reference = p->get_pos() + Vec3f{0, kReferenceRaise, 0};
    collect(s, *p, reference);
    attract(s, reference);
  }
}

void refresh_bars(Server& s) {
  State& st = state(s);
  for (ObjectHandle ref : s.objects().get_connected_players()) {
    qv::PlayerObject* p = s.player(ref);
    if (!p) continue;
    auto id = st.bar.find(p->name());
    // A player whose bar on_join has not added yet has no HUD id to change.
    if (id == st.bar.end()) continue;
    const int value = get_experience(s, p->name()) / kPerBarIcon;
    int& shown = st.bar_shown[p->name()];
    if (shown == value) continue;  // the client already shows it
    shown = value;
    p->hud_change(id->second, "number", value);
  }
}

void on_join(Server& s, ObjectHandle ref) {
  qv::PlayerObject* p = s.player(ref);
  if (!p) return;
  const int value = get_experience(s, p->name()) / kPerBarIcon;
  // The background stays at its full 50, so its id is not kept.
  p->hud_add(bar("progressbar_bg.png", kMaxExperience / kPerBarIcon));
  State& st = state(s);
  st.bar[p->name()] = p->hud_add(bar("progressbar_xp.png", value));
  // Records what was just sent, so refresh_bars stays silent until the count crosses a multiple of
  // 20.
  st.bar_shown[p->name()] = value;
}

// --- the orb ---

// Unloaded space and nodes without a definition count as ground, as walkable nodes do. Read from
// the map's flattened node table: every orb asks at every step.
bool over_ground(Server& s, Vec3f pos) {
  // The probe point lies 0.13 below the orb's collision box, which reaches down 0.17. An orb lying
  // on a full node at y 0 has its centre at 0.67; the probe at 0.37 rounds to that node.
  const qv::Node node = s.map().get_node(qv::round_to_node(pos - Vec3f{0, 0.3f, 0}));
  return node.content == qv::kContentIgnore || s.map().nodes().traits(node.content).walkable;
}

void orb_activate(Server& s, ObjectHandle self) {
  qv::EntityObject* e = s.objects().get_entity(self);
  if (!e) return;
  // Fresh data at each activation, so the lifetime starts again from 0 when an orb is loaded
  // again.
  e->emplace_data<OrbData>();
  e->set_armor_groups({{"immortal", 1}});
  e->set_velocity({0, 1, 0});
  e->set_acceleration({0, -kGravity, 0});
}

// Stops the orb at each change of state, which also cancels any pull it had. Gravity and collision
// are switched together: both on while falling, both off at rest.
void set_falling(qv::EntityObject& e, OrbData& orb, bool falling) {
  orb.physical_state = falling;
  e.set_velocity({0, 0, 0});
  e.set_acceleration({0, falling ? -kGravity : 0, 0});
  e.edit_properties().physical = falling;
}

void orb_step(Server& s, ObjectHandle self, float dtime) {
  qv::EntityObject* e = s.objects().get_entity(self);
  OrbData* orb = e ? e->data<OrbData>() : nullptr;
  if (!orb) return;
  orb->timer += dtime;
  if (orb->timer > kOrbLifetime) {
    s.objects().remove(self);
    // The orb has just been removed, so nothing below may touch it.
    return;
  }
  const bool ground = over_ground(s, e->get_pos());
  // Acts only when the state changes. Calling set_falling at every step would zero the velocity
  // that attract gives. A fresh orb over ground matches neither test and keeps its first upward
  // push; one over air starts falling at once.
  if (ground && orb->physical_state == true) set_falling(*e, *orb, false);
  if (!ground && orb->physical_state != true) set_falling(*e, *orb, true);
}

qv::EntityDef orb_def() {
  qv::EntityDef def;
  qv::ObjectProperties& p = def.initial_properties;
  p.physical = true;  // with nodes only
  p.collide_with_objects = false;
  p.visual = "sprite";
  p.textures = {"orb.png"};
  p.visual_size = {0.3f, 0.3f};
  p.collisionbox = {-0.17f, -0.17f, -0.17f, 0.17f, 0.17f, 0.17f};
  p.static_save = true;
  def.on_activate = [](Server& s, ObjectHandle self, const std::string&, float) { orb_activate(s, self); };
  def.on_step = [](Server& s, ObjectHandle self, float dtime, const qv::CollisionMoveResult*) {
    orb_step(s, self, dtime);
  };
  return def;
}

}  // namespace

int get_experience(Server& server, const std::string& name) {
  auto& known = state(server).experience;
  auto it = known.find(name);
  // The file is read on the first request for a name and the result is kept, even a 0. Later edits
  // to the file go unseen while the server runs, and the next change overwrites them.
  if (it == known.end()) it = known.emplace(name, read_file_count(server, name)).first;
  return it->second;
}

void set_experience(Server& server, const std::string& name, int value) {
  value = std::min(value, kMaxExperience);
  // Memory is updated before the write, so a failed write still leaves the new count in play.
  state(server).experience[name] = value;
  const auto path = file_of(server, name);
  if (!path || !qv::atomic_write_file(*path, std::to_string(value)))
    server.log().error("[experience] Cannot write the experience of " + name + "; it is kept until the server stops.");
}

void init(qv::ModContext& ctx) {
  Server& s = ctx.server();
  auto& ev = s.events();
  ctx.on(ev.on_dignode, [](Server& srv, qv::Vec3s pos, const qv::NodeInfo& old, ObjectHandle) {
    if (srv.registry().get_item_group(old.name, "xp") > 0) srv.objects().add_entity(srv, qv::Vec3f(pos), kOrb);
  });
  ctx.on(ev.on_newplayer, [](Server& srv, ObjectHandle ref) {
    // Writes 0 outright, so a file left from an earlier player of the same name does not carry
    // over.
    if (qv::PlayerObject* p = srv.player(ref)) set_experience(srv, p->name(), 0);
  });
  ctx.on(ev.on_joinplayer, on_join);
  ctx.on(ev.on_step, [](Server& srv, float) { refresh_bars(srv); });
  ctx.on(ev.on_step, [](Server& srv, float) { collect_and_attract(srv); });
  s.objects().register_entity(kOrb, orb_def());
}

}  // namespace ashenvael::experience
