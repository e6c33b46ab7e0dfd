#include "builtin/game/trade.h"

#include <algorithm>

#include "builtin/game/item_entity.h"

namespace qv::builtin {

namespace {

constexpr const char* kCounterLists[] = {"selection", "price", "payment", "takeaway"};

std::string name_of(Server& s, ObjectHandle player) {
  const PlayerObject* p = s.objects().get_player(player);
  return p ? p->name() : "";
}

// An item string as a stack; the name need not be registered (a good of a mod not loaded).
ItemStack stack_of(const std::string& text) { return ItemStack::parse(text).value_or(ItemStack()); }

TradeCounters::Counter* counter_of(Server& s, std::string_view id) {
  auto& counters = s.state<TradeCounters>().counters;
  auto it = counters.find(id);
  return it == counters.end() ? nullptr : &it->second;
}

// The player may act on the counter: it is free, or it is theirs.
bool may_use(Server& s, std::string_view id, ObjectHandle player) {
  const TradeCounters::Counter* c = counter_of(s, id);
  const std::string who = name_of(s, player);
  return c && !who.empty() && (c->holder.empty() || c->holder == who);
}

void claim(Server& s, std::string_view id, ObjectHandle player) {
  if (TradeCounters::Counter* c = counter_of(s, id); c && c->holder.empty()) c->holder = name_of(s, player);
}

bool counter_empty(const Inventory& inv) {
  return inv.get_stack("selection", 0).empty() && inv.get_stack("payment", 0).empty();
}

// The row whose goods stack is exactly the selection (the last one when several match).
const GoodsRow* row_for(const GoodsList& rows, const ItemStack& selected) {
  const std::string text = selected.name + " " + std::to_string(selected.count);
  const GoodsRow* found = nullptr;
  for (const GoodsRow& r : rows)
    if (r.goods == text) found = &r;
  return found;
}

void after_selection(Server& s, TradeCounters::Counter& c, Inventory& inv, const InventoryAction& a,
                     ObjectHandle player) {
  ItemStack sel = inv.get_stack("selection", 0);
  if (sel.count > a.count) {
    // The good joined an earlier selection of the same item: the rest goes back to its slot.
    ItemStack back = sel;
    back.count = sel.count - a.count;
    sel.count = a.count;
    inv.set_stack("selection", 0, sel);
    inv.set_stack(a.from_list, a.from_index, back);
  }
  if (a.from_list == "goods") c.from_slot = a.from_index;
  const GoodsRow* row = row_for(c.rules.prices ? c.rules.prices(s, player) : c.rules.stock, sel);
  inv.set_stack("price", 0, row ? stack_of(row->price) : ItemStack());
  update_takeaway(inv);
}

void after_sale(Inventory& inv) {
  const ItemStack pay = inv.get_stack("payment", 0);
  const int price = inv.get_stack("price", 0).count;
  for (const char* l : {"selection", "price", "takeaway"}) inv.set_stack(l, 0, {});
  inv.set_stack("payment", 0, pay.count - price > 0 ? ItemStack(pay.name, pay.count - price) : ItemStack());
}

// Into the player's "main"; what does not fit falls at the player.
void hand_back(Server& s, ObjectHandle player, const ItemStack& stack) {
  const ItemStack left = s.give_item(player, stack);
  const ServerObject* p = s.objects().get(player);
  if (!left.empty() && p) spawn_item_entity(s, p->get_pos(), left);
}

void restock(Server& s, Inventory& inv, int slot, const ItemStack& good) {
  if (slot >= 0 && slot < inv.get_size("goods") && inv.get_stack("goods", slot).empty()) {
    inv.set_stack("goods", slot, good);
    return;
  }
  for (int i = 0; i < inv.get_size("goods"); ++i)
    if (inv.get_stack("goods", i).empty()) {
      inv.set_stack("goods", i, good);
      return;
    }
  if (InventoryList* goods = inv.get_list("goods")) goods->add_item(s.registry(), good);
}

void release(Server& s, const std::string& id, TradeCounters::Counter& c, ObjectHandle player) {
  c.holder.clear();
  DetachedInventory* d = s.detached().get(id);
  if (!d) return;
  Inventory& inv = d->inventory;
  if (const ItemStack pay = inv.get_stack("payment", 0); !pay.empty()) hand_back(s, player, pay);
  if (const ItemStack sel = inv.get_stack("selection", 0); !sel.empty()) restock(s, inv, c.from_slot, sel);
  for (const char* l : kCounterLists) inv.set_stack(l, 0, {});
  c.from_slot = -1;
}

DetachedCallbacks counter_callbacks(const std::string& id) {
  DetachedCallbacks cb;
  cb.allow_move = [id](Server& s, const InventoryAction& a, ObjectHandle player) {
    if (!may_use(s, id, player) || a.to_list != "selection") return 0;
    if (a.from_list != "goods" && a.from_list != "selection") return 0;
    const DetachedInventory* d = s.detached().get(id);
    // Only whole stacks, so the selection still matches its goods row.
    if (!d || a.count != d->inventory.get_stack(a.from_list, a.from_index).count) return 0;
    return a.count;
  };
  cb.allow_put = [id](Server& s, const InventoryAction& a, ObjectHandle player) {
    if (!may_use(s, id, player) || a.list != "payment") return 0;
    return std::min(a.stack.count, kCounterTakeLimit);
  };
  cb.allow_take = [id](Server& s, const InventoryAction& a, ObjectHandle player) {
    if (!may_use(s, id, player)) return 0;
    if (a.list == "payment") return std::min(a.stack.count, kCounterTakeLimit);
    if (a.list != "takeaway") return 0;
    const DetachedInventory* d = s.detached().get(id);
    const int whole = d ? d->inventory.get_stack("takeaway", 0).count : 0;
    return a.stack.count == whole ? std::min(whole, kCounterTakeLimit) : 0;
  };
  cb.on_move = [id](Server& s, const InventoryAction& a, ObjectHandle player) {
    DetachedInventory* d = s.detached().get(id);
    TradeCounters::Counter* c = counter_of(s, id);
    if (!d || !c || a.to_list != "selection") return;
    claim(s, id, player);
    after_selection(s, *c, d->inventory, a, player);
  };
  cb.on_put = [id](Server& s, const InventoryAction& a, ObjectHandle player) {
    DetachedInventory* d = s.detached().get(id);
    if (!d || a.list != "payment") return;
    claim(s, id, player);
    update_takeaway(d->inventory);
  };
  cb.on_take = [id](Server& s, const InventoryAction& a, ObjectHandle) {
    DetachedInventory* d = s.detached().get(id);
    TradeCounters::Counter* c = counter_of(s, id);
    if (!d || !c) return;
    if (a.list == "takeaway") {
      after_sale(d->inventory);
      c->from_slot = -1;
    }
    if (a.list == "payment") update_takeaway(d->inventory);
    if (!c->rules.held_until_closed && counter_empty(d->inventory)) c->holder.clear();
  };
  return cb;
}

}  // namespace

bool check_pay(const Inventory& inv) {
  const ItemStack& pay = inv.get_stack("payment", 0);
  const ItemStack& price = inv.get_stack("price", 0);
  return pay.name == price.name && price.count > 0 && price.count <= pay.count;
}

void update_takeaway(Inventory& inv) {
  inv.set_stack("takeaway", 0, check_pay(inv) ? inv.get_stack("selection", 0) : ItemStack());
}

void add_goods(Server& server, Inventory& inv, const GoodsList& rows) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (server.random().random(0, 100) > rows[i].absence) inv.set_stack("goods", static_cast<int>(i), stack_of(rows[i].goods));
}

