// The bed spawn module: the file of the beds last used, the night skip and respawning at a bed.
#include <sstream>

#include "engine/core/fs.h"
#include "engine/core/text.h"
#include "games/Ashenvael/mods/beds/parts.h"

namespace ashenvael::beds {

using qv::Server;
using qv::Vec3s;

namespace {

// The file lies in the world's own directory, so each world keeps its own bed spawns.
std::filesystem::path spawn_file(Server& s) { return s.world_path() / kSpawnFile; }

// "X Y Z NAME"; nothing for a line that is not one.
std::optional<std::pair<std::string, Vec3s>> parse_line(const std::string& line) {
  std::istringstream in(line);
  long x, y, z;
  std::string name, rest;
  // Needs exactly four fields: a fifth word on the line makes it invalid, as does a name that no
  // player could have.
  if (!(in >> x >> y >> z >> name) || (in >> rest) || !qv::is_valid_player_name(name)) return std::nullopt;
  const Vec3s pos{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)};
  // The numbers are read as long and compared after narrowing, so an overflow is caught: 70000
  // would become 4464 and is refused.
  if (x != pos.x || y != pos.y || z != pos.z || !qv::within_position_limits(qv::Vec3f(pos))) return std::nullopt;
  return std::pair{name, pos};
}

// The limits themselves count as day. kMorning, 0.23, lies past kNightEnd, so a second check right
// after a skip finds no night.
bool is_night(float tod) { return tod < kNightEnd || tod > kNightStart; }

// Recognises a bed by the BedHalf on its definition instead of by name, so beds registered through
// register_bed by other mods count too. A top half does not, since spawns are stored as bottom
// positions.
bool bed_stands(Server& s, Vec3s pos) {
  const qv::NodeDef* def = s.registry().node_def(s.node_info(pos).name);
  const BedHalf* half = def ? def->ext.get<BedHalf>() : nullptr;
  return half && half->bottom;
}

}  // namespace

// Rewrites the whole file from the map on each call. A failed write is only logged; the spawns
// stay in memory.
void save_spawns(Server& s) {
  auto& st = s.state<BedsState>();
  if (st.spawn_file_damaged) return;
  std::string text;
  for (const auto& [name, p] : st.spawn)
    text += std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + " " + name + "\n";
  if (!qv::atomic_write_file(spawn_file(s), text)) s.log().error("beds: cannot write " + spawn_file(s).string());
}

void load_spawns(Server& s) {
  auto& st = s.state<BedsState>();
  const auto text = qv::read_file(spawn_file(s));
  if (!text) return;
  // Entries collect here and replace the state only once every line has been read, so one bad line
  // means none are taken. If a name occurs twice, the later line wins.
  std::map<std::string, Vec3s, std::less<>> read;
  for (const std::string& line : qv::split(*text, '\n', true)) {
    if (qv::trim(line).empty()) continue;
    auto entry = parse_line(line);
    if (!entry) {
      const auto aside = qv::move_aside(spawn_file(s));
      s.log().error("beds: " + spawn_file(s).string() + " has a line that does not read (\"" + line + "\"); " +
                    (aside ? "kept as " + aside->string() : std::string("left in place and not written")));
      // Saving is blocked only if the move failed and the damaged file is still in place;
      // otherwise the path is free for a new file.
      st.spawn_file_damaged = !aside;
      return;
    }
    read[entry->first] = entry->second;
  }
  st.spawn = std::move(read);
}

void skip_night_when_all_sleep(Server& s) {
  if (!is_night(s.time_of_day())) return;
  auto& st = s.state<BedsState>();
  const auto players = s.objects().get_connected_players();
  // Without this an empty server would count as everyone asleep.
  if (players.empty()) return;
  for (qv::ObjectHandle h : players) {
    const qv::PlayerObject* p = s.player(h);
    if (!p || !st.player.count(p->name())) return;
  }
  s.set_time_of_day(kMorning);
  // Iterates over a copy because get_up erases from st.player, which would invalidate both the
  // iterator and the name passed by reference.
  const auto lying = st.player;
  for (const auto& [name, pos] : lying) {
    get_up(s, name);
    s.show_formspec(name, kFormName, "");
  }
}

void init_spawn(qv::ModContext& ctx) {
  Server& server = ctx.server();
  ctx.on(server.events().on_mods_loaded, [](Server& s) { load_spawns(s); });
  // Returning true says the position has been set here; false leaves it to the usual spawn. A bed
  // at (0, 1, 0) gives (0, 1.5, 0).
  ctx.on(server.events().on_respawnplayer, [](Server& s, qv::ObjectHandle player) {
    qv::PlayerObject* p = s.player(player);
    if (!p) return false;
    const auto& spawn = s.state<BedsState>().spawn;
    auto it = spawn.find(p->name());
    if (it == spawn.end() || !bed_stands(s, it->second)) return false;
    p->set_pos({static_cast<float>(it->second.x), it->second.y + 0.5f, static_cast<float>(it->second.z)});
    return true;
  });
  ctx.on(server.events().on_leaveplayer, [](Server& s, qv::ObjectHandle player, bool) {
    // The leaver's entry is cleared first, so no one stays recorded as lying after going.
    if (qv::PlayerObject* p = s.player(player)) get_up(s, p->name());
    skip_night_when_all_sleep(s);
  });
  ctx.on(server.events().on_player_receive_fields,
         [](Server& s, qv::ObjectHandle player, const std::string& formname, const qv::FormFields& fields) {
           if (formname != kFormName) return false;
           qv::PlayerObject* p = s.player(player);
           if (p && (fields.count("leave") || fields.count("quit"))) get_up(s, p->name());
           return true;
         });
}

}  // namespace ashenvael::beds
