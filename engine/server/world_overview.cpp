#include "engine/server/world_overview.h"

#include "engine/mapgen/generation_queue.h"
#include "engine/server/server.h"

namespace qv {

bool render_world_overview(Server& server, int x1, int z1, int x2, int z2, const std::filesystem::path& path,
                           OverviewRange range, std::function<void(int done, int total)> progress) {
  OverviewSource source{
      .map = server.map(),
      .generate = [&](Vec3s min, Vec3s max) { server.generation_queue().generate_area(server, min, max); },
      .release = [&] { server.unload_inactive_blocks(); },
      .progress = std::move(progress),
  };
  return render_overview_png(source, x1, z1, x2, z2, path, range);
}

}  // namespace qv
