/*
 * Runs a trader's counter through inventory callbacks. The allow callbacks decide how many items
 * an action may move, and the on callbacks then bring the dependent lists up to date: a selection
 * sets the price, and a change of selection or payment recomputes the copy on offer. The callbacks
 * hold just the shop id and look up the inventory and its rules at each call, so both must be
 * stored under the same id, which opening the counter does.
 */
#include "builtin/game/trade.h"

#include <algorithm>

namespace qv::builtin {

namespace {

constexpr const char* kCounterLists[] = {"selection", "price", "payment", "takeaway"};

// An item string as a stack; the name need not be registered (a good of a mod not loaded).
ItemStack stack_of(const std::string& text) { return ItemStack::parse(text).value_or(ItemStack()); }

const CounterRules* rules_of(Server& s, std::string_view id) {
  const auto& counters = s.state<TradeCounters>().counters;
  auto it = counters.find(id);
  return it == counters.end() ? nullptr : &it->second;
}

// The row whose goods stack is exactly the selection (the last one when several match).
const GoodsRow* row_for(const GoodsList& rows, const ItemStack& selected) {
  // The match is on the exact text, so a row must spell its count even when it is 1: "wool:blue 1"
  // is found, "wool:blue" is not.
  const std::string text = selected.name + " " + std::to_string(selected.count);
  const GoodsRow* found = nullptr;
  for (const GoodsRow& r : rows)
    if (r.goods == text) found = &r;
  return found;
}

void after_selection(Server& s, const CounterRules& rules, Inventory& inv, const InventoryAction& a,
                     ObjectHandle player) {
  ItemStack sel = inv.get_stack("selection", 0);
  // With 5 already selected and 5 more moved in, the slot holds 10 and a.count is 5: 5 stay
  // selected and 5 return to the slot the move came from.
  if (sel.count > a.count) {
    // The good joined an earlier selection of the same item: the rest goes back to its slot.
    ItemStack back = sel;
    back.count = sel.count - a.count;
    sel.count = a.count;
    inv.set_stack("selection", 0, sel);
    inv.set_stack(a.from_list, a.from_index, back);
  }
  // A selection without a row clears the price, which makes check_pay fail and empties "takeaway".
  // The row points into the list, so a price function must return a list that outlives its call.
  const GoodsRow* row = row_for(rules.prices ? rules.prices(s, player) : rules.stock, sel);
  inv.set_stack("price", 0, row ? stack_of(row->price) : ItemStack());
  update_takeaway(inv);
}

// The sale: the price comes off the payment, and the rest of the bought copy goes with the
// selection however much of it was taken.
void after_sale(Inventory& inv) {
  // Both stacks are read before the lists are cleared. Paying 10 for a price of 3 leaves 7; an
  // exact payment leaves an empty stack.
  const ItemStack pay = inv.get_stack("payment", 0);
  const int price = inv.get_stack("price", 0).count;
  for (const char* l : {"selection", "price", "takeaway"}) inv.set_stack(l, 0, {});
  inv.set_stack("payment", 0, pay.count - price > 0 ? ItemStack(pay.name, pay.count - price) : ItemStack());
}

DetachedCallbacks counter_callbacks(const std::string& id) {
  DetachedCallbacks cb;
  cb.allow_move = [id](Server& s, const InventoryAction& a, ObjectHandle) {
    if (a.to_list != "selection" || (a.from_list != "goods" && a.from_list != "selection")) return 0;
    const DetachedInventory* d = s.detached().get(id);
    // Only whole stacks, so the selection still matches its goods row.
    if (!d || a.count != d->inventory.get_stack(a.from_list, a.from_index).count) return 0;
    return a.count;
  };
  cb.allow_put = [](Server&, const InventoryAction& a, ObjectHandle) {
    return a.list == "payment" ? std::min(a.stack.count, kCounterTakeLimit) : 0;
  };
  cb.allow_take = [](Server&, const InventoryAction& a, ObjectHandle) {
    return a.list == "payment" || a.list == "takeaway" ? std::min(a.stack.count, kCounterTakeLimit) : 0;
  };
  cb.on_move = [id](Server& s, const InventoryAction& a, ObjectHandle player) {
    DetachedInventory* d = s.detached().get(id);
    const CounterRules* rules = rules_of(s, id);
    if (d && rules && a.from_list == "goods" && a.to_list == "selection")
      after_selection(s, *rules, d->inventory, a, player);
  };
  cb.on_put = [id](Server& s, const InventoryAction& a, ObjectHandle) {
    DetachedInventory* d = s.detached().get(id);
    if (d && a.list == "payment") update_takeaway(d->inventory);
  };
  cb.on_take = [id](Server& s, const InventoryAction& a, ObjectHandle) {
    DetachedInventory* d = s.detached().get(id);
    if (!d) return;
    if (a.list == "takeaway") after_sale(d->inventory);
    // Withdrawing payment may leave less than the price, so the copy must be rechecked or it would
    // stay on offer unpaid.
    if (a.list == "payment") update_takeaway(d->inventory);
  };
  return cb;
}

}  // namespace

bool check_pay(const Inventory& inv) {
  const ItemStack& pay = inv.get_stack("payment", 0);
  const ItemStack& price = inv.get_stack("price", 0);
  // The count test also rejects two empty stacks, whose names are equal.
  return pay.name == price.name && price.count > 0 && price.count <= pay.count;
}

void update_takeaway(Inventory& inv) {
  inv.set_stack("takeaway", 0, check_pay(inv) ? inv.get_stack("selection", 0) : ItemStack());
}

void add_goods(Server& server, Inventory& inv, const GoodsList& rows) {
  // A draw equal to the absence chance leaves the slot empty, so 100 never stocks. Later rows keep
  // their own slot index either way.
  for (size_t i = 0; i < rows.size(); ++i)
    if (server.random().random(0, 100) > rows[i].absence) inv.set_stack("goods", static_cast<int>(i), stack_of(rows[i].goods));
}

std::string draw_shop_id(Server& server, const std::string& kind) {
  for (;;) {
    const int64_t a = server.random().random(1, 1000), b = server.random().random(1, 10000);
    const int64_t c = server.random().random(1, 1000);
    // With a 3, b 20, c 5 and kind "smith" the id is "60smith25".
    std::string id = std::to_string(a * b) + kind + std::to_string(c * c);
    if (!server.detached().get(id)) return id;
  }
}

DetachedInventory& open_counter(Server& server, const std::string& id, CounterRules rules) {
  if (DetachedInventory* d = server.detached().get(id); d && rules_of(server, id)) return *d;
  DetachedInventory& d = server.detached().create(id, counter_callbacks(id));
  d.inventory.set_size("goods", static_cast<int>(rules.stock.size()));
  for (const char* l : kCounterLists) d.inventory.set_size(l, 1);
  add_goods(server, d.inventory, rules.stock);
  // The rules are moved away last because sizing and stocking "goods" still read them.
  server.state<TradeCounters>().counters[id] = std::move(rules);
  return d;
}

}  // namespace qv::builtin
