// The armour slots, the bag slots and the trash as free-standing inventories mirroring the
// player's lists; the armour page, the bags page and the bag pages; the armour join and the
// taking off of worn armour at a respawn.
#include "builtin/game/item.h"
#include "builtin/game/respawn_policy.h"
#include "engine/core/text.h"
#include "engine/world/node_meta.h"
#include "games/Fernholt/mods/bones/bones.h"
#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/braxarmor/braxarmor.h"

namespace fernholt::braxarmor {

namespace {

// Keeps two copies of worn armour and bags in step: the player's own lists, and free-standing
// lists that the forms show and whose callbacks decide what fits. A join sizes both and copies the
// player's lists into the free-standing ones; after that each put or take callback writes the
// change back. Changes to armour also refresh the stats and the inventory form. A death stores the
// position that a later respawn uses to send the stripped pieces to a gravestone. The form itself
// is a template built once at start and filled in per player.
BraxarmorState& st(qv::Server& server) { return server.state<BraxarmorState>(); }

// The group a piece needs for each armour slot, in slot order.
const char* const kSlotGroups[kArmorSlots] = {"armor_head", "armor_torso", "armor_legs", "armor_feet",
                                              "armor_shield"};
// Each name serves three times: as a list in both inventories, as the button field that
// on_bag_fields looks for, and, with "contents" appended, as the player's list of what the bag
// holds.
const char* const kBagLists[] = {"bag1", "bag2", "bag3", "bag4"};

bool creative_mode(qv::Server& server) { return server.settings().get_bool("creative_mode").value_or(false); }

// Tests that the group is present, not its value, so a piece with "armor_legs" set to 0 still fits
// the legs slot. An item without a definition has no groups and gives false.
bool item_has_group(qv::Server& server, const qv::ItemStack& stack, std::string_view group) {
  const qv::ItemDef* def = stack.get_definition(server.registry());
  return def && def->groups.contains(std::string(group));
}

// The achievements hear of every piece put on (+1) or taken off (−1) when their mod is loaded.
void call_equip(qv::Server& server, const qv::ItemStack& stack, qv::ObjectHandle player, int change) {
  if (server.has_mod("braxachievements")) braxachievements::equip(server, stack, player, change);
}

// Does nothing when the player is gone, the list is missing or the index lies past its end, so the
// callbacks need no checks of their own.
void set_own_slot(qv::Server& server, qv::ObjectHandle player, const std::string& list, int index,
                  const qv::ItemStack& stack) {
  if (qv::PlayerObject* p = server.player(player))
    if (qv::InventoryList* l = p->inventory().get_list(list); l && index < l->size()) l->set_stack(index, stack);
}

// The allow callbacks return how many items may go through, and 0 refuses. Moves inside the list
// are refused, so a piece changes slot only by being taken out and put in again, which runs both
// the take and the put handling.
qv::DetachedCallbacks armor_slot_rules() {
  return {
      .allow_move = [](qv::Server&, const qv::InventoryAction&, qv::ObjectHandle) { return 0; },
      .allow_put =
          [](qv::Server& server, const qv::InventoryAction& a, qv::ObjectHandle) {
            // The range test has to come before kSlotGroups is indexed. Index 2, for example, asks
            // for "armor_legs", and a fitting stack of any size is let in one item at a time.
            const bool fits = a.index >= 0 && a.index < kArmorSlots && item_has_group(server, a.stack, kSlotGroups[a.index]);
            return fits ? 1 : 0;
          },
      .allow_take = [](qv::Server&, const qv::InventoryAction& a, qv::ObjectHandle) { return a.stack.count; },
      .on_put =
          [](qv::Server& server, const qv::InventoryAction& a, qv::ObjectHandle player) {
            // The next join rebuilds the shown list from the player's own list, so a piece that
            // was not written there would be missing from the slots after rejoining.
            set_own_slot(server, player, "armor", a.index, a.stack);
            set_player_armor(server, player);
            update_inventory(server, player);
            call_equip(server, a.stack, player, 1);
          },
      .on_take =
          [](qv::Server& server, const qv::InventoryAction& a, qv::ObjectHandle player) {
            // The own slot is emptied before the refresh, mirroring on_put, and the achievements
            // get the taken stack from the action because the slot no longer holds it.
            set_own_slot(server, player, "armor", a.index, {});
            set_player_armor(server, player);
            update_inventory(server, player);
            call_equip(server, a.stack, player, -1);
          },
  };
}

qv::DetachedCallbacks bag_slot_rules() {
  return {
      .allow_move = [](qv::Server&, const qv::InventoryAction&, qv::ObjectHandle) { return 0; },
      .allow_put = [](qv::Server& server, const qv::InventoryAction& a,
                      qv::ObjectHandle) { return item_has_group(server, a.stack, "bagslots") ? 1 : 0; },
      // A bag comes out only while its contents list is empty.
      .allow_take =
          [](qv::Server& server, const qv::InventoryAction& a, qv::ObjectHandle player) {
            const qv::PlayerObject* p = server.player(player);
            return p && p->inventory().is_empty(a.list + "contents") ? a.stack.count : 0;
          },
      .on_put =
          [](qv::Server& server, const qv::InventoryAction& a, qv::ObjectHandle player) {
            set_own_slot(server, player, a.list, 0, a.stack);
            // The value of the "bagslots" group is the number of places: a bag with 16 put into
            // "bag1" sizes "bag1contents" to 16. The bag page draws a grid of 8 by 3, so 24 is the
            // most it can show.
            if (qv::PlayerObject* p = server.player(player))
              p->inventory().set_size(a.list + "contents",
                                      server.registry().get_item_group(a.stack.name, "bagslots"));
          },
      .on_take = [](qv::Server& server, const qv::InventoryAction& a,
                    qv::ObjectHandle player) { set_own_slot(server, player, a.list, 0, {}); },
  };
}

// Any stack is accepted whole and its slot is cleared as soon as it lands, so an item put here
// cannot be fetched back and the slot is free for the next one.
qv::DetachedCallbacks trash_rules() {
  return {.allow_put = [](qv::Server&, const qv::InventoryAction& a, qv::ObjectHandle) { return a.stack.count; },
          .on_put = [](qv::Server& server, const qv::InventoryAction& a, qv::ObjectHandle) {
            if (qv::DetachedInventory* t = server.detached().get(kArmorTrash)) t->inventory.set_stack(a.list, a.index, {});
          }};
}

// A free-standing list of `size` slots that starts as a copy of the player's own list.
void mirror_list(qv::PlayerObject& p, qv::DetachedInventory& inv, const std::string& list, int size) {
  // Both lists get the same length before the copy, so each index in the loop exists on both
  // sides. The copy runs only from the player to the free-standing list; the other direction is
  // left to the callbacks.
  p.inventory().set_size(list, size);
  inv.inventory.set_size(list, size);
  for (int i = 0; i < size; ++i) inv.inventory.set_stack(list, i, p.inventory().get_stack(list, i));
}

// Builds the page with two placeholders, "player_name" in the inventory names and "armor_preview"
// as an image, which get_armor_formspec replaces for each player. The armour list is drawn in two
// parts: a column of four for slots 0 to 3, and a single place that starts at index 4 for the
// shield. Clothing is split in the same way.
std::string build_armor_template(bool creative) {
  const std::string armor = "detached:player_name_armor;armor;";
  const std::string clothing = "detached:player_name_clothing;clothing;";
  std::string f =
      "size[8,8.5]"
      "background[0,0;8,8.5;gui_formbg.png]"
      "image[0,0;1,1;braxarmor_helmet.png]image[0,1;1,1;braxarmor_chestplate.png]"
      "image[0,2;1,1;braxarmor_leggings.png]image[0,3;1,1;braxarmor_boots.png]"
      "list[" + armor + "0,0;1,4;]"
      "image[1,0;2,4;armor_preview]"
      "image[1.5,3;1,1;braxarmor_shield.png]"
      "list[" + armor + "1.5,3;1,1;4]"
      "image[3,0;1,1;braxarmor_helmet.png]image[3,1;1,1;braxarmor_shirt.png]"
      "image[3,2;1,1;braxarmor_trousers.png]image[3,3;1,1;braxarmor_shoes.png]"
      "list[" + clothing + "3,0;1,4;]"
      "image[4,0;1,1;braxarmor_cloak.png]"
      "list[" + clothing + "4,0;1,1;4]"
      "image[5,0;3,0.5;braxarmor_crafting.png]"
      "list[current_player;craft;5,0.5;3,3;]"
      "list[current_player;craftpreview;7,3.5;1,1;]"
      "image_button[5,3.5;1,1;bags.png;bags;]"
      "image[6,3.5;1,1;braxarmor_trash.png]"
      "list[detached:armor_trash;main;6,3.5;1,1;]"
      "list[current_player;main;0,4.7;8,1;]"
      "list[current_player;main;0,5.85;8,3;8]"
      "listring[current_player;main]"
      "listring[current_player;craft]";
  // Creative mode is read when the template is built at start, so the tabs do not follow a later
  // change of the setting.
  if (creative) f += "tabheader[0,0;creative_tabs;Main,Creative;1;true;false]";
  return f;
}

std::string bags_page(const std::string& name) {
  std::string f =
      "size[8,7.5]"
      "background[0,0;8,7.5;gui_formbg.png]"
      "button[0,0;2,0.5;main;Back]";
  // The captions pair with kBagLists by position. "Food Bag" is only the caption of "bag4", which
  // follows the same rules as the other three.
  const char* const labels[] = {"Bag 1", "Bag 2", "Bag 3", "Food Bag"};
  for (int i = 0; i < 4; ++i) {
    // Gives 0.5, 2.5, 4.5 and 6.5, which centres each one-wide slot above its two-wide button at
    // 0, 2, 4 and 6.
    const std::string x = std::to_string(i * 2) + ".5";
    f += "list[detached:" + bags_inventory_name(name) + ";" + kBagLists[i] + ";" + x + ",1;1,1;]";
    f += "button[" + std::to_string(i * 2) + ",2;2,0.5;" + kBagLists[i] + ";" + labels[i] + "]";
  }
  return f + "list[current_player;main;0,3.5;8,4;]";
}

// The contents are drawn from the player's own list, not from a free-standing one, so moves on
// this page do not pass through bag_slot_rules.
std::string bag_page(const std::string& list, const std::string& image) {
  return "size[8,8.5]"
         "background[0,0;8,8.5;gui_formbg.png]"
         "button[0,0;2,0.5;main;Main]"
         "button[2,0;2,0.5;bags;Bags]"
         "image[7,0;1,1;" + image + "]"
         "list[current_player;" + list + "contents;0,1;8,3;]"
         "list[current_player;main;0,4.5;8,4;]"
         "listring[current_player;" + list + "contents]"
         "listring[current_player;main]";
}

// The bags button and the four bag buttons, from whatever form sent them.
bool on_bag_fields(qv::Server& server, qv::ObjectHandle player, const std::string&, const qv::FormFields& fields) {
  const qv::PlayerObject* p = server.player(player);
  if (!p) return false;
  auto show = [&](const std::string& page) { server.show_formspec(p->name(), kCustomForm, page); };
  if (fields.contains("bags")) {
    show(bags_page(p->name()));
    return false;
  }
  for (const char* list : kBagLists) {
    if (!fields.contains(list)) continue;
    const qv::ItemStack bag = p->inventory().get_stack(list, 0);
    const qv::ItemDef* def = bag.get_definition(server.registry());
    // An empty slot, or an item that is no bag, leads back to the bags page, since there would be
    // no contents list to show.
    if (!bag.empty() && def && def->groups.contains("bagslots"))
      show(bag_page(list, def->inventory_image));
    else
      show(bags_page(p->name()));
  }
  return false;
}

// The steps build on each other: the skin record comes first, then the two inventories filled from
// the player's lists, then blank stats and textures. Those last two must exist before the queued
// refreshes, because get_armor_formspec logs an error and returns an empty form without them.
void armor_join(qv::Server& server, qv::ObjectHandle player) {
  qv::PlayerObject* p = server.player(player);
  if (!p) return;
  const std::string name = p->name();
  multiskin_init(server, player);
  qv::DetachedInventory& armor = server.detached().create(armor_inventory_name(name), armor_slot_rules(), name);
  mirror_list(*p, armor, "armor", kArmorSlots);
  qv::DetachedInventory& bags = server.detached().create(bags_inventory_name(name), bag_slot_rules(), name);
  for (const char* list : kBagLists) mirror_list(*p, bags, list, 1);
  BraxarmorState& s = st(server);
  s.player_hp[name] = 0;
  s.def[name] = ArmorStats{};
  s.textures[name] = ArmorTextures{};
  // Repeats the refresh at growing delays: with init_times 3 and init_delay 2 it runs after 2, 4
  // and 6. With init_times 0 nothing is queued.
  for (int i = 1; i <= s.settings.init_times; ++i)
    server.after(s.settings.init_delay * i, [player](qv::Server& srv) {
      set_player_armor(srv, player);
      // In creative mode the delayed refresh brings the stats up to date but leaves the inventory
      // form alone.
      if (!creative_mode(srv)) update_inventory(srv, player);
    });
}

// Remembered stacks into the owner's gravestone at the place of death, loose items beside a
// gravestone of another or a full one; anywhere else they are lost.
void put_into_gravestone(qv::Server& server, const std::string& name, qv::Vec3s pos,
                         const std::vector<qv::ItemStack>& stacks) {
  if (server.node_info(pos).name != bones::kGravestone) return;
  qv::NodeMeta* meta = server.map().meta(pos);
  for (const qv::ItemStack& stack : stacks) {
    // Owner and room are checked for each stack anew, so when one stack no longer fits it is
    // dropped while a later one may still go in.
    if (meta && meta->get_string("owner") == name && meta->inventory().room_for_item(server.registry(), "main", stack)) {
      meta->inventory().add_item(server.registry(), "main", stack);
      // The metadata was edited in place through a pointer, so the map has to be told that this
      // position changed.
      server.map().mark_modified(pos);
    } else {
      drop_armor(server, qv::Vec3f(pos), stack);
    }
  }
}

bool armor_respawn(qv::Server& server, qv::ObjectHandle player) {
  qv::PlayerObject* p = server.player(player);
  // Worn armour stays on for a respawn of type "2" and in creative mode; nothing is touched in
  // either case.
  if (!p || p->get_meta().get_string(qv::builtin::kRespawnTypeAttribute) == "2" || creative_mode(server)) return false;
  auto valid = get_valid_player(server, player, "[on_respawnplayer]");
  if (!valid) return false;
  BraxarmorState& s = st(server);
  std::vector<qv::ItemStack> removed;
  const int size = valid->inventory->get_size("armor");
  for (int i = 0; i < size; ++i) {
    // The length comes from the player's own list and the stacks from the free-standing one, which
    // relies on both being kept equal. Each piece is then cleared from both, or it would come back
    // at the next join.
    const qv::ItemStack stack = valid->armor->inventory.get_stack("armor", i);
    if (stack.empty()) continue;
    removed.push_back(stack);
    valid->armor->inventory.set_stack("armor", i, {});
    valid->inventory->set_stack("armor", i, {});
  }
  // Runs after the loop, so that stats and form are worked out once from the emptied slots.
  set_player_armor(server, player);
  update_inventory(server, player);
  // With destroy set the pieces are already out of both lists, so stopping here is what destroys
  // them.
  if (s.settings.destroy || removed.empty()) return false;
  auto died = s.death_pos.find(valid->name);
  // The position stored at death is preferred, since the player may stand elsewhere by now; the
  // current position serves when no death was recorded.
  const qv::Vec3s at = qv::round_to_node(died != s.death_pos.end() ? died->second : valid->pos);
  // put_into_gravestone gives up when no gravestone stands at the place, so the delay has to
  // outlast the placing of it. The lambda holds copies of name, place and stacks and does not need
  // the player to stay online.
  server.after(s.settings.bones_delay, [name = valid->name, at, removed](qv::Server& srv) {
    put_into_gravestone(srv, name, at, removed);
  });
  return false;
}

}  // namespace

// Needs the texture and stats records that armor_join creates; without either it logs an error and
// returns an empty form.
std::string get_armor_formspec(qv::Server& server, const std::string& player) {
  const ArmorTextures* textures = armor_textures(server, player);
  if (!textures) {
    server.log().error("braxarmor: Player texture[" + player + "] is nil [get_armor_formspec]");
    return "";
  }
  if (!armor_stats(server, player)) {
    server.log().error("braxarmor: Armor def[" + player + "] is nil [get_armor_formspec]");
    return "";
  }
  // The preview goes in first, so a player name holding "player_name" changes nothing else.
  const std::string f = qv::replace_all(st(server).formspec, "armor_preview", textures->preview);
  return qv::replace_all(f, "player_name", player);
}

void update_inventory(qv::Server& server, qv::ObjectHandle player) {
  auto valid = get_valid_player(server, player, "[update_inventory]");
  if (!valid) return;
  if (qv::PlayerObject* p = server.player(player)) p->set_inventory_formspec(get_armor_formspec(server, valid->name));
}

// Gives the dropped item an upward speed of 5 and a random sideways one between -1 and 1, so that
// several pieces from one spot scatter.
void drop_armor(qv::Server& server, qv::Vec3f pos, const qv::ItemStack& stack) {
  qv::ObjectHandle ref = qv::builtin::add_item(server, pos, stack);
  if (qv::ServerObject* o = server.objects().get(ref))
    o->set_velocity({static_cast<float>(server.random().random(-1, 1)), 5,
                     static_cast<float>(server.random().random(-1, 1))});
}

// The settings must be loaded before this runs: they decide below whether the respawn handler is
// registered at all.
void init_armor_slots(qv::ModContext& ctx) {
  qv::Server& server = ctx.server();
  BraxarmorState& s = st(server);
  s.formspec = build_armor_template(creative_mode(server));
  // There is one trash inventory for all players, with a single slot; trash_rules empties it after
  // each put.
  server.detached().create(kArmorTrash, trash_rules()).inventory.set_size("main", 1);
  ctx.on(server.events().on_joinplayer, armor_join);
  ctx.on(server.events().on_player_receive_fields, on_bag_fields);
  ctx.on(server.events().on_dieplayer, [](qv::Server& srv, qv::ObjectHandle player, const qv::HpChangeReason&) {
    if (const qv::PlayerObject* p = srv.player(player)) st(srv).death_pos[p->name()] = p->get_pos();
  });
  if (s.settings.drop || s.settings.destroy) ctx.on(server.events().on_respawnplayer, armor_respawn);
}

}  // namespace fernholt::braxarmor
