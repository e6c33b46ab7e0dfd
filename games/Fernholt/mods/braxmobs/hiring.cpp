// Guard hiring: the offer at a wild guard ("mob_hiring") and the hiring list ("mob_hiring_list",
// chat command `hiring`) that sells each people's standard guard for the list price.
#include <algorithm>
#include <cmath>

#include "builtin/orvendel/server.h"
#include "engine/core/text.h"
#include "engine/forms/escape.h"
#include "games/Fernholt/mods/braxclasses/braxclasses.h"
#include "games/Fernholt/mods/braxmobs/braxmobs.h"
#include "games/Fernholt/mods/braxmobs/modules.h"
#include "games/Fernholt/mods/braxmobs/peoples.h"

namespace fernholt::braxmobs {

namespace {

using mobs::Mob;

// Read afresh when the list is shown and again at the purchase, so the price charged is the one in
// force at that moment.
constexpr const char* kPriceSetting = "varn_hiring_gold_price";
constexpr int kOfferCap = 50;
// The order must match braxclasses::races: a row names its picture by the race's index plus one.
constexpr const char* kGuardPictures[] = {"guard_elven.png", "guard_rohan.png", "guard_orc.png", "guard_hobbit.png",
                                          "guard_dwarf.png"};

// The offers the form lists: 1, then every multiple of 5 up to the price.
std::vector<int> offers_up_to(int price) {
  // A price of 12 gives 1, 5 and 10; a price of 3 gives just 1.
  std::vector<int> offers{1};
  for (int n = 5; n <= price; n += 5) offers.push_back(n);
  return offers;
}

// The list price: a whole number from 0 (a free hire) to a million, else none (no button and no
// hire).
std::optional<int> list_price(qv::Server& server) {
  const std::optional<std::string> text = server.settings().get(kPriceSetting);
  const std::optional<long long> n = text ? qv::parse_int(qv::trim(*text)) : std::nullopt;
  // The range is checked on the wide type, before the cast to int could cut the value.
  if (!n || *n < 0 || *n > 1000000) return std::nullopt;
  return static_cast<int>(*n);
}

// Adds up the gold over all stacks of "main"; a player without that list has 0.
int gold_in_main(const qv::PlayerObject& p) {
  int n = 0;
  if (const qv::InventoryList* main = p.inventory().get_list("main"))
    for (const qv::ItemStack& s : main->stacks()) n += s.name == kGold ? s.count : 0;
  return n;
}

void say(qv::Server& server, const std::string& player, const std::string& title, const std::string& text) {
  server.chat_send_player(player, "[NPC] <" + title + "> " + text);
}

void accepted(qv::Server& server, Mob& m, qv::ObjectHandle player, qv::PlayerObject& p, const PendingHire& hire,
              int offer) {
  say(server, p.name(), hire.mob_name, "Okay, I'll work for you.");
  // The hand is read now, not when the form opened, since the player may have switched items in
  // between.
  qv::ItemStack wielded = p.get_wielded_item();
  const bool creative = server.state<mobs::MobsState>().creative;
  // The payment must lie in the held stack; ingots elsewhere in the inventory don't count. On
  // failure the guard stays, but the pending offer is already gone, so the player has to click it
  // again.
  if (!creative && (wielded.name != hire.payment || wielded.count < offer)) {
    say(server, p.name(), hire.mob_name, "What, you don't have that much money?! Stop wasting my time!");
    return;
  }
  if (!creative) {
    wielded.take_item(offer);
    p.set_wielded_item(wielded);
  }
  // The guard turns into an item: the player receives it and the mob leaves the world.
  qv::builtin::add_item_to_player(server, player, qv::ItemStack(hire.item, 1));
  server.objects().remove(m.ref);
}

// Rolls one of five reactions: one makes the guard vanish, one makes it attack, and the other
// three are only words.
void refused(qv::Server& server, Mob& m, qv::ObjectHandle player, qv::PlayerObject& p, const PendingHire& hire) {
  switch (draw(server, 1, 5)) {
    case 1:
      say(server, p.name(), hire.mob_name, "Stop bothering me!");
      server.objects().remove(m.ref);
      break;
    case 2:
      say(server, p.name(), hire.mob_name, "Are you mocking me? I don't take kindly to mockers!");
      mobs::do_attack(m, player);
      break;
    case 3:
      say(server, p.name(), hire.mob_name,
          "Ha! That is a fine joke, I have not laughed so hard in a long while. But you mean it? "
          "For a handful like that I would not even carry your pack to the next hill.");
      break;
    default:
      say(server, p.name(), hire.mob_name, "Do you really think I'll work for you for that much?!");
  }
}

bool on_offer(qv::Server& server, qv::ObjectHandle player, const std::string& formname, const qv::FormFields& fields) {
  // False leaves the form to other handlers; from here on each path returns true, as the form is
  // this one's.
  if (formname != kHiringForm) return false;
  qv::PlayerObject* p = server.player(player);
  if (!p || !fields.contains("done")) return true;
  BraxmobsState& st = state(server);
  auto it = st.pending_hire.find(p->name());
  if (it == st.pending_hire.end()) return true;
  // Copied because the erase on the next line destroys the entry.
  const PendingHire hire = it->second;
  // Erased before the offer is judged, so one click on the guard buys one roll, whatever its
  // outcome.
  st.pending_hire.erase(it);
  std::optional<Mob> m = mobs::get_mob(server, hire.mob);
  // The guard may be gone by the time the form is answered.
  if (!m) return true;
  auto offer_field = fields.find("offer");
  const std::optional<double> number =
      offer_field == fields.end() ? std::nullopt : qv::parse_number(qv::trim(offer_field->second));
  if (!number) {
    server.chat_send_player(p->name(), "Offer must be a number!");
    return true;
  }
  // Any number counts, listed or not: below 1 nothing happens, above the cap it counts as the
  // cap. Ingots are whole, so a fraction of one counts (and is paid) as a whole one.
  if (*number < 1) return true;
  // Capping comes before rounding and the cast, so a huge number can't overflow the int. An offer
  // of 3.2 counts as 4, one of 70 as 50.
  const int counted = static_cast<int>(std::ceil(std::min(*number, static_cast<double>(kOfferCap))));
  // The chance is the counted offer over the price: 10 against 30 succeeds one time in three, and
  // 30 or more always.
  if (draw(server, 1, hire.price) <= counted)
    accepted(server, *m, player, *p, hire, counted);
  else
    refused(server, *m, player, *p, hire);
  return true;
}

bool on_list(qv::Server& server, qv::ObjectHandle player, const std::string& formname, const qv::FormFields& fields) {
  if (formname != kHiringListForm) return false;
  qv::PlayerObject* p = server.player(player);
  if (!p || fields.contains("quit")) return true;
  // Creates an empty list for a player who has none; its empty selection then stops the purchase
  // below.
  HiringList& list = state(server).hiring_lists[p->name()];
  if (auto it = fields.find("hiring_list"); it != fields.end() && it->second.starts_with("CHG:")) {
    // Takes the row between the two colons: in "CHG:3:2" the second is at 5, so one character is
    // read, "3". Without a second colon the rest of the text is taken.
    const std::string row = it->second.substr(4, it->second.find(':', 4) - 4);
    const std::optional<long long> n = qv::parse_int(row);
    // Rows count from 1 and items from 0. A row outside the list leaves the earlier selection in
    // place.
    if (n && *n >= 1 && *n <= static_cast<long long>(list.items.size())) list.selected = list.items[*n - 1];
  }
  if (!fields.contains("event_hire_by_gold") || list.selected.empty()) return true;
  const std::optional<int> price = list_price(server);
  if (!price) return true;
  // Checked before anything is handed over, since the guard is given ahead of the payment.
  if (gold_in_main(*p) < *price) {
    qv::builtin::chat_send_player_gui_info(server, p->name(), qv::builtin::fgettext(server, "Not enough gold ingot"));
    return true;
  }
  // The guard first (at the player's feet when "main" has no room), then the price.
  qv::builtin::add_item_to_player(server, player, qv::ItemStack(list.selected, 1));
  if (qv::PlayerObject* payer = server.player(player)) payer->inventory().remove_item("main", qv::ItemStack(kGold, *price));
  qv::builtin::chat_send_player_gui_info(server, p->name(), qv::builtin::fgettext(server, "Hire success"));
  return true;
}

}  // namespace

// The field names "offer" and "done" are the ones on_offer looks for. For a price of 10 the
// dropdown holds 1, 5 and 10, with the first preselected.
std::string get_hiring_formspec(int price) {
  std::string entries;
  for (int n : offers_up_to(price)) entries += (entries.empty() ? "" : ",") + std::to_string(n);
  return "size[6,3]label[0.5,0.3;Select the amount of gold you want to offer:]dropdown[0.5,1.1;2;offer;" + entries +
         ";1]button_exit[2,2;2,1;done;Done]";
}

// Builds the form and also refills the player's list of items, which on_list uses to turn a
// clicked row into a guard.
std::string get_hiring_list_formspec(qv::Server& server, const std::string& player) {
  HiringList& list = state(server).hiring_lists[player];
  // Without this, items from an earlier opening would shift the rows against the list.
  list.items.clear();
  std::string rows;
  for (size_t i = 0; i < braxclasses::races.size(); ++i) {
    if (!braxclasses::player_same_race_or_ally(server, player, braxclasses::races[i])) continue;
    // The picture number follows the race, not the row. If only the first and fourth races
    // qualify, the pictures are 1 and 4, while the rows are 1 and 2 and map to items[0] and
    // items[1].
    rows += (rows.empty() ? "" : ",") + std::to_string(i + 1) + "," + braxclasses::races_pretty[i];
    list.items.push_back(braxclasses::races_guard[i]);
  }
  std::string pictures;
  for (size_t i = 0; i < std::size(kGuardPictures); ++i)
    pictures += "," + std::to_string(i + 1) + "=" + kGuardPictures[i];
  const std::string gold = qv::builtin::fgettext(server, "Gold Ingot");
  std::string form = "size[8,7]dialog[0,0;0,0;;Guard Hiring]";
  form += "text[0,0.6;8,1;;Guards will protect and fight for you!;align=center]";
  form += "tablecolumns[image" + pictures + ";text,align=left]";
  form += "table[0.5,1.4;7,3.4;hiring_list;" + rows + ";1]";
  // Without a valid price the button is left out, and on_list refuses the purchase as well.
  if (const std::optional<int> price = list_price(server))
    form += "ma_button[0.5,5.2;3,1;;event_hire_by_gold;" + qv::escape_form_text(gold + ": " + std::to_string(*price)) +
            "]";
  int have = 0;
  if (const qv::PlayerObject* p = server.player(player)) have = gold_in_main(*p);
  form += "text[4.5,5;3,0.6;;You have]";
  form += "text[4.5,5.6;3,0.6;;" + qv::escape_form_text(gold + ": " + std::to_string(have)) + "]";
  return form;
}

void show_hiring_list(qv::Server& server, const std::string& player) {
  // Must come first, because building the form fills the items read below.
  const std::string form = get_hiring_list_formspec(server, player);
  HiringList& list = state(server).hiring_lists[player];
  // Matches the table's preselected first row, so the button works without a click in the table.
  list.selected = list.items.empty() ? "" : list.items.front();
  server.show_formspec(player, kHiringListForm, form);
}

// Turns the guard to the player, records the offer and then shows the form. The answer is judged
// from this record, not from what the form displayed.
void start_hiring_offer(Mob& m, qv::ObjectHandle clicker, const GuardHire& hire) {
  const qv::PlayerObject* p = m.server.player(clicker);
  if (!p) return;
  face_pos(m, p->get_pos());
  m.self.state = "stand";
  // At least 1, so that the later roll from 1 to the price has a valid range; a hire without a
  // price costs 50.
  const int price = std::max(1, hire.price.value_or(50));
  // There is one entry per player, so a click on another guard replaces the earlier offer. The mob
  // is kept as a handle and looked up again later. Without a set item the guard's own name is
  // used.
  state(m.server).pending_hire[p->name()] = {.mob = m.ref, .price = price, .mob_name = hire.mob_name,
                                             .payment = hire.payment,
                                             .item = hire.item.empty() ? m.self.name : hire.item};
  m.server.show_formspec(p->name(), kHiringForm, get_hiring_formspec(price));
}

void init_hiring(qv::ModContext& ctx) {
  ctx.registry().register_chatcommand(
      "hiring", {.params = "",
                 .description = "Show the list of guards you can hire for gold",
                 .func = [](qv::Server& s, const std::string& name, const std::string&) {
                   show_hiring_list(s, name);
                   return std::pair<bool, std::string>{true, ""};
                 }});
  // Both handlers listen to the same event, and each returns false for the other's form, so their
  // order doesn't matter.
  ctx.on(ctx.server().events().on_player_receive_fields, on_offer);
  ctx.on(ctx.server().events().on_player_receive_fields, on_list);
}

}  // namespace fernholt::braxmobs
