// Registration of the mod's creature records: the creature with its guard hooks, its spawn
// rules, its guard item.
#include "games/Fernholt/mods/braxmobs/braxmobs.h"
#include "games/Fernholt/mods/braxmobs/records.h"

namespace fernholt::braxmobs {

namespace {

// Composes `then` after `first` (either may be unset).
template <typename... Args>
std::function<void(Args...)> chain(std::function<void(Args...)> first, void (*then)(Args...)) {
  // With no earlier callback the plain function is returned, so the wrapper below never calls an
  // empty std::function, which would throw.
  if (!first) return then;
  return [first = std::move(first), then](Args... args) {
    // The arguments go on as lvalues because the second call needs them too.
    first(args...);
    then(args...);
  };
}

// Without a title it stops before the right-click and punch hooks, so such a creature can't be
// hired or given orders.
void attach_guard_hooks(mobs::MobDefinition& def, const GuardRole& g) {
  if (g.guard_step) def.do_custom = do_custom_guard;
  if (g.guard_die) def.on_die = chain<mobs::Mob&, qv::Vec3f>(std::move(def.on_die), guard_die);
  if (!g.title) return;
  const GuardHire hire{.mob_name = g.title, .race = g.people ? g.people : "", .price = g.price,
                       .item = g.hire_item ? g.hire_item : ""};
  def.on_rightclick = guard_rightclick(hire);
  if (!g.owner_punch) return;
  auto orders = owner_punch_orders(hire);
  def.on_punch = [orders, own = std::move(def.on_punch)](mobs::Mob& m, qv::ObjectHandle hitter, float tflp,
                                                         const qv::ToolCapabilities* caps, qv::Vec3f dir) {
    // An owner's punch counts as handled and skips the record's own handler; other punches reach
    // that handler when one is set.
    return orders(m, hitter, tflp, caps, dir) || (own && own(m, hitter, tflp, caps, dir));
  };
}

}  // namespace

// The run speed goes into the animation and leaves the definition's velocities alone.
void character_look(mobs::MobDefinition& def, float run_speed) {
  def.visual = "mesh";
  def.mesh = kCharacterModel;
  def.makes_footstep_sound = true;
  def.animation = character_animation(run_speed);
}

void register_creature(qv::ModContext& ctx, const CreatureRecord& record) {
  mobs::MobDefinition def = record.def;
  // The hooks go onto the copy before it is moved into the registration; the record stays
  // unchanged.
  attach_guard_hooks(def, record.guard);
  mobs::register_mob(ctx, record.name, std::move(def));
  register_spawns(ctx, record.name, record.spawns);
  if (record.guard.item) register_guard_craftitem(ctx, record.name, record.guard.item, record.guard.item_image);
}

}  // namespace fernholt::braxmobs