std::string draw_shop_id(Server& server, const std::string& kind) {
  constexpr int64_t kLarge = 2147483647;
  for (;;) {
    std::string id = std::to_string(server.random().random(1, kLarge)) + kind +
                     std::to_string(server.random().random(1, kLarge));
    if (!server.detached().get(id) && !counter_of(server, id)) return id;
  }
}

DetachedInventory& open_counter(Server& server, const std::string& id, CounterRules rules) {
  if (DetachedInventory* d = server.detached().get(id); d && counter_of(server, id)) return *d;
  DetachedInventory& d = server.detached().create(id, counter_callbacks(id));
  d.inventory.set_size("goods", static_cast<int>(rules.stock.size()));
  for (const char* l : kCounterLists) d.inventory.set_size(l, 1);
  add_goods(server, d.inventory, rules.stock);
  server.state<TradeCounters>().counters[id] = {.rules = std::move(rules)};
  return d;
}

void claim_counter(Server& server, std::string_view id, ObjectHandle player) { claim(server, id, player); }

std::string counter_holder(Server& server, std::string_view id) {
  const TradeCounters::Counter* c = counter_of(server, id);
  return c ? c->holder : "";
}

void release_counters_of(Server& server, ObjectHandle player) {
  const std::string who = name_of(server, player);
  if (who.empty()) return;
  for (auto& [id, c] : server.state<TradeCounters>().counters)
    if (c.holder == who) release(server, id, c, player);
}

void hook_counter_release(Server& server, const std::string& formname) {
  TradeCounters& st = server.state<TradeCounters>();
  if (st.hooked) return;
  st.hooked = true;
  server.add_callback(server.events().on_player_receive_fields,
                      [formname](Server& s, ObjectHandle player, const std::string& form, const FormFields& f) {
                        if (form != formname || !f.count("quit")) return false;
                        release_counters_of(s, player);
                        return true;
                      });
  server.add_callback(server.events().on_leaveplayer,
                      [](Server& s, ObjectHandle player, bool) { release_counters_of(s, player); });
  server.add_callback(server.events().on_shutdown, [](Server& s) {
    for (ObjectHandle player : s.objects().get_connected_players()) release_counters_of(s, player);
  });
}

}  // namespace qv::builtin
