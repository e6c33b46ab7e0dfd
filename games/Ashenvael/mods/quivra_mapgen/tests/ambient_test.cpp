// Ambient life through the server loop: butterflies renewed at every block load,
// waterfalls freezing by ice unless heat is near, and windmill sails that need their node.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/quivra_mapgen/tests/fixture.h"

namespace ashenvael::quivra_mapgen {
namespace {

using qv::Vec3s;
using test::RealmWorld;

qv::ModSpec flower_and_flame_stand_ins() {
  return {"stand_ins", {}, [](qv::ModContext& ctx) {
            ctx.registry().register_node(":flowers:flower_rose", {.drawtype = "plantlike", .walkable = false});
            ctx.registry().register_node(":fire:basic_flame", {.drawtype = "plantlike", .walkable = false});
          }};
}

std::vector<qv::Vec3f> kind_positions(RealmWorld& w, const std::string& kind) {
  std::vector<qv::Vec3f> out;
  for (qv::ObjectHandle h : w.server().objects().all_objects())
    if (auto* e = w.server().objects().get_entity(h); e && e->name() == kind) out.push_back(e->get_pos());
  return out;
}

// Every rose draws its own butterfly (1 in 3) at every load, however many already fly there;
// those of the earlier load come back with their block as well.
TEST(AmbientLife, EveryFlowerDrawsItsButterflyAtEveryLoad) {
  RealmWorld w({}, {}, {flower_and_flame_stand_ins()});
  w.ts.join("alice");
  const std::string row(12, 'r');
  std::string layer;
  for (int i = 0; i < 12; ++i) layer += row + (i < 11 ? "\n" : "");
  w.ts.set_layers({0, 1, 0}, {layer}, {{'r', "flowers:flower_rose"}});
  size_t before = 0;
  for (int load = 0; load < 2; ++load) {
    w.ts.restart();
    w.ts.join("alice");
    const size_t flies = kind_positions(w, "quivra_mapgen:butterfly").size();
    // 144 roses bring about 48 at each load.
    EXPECT_GE(flies, before + 30) << "load " << load;
    EXPECT_LE(flies, before + 70) << "load " << load;
    before = flies;
  }
}

TEST(AmbientLife, FlowingWaterFreezesNearIceUnlessAFlameOrLitLampIsNear) {
  const struct {
    const char* near_ice;  // placed 4 nodes away along x, or null
    const char* heat;      // placed 4 nodes away along z, or null
    bool frozen;
  } cases[] = {
      {"default:ice", nullptr, true},
      {"default:ice", "fire:basic_flame", false},
      {"default:ice", "quivra_mapgen:lamp_lit", false},
      {"default:ice", "default:torch", true},
      {nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    RealmWorld w({}, {}, {flower_and_flame_stand_ins()});
    w.join_near_origin();
    // A falling column fed from a source: the flowing node below it stays.
    w.ts.set_layers({0, 0, 0}, {"s", "f", "w"}, {{'s', "default:stone"}, {'f', "default:water_flowing"},
                                                 {'w', "default:water_source"}});
    if (c.near_ice) w.ts.set_layers({4, 1, 0}, {"i"}, {{'i', c.near_ice}});
    if (c.heat) w.ts.set_layers({0, 0, 4}, {"s", "h"}, {{'s', "default:stone"}, {'h', c.heat}});
    w.ts.step(30, 1.0f);
    const std::string at = w.ts.node({0, 1, 0});
    EXPECT_EQ(at == "quivra_mapgen:ice_waterfall", c.frozen) << (c.heat ? c.heat : "no heat") << ": " << at;
  }
}

TEST(AmbientLife, AFrozenFallThawsWhenAFlameComesNear) {
  RealmWorld w({}, {}, {flower_and_flame_stand_ins()});
  w.join_near_origin();
  w.ts.set_layers({0, 0, 0}, {"s", "i"}, {{'s', "default:stone"}, {'i', "quivra_mapgen:ice_waterfall"}});
  w.ts.set_layers({3, 0, 0}, {"s", "h"}, {{'s', "default:stone"}, {'h', "fire:basic_flame"}});
  w.ts.step(20, 1.0f);
  EXPECT_NE(w.ts.node({0, 1, 0}), "quivra_mapgen:ice_waterfall");
}

TEST(AmbientLife, WindmillSailsComeWithTheirNodeAndGoWithIt) {
  RealmWorld w;
  w.join_near_origin();
  w.ts.set_layers({2, 1, 2}, {"m"}, {{'m', "quivra_mapgen:windmill_node"}});
  w.ts.step(0.5);
  EXPECT_EQ(kind_positions(w, "quivra_mapgen:windmill").size(), 1u);
  w.server().set_node({2, 1, 2}, {.name = "air"});
  w.ts.step(0.5);
  EXPECT_TRUE(kind_positions(w, "quivra_mapgen:windmill").empty());
}

}  // namespace
}  // namespace ashenvael::quivra_mapgen
