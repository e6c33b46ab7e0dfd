// World tools: `quorvane map` (a top-down picture) and `quorvane schematic` (a box of the
// world saved as a schematic). Both open the world with its game so node names are known,
// generate what is missing, and save the world when done.
#include <algorithm>
#include <cstdio>

#include "app/args.h"
#include "app/commands.h"
#include "app/games.h"
#include "app/paths.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/server/world_overview.h"
#include "engine/mapgen/schematic.h"

namespace qv::app {

namespace {

constexpr int kMaxMapSide = 4096;
constexpr long long kMaxSchematicVolume = 4'000'000;

int fail(const char* cmd, const std::string& why, int status = 2) {
  std::fprintf(stderr, "quorvane %s: %s\n", cmd, why.c_str());
  return status;
}

struct ToolArgs {
  ParsedArgs args;
  std::string error;
};

ToolArgs read_tool_args(const std::vector<std::string>& args) {
  ToolArgs t{parse_args(args, {.options = {"world", "game", "from", "to", "out"}}), ""};
  if (!t.args.ok()) t.error = t.args.error;
  else
    for (const char* need : {"world", "from", "to", "out"})
      if (!t.args.has(need)) {
        t.error = std::string("--") + need + " is required";
        break;
      }
  return t;
}

}  // namespace

int run_map(const std::vector<std::string>& args) {
  ToolArgs t = read_tool_args(args);
  if (!t.error.empty()) return fail("map", t.error);
  auto from = parse_xz(t.args.get("from")), to = parse_xz(t.args.get("to"));
  if (!from || !to) return fail("map", "--from and --to take X,Z");
  if (std::abs(from->first - to->first) >= kMaxMapSide || std::abs(from->second - to->second) >= kMaxMapSide)
    return fail("map", "the picture is at most 4096 pixels on a side");
  Settings settings;
  load_user_settings(settings);
  ServerStart st = start_server(t.args.get("world"), t.args.get("game"), std::nullopt, settings, false, "");
  if (!st.server) return fail("map", st.error, 1);
  std::printf("progress: generating and drawing (%d,%d) to (%d,%d)\n", from->first, from->second, to->first, to->second);
  std::fflush(stdout);
  bool ok = render_world_overview(*st.server, from->first, from->second, to->first, to->second, t.args.get("out"), {},
                                  [](int done, int total) {
                                    std::printf("progress: strip %d of %d\n", done, total);
                                    std::fflush(stdout);
                                  });
  st.server->shutdown();
  if (!ok) return fail("map", "cannot write " + t.args.get("out"), 1);
  std::printf("wrote %s (%d x %d)\n", t.args.get("out").c_str(), std::abs(to->first - from->first) + 1,
              std::abs(to->second - from->second) + 1);
  return 0;
}

int run_schematic(const std::vector<std::string>& args) {
  ToolArgs t = read_tool_args(args);
  if (!t.error.empty()) return fail("schematic", t.error);
  auto a = parse_xyz(t.args.get("from")), b = parse_xyz(t.args.get("to"));
  if (!a || !b) return fail("schematic", "--from and --to take X,Y,Z");
  Vec3s lo{std::min(a->x, b->x), std::min(a->y, b->y), std::min(a->z, b->z)};
  Vec3s hi{std::max(a->x, b->x), std::max(a->y, b->y), std::max(a->z, b->z)};
  long long volume = static_cast<long long>(hi.x - lo.x + 1) * (hi.y - lo.y + 1) * (hi.z - lo.z + 1);
  if (volume > kMaxSchematicVolume) return fail("schematic", "the box holds more than 4000000 nodes");
  Settings settings;
  load_user_settings(settings);
  ServerStart st = start_server(t.args.get("world"), t.args.get("game"), std::nullopt, settings, false, "");
  if (!st.server) return fail("schematic", st.error, 1);
  st.server->load_area(lo, hi);
  bool ok = save_region_schematic(st.server->map(), lo, hi, t.args.get("out"), &st.server->log());
  st.server->shutdown();
  if (!ok) return fail("schematic", "cannot save " + t.args.get("out"), 1);
  std::printf("wrote %s (%d x %d x %d)\n", t.args.get("out").c_str(), hi.x - lo.x + 1, hi.y - lo.y + 1, hi.z - lo.z + 1);
  return 0;
}

}  // namespace qv::app
