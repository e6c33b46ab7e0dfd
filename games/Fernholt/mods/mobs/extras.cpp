// Feeding and taming, the name-tag form, spawn eggs, capture and old kind names.
#include "builtin/game/item.h"
#include "engine/forms/escape.h"
#include "games/Fernholt/mods/mobs/internal.h"

namespace fernholt::mobs {

namespace {

// Handles what players do to creatures outside a fight: feeding and taming, renaming, placing eggs
// and catching, plus the forwarding of old kind names. Renaming spans two calls: feed_tame notes
// the creature under the player's name in pending_names and shows the form, and on_nametag_fields
// later takes that note up when the answer arrives. Since time passes between the two, the
// creature, its owner and the held item are checked again. The creative setting in MobsState
// decides whether food, tags and eggs are used up.
std::string short_name(const std::string& kind) {
  const size_t colon = kind.find(':');
  return colon == std::string::npos ? kind : kind.substr(colon + 1);
}

void show_nametag_form(Mob& m, const std::string& player) {
  const std::string tag = m.self.nametag.value_or("");
  // The current tag is text a player typed, so it is escaped; a bracket or semicolon in it would
  // otherwise be read as form syntax.
  m.server.show_formspec(player, kNametagForm,
                         "size[8,4]field[0.5,1;7.5,0;name;" + qv::escape_form_text(S("Enter name:")) + ";" +
                             qv::escape_form_text(tag) + "]button_exit[2.5,3.5;3,1;mob_rename;" +
                             qv::escape_form_text(S("Rename")) + "]");
}

bool on_nametag_fields(qv::Server& server, qv::ObjectHandle player, const std::string& formname,
                       const qv::FormFields& fields) {
  // False marks a form that is not this one. From here on the answer is true, even if nothing gets
  // renamed.
  if (formname != kNametagForm) return false;
  auto it = fields.find("name");
  qv::PlayerObject* p = server.player(player);
  // Closing the form or sending an empty name leaves the pending entry in place; the owner's next
  // click with the tag overwrites it.
  if (!p || it == fields.end() || it->second.empty()) return true;
  MobsState& st = server.state<MobsState>();
  auto pending = st.pending_names.find(p->name());
  if (pending == st.pending_names.end()) return true;
  // Copied before the erase, which invalidates the iterator. Erasing also makes each request good
  // for a single renaming.
  const MobsState::PendingName remembered = pending->second;
  st.pending_names.erase(pending);
  auto m = get_mob(server, remembered.mob);
  // A creature that is no longer the sender's is not renamed; one that died in the meantime
  // takes the name without effect, and the tag is used up all the same.
  if (m && m->self.owner() != p->name()) return true;
  if (!st.creative) {
    // The tag comes from what the hand holds now: the hand may have changed while the form was
    // open, and writing the remembered stack back would replace whatever it holds.
    qv::ItemStack held = p->get_wielded_item();
    if (held.name != kNametag) return true;
    held.take_item(1);
    p->set_wielded_item(held);
  }
  if (!m) return true;
  m->self.nametag = it->second;
  update_tag(*m);
  return true;
}

}  // namespace

bool feed_tame(Mob& m, qv::ObjectHandle clicker, int feed_count, bool breed, bool tame) {
  MobEntity& e = m.self;
  // A kind that follows no item can be neither fed nor renamed through this function, as the tag
  // is handled further down.
  if (e.follow().empty()) return false;
  qv::PlayerObject* p = m.server.player(clicker);
  if (!p) return false;
  MobsState& st = m.server.state<MobsState>();
  if (follow_holding(m, clicker)) {
    if (!st.creative) {
      qv::ItemStack held = p->get_wielded_item();
      held.take_item(1);
      p->set_wielded_item(held);
    }
    // Each feeding heals 4, cut off at the maximum: 8 of 10 becomes 10, not 12.
    e.health += 4;
    if (e.health >= e.hp_max()) {
      e.health = e.hp_max();
      // The message is held back until htimer has dropped below 1, so that feeding a healthy
      // creature repeatedly does not flood the chat.
      if (e.htimer < 1) {
        m.server.chat_send_player(p->name(), S("@1 at full health (@2)", {short_name(e.name),
                                                                           std::to_string(static_cast<int>(e.health))}));
        e.htimer = 5;
      }
    }
    // old_health stays: the next death check sees the gain and shows the health.
    mirror_health(m);
    update_tag(m);
    // Feeding a child moves its hornytimer on by 20 and ends there; it does not count towards
    // breeding or taming.
    if (e.child) {
      e.hornytimer += 20;
      return true;
    }
    e.food += 1;
    if (e.food >= feed_count) {
      e.food = 0;
      // Breeding needs hornytimer at exactly 0, but the food count starts over and `gotten` is
      // cleared either way.
      if (breed && e.hornytimer == 0) e.horny = true;
      e.gotten = false;
      if (tame) {
        if (!e.tamed) m.server.chat_send_player(p->name(), S("@1 has been tamed!", {short_name(e.name)}));
        e.tamed = true;
        // An existing owner is kept, so feeding another player's creature does not take it over.
        if (e.owner().empty()) e.own.owner = p->name();
      }
      mob_sound(m, e.def().sounds.random);
    }
    return true;
  }
  // Even when the form is shown the answer stays false, so the caller's own right-click handling
  // goes on.
  const qv::ItemStack held = p->get_wielded_item();
  if (held.name == kNametag && p->name() == e.owner()) {
    st.pending_names[p->name()] = {m.ref, held};
    show_nametag_form(m, p->name());
  }
  return false;
}

void register_egg(qv::ModContext& ctx, const std::string& mob, const std::string& description,
                  const std::string& image, int addegg, bool no_creative) {
  const MobsState& st = ctx.state<MobsState>();
  qv::ItemDef def;
  def.description = description;
  def.inventory_image =
      addegg == 1 ? "mobs_chicken_egg.png^(" + image + "^[mask:mobs_chicken_egg_overlay.png)" : image;
  // The creative setting is read here at registration, while the placing callback reads it anew
  // for each egg.
  if (st.creative && no_creative) def.groups["not_in_creative_inventory"] = 1;
  def.on_place = qv::builtin::passing_click([mob](qv::Server& s, qv::ItemStack stack, qv::ObjectHandle placer,
                       const qv::PointedThing& pt) -> std::optional<qv::ItemStack> {
    const qv::PlayerObject* p = s.player(placer);
    if (pt.type != qv::PointedThing::Type::Node || !p) return std::nullopt;
    const qv::Vec3s a = pt.above;
    const qv::Vec3f at{static_cast<float>(a.x), a.y + 1.0f, static_cast<float>(a.z)};
    if (!within_limits(at, 0) || s.is_protected(a, p->name())) return std::nullopt;
    auto m = get_mob(s, s.objects().add_entity(s, at, mob));
    if (!m) return std::nullopt;
    // Monsters stay wild; other creatures belong to the placer at once and count as tamed.
    if (m->self.type() != "monster") {
      m->self.own.owner = p->name();
      m->self.tamed = true;
    }
    // Reached just after a successful spawn, so a refused placement costs no egg.
    if (!s.state<MobsState>().creative) stack.take_item(1);
    return stack;
  });
  ctx.registry().register_craftitem(":" + mob, std::move(def));
}

void capture_mob(Mob& m, qv::ObjectHandle clicker, int chance_hand, int chance_net, int chance_lasso,
                 std::optional<bool> force_take, const std::string& replacement) {
  MobEntity& e = m.self;
  qv::PlayerObject* p = m.server.player(clicker);
  if (e.child || !p) return;
  const std::string item = replacement.empty() ? e.name : replacement;
  // The tests apply when force_take is given as false; both true and unset skip them.
  if (force_take && !*force_take) {
    if (!e.tamed) {
      m.server.chat_send_player(p->name(), S("Not tamed!"));
      return;
    }
    if (e.owner() != p->name()) {
      m.server.chat_send_player(p->name(), S("@1 is owner!", {e.owner()}));
      return;
    }
  }
  // Checked before any wear or draw, so a full inventory costs the player nothing.
  if (!p->inventory().room_for_item(m.server.registry(), "main", qv::ItemStack(item))) return;
  qv::ItemStack held = p->get_wielded_item();
  int chance = 0;
  if (held.empty()) {
    chance = chance_hand;
  } else if (held.name == kNet) {
    chance = chance_net;
    m.server.wear_tool(clicker, held, 4000);
    p->set_wielded_item(held);
  } else if (held.name == kMagicLasso) {
    chance = chance_lasso;
    m.server.wear_tool(clicker, held, 650);
    p->set_wielded_item(held);
  }
  // Ends without a message for other held items and for ways of catching whose chance is 0. A net
  // or lasso has been worn by this point.
  if (chance == 0) return;
  // The draw is 1 to 100, so a chance of 25 succeeds in 25 of 100 tries and 100 cannot miss.
  if (m.server.random().random(1, 100) <= chance) {
    // The new stack is made from the item name alone; health, owner and name tag are not carried
    // over.
    p->inventory().add_item(m.server.registry(), "main", qv::ItemStack(item));
    m.server.objects().remove(m.ref);
  } else {
    m.server.chat_send_player(p->name(), S("Missed!"));
  }
}

void alias_mob(qv::ModContext& ctx, const std::string& old_name, const std::string& new_name) {
  ctx.registry().register_alias(old_name, new_name);
  qv::EntityDef ed;
  ed.initial_properties.physical = false;
  // An entity still stored under the old name replaces itself at its first step. The position is
  // copied before the removal, which ends the life of `o`, and is all that passes to the new
  // creature.
  ed.on_step = [new_name](qv::Server& s, qv::ObjectHandle self, float, const qv::CollisionMoveResult*) {
    const qv::ServerObject* o = s.objects().get(self);
    if (!o) return;
    const qv::Vec3f pos = o->get_pos();
    s.objects().remove(self);
    s.objects().add_entity(s, pos, new_name);
  };
  ed.mod_origin = ctx.mod_name();
  ctx.server().objects().register_entity(":" + old_name, std::move(ed));
}

// Without this hook the renaming form would still open, but its answer would go unread.
void init_extras(qv::ModContext& ctx) { ctx.on(ctx.server().events().on_player_receive_fields, on_nametag_fields); }

}  // namespace fernholt::mobs
