// 1,000 physical entities falling, walking and colliding over sine hills; target ≤ 1.5 ms a step.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/objects/object_manager.h"
#include "engine/random/pcg.h"
#include "engine/world/map.h"
#include "engine/world/node_table.h"

namespace qv {
// Empty yet complete, so that Scene can hold one by value and hand it to the object manager's
// calls.
class Server {};
}  // namespace qv

namespace {

using namespace qv;

constexpr int kHalf = 64;  // terrain from -64 to 63 on x and z

// Members are destroyed in reverse order, so the object manager and the map go before the node
// table and registry they were built from.
struct Scene {
  Registry reg;
  NodeTable nodes;
  std::unique_ptr<Map> map;
  std::unique_ptr<ObjectManager> om;
  Server srv;

  Scene() {
    reg.set_current_mod("");
    reg.register_node("bench:stone", NodeDef{});
    NodeDef grass;
    grass.walkable = false;
    reg.register_node("bench:grass", grass);
    Log log;
    reg.finalize(log);
    nodes = NodeTable::from_registry(reg);
    map = std::make_unique<Map>(nodes);
    ContentId stone = *reg.content_id("bench:stone"), tuft = *reg.content_id("bench:grass");
    // Blocks -4 to 3 on x and z and -1 to 1 on y: nodes -64 to 63 across and -16 to 31 up, which
    // covers every node set below and the spawn height.
    for (int bx = -kHalf / 16; bx < kHalf / 16; ++bx)
      for (int by = -1; by <= 1; ++by)
        for (int bz = -kHalf / 16; bz < kHalf / 16; ++bz) map->create_block({{bx, by, bz}}, Node{kContentAir});
    for (int x = -kHalf; x < kHalf; ++x)
      for (int z = -kHalf; z < kHalf; ++z) {
        // The amplitudes add up to 9, so h stays within -9 to 9: at least 8 layers of stone
        // everywhere, and grass no higher than 10, below the entities' start at 14.
        int h = static_cast<int>(std::lround(4 * std::sin(x * 0.15) + 3 * std::cos(z * 0.11) + 2 * std::sin((x + z) * 0.3)));
        for (int y = -16; y <= h; ++y) map->set_node_raw({x, y, z}, Node{stone});
        if ((x * 7 + z * 13) % 5 == 0) map->set_node_raw({x, h + 1, z}, Node{tuft});
      }
    om = std::make_unique<ObjectManager>(reg);
    EntityDef mob;
    mob.initial_properties.physical = true;
    mob.initial_properties.stepheight = 0.6f;
    mob.initial_properties.collisionbox = {-0.35f, -0.5f, -0.35f, 0.35f, 0.5f, 0.35f};
    om->register_entity("bench:mob", mob);
    Pcg32 rng(42);
    for (int i = 0; i < 1000; ++i) {
      Vec3f pos{static_cast<float>(rng.range(-60, 59)) + 0.5f, 14.0f, static_cast<float>(rng.range(-60, 59)) + 0.5f};
      ServerObject* o = om->get(om->add_entity(srv, pos, "bench:mob"));
      o->set_acceleration({0, -9.81f, 0});
      // Whole tenths from -2.0 to 2.0 on each axis.
      o->set_velocity({rng.range(-20, 20) / 10.0f, 0, rng.range(-20, 20) / 10.0f});
    }
    // 2 s of game time, spent before the timed loop begins.
    for (int i = 0; i < 40; ++i) om->step(srv, 0.05f, *map);  // let them land
  }
};

void BM_StepThousandEntities(benchmark::State& state) {
  Scene scene;
  int tick = 0;
  for (auto _ : state) {
    // Keep them walking: turn around now and then so they stay on the terrain.
    if (++tick % 40 == 0)
      for (ObjectHandle r : scene.om->all_objects()) {
        ServerObject* o = scene.om->get(r);
        Vec3f v = o->get_velocity();
        Vec3f p = o->get_pos();
        // Runs every 2 s, in which a speed of 2 covers 4 nodes: an entity just short of 55 gets to
        // about 59 before it turns, still on the terrain. Each axis turns on its own, and the
        // falling speed is kept.
        o->set_velocity({p.x > 55 || p.x < -55 ? -v.x : v.x, v.y, p.z > 55 || p.z < -55 ? -v.z : v.z});
      }
    scene.om->step(scene.srv, 0.05f, *scene.map);
  }
  state.counters["entities"] = static_cast<double>(scene.om->entity_count());
}
BENCHMARK(BM_StepThousandEntities)->Unit(benchmark::kMillisecond);

}  // namespace
