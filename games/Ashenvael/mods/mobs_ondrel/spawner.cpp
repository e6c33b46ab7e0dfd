// The spawner node: a block whose one-line command keeps a few creatures of one kind around it.
// Whoever may build at the block may change its command.
#include <cmath>

#include "engine/core/text.h"
#include "engine/world/map.h"
#include "games/Ashenvael/mods/mobs_ondrel/internal.h"

namespace ashenvael::mobs {

namespace {

// Runs a block that is configured by one line of text. A submitted form goes through on_fields,
// which checks protection, lets parse_spawner_command validate the line and stores the raw text in
// the node's metadata. The periodic handler calls run, which splits that text again, so the
// metadata string is the state shared between both paths and its word order must stay the same in
// each. run gives up at the first failed condition and adds at most one creature.
constexpr const char* kLabel = "Mob MinLight MaxLight Amount PlayerDist";
// Reaches beyond the spawn square: with no offset, a creature placed in a corner is about 7.1 away
// and is still counted.
constexpr float kCountRadius = 9;
constexpr int kSquare = 5;

std::optional<double> number(const std::string& w) {
  char* end = nullptr;
  const double v = std::strtod(w.c_str(), &end);
  // The whole word must be a finite number, so "5x" and "nan" are refused. The empty check is
  // needed because strtod stops at the end of an empty word too, which looks like success.
  if (w.empty() || end != w.c_str() + w.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  // Repeated spaces produce empty pieces; dropping them keeps the word positions stable.
  for (const std::string& w : qv::split(text, ' ', false))
    if (!w.empty()) out.push_back(w);
  return out;
}

void refuse(qv::Server& s, const std::string& player) {
  s.chat_send_player(player, intllib("Mob Spawner settings failed!"));
  s.chat_send_player(player, intllib("> name min_light[0-14] max_light[0-14] max_mobs_in_area[0 to disable] "
                                     "distance[1-20] y_offset[-10 to 10]"));
}

void on_fields(qv::Server& s, qv::Vec3s pos, const std::map<std::string, std::string>& fields, qv::ObjectHandle sender) {
  auto it = fields.find("text");
  const qv::PlayerObject* p = s.objects().get_player(sender);
  if (it == fields.end() || it->second.empty() || !p) return;
  // Tested before the text is parsed, so a player without building rights gets a recorded
  // violation and no hint about the settings.
  if (s.is_protected(pos, p->name())) {
    s.record_protection_violation(pos, p->name());
    return;
  }
  auto cmd = parse_spawner_command(s, it->second);
  if (!cmd) {
    refuse(s, p->name());
    return;
  }
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  // Reached only by a valid command, so a rejected one leaves the previous settings working.
  meta->set_string("command", it->second);
  meta->set_string("infotext", intllib("Spawner Active (@1)", {cmd->name}));
}

bool player_within(qv::Server& s, qv::Vec3f at, double distance) {
  for (qv::ObjectHandle r : s.objects().get_objects_inside_radius(at, static_cast<float>(distance)))
    if (s.objects().get_player(r)) return true;
  return false;
}

void run(qv::Server& s, qv::Vec3s pos, int wider) {
  if (wider >= s.state<MobsState>().max_objects_per_block) return;
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  if (!meta) return;
  const std::vector<std::string> w = words(meta->get_string("command"));
  // The distance and offset words may be absent and then count as 0, meaning no player has to be
  // near and the block's own height is used.
  if (w.size() < 4) return;
  auto num = [&w](size_t i) { return i < w.size() ? number(w[i]).value_or(0) : 0; };
  const double min_light = num(1), max_light = num(2), amount = num(3), distance = num(4), offset = num(5);
  // num turns unreadable words into 0, so the three required ones are checked again here. An
  // amount of 0 switches the block off.
  if (!number(w[1]) || !number(w[2]) || !number(w[3]) || amount == 0) return;
  if (!s.state<MobsState>().spawning_mobs.count(w[0])) return;
  const qv::Vec3f centre(pos);
  int count = 0;
  for (qv::ObjectHandle r : s.objects().get_objects_inside_radius(centre, kCountRadius))
    if (const qv::EntityObject* e = s.objects().get_entity(r); e && e->name() == w[0]) ++count;
  // The amount may have a fraction: with 2.5, two creatures still allow a third.
  if (count >= amount) return;
  if (distance > 0 && !player_within(s, centre, distance)) return;
  // The cast cuts towards zero, so an offset of -1.9 means one node down.
  const int y = pos.y + static_cast<int>(offset);
  // Collects the air cells of a single flat layer of 11 by 11, at most 121, and draws one with
  // equal chances.
  std::vector<qv::Vec3s> air;
  for (int z = pos.z - kSquare; z <= pos.z + kSquare; ++z)
    for (int x = pos.x - kSquare; x <= pos.x + kSquare; ++x) {
      const qv::Vec3s p{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)};
      if (s.node_info(p).name == "air") air.push_back(p);
    }
  if (air.empty()) return;
  const qv::Vec3s spot = air[static_cast<size_t>(s.random().random(1, static_cast<int64_t>(air.size()))) - 1];
  // Only the drawn cell's light is tested; if it does not fit, the run ends without trying another
  // cell. Unknown light counts as 0.
  const int light = s.map().get_node_light(spot, s.time_of_day()).value_or(0);
  if (light < min_light || light > max_light) return;
  s.objects().add_entity(s, qv::Vec3f(spot) + qv::Vec3f{0, 0.5f, 0}, w[0]);
}

}  // namespace

std::optional<SpawnerCommand> parse_spawner_command(qv::Server& server, const std::string& text) {
  const std::vector<std::string> w = words(text);
  if (w.size() < 5 || !server.state<MobsState>().spawning_mobs.count(w[0])) return std::nullopt;
  SpawnerCommand c{.name = w[0]};
  // Both arrays follow the word order after the name, so a new field has to be added to each at
  // the same place. One bad field rejects the whole command.
  double* fields[] = {&c.min_light, &c.max_light, &c.amount, &c.player_distance};
  const double highest[] = {15, 15, 10, 20};
  for (size_t i = 0; i < 4; ++i) {
    auto v = number(w[i + 1]);
    if (!v || *v < 0 || *v > highest[i]) return std::nullopt;
    *fields[i] = *v;
  }
  // An unreadable sixth word is not an error and gives an offset of 0.
  if (w.size() > 5) c.y_offset = number(w[5]).value_or(0);
  if (c.y_offset <= -10 || c.y_offset >= 10) return std::nullopt;
  return c;
}

void register_spawner(qv::ModContext& ctx) {
  qv::NodeDef d;
  d.description = intllib("Mob Spawner");
  d.drawtype = "glasslike";
  d.tiles = {"mob_spawner.png"};
  d.paramtype = "light";
  d.walkable = true;
  d.groups = {{"cracky", 1}};
  d.on_construct = [](qv::Server& s, qv::Vec3s pos) {
    qv::NodeMeta* meta = s.map().meta(pos);
    if (!meta) return;
    meta->set_string("formspec", std::string("field[text;") + intllib(kLabel) + ";${command}]");
    meta->set_string("infotext", intllib("Spawner Not Active (enter settings)"));
    meta->set_string("command", kSpawnerDefault);
  };
  d.on_receive_fields = [](qv::Server& s, qv::Vec3s pos, const std::string&,
                           const std::map<std::string, std::string>& fields,
                           qv::ObjectHandle sender) { on_fields(s, pos, fields, sender); };
  ctx.registry().register_node(kSpawner, d);
  qv::PeriodicHandlerDef h;
  h.label = "Mob spawner node";
  h.nodenames = {kSpawner};
  h.interval = 10;
  // One in four at an interval of 10 seconds lets a block run about every 40 seconds on average.
  h.chance = 4;
  h.catch_up = false;
  h.action = [](qv::Server& s, qv::Vec3s pos, const qv::NodeInfo&, int, int wider) { run(s, pos, wider); };
  h.mod_origin = ctx.mod_name();
  ctx.server().register_periodic_handler(std::move(h));
}

}  // namespace ashenvael::mobs
