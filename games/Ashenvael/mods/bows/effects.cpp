// What the arrow kinds do on impact: dig, fire, build, poison, capture, the Admin kill, TNT
// and the rainbow's trail and burst.
#include "builtin/game/item.h"
#include "games/Ashenvael/mods/bows/arrow_record.h"
#include "games/Ashenvael/mods/tnt/tnt.h"

namespace ashenvael::bows {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

// The empty name stands for a shooter who is gone or is no player. The protection test is then
// asked for nobody.
std::string user_name(Server& s, ObjectHandle user) {
  const qv::PlayerObject* p = s.player(user);
  return p ? p->name() : "";
}

// Whether `at` is open to the shooter; a protected cell gets "<pos> is protected".
bool open_for(Server& s, ObjectHandle user, Vec3f at) {
  const std::string name = user_name(s, user);
  if (!s.is_protected(qv::round_to_node(at), name)) return true;
  s.chat_send_player(name, qv::to_string(at) + " is protected");
  return false;
}

// True for nodes that a placed node may replace, such as air. It keeps flames and built blocks
// from overwriting solid nodes.
bool buildable(Server& s, Vec3f at) { return s.map().traits_at(qv::round_to_node(at)).buildable_to; }

// The arrow is used up whether or not the flame could be set.
void fire_at(Server& s, ObjectHandle arrow, ObjectHandle user, Vec3f at) {
  if (open_for(s, user, at) && buildable(s, at)) s.set_node(qv::round_to_node(at), {.name = "fire:basic_flame"});
  arrow_remove(s, arrow);
}

// The cell tested and the centre of the blast are separate because a struck node is itself solid
// and would fail the test. The decision is made first, then the arrow is removed, so it is gone
// before the explosion runs.
void blast_at(Server& s, ObjectHandle arrow, ObjectHandle user, Vec3f test_at, Vec3f blast) {
  const bool go = open_for(s, user, test_at) && buildable(s, test_at);
  arrow_remove(s, arrow);
  if (go) tnt::boom(s, blast, {.radius = 3, .damage_radius = 5});
}

}  // namespace

void arrow_dig(Server& s, ObjectHandle arrow, Vec3f pos, ObjectHandle user, Vec3f) {
  // `pos` lies in the node that was struck, whereas `last` is where the arrow was a step earlier,
  // so `pos` is the one to dig.
  const Vec3s at = qv::round_to_node(pos);
  s.node_dig(at, s.node_info(at), user, true);
  arrow_remove(s, arrow);
}

// The flame goes to `last`, in front of the struck node, as the node itself could not be replaced.
void arrow_fire(Server& s, ObjectHandle arrow, Vec3f, ObjectHandle user, Vec3f last) { fire_at(s, arrow, user, last); }

void arrow_fire_object(Server& s, ObjectHandle arrow, ObjectHandle target, int, ObjectHandle user, Vec3f last) {
  // The common hit has already run and may have killed and removed the target. The flame then goes
  // to `last`, which for an object hit is the arrow's own position.
  const qv::ServerObject* t = s.objects().get(target);
  fire_at(s, arrow, user, t ? t->get_pos() : last);
}

void arrow_build(Server& s, ObjectHandle arrow, Vec3f, ObjectHandle user, Vec3f last) {
  qv::PlayerObject* p = s.player(user);
  if (p && open_for(s, user, last)) {
    // The slot after the wielded one; past the end of the list there is nothing to build with.
    const int slot = p->get_wield_index() + 1;
    // With the last of 32 slots wielded, index 31, `slot` is 32 and lies outside the list, so
    // nothing is built.
    const bool inside = slot < static_cast<int>(p->inventory().get_stacks("main").size());
    qv::ItemStack block = inside ? p->inventory().get_stack("main", slot) : qv::ItemStack();
    const qv::ItemDef* def = block.empty() ? nullptr : s.registry().item(block.name);
    if (def && def->is_node() && buildable(s, last)) {
      s.set_node(qv::round_to_node(last), {.name = block.name});
      // `block` is a copy, so the piece taken from it counts once the stack is written back.
      // Creative mode spends nothing.
      if (!s.state<State>().creative) {
        block.take_item(1);
        p->inventory().set_stack("main", slot, block);
      }
    }
  }
  arrow_remove(s, arrow);
}

// Punches the target once, then calls itself again after a delay until a round ends it. The
// handles are looked up anew each round, since either object may vanish during the wait. The arrow
// is not checked, so the poison goes on even if the arrow has been collected.
void arrow_toxic(Server& s, ObjectHandle arrow, ObjectHandle target, int damage, ObjectHandle user, Vec3f last) {
  if (!s.objects().get(target) || !s.objects().get(user)) return arrow_remove(s, arrow);
  s.objects().punch(s, target, user, 3.0f, &fleshy4(), {});
  // Looked up again because the punch may have removed the target.
  const qv::ServerObject* t = s.objects().get(target);
  // One draw in ten ends the poison. Otherwise the next round comes after 0.5 to 2 s, from a draw
  // of 5 to 20 divided by 10.
  if (draw(s, 1, 10) != 4 && t && t->get_hp() > 0) {
    s.after(draw(s, 5, 20) / 10.0, [=](Server& srv) { arrow_toxic(srv, arrow, target, damage, user, last); });
    return;
  }
  arrow_remove(s, arrow);
}

