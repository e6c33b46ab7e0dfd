// The rainbow cat, its rainbow and their rare placement deep underground.
#include "engine/random/pcg.h"
#include "engine/world/direction.h"
#include "games/Ashenvael/mods/nyancat/nyancat.h"

namespace ashenvael::nyancat {

namespace {

using qv::Server;
using qv::Vec3s;

// The metadata check comes on top of the name check, so even air or stone that carries metadata is
// left alone.
bool replaceable(Server& s, Vec3s p) {
  const std::string name = s.node_info(p).name;
  return (name == "air" || name == "default:stone") && !s.map().find_meta(p);
}

void on_generated(Server& s, Vec3s minp, Vec3s maxp, uint32_t blockseed) {
  if (minp.y > kDepth) return;
  // The rolls follow from the chunk's seed, and the first of them decides whether the chunk gets a
  // cat at all.
  qv::Pcg32 rng(blockseed, 0x6e79616e);
  if (rng.range(1, kChunkChance) != 1) return;
  // A chunk may straddle the depth limit: for y from -192 to -113, top is -151 and the cat's
  // height is drawn from -191 to -151.
  const int top = std::min<int>(maxp.y, kDepth - 1);
  // The margin of 8 in x and z exceeds the longest trail of 7, so the trail stays inside the chunk
  // whichever way the cat faces.
  const Vec3s at{static_cast<int16_t>(rng.range(minp.x + 8, maxp.x - 8)),
                 static_cast<int16_t>(rng.range(minp.y + 1, top)), static_cast<int16_t>(rng.range(minp.z + 8, maxp.z - 8))};
  place_cat(s, at, rng.range(0, 3), rng.range(4, 7));
}

}  // namespace

// Each position is tested on its own: an occupied one leaves a gap, and the trail goes on behind
// it.
void place_cat(Server& s, Vec3s pos, int facedir, int length) {
  const Vec3s back = qv::facedir_to_dir(static_cast<uint8_t>(facedir)) * -1;
  if (replaceable(s, pos)) s.set_node(pos, {.name = kCat, .param2 = static_cast<uint8_t>(facedir)});
  Vec3s p = pos;
  for (int i = 0; i < length; ++i) {
    p = p + back;
    if (replaceable(s, p)) s.set_node(p, {.name = kRainbow, .param2 = static_cast<uint8_t>(facedir)});
  }
}

void init(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // The leading colon belongs to the registration only; place_cat uses the bare name.
  reg.register_node(":" + std::string(kCat),
                    {.description = "Nyan Cat",
                     .groups = {{"cracky", 2}},
                     .light_source = 5,
                     .tiles = {qv::Tile("nyancat_side.png"), qv::Tile("nyancat_side.png"), qv::Tile("nyancat_side.png"),
                               qv::Tile("nyancat_side.png"), qv::Tile("nyancat_back.png"), qv::Tile("nyancat_front.png")},
                     .paramtype2 = "facedir"});
  reg.register_node(":" + std::string(kRainbow),
                    {.description = "Nyan Cat Rainbow",
                     .groups = {{"cracky", 2}},
                     .light_source = 5,
                     .tiles = {qv::Tile("nyancat_rainbow.png")},
                     .paramtype2 = "facedir",
                     .is_ground_content = false});
  ctx.server().register_on_generated(on_generated);
}

}  // namespace ashenvael::nyancat
