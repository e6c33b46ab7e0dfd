// The traders: the trader (base goods for gold ingots) and the shopkeeper (adventure gear for
// rupees), each with its free-standing inventory, stocked by chance at the first right-click of a
// server run, and the trade carried out by the inventory's handlers.
//
// One customer at a time: whoever opens a trader whose inventory nobody uses becomes its
// customer; the moves, puts and takes of anyone else are refused until the customer closes the
// form or leaves, when the payment goes back to the customer and the selection back to the stock.
#include "builtin/orvendel/server.h"
#include "games/Ashenvael/mods/mobs_npc/internal.h"

namespace ashenvael::mobs_npc {

namespace {

using mobs::Mob;

constexpr int kTakeLimit = 99;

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

std::string player_name(qv::Server& s, qv::ObjectHandle ref) {
  const qv::PlayerObject* p = s.objects().get_player(ref);
  return p ? p->name() : "";
}

// An item string as a stack; the name need not be registered (a good of a mod not loaded).
qv::ItemStack stack_of(const std::string& text) { return qv::ItemStack::parse(text).value_or(qv::ItemStack()); }

bool serves(qv::Server& s, const std::string& id, qv::ObjectHandle player) {
  const auto& shops = s.state<TraderState>().shops;
  auto it = shops.find(id);
  return it != shops.end() && !it->second.customer.empty() && it->second.customer == player_name(s, player);
}

void update_takeaway(qv::Inventory& inv) {
  if (check_pay(inv))
    inv.set_stack("takeaway", 0, inv.get_stack("selection", 0));
  else
    inv.set_stack("takeaway", 0, {});
}

// The goods row whose text is the selection exactly (the last one when several match).
const Good* row_for(const GoodsTable& table, const qv::ItemStack& selected) {
  const std::string text = selected.name + " " + std::to_string(selected.count);
  const Good* found = nullptr;
  for (const Good& g : table.items)
    if (text == g.good) found = &g;
  return found;
}

void after_selection(qv::Inventory& inv, const GoodsTable& table, const qv::InventoryAction& a) {
  qv::ItemStack sel = inv.get_stack("selection", 0);
  if (sel.count > a.count) {
    qv::ItemStack back = sel;
    back.count = sel.count - a.count;
    sel.count = a.count;
    inv.set_stack("selection", 0, sel);
    inv.set_stack(a.from_list, a.from_index, back);
  }
  const Good* row = row_for(table, sel);
  inv.set_stack("price", 0, row ? stack_of(row->price) : qv::ItemStack());
  update_takeaway(inv);
}

void after_purchase(qv::Inventory& inv) {
  const qv::ItemStack pay = inv.get_stack("payment", 0);
  const int price = inv.get_stack("price", 0).count;
  inv.set_stack("selection", 0, {});
  inv.set_stack("price", 0, {});
  inv.set_stack("takeaway", 0, {});
  inv.set_stack("payment", 0, pay.count - price > 0 ? qv::ItemStack(pay.name, pay.count - price) : qv::ItemStack());
}

qv::DetachedCallbacks shop_callbacks(const std::string& id, const GoodsTable* table) {
  qv::DetachedCallbacks cb;
  cb.allow_move = [id](qv::Server& s, const qv::InventoryAction& a, qv::ObjectHandle player) {
    if (!serves(s, id, player) || a.to_list != "selection") return 0;
    for (const char* closed : {"price", "payment", "takeaway", "identifier"})
      if (a.from_list == closed) return 0;
    const qv::DetachedInventory* inv = s.detached().get(id);
    if (!inv || a.count != inv->inventory.get_stack(a.from_list, a.from_index).count) return 0;
    return a.count;
  };
  cb.allow_put = [id](qv::Server& s, const qv::InventoryAction& a, qv::ObjectHandle player) {
    if (!serves(s, id, player) || a.list != "payment") return 0;
    return std::min(a.stack.count, kTakeLimit);
  };
  cb.allow_take = [id](qv::Server& s, const qv::InventoryAction& a, qv::ObjectHandle player) {
    if (!serves(s, id, player)) return 0;
    if (a.list == "payment") return std::min(a.stack.count, kTakeLimit);
    if (a.list != "takeaway") return 0;
    // The bought goods go only whole.
    const qv::DetachedInventory* inv = s.detached().get(id);
    const int whole = inv ? inv->inventory.get_stack("takeaway", 0).count : 0;
    return a.stack.count == whole ? std::min(whole, kTakeLimit) : 0;
  };
  cb.on_move = [id, table](qv::Server& s, const qv::InventoryAction& a, qv::ObjectHandle) {
    qv::DetachedInventory* inv = s.detached().get(id);
    if (inv && a.from_list == "goods" && a.to_list == "selection") after_selection(inv->inventory, *table, a);
  };
  cb.on_put = [id](qv::Server& s, const qv::InventoryAction& a, qv::ObjectHandle) {
    qv::DetachedInventory* inv = s.detached().get(id);
    if (inv && a.list == "payment") update_takeaway(inv->inventory);
  };
  cb.on_take = [id](qv::Server& s, const qv::InventoryAction& a, qv::ObjectHandle) {
    qv::DetachedInventory* inv = s.detached().get(id);
    if (!inv) return;
    if (a.list == "takeaway") after_purchase(inv->inventory);
    if (a.list == "payment") update_takeaway(inv->inventory);
  };
  return cb;
}

std::string draw_id(qv::Server& s, const std::string& kind) {
  TraderState& st = s.state<TraderState>();
  for (;;) {
    const int64_t a = s.random().random(1, 1000), b = s.random().random(1, 10000), c = s.random().random(1, 1000);
    std::string id = std::to_string(a * b) + kind + std::to_string(c * c);
    if (!st.ids.count(id) && !s.detached().get(id)) return id;
  }
}

std::string text_field(const mobs::MobEntity& e, const char* key) {
  const qv::Value& v = e.extra[key];
  return v.is_string() ? v.as_string() : "";
}

std::string trade_form(const std::string& id, const std::string& name) {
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

// A good back into the first empty goods slot, whole, so its row still prices it.
void restock(qv::Server& s, qv::Inventory& inv, const qv::ItemStack& good) {
  for (int i = 0; i < inv.get_size("goods"); ++i)
    if (inv.get_stack("goods", i).empty()) {
      inv.set_stack("goods", i, good);
      return;
    }
  inv.add_item(s.registry(), "goods", good);
}

// The payment back to the customer, the selection back into the stock, the slots cleared.
void close_shop(qv::Server& s, const std::string& id, qv::ObjectHandle player) {
  TraderState& st = s.state<TraderState>();
  auto it = st.shops.find(id);
  if (it == st.shops.end()) return;
  it->second.customer.clear();
  qv::DetachedInventory* inv = s.detached().get(id);
  if (!inv) return;
  qv::Inventory& i = inv->inventory;
  if (const qv::ItemStack pay = i.get_stack("payment", 0); !pay.empty()) qv::builtin::add_item_to_player(s, player, pay);
  if (const qv::ItemStack sel = i.get_stack("selection", 0); !sel.empty()) restock(s, i, sel);
  for (const char* l : {"selection", "price", "payment", "takeaway"}) i.set_stack(l, 0, {});
}

void close_shops_of(qv::Server& s, qv::ObjectHandle player) {
  const std::string name = player_name(s, player);
  std::vector<std::string> open;
  for (const auto& [id, shop] : s.state<TraderState>().shops)
    if (!name.empty() && shop.customer == name) open.push_back(id);
  for (const std::string& id : open) close_shop(s, id, player);
}

}  // namespace

bool check_pay(const qv::Inventory& inv) {
  const qv::ItemStack& pay = inv.get_stack("payment", 0);
  const qv::ItemStack& price = inv.get_stack("price", 0);
  return pay.name == price.name && price.count > 0 && price.count <= pay.count;
}

void add_goods(qv::Server& server, qv::Inventory& inv, const GoodsTable& table) {
  for (size_t i = 0; i < table.items.size(); ++i)
    if (server.random().random(0, 100) > table.items[i].rarity)
      inv.set_stack("goods", static_cast<int>(i), stack_of(table.items[i].good));
}

void mobs_trader(Mob& m, qv::ObjectHandle clicker, const GoodsTable& table) {
  qv::Server& s = m.server;
  const std::string who = player_name(s, clicker);
  if (who.empty()) return;
  mobs::MobEntity& e = m.self;
  std::string id = text_field(e, kTraderId);
  if (id.empty()) {
    id = draw_id(s, e.name);
    e.extra.set(kTraderId, id);
  }
  TraderState& st = s.state<TraderState>();
  st.ids.insert(id);
  std::string name = text_field(e, kGameName);
  if (name.empty()) {
    name = table.names[static_cast<size_t>(s.random().random(1, static_cast<int64_t>(table.names.size()))) - 1];
    e.extra.set(kGameName, name);
    e.nametag = "Trader " + name;
    mobs::update_tag(m);
  }
  if (!s.detached().get(id)) {
    qv::DetachedInventory& inv = s.detached().create(id, shop_callbacks(id, &table));
    inv.inventory.set_size("goods", 15);
    for (const char* l : {"selection", "price", "payment", "takeaway"}) inv.inventory.set_size(l, 1);
    add_goods(s, inv.inventory, table);
  }
  Shop& shop = st.shops[id];
  if (shop.customer.empty()) shop.customer = who;
  s.chat_send_player(who, "[NPC] <Trader " + name + "> Hi, " + who + ", " +
                              qv::builtin::fgettext(s, "have a look at my wares."));
  s.show_formspec(who, kTradeForm, trade_form(id, name));
}

void register_trade_form(qv::ModContext& ctx) {
  qv::Server& server = ctx.server();
  server.add_callback(server.events().on_player_receive_fields,
                      [](qv::Server& s, qv::ObjectHandle player, const std::string& formname, const qv::FormFields& f) {
                        if (formname != kTradeForm || !f.count("quit")) return false;
                        close_shops_of(s, player);
                        return true;
                      });
  server.add_callback(server.events().on_leaveplayer,
                      [](qv::Server& s, qv::ObjectHandle player, bool) { close_shops_of(s, player); });
}

const GoodsTable& human_goods() { return kHumanGoods; }
const GoodsTable& shopkeeper_goods() { return kShopkeeperGoods; }

}  // namespace ashenvael::mobs_npc
