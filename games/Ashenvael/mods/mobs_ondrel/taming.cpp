// Spawn eggs, capture, protection runes, feeding and taming, name tags and old-name aliases.
#include <cmath>

#include "builtin/game/item.h"
#include "builtin/orvendel/server.h"
#include "engine/core/serialize.h"
#include "engine/forms/escape.h"
#include "engine/world/map.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/mobs_ondrel/internal.h"

namespace ashenvael::mobs {

namespace {

// Turns creatures into items and back, and handles the clicks that tame, guard or name them.
// Capture packs a creature's saved state into an item's metadata, and placing that item hands the
// same text to a new entity, so the metadata key must be the same on both sides. The click
// handlers return false when the click is not theirs and true once they have dealt with it, even
// if they refused it. Naming takes two steps: the click stores a pending entry per player in
// MobsState, and the form's reply looks it up.
constexpr const char* kEggMetaKey = "";  // a tamed egg holds its creature as the item's single metadata text
constexpr size_t kMaxNameBytes = 64;

// Cuts at the first colon, so "testmobs:cow" gives "cow"; a name without a colon comes back whole.
std::string after_colon(const std::string& name) {
  const auto c = name.find(':');
  return c == std::string::npos ? name : name.substr(c + 1);
}

// An object without a player name gets no message, so callers may pass any clicker.
void tell(qv::Server& s, qv::ObjectHandle player, const std::string& text, const std::vector<std::string>& args = {}) {
  const std::string n = player_name(s, player);
  if (!n.empty()) s.chat_send_player(n, intllib(text, args));
}

// Adds the creature an egg holds at the place position; the egg's new stack or none.
std::optional<qv::ItemStack> place_egg(qv::Server& s, qv::ItemStack stack, qv::ObjectHandle placer,
                                       const qv::PointedThing& pt, const std::string& mob, bool tamed_egg) {
  if (pt.type != qv::PointedThing::Type::Node) return std::nullopt;
  const qv::NodeInfo under = s.node_info(pt.under);
  // A node with its own right-click handler takes the click before any egg logic, and its result
  // is returned as it is. Without this, an egg in hand would keep the player from using such
  // nodes.
  if (const qv::NodeDef* def = s.registry().node_def(under.name); def && def->on_rightclick)
    return def->on_rightclick(s, pt.under, under, placer, stack, pt);
  const std::string pname = player_name(s, placer);
  const qv::Vec3f place(pt.above);
  // These checks come before the entity is added, so a refused place leaves the world and the
  // stack as they were.
  if (!s.map().is_loaded(pt.above) || !within_limits(place, 0) || s.is_protected(pt.above, pname)) return std::nullopt;
  const std::string data = tamed_egg ? stack.meta.get(kEggMetaKey) : "";
  // The creature appears one node above the place position. A plain egg passes empty data, while a
  // tamed egg passes the text that captured_item stored.
  qv::ObjectHandle ref = s.objects().add_entity(s, place + qv::Vec3f{0, 1, 0}, mob, data);
  auto m = get_mob(s, ref);
  // If the new object is no creature, it is taken out again and the egg is not used up.
  if (!m) {
    if (ref) s.objects().remove(ref);
    return std::nullopt;
  }
  // Monsters stay wild and without an owner when placed; any other type belongs to the placer at
  // once, whether the egg was plain or tamed.
  if (m->self.get_type() != "monster") {
    m->self.owner = pname;
    m->self.tamed = true;
  }
  // A tamed egg stands for one certain creature, so it is used up in creative mode too; otherwise
  // it could be placed again and again as copies. Plain eggs last forever in creative mode.
  if (tamed_egg || !s.state<MobsState>().creative) stack.take_item(1);
  return stack;
}

// A replacement is a bare item string and carries none of the creature's state. Otherwise the
// state is written out here, which needs the creature to be still there, so capture_mob calls this
// before it removes the object.
qv::ItemStack captured_item(Mob& m, const std::string& replace_with) {
  if (!replace_with.empty()) return qv::ItemStack(replace_with);
  qv::ItemStack egg(m.self.name + "_set");
  egg.meta.set(kEggMetaKey, mob_staticdata_text(m.self));
  return egg;
}

// Handles the form's reply. The fields bring just the text, so the creature comes from the entry
// that show_nametag_form stored under the player's name; without that entry the reply is ignored.
// An empty name changes nothing and leaves the entry in place.
void name_creature(qv::Server& s, qv::ObjectHandle player, const qv::FormFields& fields) {
  const std::string pname = player_name(s, player);
  auto it = fields.find("name");
  if (it == fields.end() || it->second.empty()) return;
  MobsState& st = s.state<MobsState>();
  auto pending = st.pending_names.find(pname);
  if (pending == st.pending_names.end()) return;
  auto m = get_mob(s, pending->second.mob);
  qv::PlayerObject* p = s.objects().get_player(player);
  if (!m || !p) return;
  std::string name = it->second;
  if (name.size() > kMaxNameBytes) {
    // The size check above makes name[64] a valid index. If that byte continues a character, the
    // cut moves back to where the character starts: 63 plain letters followed by a two-byte letter
    // are cut to 63 bytes, not 64.
    size_t cut = kMaxNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // keep whole characters
    name.resize(cut);
  }
  m->self.nametag = name;
  apply_properties(*m);
  update_tag(*m);
  if (!st.creative) {
    qv::ItemStack w = p->get_wielded_item();
    w.take_item(1);
    p->set_wielded_item(w);
  }
  // Erased last, after the tag is used up, so one opened form gives one naming. The iterator must
  // not be used after this.
  st.pending_names.erase(pending);
}

void show_nametag_form(Mob& m, qv::ObjectHandle player) {
  const std::string pname = player_name(m.server, player);
  qv::PlayerObject* p = m.server.objects().get_player(player);
  if (!p) return;
  // Stored before the form is shown, so that the reply finds it. A second form opened by the same
  // player replaces the earlier entry.
  m.server.state<MobsState>().pending_names[pname] = {m.ref, p->get_wielded_item()};
  // The old name is escaped because it was typed by a player and could hold characters that the
  // form layout reads as its own. A creature without a name starts with an empty field.
  const std::string form = "size[8,4]" + std::string(default_::kGuiBg) + default_::kGuiBgImg +
                           "field[0.5,1;7.5,0;name;" + intllib("Enter name:") + ";" +
                           qv::escape_form_text(m.self.nametag.value_or("")) + "]" + "button_exit[2.5,3.5;3,1;mob_rename;" +
                           intllib("Rename") + "]";
  m.server.show_formspec(pname, kNametagForm, form);
}

}  // namespace

void register_egg(qv::ModContext& ctx, const std::string& mob, const std::string& description,
                  const std::string& image, int egg_form, bool hide) {
  qv::Server& s = ctx.server();
  if (qv::EntityDef* ed = const_cast<qv::EntityDef*>(s.objects().entity_def(mob))) {
    // The infotext is changed just while it is empty or still the bare type, so a text set by the
    // definition stays. For type "animal" and description "Cow" it becomes "Cow(animal)". The
    // creature must be registered first, or there is no definition to change.
    if (MobDefinition* def = ed->ext.get_mut<MobDefinition>(); def && (def->infotext.empty() || def->infotext == def->type)) {
      def->infotext = description + "(" + def->type + ")";
      ed->initial_properties.infotext = def->infotext;
    }
  }
  // Form 1 lays the creature's image, masked to the overlay's shape, on the chicken egg picture;
  // other values use the image unchanged.
  const std::string img = egg_form == 1 ? "mobs_chicken_egg.png^(" + image + "^[mask:mobs_chicken_egg_overlay.png)" : image;
  const bool creative = s.state<MobsState>().creative;
  qv::ItemDef plain{.type = qv::ItemDef::Type::Craft, .description = description, .inventory_image = img};
  if (creative && hide) plain.groups["not_in_creative_inventory"] = 1;
  // The name is captured by value because the handler outlives this call.
  plain.on_place = qv::builtin::passing_click([mob](qv::Server& sv, qv::ItemStack st, qv::ObjectHandle placer, const qv::PointedThing& pt) {
    return place_egg(sv, std::move(st), placer, pt, mob, false);
  });
  ctx.registry().register_craftitem(":" + mob, std::move(plain));
  // The tamed egg is kept out of the creative list, and its stack size is 1 because the metadata
  // describes a single creature.
  qv::ItemDef tamed{.type = qv::ItemDef::Type::Craft, .description = description + " (Tamed)", .inventory_image = img,
                    .groups = {{"not_in_creative_inventory", 1}}, .stack_max = 1};
  tamed.on_place = qv::builtin::passing_click([mob](qv::Server& sv, qv::ItemStack st, qv::ObjectHandle placer, const qv::PointedThing& pt) {
    return place_egg(sv, std::move(st), placer, pt, mob, true);
  });
  ctx.registry().register_craftitem(":" + mob + "_set", std::move(tamed));
}

bool capture_mob(Mob& m, qv::ObjectHandle clicker, int chance_hand, int chance_net, int chance_lasso, bool force_take,
                 const std::string& replace_with) {
  qv::PlayerObject* p = m.server.objects().get_player(clicker);
  if (m.self.is_child() || !p) return false;
  const qv::ItemStack item = captured_item(m, replace_with);
  qv::ItemStack tool = p->get_wielded_item();
  // A bare hand, the net and the lasso can capture; with anything else in hand the click is left
  // to the caller.
  if (!tool.empty() && tool.name != kNet && tool.name != kMagicLasso) return false;
  // force_take skips both the taming and the owner check.
  if (!force_take) {
    if (!m.self.is_tamed()) {
      tell(m.server, clicker, "Not tamed!");
      return true;
    }
    if (m.self.get_owner() != p->name()) {
      tell(m.server, clicker, "@1 is owner!", {m.self.get_owner()});
      return true;
    }
  }
  qv::Registry& reg = m.server.registry();
  // Room is asked for one plain item of the creature's name (or the replacement), as the rule has
  // it; the made item goes into "main" when it fits there, else to the clicker's feet.
  if (!p->inventory().room_for_item(reg, "main", qv::ItemStack(replace_with.empty() ? m.self.name : replace_with)))
    return true;
  int chance = chance_hand;
  if (tool.name == kNet) {
    chance = chance_net;
    // The tool wears on a hit and on a miss, but not when one of the checks above ended the
    // attempt. The wear goes to a local stack, which has to be written back to the hand.
    m.server.wear_tool(clicker, tool, 4000);
    p->set_wielded_item(tool);
  } else if (tool.name == kMagicLasso) {
    chance = chance_lasso;
    m.server.wear_tool(clicker, tool, 650);
    p->set_wielded_item(tool);
  }
  // A chance of 60 succeeds on rolls 1 to 60 of 100. With 0 or less no roll is made and the
  // capture misses.
  if (chance > 0 && m.server.random().random(1, 100) <= chance) {
    // The room check above may have counted on a part-filled stack of the plain item, which a
    // tamed egg with its stack size of 1 cannot join. So the real item is checked again.
    if (p->inventory().room_for_item(reg, "main", item)) {
      p->inventory().add_item(reg, "main", item);
    } else {
      qv::builtin::drop_item(m.server, p->get_pos(), item);
    }
    m.server.objects().remove(m.ref);
  } else {
    tell(m.server, clicker, "Missed!");
  }
  return true;
}

// A refusal uses up no rune: the item is taken after both checks have passed.
bool protect(Mob& m, qv::ObjectHandle clicker) {
  qv::PlayerObject* p = m.server.objects().get_player(clicker);
  if (!p || p->get_wielded_item().name != kProtector) return false;
  if (!m.self.is_tamed()) {
    tell(m.server, clicker, "Not tamed!");
    return true;
  }
  if (m.self.is_protected()) {
    tell(m.server, clicker, "Already protected!");
    return true;
  }
  qv::ItemStack w = p->get_wielded_item();
  w.take_item(1);
  p->set_wielded_item(w);
  m.self.protected_ = true;
  tell(m.server, clicker, "Protected!");
  return true;
}

// Returns true when the creature was fed. A creature whose follow list is empty can be neither fed
// nor named through here.
bool feed_tame(Mob& m, qv::ObjectHandle clicker, int feed_count, bool may_breed, bool may_tame) {
  MobEntity& e = m.self;
  if (e.get_follow().empty()) return false;
  qv::PlayerObject* p = m.server.objects().get_player(clicker);
  if (!p) return false;
  if (follow_holding(m, clicker)) {
    if (!m.server.state<MobsState>().creative) {
      qv::ItemStack w = p->get_wielded_item();
      w.take_item(1);
      p->set_wielded_item(w);
    }
    e.health = e.get_health() + 4;
    // Each feeding heals 4, cut to the maximum: 8 of 10 becomes 12, then 10. The message sets
    // htimer to 5 and stays away until that falls below 1.
    if (e.get_health() >= e.get_hp_max()) {
      e.health = e.get_hp_max();
      if (e.htimer.value_or(0) < 1) {
        tell(m.server, clicker, "@1 at full health (@2)", {after_colon(e.name), std::to_string(static_cast<long long>(e.get_health()))});
        e.htimer = 5;
      }
    }
    mirror_health(m);
    update_tag(m);
    // A child gets 20 added to its timer instead of a count towards taming or breeding.
    if (e.is_child()) {
      e.hornytimer = e.hornytimer.value_or(0) + 20;
      return true;
    }
    e.food = e.food.value_or(0) + 1;
    // With a feed_count of 8, the eighth feeding resets the count and brings breeding and taming.
    // Breeding needs a timer of 0, and an existing owner is kept when somebody else does the
    // feeding.
    if (*e.food >= feed_count) {
      e.food = 0;
      if (may_breed && e.hornytimer.value_or(0) == 0) e.horny = true;
      e.gotten = false;
      if (may_tame) {
        if (!e.is_tamed()) tell(m.server, clicker, "@1 has been tamed!", {after_colon(e.name)});
        e.tamed = true;
        if (e.get_owner().empty()) e.owner = p->name();
      }
      mob_sound(m, e.def().sounds.random);
    }
    return true;
  }
  // Opening the form still returns false, so the caller sees the click as not handled.
  if (p->get_wielded_item().name == kNametag && e.get_owner() == p->name()) show_nametag_form(m, clicker);
  return false;
}

// The item name becomes a registry alias, while entities under the old name get a small definition
// that swaps itself for the new creature on its first step.
void alias_mob(qv::ModContext& ctx, const std::string& old_name, const std::string& new_name) {
  ctx.registry().register_alias(old_name, new_name);
  qv::EntityDef ed;
  ed.initial_properties.physical = false;
  ed.on_step = [new_name](qv::Server& s, qv::ObjectHandle self, float, const qv::CollisionMoveResult*) {
    qv::ServerObject* o = s.objects().get(self);
    if (!o) return;
    const qv::Vec3f pos = o->get_pos();
    // The position was copied beforehand because the object is gone after this. No saved data is
    // passed on, so the new creature starts fresh.
    s.objects().remove(self);
    s.objects().add_entity(s, pos, new_name);
  };
  ed.mod_origin = ctx.mod_name();
  ctx.server().objects().register_entity(old_name, std::move(ed));
}

void register_nametag_form(qv::ModContext& ctx) {
  ctx.on(ctx.server().events().on_player_receive_fields,
         [](qv::Server& s, qv::ObjectHandle player, const std::string& formname, const qv::FormFields& fields) {
           // Replies from other forms are turned down here; this form's own reply counts as
           // handled even when name_creature ignores it.
           if (formname != kNametagForm) return false;
           name_creature(s, player, fields);
           return true;
         });
}

}  // namespace ashenvael::mobs
