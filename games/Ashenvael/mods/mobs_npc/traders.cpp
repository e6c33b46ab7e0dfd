// The traders: the trader (base goods for gold ingots) and the shopkeeper (adventure gear for
// rupees), each with its free-standing inventory, stocked by chance at the first right-click of a
// server run, and the trade carried out by the shared trader's counter (builtin/game/trade.h):
// one shop per trader for every customer, keeping what is left on it until the server stops.
#include "builtin/game/trade.h"
#include "builtin/orvendel/server.h"
#include "games/Ashenvael/mods/mobs_npc/internal.h"

namespace ashenvael::mobs_npc {

namespace {

using mobs::Mob;

// Each row holds goods, price and rarity, the first two as item strings with a count: ten apples
// cost two gold ingots. rows_of passes the rarity on as the row's absence.
const GoodsTable kHumanGoods = {
    .items = {{{"default:apple 10", "default:gold_ingot 2", 10},
               {"farming:bread 10", "default:gold_ingot 4", 5},
               {"default:clay 10", "default:gold_ingot 2", 12},
               {"default:brick 10", "default:gold_ingot 4", 17},
               {"default:glass 10", "default:gold_ingot 4", 17},
               {"default:obsidian 10", "default:gold_ingot 15", 50},
               {"default:diamond 1", "default:gold_ingot 5", 40},
               {"farming:wheat 10", "default:gold_ingot 2", 17},
               {"default:tree 5", "default:gold_ingot 4", 20},
               {"default:stone 10", "default:gold_ingot 8", 17},
               {"default:desert_stone 10", "default:gold_ingot 8", 27},
               {"default:sapling 1", "default:gold_ingot 1", 7},
               {"default:pick_steel 1", "default:gold_ingot 2", 7},
               {"default:sword_steel 1", "default:gold_ingot 2", 17},
               {"default:shovel_steel 1", "default:gold_ingot 1", 17}}},
    .names = {"Bob", "Duncan", "Bill", "Tom", "James", "Ian", "Lenny"}};

// One spelling stands in the names twice, so it is drawn two times in seven.
const GoodsTable kShopkeeperGoods = {
    .items = {{{"quivratools:heart 5", "quivratools:green_rupee 5", 10},
               {"bows:arrow_steel 10", "quivratools:green_rupee 10", 5},
               {"shields:shield_wood 1", "quivratools:green_rupee 20", 12},
               {"shields:shield_steel 1", "quivratools:green_rupee 30", 17},
               {"quivratools:goron_tunic 1", "quivratools:red_rupee 40", 17},
               {"quivratools:zora_tunic 1", "quivratools:blue_rupee 40", 50},
               {"quivratools:key 1", "quivratools:green_rupee 10", 40},
               {"quivratools:letter 5", "quivratools:green_rupee 5", 17},
               {"tnt:tnt 10", "quivratools:blue_rupee 10", 20},
               {"mobs_fairy:fairy 1", "quivratools:red_rupee 30", 17},
               {"mobs:bucket_milk 1", "quivratools:green_rupee 15", 27},
               {"default:papyrus 5", "quivratools:green_rupee 15", 7},
               {"default:pick_steel 1", "quivratools:blue_rupee 30", 7},
               {"default:sword_steel 1", "quivratools:red_rupee 35", 17},
               {"default:shovel_steel 1", "quivratools:green_rupee 25", 17}}},
    .names = {"Bruce", "B.", "BRUCE", "Bruce", "Bruice", "Brusse", "Brooce"}};

// An empty string means that the handle belongs to no player; mobs_trader relies on that to stop
// early.
std::string player_name(qv::Server& s, qv::ObjectHandle ref) {
  const qv::PlayerObject* p = s.objects().get_player(ref);
  return p ? p->name() : "";
}

// The goods table as the counter's stocking and price rows.
qv::builtin::GoodsList rows_of(const GoodsTable& table) {
  // Built anew for each call, so the counter gets its own list and the constant tables stay as
  // they are.
  qv::builtin::GoodsList rows;
  for (const Good& g : table.items) rows.push_back({.goods = g.good, .price = g.price, .absence = g.rarity});
  return rows;
}

// A value that is not a string reads as empty, which mobs_trader takes as "not drawn yet" and
// replaces.
std::string text_field(const mobs::MobEntity& e, const char* key) {
  const qv::Value& v = e.extra[key];
  return v.is_string() ? v.as_string() : "";
}

// Builds the form around two inventories: the shop's detached one, found by id, with its goods,
// selection, price, payment and takeaway lists, and the customer's own main list at the bottom.
std::string trade_form(const std::string& id, const std::string& name) {
  // Ends in a semicolon so that a list name can follow directly: with id "x1" the first list
  // becomes "list[detached:x1;goods;0.3,0.7;5,3;]". The list names are part of the contract with
  // the counter.
  const std::string l = "list[detached:" + id + ";";
  return "size[8.5,8.3;]\n"
         "dialog[0,0;0,0;bg_no_title2.png;]\n"
         "text[0.3,0.2;5,1;;Trader " + name + "'s stock:]\n" +
         l + "goods;0.3,0.7;5,3;]\n"
         "text[5.8,0.4;2,1;;Selection]\n" +
         l + "selection;5.8,0.9;5.5,2;]\n"
         "text[7.3,0.4;2,1;;Price]\n" +
         l + "price;7.3,0.9;7,2;]\n"
         "text[5.8,2.2;2,1;;Payment]\n" +
         l + "payment;5.8,2.7;5.5,5;]\n"
         "text[7.3,1.9;1,1;;Bought items]\n" +
         l + "takeaway;7.3,2.7;7.5,5.5;]\n"
         "list[current_player;main;0.3,4.2;8,4;]";
}

}  // namespace

bool check_pay(const qv::Inventory& inv) { return qv::builtin::check_pay(inv); }

void add_goods(qv::Server& server, qv::Inventory& inv, const GoodsTable& table) {
  qv::builtin::add_goods(server, inv, rows_of(table));
}

// Serves one right-click: settles the trader's shop id and name, opens the counter under that id,
// then greets the customer and shows the form. The id and name are drawn when missing and reused
// on later clicks, so a second customer meets the same shop.
void mobs_trader(Mob& m, qv::ObjectHandle clicker, const GoodsTable& table) {
  qv::Server& s = m.server;
  const std::string who = player_name(s, clicker);
  // Checked before anything is drawn, so a click by something other than a player leaves no id or
  // name on the trader.
  if (who.empty()) return;
  mobs::MobEntity& e = m.self;
  std::string id = text_field(e, kTraderId);
  if (id.empty()) {
    id = qv::builtin::draw_shop_id(s, e.name);
    // Kept on the entity, as the id is the one link between this trader and its inventory; losing
    // it would mean a new, freshly stocked shop.
    e.extra.set(kTraderId, id);
  }
  std::string name = text_field(e, kGameName);
  if (name.empty()) {
    // The draw runs from 1 to the size, so one is taken off for the index: with seven names, 1 to
    // 7 becomes 0 to 6. The table must hold at least one name.
    name = table.names[static_cast<size_t>(s.random().random(1, static_cast<int64_t>(table.names.size()))) - 1];
    e.extra.set(kGameName, name);
    e.nametag = "Trader " + name;
    // Setting nametag changes just the entity's own field; update_tag copies it to the object's
    // properties, where players see it.
    mobs::update_tag(m);
  }
  // Comes before show_formspec because the form refers to the detached inventory by this id.
  qv::builtin::open_counter(s, id, {.stock = rows_of(table)});
  s.chat_send_player(
      who, "[NPC] <Trader " + name + "> Hi, " + who + ", " + qv::builtin::fgettext(s, "have a look at my wares."));
  s.show_formspec(who, kTradeForm, trade_form(id, name));
}

// The tables are local to this file; these accessors lend them by reference, which stays valid as
// the tables live as long as the program.
const GoodsTable& human_goods() { return kHumanGoods; }
const GoodsTable& shopkeeper_goods() { return kShopkeeperGoods; }

}  // namespace ashenvael::mobs_npc
