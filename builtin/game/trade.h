// A trader's counter: a free-standing inventory named by the trader's shop id, with the lists
// "goods" (the stock, one slot per row of the goods table), "selection", "price", "payment"
// and "takeaway" (one slot each).
//
// The buyer moves a whole goods stack into "selection"; the counter's price list (chosen per
// buyer) puts the price into "price"; gold put into "payment" that covers the price puts a copy
// of the good into "takeaway"; any take from that copy, all of it or part, is the sale, which
// empties the selection, the price and the copy and leaves the change in "payment". Any other
// move, put or take is refused.
//
// A counter is one shop shared by every player: what one customer leaves in "selection" or
// "payment" stays there for the next, and closing the form gives nothing back. Counters live in
// memory only, from their first opening to the server's stop.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/inventory/detached.h"
#include "engine/server/server.h"

namespace qv::builtin {

// One row of a goods table: the goods stack ("name count"), its price as a stack text and the
// absence chance (0 to 100) against which stocking draws.
struct GoodsRow {
  std::string goods;
  std::string price;
  int absence = 0;
};
using GoodsList = std::vector<GoodsRow>;

// A game's rules for its counters.
struct CounterRules {
  GoodsList stock;  // stocking rows; row i stocks "goods" slot i
  // The price list that prices a good for the player who selects it; unset: the stocking rows.
  std::function<const GoodsList&(Server&, ObjectHandle player)> prices;
};

struct TradeCounters {
  std::map<std::string, CounterRules, std::less<>> counters;  // by shop id
};

inline constexpr int kCounterTakeLimit = 99;

// The payment covers the price: same item, price above 0 and at most the payment.
bool check_pay(const Inventory& inv);
// "takeaway" holds a copy of the selection while the payment covers the price, else nothing.
void update_takeaway(Inventory& inv);
// Stocks "goods": row i is present when a draw from 0 to 100 exceeds its absence chance.
void add_goods(Server& server, Inventory& inv, const GoodsList& rows);
// A new shop id: a × b, the trader's kind name, then c², with a and c drawn from 1..1000 and b
// from 1..10000 by the server's generator; drawn again while a free-standing inventory has it.
std::string draw_shop_id(Server& server, const std::string& kind);
// The counter of the id, created with its lists and stocked when it does not exist yet.
DetachedInventory& open_counter(Server& server, const std::string& id, CounterRules rules);

}  // namespace qv::builtin
