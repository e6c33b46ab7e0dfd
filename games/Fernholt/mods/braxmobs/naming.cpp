// Guard items: placing one asks for a name ("mob_naming"); the name brings an owned guard into
// the world with its hunger record.
#include "builtin/game/item.h"
#include "builtin/game/misc.h"
#include "engine/forms/escape.h"
#include "games/Fernholt/mods/braxmobs/braxmobs.h"
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

namespace {

// Turns a guard item into a named guard in two stages. Placing the item only notes a pending
// naming for the player and shows the form; the answer arrives in on_fields, which checks the name
// and the item before place_guard adds the creature. The item is used up last, so a failed attempt
// costs nothing. Both stages share BraxmobsState, with one pending naming per player.
void show_naming_form(qv::Server& server, const std::string& player) {
  server.show_formspec(player, kNamingForm, "size[6,2]field[0.5,1;5.5,1;naming;Name your guard:;]");
}

std::optional<qv::ItemStack> on_place(qv::Server& server, const qv::ItemStack& stack, qv::ObjectHandle user,
                                      const qv::PointedThing& pointed) {
  const qv::PlayerObject* p = server.player(user);
  if (!p || pointed.type != qv::PointedThing::Type::Node) return std::nullopt;
  if (qv::builtin::refuse_if_protected(server, pointed.above, p->name())) return std::nullopt;
  BraxmobsState& st = state(server);
  st.player_guards[p->name()];
  // A second placement overwrites the first. The slot is kept because the player may move items
  // while the form is open.
  st.pending_naming[p->name()] = {.item = stack.name, .pos = pointed.above, .slot = p->get_wield_index()};
  show_naming_form(server, p->name());
  return std::nullopt;
}

// Brings the named guard into the world; false when the engine refused the creature.
bool place_guard(qv::Server& server, qv::PlayerObject& owner, const PendingNaming& pending, const std::string& name) {
  auto& guards = state(server).player_guards[owner.name()];
  // One node above the place pointed at: a y of 5 puts the guard at 6.
  const qv::Vec3f at{static_cast<float>(pending.pos.x), static_cast<float>(pending.pos.y) + 1,
                     static_cast<float>(pending.pos.z)};
  const qv::ObjectHandle ref = server.objects().add_entity(server, at, pending.item);
  std::optional<mobs::Mob> m = mobs::get_mob(server, ref);
  if (!m) {
    // An object that is no creature of the framework is taken out again.
    if (server.objects().get(ref)) server.objects().remove(ref);
    return false;
  }
  mobs::MobEntity& e = m->self;
  e.set_field("game_name", name);
  e.nametag = name;
  e.tamed = true;
  e.own.owner = owner.name();
  e.own.order = "follow";
  mobs::update_tag(*m);
  // Guards are keyed by name within their owner, so a name in use would overwrite that guard's
  // record; on_fields refuses duplicates beforehand.
  guards[name] = HungerRecord{.health = e.health, .last_active_health = e.health};
  save_guard_hunger(server);
  return true;
}

bool on_fields(qv::Server& server, qv::ObjectHandle player, const std::string& formname, const qv::FormFields& fields) {
  if (formname != kNamingForm) return false;
  qv::PlayerObject* p = server.player(player);
  BraxmobsState& st = state(server);
  // A missing player also ends up at end(), so past the next check p is not null.
  auto pending = p ? st.pending_naming.find(p->name()) : st.pending_naming.end();
  if (pending == st.pending_naming.end()) return true;
  auto it = fields.find("naming");
  const std::string name = it == fields.end() ? "" : it->second;
  // A missing field counts as an empty name. The pending naming stays, so the player can try
  // again.
  if (name.empty() || st.player_guards[p->name()].contains(name)) {
    show_naming_form(server, p->name());
    return true;
  }
  // A copy, which stays valid whatever happens to the map while the guard is added.
  const PendingNaming naming = pending->second;
  qv::InventoryList* main = p->inventory().get_list("main");
  if (!main || naming.slot < 0 || naming.slot >= main->size() || main->stacks()[naming.slot].name != naming.item) {
    // The item left the slot it was placed from: no guard without its item.
    st.pending_naming.erase(pending);
    server.chat_send_player(p->name(), "The guard item is no longer in its slot.");
    return true;
  }
  // When the creature is refused, the item and the pending naming both remain.
  if (!place_guard(server, *p, naming, name)) return true;
  if (!server.state<mobs::MobsState>().creative) {
    qv::ItemStack s = main->stacks()[naming.slot];
    s.take_item(1);
    main->set_stack(naming.slot, s);
  }
  st.pending_naming.erase(p->name());
  return true;
}

}  // namespace

// The name must also be that of a creature, since place_guard adds an entity under the item's
// name.
void register_guard_craftitem(qv::ModContext& ctx, const std::string& name, const std::string& description,
                              const std::string& inventory_image) {
  qv::ItemDef def{.description = description, .inventory_image = inventory_image};
  def.on_place = qv::builtin::passing_click(on_place);
  ctx.registry().register_craftitem(":" + name, std::move(def));
}

void init_naming(qv::ModContext& ctx) { ctx.on(ctx.server().events().on_player_receive_fields, on_fields); }

}  // namespace fernholt::braxmobs
