// World tools: `quorvane map` (a top-down picture) and `quorvane schematic` (a box of the
// world saved as a schematic). Both open the world with its game so node names are known,
// generate what is missing, and save the world when done. `quorvane building` turns a ".vrs"
// file into Fernholt's stored-building text.
#include <algorithm>
#include <cstdio>

#include "app/args.h"
#include "app/commands.h"
#include "app/games.h"
#include "app/paths.h"
#include "engine/mapgen/defs.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/server/world_overview.h"
#include "engine/core/fs.h"
#include "engine/mapgen/schematic.h"
#include "games/Fernholt/mods/tessarch/tessarch.h"

namespace qv::app {

namespace {

constexpr int kMaxMapSide = 4096;
constexpr long long kMaxSchematicVolume = 4'000'000;

int fail(const char* cmd, const std::string& why, int status = 2) {
  std::fprintf(stderr, "quorvane %s: %s\n", cmd, why.c_str());
  return status;
}

// A corner of n coordinates from an option's text; nullopt with the reason in why.
std::optional<std::vector<int>> read_corner(const char* option, const std::string& text, size_t n, std::string& why) {
  auto numbers = parse_whole_numbers(text, n);
  if (!numbers) {
    why = std::string(option) + " takes " + (n == 2 ? "X,Z" : "X,Y,Z") + " (whole numbers), not '" + text + "'";
    return std::nullopt;
  }
  std::vector<int> out;
  for (long long v : *numbers) {
    if (v < -kMapgenLimit || v > kMapgenLimit) {
      why = std::string(option) + " " + text + ": outside the world (\u00b131000)";
      return std::nullopt;
    }
    out.push_back(static_cast<int>(v));
  }
  return out;
}

// The world's game loaded as `play` loads it, a single-player server, so the same content is
// registered (explosives are on by default only there) and the same names warn.
ServerStart start_world_tool(const WorldToolOptions& o, Settings& settings) {
  return start_server(o.world, o.game, std::nullopt, settings, true, "");
}

}  // namespace

int run_map(const WorldToolOptions& o) {
  std::string why;
  auto from = read_corner("--from", o.from, 2, why);
  auto to = from ? read_corner("--to", o.to, 2, why) : std::nullopt;
  if (!from || !to) return fail("map", why);
  const int x1 = (*from)[0], z1 = (*from)[1], x2 = (*to)[0], z2 = (*to)[1];
  if (std::abs(x1 - x2) >= kMaxMapSide || std::abs(z1 - z2) >= kMaxMapSide)
    return fail("map", "the picture is at most 4096 pixels on a side");
  Settings settings;
  load_user_settings(settings);
  ServerStart st = start_world_tool(o, settings);
  if (!st.server) return fail("map", st.error, 1);
  std::printf("progress: generating and drawing (%d,%d) to (%d,%d)\n", x1, z1, x2, z2);
  std::fflush(stdout);
  bool ok = render_world_overview(*st.server, x1, z1, x2, z2, o.out, {}, [](int done, int total) {
    std::printf("progress: strip %d of %d\n", done, total);
    std::fflush(stdout);
  });
  const bool saved = st.server->shutdown();
  if (!saved) fail("map", "the world could not be saved: " + st.server->save_failure(), 1);
  if (!ok) return fail("map", "cannot write " + o.out, 1);
  if (!saved) return 1;
  std::printf("wrote %s (%d x %d)\n", o.out.c_str(), std::abs(x2 - x1) + 1, std::abs(z2 - z1) + 1);
  return 0;
}

int run_schematic(const WorldToolOptions& o) {
  std::string why;
  auto a = read_corner("--from", o.from, 3, why);
  auto b = a ? read_corner("--to", o.to, 3, why) : std::nullopt;
  if (!a || !b) return fail("schematic", why);
  Vec3s lo{std::min((*a)[0], (*b)[0]), std::min((*a)[1], (*b)[1]), std::min((*a)[2], (*b)[2])};
  Vec3s hi{std::max((*a)[0], (*b)[0]), std::max((*a)[1], (*b)[1]), std::max((*a)[2], (*b)[2])};
  long long volume = static_cast<long long>(hi.x - lo.x + 1) * (hi.y - lo.y + 1) * (hi.z - lo.z + 1);
  if (volume > kMaxSchematicVolume) return fail("schematic", "the box holds more than 4000000 nodes");
  Settings settings;
  load_user_settings(settings);
  ServerStart st = start_world_tool(o, settings);
  if (!st.server) return fail("schematic", st.error, 1);
  st.server->load_area(lo, hi);
  bool ok = save_region_schematic(st.server->map(), lo, hi, o.out, &st.server->log());
  const bool saved = st.server->shutdown();
  if (!ok) return fail("schematic", "cannot save " + o.out, 1);
  if (!saved) return fail("schematic", "the world could not be saved: " + st.server->save_failure(), 1);
  std::printf("wrote %s (%d x %d x %d)\n", o.out.c_str(), hi.x - lo.x + 1, hi.y - lo.y + 1, hi.z - lo.z + 1);
  return 0;
}

int run_building(const BuildingToolOptions& o) {
  const SchematicRead read = read_schematic(o.from);
  if (!read.schematic) return fail("building", o.from + ": " + read.error, 1);
  auto entries = fernholt::tessarch::entries_from_schematic(*read.schematic);
  if (!entries) return fail("building", o.from + ": a palette entry's meta does not read as a table", 1);
  if (!atomic_write_file(o.out, fernholt::tessarch::write_text(*entries))) return fail("building", "cannot write " + o.out, 1);
  std::printf("wrote %s (%zu nodes)\n", o.out.c_str(), entries->size());
  return 0;
}

}  // namespace qv::app