// Turns the arrow into an unseen carrier with the target attached to it. A target that is already
// attached to something is not captured again and goes to the draws below.
void arrow_tetanus(Server& s, ObjectHandle arrow, ObjectHandle target, int damage, ObjectHandle user, Vec3f last) {
  qv::ServerObject* t = s.objects().get(target);
  qv::ServerObject* carrier = s.objects().get(arrow);
  if (!t || !carrier) return arrow_remove(s, arrow);
  if (!t->get_attach()) {
    // on_hit_object has just attached the arrow to the target. That bond must go before the target
    // is attached to the arrow, or each would hang on the other.
    s.objects().set_detach(s, arrow);
    auto& props = carrier->edit_properties();
    // The carrier takes the target's collision box and becomes physical, so it meets the ground as
    // the captive would while it sinks.
    props.collisionbox = t->properties().collisionbox;
    props.physical = true;
    props.visual = "sprite";
    props.visual_size = {1, 1};
    props.textures = {"bows_hidden.png"};
    carrier->set_pos(t->get_pos());
    s.objects().set_attach(s, target, arrow);
    if (Arrow* a = record(s, arrow)) {
      a->target = target;
      // This is the carrier's health, not the captive's. arrow_punched measures the next drop from
      // it.
      a->hp = carrier->get_hp();
    }
    // The arrow was stopped at the impact, so the sinking has to be started here.
    carrier->set_velocity({0, -3, 0});
    carrier->set_acceleration({0, -3, 0});
    return;
  }
  // One draw in ten, or a dead target, ends the hold. Otherwise it is tried again after 1 to 4
  // whole seconds.
  if (draw(s, 1, 10) != 4 && t->get_hp() > 0) {
    s.after(draw(s, 1, 4), [=](Server& srv) { arrow_tetanus(srv, arrow, target, damage, user, last); });
    return;
  }
  release(s, target);
  arrow_remove(s, arrow);
}

void arrow_admin_object(Server& s, ObjectHandle arrow, ObjectHandle target, int, ObjectHandle, Vec3f) {
  if (s.objects().get(target)) {
    s.objects().set_hp(s, target, 0);
    // Setting the health to 0 may already have removed the target. One that is still there is also
    // punched, with the arrow and not the shooter as the puncher.
    if (s.objects().get(target)) s.objects().punch(s, target, arrow, 1.0f, &fleshy4(), {});
  }
  arrow_remove(s, arrow);
}

// Tests the free cell before the node, but sets the blast at the point of impact.
void arrow_tnt_node(Server& s, ObjectHandle arrow, Vec3f pos, ObjectHandle user, Vec3f last) {
  blast_at(s, arrow, user, last, pos);
}

void arrow_tnt_object(Server& s, ObjectHandle arrow, ObjectHandle, int, ObjectHandle user, Vec3f last) {
  // For an object hit `last` is the arrow's present position, so one point serves for both the
  // test and the blast.
  blast_at(s, arrow, user, last, last);
}

// Runs at each step of the flight. Each spawner lasts 0.5 s and stays at the point where it was
// made, so successive ones overlap into a trail.
void arrow_rainbow_step(Server& s, ObjectHandle, float, ObjectHandle, Vec3f pos, Vec3f) {
  s.objects().add_particlespawner({.amount = 90,
                                   .time = 0.5f,
                                   .minpos = pos,
                                   .maxpos = pos,
                                   .minvel = {-1, -1, -1},
                                   .maxvel = {1, -0.5f, 1},
                                   .minexptime = 1,
                                   .maxexptime = 1.5f,
                                   .minsize = 2.6f,  // the trail's sizes as defined: the minimum above the maximum
                                   .maxsize = 1.2f,
                                   .texture = "bows_rainbow.png"});
}

// Purely visual. The arrow is not removed here, as on_hit_object has by then attached it to the
// target or removed it.
void arrow_rainbow_object(Server& s, ObjectHandle, ObjectHandle target, int, ObjectHandle, Vec3f last) {
  const qv::ServerObject* t = s.objects().get(target);
  const Vec3f at = t ? t->get_pos() : last;
  s.objects().add_particle({.pos = at, .expirationtime = 0.4f, .size = 20, .texture = "bows_rainbow.png"});
  // The burst fills a cube 6 nodes wide around the target.
  s.objects().add_particlespawner({.amount = 100,
                                   .time = 0.5f,
                                   .minpos = at - Vec3f{3, 3, 3},
                                   .maxpos = at + Vec3f{3, 3, 3},
                                   .minvel = {-10, -10, -10},
                                   .maxvel = {10, 10, 10},
                                   .minexptime = 1,
                                   .maxexptime = 2.5f,
                                   .minsize = 3,
                                   .maxsize = 9,
                                   .texture = "bows_rainbow.png"});
}

}  // namespace ashenvael::bows
