#include "engine/server/world_overview.h"

#include "engine/mapgen/generation_queue.h"
#include "engine/server/server.h"
#include "engine/world/map.h"

namespace qv {

bool render_world_overview(Server& server, int x1, int z1, int x2, int z2, const std::filesystem::path& path,
                           OverviewRange range, std::function<void(int done, int total)> progress) {
  OverviewSource source{
      .map = server.map(),
      .generate = [&](Vec3s min, Vec3s max) { server.generation_queue().generate_area(server, min, max); },
      .prefetch = [&](Vec3s min, Vec3s max) { server.generation_queue().prefetch_area(min, max); },
      .release =
          [&](Vec3s keep_min, Vec3s keep_max) {
            if (keep_min.x > keep_max.x) return static_cast<void>(server.unload_inactive_blocks());
            // Within a band: the blocks outside the box go, their objects stored first. No block of the
            // tool's server is ever activated, so nothing else keeps track of them.
            const BlockPos lo = block_of(keep_min), hi = block_of(keep_max);
            auto keep = [&](BlockPos b) {
              return server.is_block_active(b) || (lo.p.x <= b.p.x && b.p.x <= hi.p.x && lo.p.y <= b.p.y &&
                                                   b.p.y <= hi.p.y && lo.p.z <= b.p.z && b.p.z <= hi.p.z);
            };
            for (BlockPos b : server.map().loaded_blocks())
              if (!keep(b)) server.objects().deactivate_block(server, server.map(), b);
            server.map().unload_unused(server.game_time(), keep);
          },
      .progress = std::move(progress),
  };
  // The drawn land's blocks are written behind, while the next are made.
  server.map().set_background_writes(true);
  const bool drawn = render_overview_png(source, x1, z1, x2, z2, path, range);
  // Blocks whose writing was refused stay waiting: the final save tries them again and tells what it loses.
  server.map().set_background_writes(false);
  return drawn;
}

}  // namespace qv
