// The traders through the server loop: greeting and form, stock by chance, the trade in the
// inventory's lists, and one shop shared by every customer, keeping what is left on it.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/mobs_npc/internal.h"
#include "games/Ashenvael/mods/mobs_ondrel/tests/fixture.h"

namespace ashenvael::mobs_npc {
namespace {

using mobs::test::MobWorld;

void content(qv::ModContext& ctx) {
  // The leading colon lets a mod register a name outside its own prefix. Lookups use the name
  // without it, as in "farming:bread".
  for (const char* n : {":farming:bread", ":quivratools:green_rupee", ":bucket:bucket_water", ":farming:wheat"})
    ctx.registry().register_craftitem(n, {.description = n, .stack_max = 1000});
  init(ctx);
}

// A world with one trader and helpers that act as a customer would, through right-clicks and
// inventory moves. shop() expects the trader's detached inventory to exist, so a test calls open()
// before it uses at(), stock_apples() or the moves.
struct Market : MobWorld {
  Market() : MobWorld({}, {}, {}, content) {}
  qv::ObjectHandle trader = add(kTrader);
  std::string id() { return mob(trader).self.extra[kTraderId].as_string(); }
  qv::Inventory& shop() { return server().detached().get(id())->inventory; }
  qv::ItemStack at(const char* list, int i = 0) { return shop().get_stack(list, i); }
  void open(const std::string& who = "alice") {
    ts.wield(who, "");
    server().rightclick_object(ts.ref(who), trader);
  }
  // Puts a known stock into the goods list (the draw is tested on its own).
  void stock_apples() {
    // Two equal stacks let a test select one on top of the other. Only slots 0 and 1 are
    // overwritten; the remaining 13 keep whatever the random draw gave them, so call this after
    // open().
    shop().set_stack("goods", 0, qv::ItemStack("default:apple", 10));
    shop().set_stack("goods", 1, qv::ItemStack("default:apple", 10));
  }
  // The move goes through the server, so the shop's own rules decide it. A refused move comes back
  // as a false result, which the tests assert on directly.
  qv::ActionResult select(int slot, int count = 10, const std::string& who = "alice") {
    return server().inventory_move(ts.ref(who), qv::InventoryLocation::detached(id()), "goods", slot,
                                   qv::InventoryLocation::detached(id()), "selection", 0, count);
  }
  qv::ActionResult pay(int ingots, const std::string& who = "alice") {
    // Overwrites main slot 5 with fresh ingots and then moves all of them. They add to what is
    // already in the payment slot: paying 1 onto a waiting 1 makes 2.
    ts.player(who).inventory().set_stack("main", 5, qv::ItemStack("default:gold_ingot", ingots));
    return server().inventory_move(ts.ref(who), qv::InventoryLocation::current_player(), "main", 5,
                                   qv::InventoryLocation::detached(id()), "payment", 0, ingots);
  }
  // The default target, main slot 10, stays apart from slot 5, where pay() puts its ingots.
  qv::ActionResult take(const char* list, int count, const std::string& who = "alice", int slot = 10) {
    return server().inventory_move(ts.ref(who), qv::InventoryLocation::detached(id()), list, 0,
                                   qv::InventoryLocation::current_player(), "main", slot, count);
  }
  int count_in_main(const std::string& item, const std::string& who = "alice") {
    return ts.player(who).inventory().get_list("main")->count_item(item);
  }
};

TEST(Traders, GreetsByItsDrawnNameAndShowsTheTradeForm) {
  Market w;
  w.open();
  // The name is drawn at random, so the test reads it back, checks that it is one of the known
  // names and builds the expected greeting and nametag from it.
  const std::string name = w.mob(w.trader).self.extra[kGameName].as_string();
  const std::vector<std::string> names{"Bob", "Duncan", "Bill", "Tom", "James", "Ian", "Lenny"};
  EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
  EXPECT_TRUE(w.chat_has("[NPC] <Trader " + name + "> Hi, alice, have a look at my wares."));
  EXPECT_EQ(w.mob(w.trader).object.properties().nametag, "Trader " + name);
  const auto forms = w.ts.forms("alice");
  ASSERT_FALSE(forms.empty());
  EXPECT_EQ(forms.back().formname, "trade");
  // The form must name this trader's own detached inventory by its id, or the customer would not
  // see its goods.
  EXPECT_NE(forms.back().formspec.find("list[detached:" + w.id() + ";goods;0.3,0.7;5,3;]"), std::string::npos);
  // A reverse search limited to position 0 is a prefix test, so the size and dialog lines must
  // open the form.
  EXPECT_EQ(forms.back().formspec.rfind("size[8.5,8.3;]\ndialog[0,0;0,0;bg_no_title2.png;]\n", 0), 0u);
}

TEST(Traders, StockIsDrawnSlotBySlotAgainstEachRarity) {
  Market w;
  int stocked[15] = {};
  constexpr int kRuns = 200;
  for (int run = 0; run < kRuns; ++run) {
    // Each run fills a new inventory, so stock from an earlier run cannot be counted again.
    qv::Inventory inv;
    inv.set_size("goods", 15);
    add_goods(w.server(), inv, human_goods());
    for (int i = 0; i < 15; ++i) stocked[i] += !inv.get_stack("goods", i).empty();
  }
  for (int i = 0; i < 15; ++i) {
    // A draw from 0..100 has 101 equally likely values, and 100 - rarity of them beat the rarity.
    // A rarity of 50 is beaten by 51..100, giving 50/101 or about 0.495. Over 200 runs the
    // standard deviation of a rate is at most about 0.035, so fewer runs would call for a wider
    // tolerance than 0.1.
    const double expected = (100.0 - human_goods().items[i].rarity) / 101.0;
    EXPECT_NEAR(stocked[i] / static_cast<double>(kRuns), expected, 0.1) << i;
  }
}

TEST(Traders, PayingCoversThePriceAndTakingTheGoodsSettles) {
  // The price of ten apples is 2 ingots, so the cases are one short, exact and three over. The
  // value of left is compared only in the cases that cover the price.
  struct Case {
    int ingots;
    bool covers;
    int left;
  } cases[] = {{1, false, 1}, {2, true, 0}, {5, true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ingots);
    // Every case needs its own world, since a payment left in the shop would count towards the
    // next one.
    Market w;
    w.open();
    w.stock_apples();
    ASSERT_TRUE(w.select(0));
    EXPECT_EQ(w.at("price").to_string(), "default:gold_ingot 2");
    ASSERT_TRUE(w.pay(c.ingots));
    EXPECT_EQ(w.at("takeaway").empty(), !c.covers);
    if (!c.covers) continue;
    // Taking the goods is what settles the sale: the selection and price are cleared and the price
    // leaves the payment, so 5 ingots become 3.
    ASSERT_TRUE(w.take("takeaway", 10));
    EXPECT_EQ(w.count_in_main("default:apple"), 10);
    EXPECT_TRUE(w.at("selection").empty());
    EXPECT_TRUE(w.at("price").empty());
    EXPECT_EQ(w.at("payment").count, c.left);
    if (c.left) {
      ASSERT_TRUE(w.take("payment", c.left));
      EXPECT_EQ(w.count_in_main("default:gold_ingot"), c.left);
    }
  }
}

TEST(Traders, TakingCoinsBackEmptiesTheBoughtGoodsAndAPartialTakeCompletesTheSale) {
  Market w;
  w.open();
  w.stock_apples();
  ASSERT_TRUE(w.select(0));
  ASSERT_TRUE(w.pay(3));
  // Leaves 1 ingot against a price of 2, so the offered goods must be withdrawn. The next payment
  // of 2 brings it to 3 and the goods return.
  ASSERT_TRUE(w.take("payment", 2));
  EXPECT_TRUE(w.at("takeaway").empty());
  ASSERT_TRUE(w.pay(2));
  EXPECT_EQ(w.at("takeaway").count, 10);
  // Slot 11 is used because slot 10 holds the two ingots taken back above. Taking 4 of the 10
  // apples charges the full price, 3 - 2 = 1 ingot left, and the other 6 do not stay in the
  // takeaway slot.
  ASSERT_TRUE(w.take("takeaway", 4, "alice", 11));
  EXPECT_EQ(w.count_in_main("default:apple"), 4);
  EXPECT_EQ(w.at("payment").to_string(), "default:gold_ingot") << "the full price is paid";
  for (const char* l : {"selection", "price", "takeaway"}) EXPECT_TRUE(w.at(l).empty()) << l;
}

TEST(Traders, AMergedSelectionIsCutBackAndPriced) {
  Market w;
  w.open();
  w.stock_apples();
  ASSERT_TRUE(w.select(0));
  // Merging would make 20 apples in the selection. The shop keeps 10 there and slot 1 ends with
  // its 10 again, so the price stays at 2 ingots.
  ASSERT_TRUE(w.select(1));
  EXPECT_EQ(w.at("selection").count, 10);
  EXPECT_EQ(w.at("goods", 1).count, 10);
  EXPECT_EQ(w.at("price").to_string(), "default:gold_ingot 2");
  EXPECT_FALSE(w.select(1, 4)) << "only whole stacks move";
}

// Every customer works on the one shop: a selection and a payment left by one, through a
// closed form and a leave, serve the next.
TEST(Traders, TheShopIsSharedAndKeepsWhatACustomerLeavesOnIt) {
  Market w;
  w.ts.join("bob");
  w.ts.teleport("bob", {0.5f, 1, 2});
  // Both customers open the shop before the known stock is set.
  w.open("alice");
  w.open("bob");
  w.stock_apples();
  ASSERT_TRUE(w.select(0));
  ASSERT_TRUE(w.pay(1));
  // Closing the form and leaving the game are both tried, and neither may hand back or clear what
  // lies in the shop.
  w.server().send_fields(w.ts.ref("alice"), kTradeForm, {{"quit", "true"}});
  w.ts.leave("alice");
  EXPECT_EQ(w.at("selection").to_string(), "default:apple 10");
  EXPECT_EQ(w.at("payment").to_string(), "default:gold_ingot");
  EXPECT_TRUE(w.at("goods", 0).empty());
  // Bob's single ingot joins the one alice left, and together they meet the price of 2.
  ASSERT_TRUE(w.pay(1, "bob"));
  ASSERT_TRUE(w.take("takeaway", 10, "bob"));
  EXPECT_EQ(w.count_in_main("default:apple", "bob"), 10);
  EXPECT_TRUE(w.at("payment").empty());
  // The finished sale emptied the selection, so the second stack can be chosen and is priced anew.
  ASSERT_TRUE(w.select(1, 10, "bob"));
  EXPECT_EQ(w.at("price").to_string(), "default:gold_ingot 2");
}

TEST(Traders, AfterARestartTheSameNameGreetsOverAFreshStock) {
  Market w;
  w.open();
  const std::string name = w.mob(w.trader).self.extra[kGameName].as_string();
  // Saved before the restart, because this text is what carries the trader's name over to the
  // entity added afterwards.
  const std::string saved = mobs::mob_staticdata_text(w.mob(w.trader).self);
  ASSERT_TRUE(w.ts.restart());
  w.join_near_origin();
  // The detached inventory does not outlive the restart. It is there again only after the
  // right-click below.
  EXPECT_EQ(w.server().detached().get(w.id()), nullptr);
  const qv::ObjectHandle again = w.add(kTrader, {3, 1.5f, 0}, saved);
  w.ts.wield("alice", "");
  w.server().rightclick_object(w.ts.ref("alice"), again);
  EXPECT_EQ(w.mob(again).self.extra[kGameName].as_string(), name);
  EXPECT_NE(w.server().detached().get(w.mob(again).self.extra[kTraderId].as_string()), nullptr);
}

TEST(Shopkeeper, TheEyeOfTruthOpensNoShop) {
  // The eye is registered in this world alone, on top of the common content.
  MobWorld w({}, {}, {}, [](qv::ModContext& ctx) {
    ctx.registry().register_craftitem(":quivratools:eye", {.description = "Eye of Truth"});
    content(ctx);
  });
  const qv::ObjectHandle shop = w.add(kShopkeeper);
  w.ts.wield("alice", "quivratools:eye");
  w.server().rightclick_object(w.ts.ref("alice"), shop);
  EXPECT_TRUE(w.ts.forms("alice").empty());
  // The click with the eye is not ignored: it starts an animation at frame 20 in place of the
  // form. The same shopkeeper must still open its shop to an empty hand afterwards.
  EXPECT_EQ(w.mob(shop).object.get_animation().range.x, 20);
  w.ts.wield("alice", "");
  w.server().rightclick_object(w.ts.ref("alice"), shop);
  ASSERT_FALSE(w.ts.forms("alice").empty());
  EXPECT_NE(w.ts.forms("alice").back().formspec.find("Trader B"), std::string::npos);
}

}  // namespace
}  // namespace ashenvael::mobs_npc
