// The Deku mask: its item and its entity.
#include "games/Ashenvael/mods/masks/masks.h"
#include "builtin/game/item.h"

namespace ashenvael::masks {

namespace {

using qv::ObjectHandle;
using qv::Server;

// Puts the mask at the user's position and then attaches it. Every path returns nullopt, and the
// test finds the item still in hand afterwards.
std::optional<qv::ItemStack> put_on(Server& s, qv::ItemStack, ObjectHandle user, const qv::PointedThing&) {
  const qv::PlayerObject* p = s.player(user);
  if (!p) return std::nullopt;
  // Each use adds one more mask, whatever the player wears already.
  const ObjectHandle mask = s.objects().add_entity(s, p->get_pos(), kMask);
  // The new handle is looked up before attaching, so a mask that did not come into being is passed
  // over.
  if (s.objects().get(mask)) s.objects().set_attach(s, mask, user);
  return std::nullopt;
}

}  // namespace

// Shared by the place action and the leave handler. It needs the player's object for the centre of
// the search, so a handle that no longer resolves removes nothing.
void take_off(Server& s, ObjectHandle player) {
  const qv::ServerObject* p = s.objects().get(player);
  if (!p) return;
  // By distance, not by wearer: a mask of another player this close goes too.
  for (ObjectHandle ref : s.objects().get_objects_inside_radius(p->get_pos(), kTakeOffReach))
    if (auto* e = s.objects().get_entity(ref); e && e->name() == kMask) s.objects().remove(ref);
}

void init(qv::ModContext& ctx) {
  qv::Server& s = ctx.server();
  // One item serves both ways: use adds a mask through put_on, while the place action clears masks
  // through take_off and, like put_on, returns nullopt.
  ctx.registry().register_craftitem(kMaskItem, {.description = "Deku Mask",
                                                .inventory_image = "masks_deku_inv.png",
                                                .on_place = qv::builtin::passing_click([](Server& srv, qv::ItemStack, ObjectHandle user,
                                                               const qv::PointedThing&) -> std::optional<qv::ItemStack> {
                                                  take_off(srv, user);
                                                  return std::nullopt;
                                                }),
                                                .on_use = put_on});
  s.objects().register_entity(kMask, {.initial_properties = {.hp_max = 1,
                                                            .physical = false,
                                                            .collisionbox = {0, 0, 0, 0, 0, 0},
                                                            .visual = "mesh",
                                                            .mesh = "dekumask.b3d",
                                                            .textures = {"masks_deku.png"},
                                                            .static_save = false}});
  // A mask is an entity of its own, not part of the player, so it is removed explicitly here while
  // the player's position can still be read.
  ctx.on(s.events().on_leaveplayer, [](Server& srv, ObjectHandle player, bool) { take_off(srv, player); });
}

}  // namespace ashenvael::masks
