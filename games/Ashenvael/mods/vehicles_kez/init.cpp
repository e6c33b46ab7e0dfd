// The three vehicles as data: body, seat, step parameters and spawner item, and the sail boat's
// recipe.
#include "games/Ashenvael/mods/vehicles_kez/vehicles.h"

namespace ashenvael::vehicles {

// Turns a table of vehicle kinds into entities, spawner items and one boat recipe. The entity
// callbacks keep their own copies of the row's values and hand the work to the library: restore on
// activation, save for the static data, and the step, punch and seat calls while the vehicle
// lives. Leaving and dying players are hooked as well, so a rider gets off through the same detach
// call as with a right-click. The two functions declared here are defined in the library file but
// are not in the shared header.
std::string save(const Vehicle& v);
void restore(Vehicle& v, const std::string& data);

namespace {

// One row per vehicle. The watercraft field decides which node the spawner accepts, while
// step.is_watercraft decides how the vehicle drives, so a boat needs both set.
struct Kind {
  const char* name;
  const char* mesh;
  const char* texture;
  float stepheight;
  qv::Box box;
  qv::Vec3f seat, eye;
  StepParams step;
  std::string description;
  const char* image;
  std::optional<bool> watercraft;
};

// Fields left out of a row keep the StepParams defaults. The ship's gravity of 0 is a set value
// and replaces the fallback of -9.8, which the horse and the spinner get by leaving it unset.
std::vector<Kind> kinds() {
  return {
      {kHorse, "horse.x", "vehicles_horse.png", 1.5f, {-0.5f, 0, -0.5f, 0.5f, 1.3f, 0.5f}, {0, 8, 0}, {0, 4, 0},
       {.speed = 13,
        .decell = 0.5f,
        .moving_anim = FrameRange{75, 100},
        .stand_anim = FrameRange{25, 25},
        .jump_anim = FrameRange{25, 50},
        .jump_type = "jump",
        .handling = {.initial = 2, .braking = 3}},
       "Horse", "vehicles_horse_inv.png", false},
      {kShip, "ship.b3d", "vehicles_ship.png", 0, {-1, 0.4f, -1, 1.3f, 1, 1}, {0, 20, 4}, {0, 5, 4},
       {.speed = 12,
        .decell = 0.85f,
        .is_watercraft = true,
        .gravity = 0,
        .boost = true,
        .boost_duration = 10,
        .boost_effect = "vehicles_splash.png",
        .brakes = true,
        .braking_effect = "vehicles_splash.png",
        .handling = {.initial = 1, .braking = 1.8f}},
       "Sail Boat", "vehicles_ship_inv.png", true},
      {kSpinner, "spinner.b3d", "vehicles_spinner.png", 1.5f, {-0.4f, -0.2f, -0.4f, 0.4f, 0.3f, 0.4f}, {0, 10, 0},
       {0, 2, 0},
       {.speed = 11,
        .decell = 0.6f,
        .moving_anim = FrameRange{3, 18},
        .stand_anim = FrameRange{1, 1},
        .jump_anim = FrameRange{3, 18},
        .jump_type = "jump",
        .brakes = false,
        .braking_effect = "quivra_mapgen_trans.png",
        .handling = {.initial = 3, .braking = 3}},
       "Spinner", "vehicles_spinner_inv.png", std::nullopt},
  };
}

void register_kind(qv::ModContext& ctx, const Kind& k) {
  qv::EntityDef d;
  qv::ObjectProperties& p = d.initial_properties;
  p.visual = "mesh";
  p.mesh = k.mesh;
  p.textures = {k.texture};
  p.stepheight = k.stepheight;
  p.hp_max = 200;
  p.physical = true;
  p.collisionbox = k.box;
  p.selectionbox = k.box;
  // The callbacks outlive the table, which is a temporary in init, so what they need is copied
  // into locals and captured by value.
  const std::string kind = k.name;
  const StepParams step = k.step;
  const qv::Vec3f seat = k.seat, eye = k.eye;
  d.on_activate = [kind](qv::Server& s, qv::ObjectHandle self, const std::string& data, float) {
    qv::EntityObject* e = s.objects().get_entity(self);
    if (!e) return;
    // The Vehicle must exist before restore, which writes the saved speed into it. Its driver
    // starts empty.
    Vehicle& v = e->emplace_data<Vehicle>(Vehicle{.kind = kind});
    restore(v, data);
  };
  d.get_staticdata = [](qv::Server& s, qv::ObjectHandle self) {
    const Vehicle* v = get_vehicle(s, self);
    return v ? save(*v) : std::string();
  };
  d.on_step = [step](qv::Server& s, qv::ObjectHandle self, float dtime, const qv::CollisionMoveResult*) {
    on_step(s, self, dtime, step);
  };
  d.on_punch = [](qv::Server& s, qv::ObjectHandle self, qv::ObjectHandle puncher, float, const qv::ToolCapabilities*,
                  qv::Vec3f, int) { return on_punch(s, self, puncher); };
  d.on_rightclick = [seat, eye](qv::Server& s, qv::ObjectHandle self, qv::ObjectHandle clicker) {
    Vehicle* v = get_vehicle(s, self);
    if (!v) return;
    // The driver's own click gets off and a click on a free vehicle gets on. A click by someone
    // else on a taken vehicle does nothing.
    if (v->driver && v->driver == clicker)
      object_detach(s, self, clicker, {1, 0, 1});
    else if (!v->driver)
      object_attach(s, self, clicker, seat, true, eye);
  };
  d.mod_origin = ctx.mod_name();
  ctx.server().objects().register_entity(kind, std::move(d));
  register_spawner(ctx, kind, k.description, k.image, k.watercraft);
}

}  // namespace

void init(qv::ModContext& ctx) {
  for (const Kind& k : kinds()) register_kind(ctx, k);
  ctx.server().crafts().register_craft(
      {.type = qv::CraftType::Shaped,
       .output = "vehicles:ship_spawner",
       .recipe = {{"wool:white", "wool:white", ""},
                  {"default:acacia_wood", "quivra_mapgen:crystal_1", "default:acacia_wood"},
                  {"default:acacia_wood", "default:acacia_wood", "default:acacia_wood"}}},
      ctx.mod_name());
  // A rider whose vehicle goes away, who leaves or who dies is let off first.
  qv::Server& server = ctx.server();
  // Starts from the player's attachment, so no search through the vehicles is needed. A player
  // attached to something that holds no Vehicle is left alone.
  auto let_off = [](qv::Server& s, qv::ObjectHandle player) {
    const qv::PlayerObject* p = s.objects().get_player(player);
    if (!p || !p->get_attach()) return;
    if (get_vehicle(s, p->get_attach()->parent)) object_detach(s, p->get_attach()->parent, player, {1, 0, 1});
  };
  server.add_callback(server.events().on_leaveplayer,
                      [let_off](qv::Server& s, qv::ObjectHandle p, bool) { let_off(s, p); });
  server.add_callback(server.events().on_dieplayer,
                      [let_off](qv::Server& s, qv::ObjectHandle p, const qv::HpChangeReason&) { let_off(s, p); });
}

}  // namespace ashenvael::vehicles
