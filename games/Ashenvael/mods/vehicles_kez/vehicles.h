// The Ashenvael mod `vehicles` (folder vehicles_kez): the horse, the sail boat and the spinner,
// and the vehicle library they stand on.
//
// The library: a vehicle is an entity whose state (its driver, its riding speed, its boost) is a
// Vehicle; `register_spawner` makes the item that places it (a watercraft only on water),
// `object_attach` and `object_detach` seat and unseat its driver, `on_punch` hands the item back
// to a puncher while nobody else rides, and `on_step` steers it from the driver's controls on the
// creatures' riding model (mobs::drive_body). Only the riding speed is saved.
#pragma once

#include <optional>
#include <string>

#include "engine/server/server.h"
#include "games/Ashenvael/mods/mobs_ondrel/mobs.h"

namespace ashenvael::vehicles {

inline constexpr const char* kHorse = "vehicles:horse";
inline constexpr const char* kShip = "vehicles:ship";
inline constexpr const char* kSpinner = "vehicles:spinner";

struct FrameRange {
  float first = 0, last = 0;
};

// The step parameters of a vehicle kind.
struct StepParams {
  float speed = 10;   // top speed forward, nodes per second
  float decell = 0.5f;  // speed lost per second with no key held
  std::optional<FrameRange> moving_anim, stand_anim, jump_anim;
  std::string jump_type;  // "jump": the jump key jumps
  bool is_watercraft = false;
  std::optional<float> gravity;  // unset: the world's
  bool boost = false;
  float boost_duration = 0;  // seconds of doubled top speed per press of aux1
  std::string boost_effect;
  bool brakes = false;
  std::string braking_effect;
  struct Handling {
    float initial = 1;  // speed gained per second with forward held
    float braking = 1;  // speed lost per second with back held
  } handling;
};

// A vehicle's live state (the entity's data()).
struct Vehicle {
  std::string kind;
  qv::ObjectHandle driver;
  mobs::DriveState drive;
  float boost_left = 0;
  bool boost_spent = false;
  std::optional<FrameRange> animation;  // the frames playing now
};
Vehicle* get_vehicle(qv::Server& server, qv::ObjectHandle ref);

// The library's calls.
// The item "<kind>_spawner" placing the vehicle one node above the pointed node; with `watercraft`
// true only on a water node, otherwise only on a walkable one.
void register_spawner(qv::ModContext& ctx, const std::string& kind, const std::string& description,
                      const std::string& image, std::optional<bool> watercraft = std::nullopt);
void object_attach(qv::Server& server, qv::ObjectHandle vehicle, qv::ObjectHandle player, qv::Vec3f offset,
                   bool first_person, qv::Vec3f eye_offset);
void object_detach(qv::Server& server, qv::ObjectHandle vehicle, qv::ObjectHandle player, qv::Vec3f offset);
bool on_punch(qv::Server& server, qv::ObjectHandle vehicle, qv::ObjectHandle puncher);
void on_step(qv::Server& server, qv::ObjectHandle vehicle, float dtime, const StepParams& params);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::vehicles
