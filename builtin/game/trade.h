// A trader's counter: a free-standing inventory named by the trader's shop id, with the lists
// "goods" (the stock, one slot per row of the goods table), "selection", "price", "payment"
// and "takeaway" (one slot each).
//
// The buyer moves a whole goods stack into "selection"; the counter's price list (chosen per
// buyer) puts the price into "price"; gold put into "payment" that covers the price puts a copy
// of the good into "takeaway"; taking that whole copy is the sale, which leaves the change in
// "payment". Any other move, put or take is refused.
//
// The counter belongs to the first player who moves or puts into it, until the sale has left
// nothing on it, that player takes everything back, closes the trade form or leaves, or the
// server shuts down; meanwhile other players' moves, puts and takes are refused. On closing,
// leaving and shutting down the payment goes back to its holder (into "main", what does not fit
// dropped at the player) and the selection back into the stock.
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

struct CounterRules {
  GoodsList stock;  // stocking rows; row i stocks "goods" slot i
  // The price list that prices a good for this player; unset: the stocking rows.
  std::function<const GoodsList&(Server&, ObjectHandle player)> prices;
  // The holder keeps the counter until the form closes or they leave, also when it is empty.
  bool held_until_closed = false;
};

struct TradeCounters {
  struct Counter {
    CounterRules rules;
    std::string holder;   // "" while nobody holds the counter
    int from_slot = -1;   // the goods slot the selection came from
  };
  std::map<std::string, Counter, std::less<>> counters;  // by shop id
  bool hooked = false;
};

inline constexpr int kCounterTakeLimit = 99;

// The payment covers the price: same item, price above 0 and at most the payment.
bool check_pay(const Inventory& inv);
// "takeaway" holds a copy of the selection while the payment covers the price, else nothing.
void update_takeaway(Inventory& inv);
// Stocks "goods": row i is present when a draw from 0 to 100 exceeds its absence chance.
void add_goods(Server& server, Inventory& inv, const GoodsList& rows);
// A shop id not used by any free-standing inventory: two long random numbers from the server's
// generator around the trader's kind name.
std::string draw_shop_id(Server& server, const std::string& kind);
// The counter of the id, created with its lists and stocked when it does not exist yet.
DetachedInventory& open_counter(Server& server, const std::string& id, CounterRules rules);
// The player becomes the counter's holder when nobody holds it (a shop whose customer is whoever
// opens it first).
void claim_counter(Server& server, std::string_view id, ObjectHandle player);
// Who holds the counter now ("" when free or unknown).
std::string counter_holder(Server& server, std::string_view id);
// Gives back what the player holds on any counter (payment, selection) and frees them.
void release_counters_of(Server& server, ObjectHandle player);
// Hooks the closing of the form `formname`, leaving and shut-down to the release (once per server).
void hook_counter_release(Server& server, const std::string& formname);

}  // namespace qv::builtin
