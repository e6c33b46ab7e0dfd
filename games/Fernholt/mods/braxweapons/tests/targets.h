// A stand-in for a creature: an entity whose punch handler records each hit (puncher, damage
// after the target's armour, time since the last punch) and decides it, as a creature framework's
// handler does; it takes no damage of its own.
#pragma once

#include <vector>

#include "engine/server/server.h"

namespace fernholt::test {

inline constexpr const char* kTarget = "testtargets:target";

struct Hit {
  qv::ObjectHandle target, puncher;
  int damage;
  float tflp;
};
struct TargetHits {
  std::vector<Hit> hits;
  int count_on(qv::ObjectHandle t) const {
    int n = 0;
    for (const Hit& h : hits) n += h.target == t;
    return n;
  }
};

inline qv::ModSpec target_stand_in() {
  return {"testtargets", {}, [](qv::ModContext& ctx) {
            qv::EntityDef def;
            def.initial_properties.physical = false;
            def.initial_properties.collisionbox = {-0.3f, 0, -0.3f, 0.3f, 1, 0.3f};
            def.on_punch = [](qv::Server& s, qv::ObjectHandle self, qv::ObjectHandle puncher, float tflp,
                              const qv::ToolCapabilities*, qv::Vec3f, int damage) {
              s.state<TargetHits>().hits.push_back({self, puncher, damage, tflp});
              return true;
            };
            ctx.server().objects().register_entity(kTarget, std::move(def));
          }};
}

inline qv::ObjectHandle add_target(qv::Server& s, qv::Vec3f pos) { return s.objects().add_entity(s, pos, kTarget); }

}  // namespace fernholt::test
