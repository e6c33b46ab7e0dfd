// Traders: goods tables, shop id and name, prices by the buyer's race, the sale and its change,
// the counter rules, one shop shared by every customer, and what a restart keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "games/Fernholt/mods/braxmobs/peoples.h"
#include "games/Fernholt/mods/braxmobs/tests/fixture.h"

namespace fernholt::braxmobs::test {
namespace {

using qv::InventoryLocation;

// Drives a trade through the moves a customer makes. A good goes from "goods" to "selection",
// which sets "price"; gold put into "payment" fills "takeaway" once it covers the price; taking
// from "takeaway" completes the sale. The lists belong to a detached inventory found by the shop
// id, so a trader has to be clicked before its shop can be used.
struct TradeWorld : PeoplesWorld {
  qv::ObjectHandle trader(const std::string& kind, qv::Vec3f pos = {0.5f, 1.5f, 0.5f}) { return add(kind, pos); }
  // The buyer near the trader, with the race privilege and gold.
  void buyer(const std::string& name, const std::string& race, int gold = 0) {
    join_with(name, {race});
    ts.teleport(name, {0.5f, 1, -1.5f});
    ts->set_time_of_day(0.5f);
    // Gold goes into main slot 0, the slot that pay() takes from.
    if (gold) ts.player(name).inventory().set_stack("main", 0, qv::ItemStack(kGold, gold));
  }
  // Returns the shop id, or an empty string if the trader is gone or has no id as text. Calling it
  // again for the same trader gives the same id.
  std::string click(const std::string& player, qv::ObjectHandle t) {
    EXPECT_TRUE(server().rightclick_object(ts.ref(player), t).ok);
    auto m = mobs::get_mob(server(), t);
    if (!m) return "";
    const qv::Value& id = m->self.field("id");
    return id.is_string() ? id.as_string() : "";
  }
  qv::Inventory& shop(const std::string& id) { return server().detached().get(id)->inventory; }
  // A count of 0 moves the whole stack, here and in take().
  bool choose(const std::string& player, const std::string& id, int slot, int count = 0) {
    return server().inventory_move(ts.ref(player), InventoryLocation::detached(id), "goods", slot,
                                   InventoryLocation::detached(id), "selection", 0, count).ok;
  }
  bool pay(const std::string& player, const std::string& id, int count, const std::string& list = "payment") {
    return server().inventory_move(ts.ref(player), InventoryLocation::current_player(), "main", 0,
                                   InventoryLocation::detached(id), list, 0, count).ok;
  }
  // What is taken lands in main slot 7, away from the gold in slot 0. That slot keeps its content
  // between calls, so a test that takes twice has to mind what is in it.
  bool take(const std::string& player, const std::string& id, const std::string& list, int count = 0) {
    return server().inventory_move(ts.ref(player), InventoryLocation::detached(id), list, 0,
                                   InventoryLocation::current_player(), "main", 7, count).ok;
  }
  // The stack as text, with an empty string for an empty slot.
  std::string slot(const std::string& id, const std::string& list, int i = 0) { return shop(id).get_stack(list, i).to_string(); }
  std::string main_slot(const std::string& player, int i) {
    return ts.player(player).inventory().get_stack("main", i).to_string();
  }
};

TEST(TraderGoods, BothListsHoldTheSameGoodsAndChancesAndRandomCountsStayInRange) {
  TradeWorld w;
  for (const char* key : {"dwarf", "elf", "hobbit", "human"}) {
    const PeopleTable* p = people(w.server(), key);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->items.size(), 15u) << key;
    ASSERT_EQ(p->items_race.size(), 15u) << key;
    for (size_t i = 0; i < 15; ++i) {
      EXPECT_EQ(p->items[i].goods, p->items_race[i].goods) << key << i;
      EXPECT_EQ(p->items[i].absence, p->items_race[i].absence) << key << i;
      // Row by row the two lists may differ in price alone, and the trader's own race never pays
      // more than the others.
      const auto price = qv::ItemStack::parse(p->items[i].price), race = qv::ItemStack::parse(p->items_race[i].price);
      ASSERT_TRUE(price && race);
      EXPECT_LE(race->count, price->count) << key << i;
    }
  }
  const PeopleTable* h = people(w.server(), "hobbit");
  const auto beer = qv::ItemStack::parse(h->items[2].goods);
  ASSERT_TRUE(beer);
  EXPECT_EQ(beer->name, "braxpotion:beer");
  // The count of this good is drawn at random, so the test checks its range of 5 to 15 and not one
  // number.
  EXPECT_GE(beer->count, 5);
  EXPECT_LE(beer->count, 15);
  // Orcs have a table for names and sayings but sell nothing, which is different from an unknown
  // people, for which there is no table at all.
  EXPECT_EQ(people(w.server(), "orc")->items.size(), 0u);
  EXPECT_EQ(people(w.server(), "troll"), nullptr);
}

// Counts and lengths (in characters) of the name and saying pools.
TEST(TraderGoods, PoolsHoldTheirCountsAndSayingLengths) {
  TradeWorld w;
  struct Case {
    const char* key;
    size_t names, sayings;
    size_t shortest, longest;
  };
  const Case cases[] = {{"dwarf", 23, 19, 36, 161}, {"elf", 26, 20, 29, 137}, {"hobbit", 12, 7, 58, 129},
                        {"human", 12, 6, 63, 110}, {"orc", 19, 4, 6, 37}};
  // Counts characters, not bytes: UTF-8 continuation bytes have the top bits 10 and are skipped,
  // so a letter stored in two bytes counts once.
  auto chars = [](const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  };
  for (const Case& c : cases) {
    const PeopleTable* p = people(w.server(), c.key);
    EXPECT_EQ(p->names.size(), c.names) << c.key;
    ASSERT_EQ(p->messages.size(), c.sayings) << c.key;
    for (const std::string& m : p->messages) {
      EXPECT_GE(chars(m), c.shortest) << c.key << ": " << m;
      EXPECT_LE(chars(m), c.longest) << c.key << ": " << m;
    }
  }
  const auto& dwarf = people(w.server(), "dwarf")->messages;
  // Exactly one of the dwarf sayings spans more than one line.
  EXPECT_EQ(std::count_if(dwarf.begin(), dwarf.end(), [](const std::string& m) { return m.find('\n') != std::string::npos; }), 1);
}

TEST(Trader, FirstClickNamesTheTraderOpensItsShopAndTheNameOutlivesARestart) {
  TradeWorld w;
  w.buyer("alice", "GAMEdwarf");
  const qv::ObjectHandle t = w.trader("braxmobs:dwarf_trader");
  const std::string id = w.click("alice", t);
  // a × b, the kind, c²: a and c from 1..1000, b from 1..10000.
  const size_t kind_at = id.find("braxmobs:dwarf_trader");
  ASSERT_NE(kind_at, std::string::npos) << id;
  // The kind "braxmobs:dwarf_trader" is 21 characters long, so the square starts right behind it.
  const std::string product = id.substr(0, kind_at), square = id.substr(kind_at + 21);
  ASSERT_FALSE(product.empty() || square.empty()) << id;
  // Has to come before the conversions below, because std::stoll throws on text without leading
  // digits.
  for (const std::string& digits : {product, square})
    ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << id;
  // The largest product is 1000 * 10000 = 10000000.
  EXPECT_LE(std::stoll(product), 10000000) << id;
  // Rounds the root to the nearest whole number and squares it again, so a small floating point
  // error cannot turn a true square away.
  const long long sq = std::stoll(square), root = std::llround(std::sqrt(static_cast<double>(sq)));
  EXPECT_TRUE(root * root == sq && root >= 1 && root <= 1000) << id;
  const std::string name = w.mob(t).self.field("game_name").as_string();
  const auto& pool = people(w.server(), "dwarf")->names;
  EXPECT_NE(std::find(pool.begin(), pool.end(), name), pool.end());
  EXPECT_TRUE(w.chat_has("alice", "[NPC] <Trader " + name + "> Hello, alice, have a look at my wares."));
  const std::string form = w.last_form("alice", kTradeForm);
  EXPECT_NE(form.find("list[detached:" + id + ";goods;0,0.5;3,5;]"), std::string::npos);
  EXPECT_NE(form.find("gui_angmarbg.png"), std::string::npos);
  EXPECT_NE(form.find("Trader " + name + "'s stock:"), std::string::npos);
  EXPECT_EQ(w.click("alice", t), id);
  EXPECT_EQ(w.mob(t).self.field("game_name").as_string(), name);

  // The shop is not saved: after a restart the same trader opens a new stock under its name.
  w.shop(id).set_stack("goods", 0, {});
  w.ts.restart();
  w.buyer("alice", "GAMEdwarf");
  w.ts.step(0.1);
  // Handles from before the restart no longer serve, so the trader is looked up by its position.
  // Exactly one must be there, neither lost nor doubled.
  std::vector<qv::ObjectHandle> found;
  for (qv::ObjectHandle r : w.server().objects().get_objects_inside_radius({0.5f, 1.5f, 0.5f}, 2))
    if (mobs::get_mob(w.server(), r)) found.push_back(r);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(w.click("alice", found[0]), id);
  EXPECT_EQ(w.mob(found[0]).self.field("game_name").as_string(), name);
  EXPECT_TRUE(w.chat_has("alice", "[NPC] <Trader " + name + "> Hello, alice, have a look at my wares."));
}

TEST(Trader, TheBuyersRaceChoosesThePriceList) {
  struct Case {
    const char* trader;
    const char* race;
    int row;
    const char* price;
  };
  // The row is both the index in the goods table and the shop slot. The same dwarf good costs 22
  // for a dwarf and 25 for a human.
  const Case cases[] = {
      {"braxmobs:dwarf_trader", "GAMEdwarf", 2, "default:gold_ingot 22"},
      {"braxmobs:dwarf_trader", "GAMEman", 2, "default:gold_ingot 25"},
      {"braxmobs:hobbit_trader", "GAMEhobbit", 2, "default:gold_ingot 5"},
      {"braxmobs:hobbit_trader", "GAMEman", 2, "default:gold_ingot 7"},
      {"braxmobs:elf_trader", "GAMEelf", 14, "default:gold_ingot 8"},
      {"braxmobs:human_trader", "GAMEman", 14, "default:gold_ingot 21"},
      {"braxmobs:human_trader", "GAMEorc", 14, "default:gold_ingot 25"},
  };
  TradeWorld w;
  std::map<std::string, qv::ObjectHandle> traders;
  int n = 0;
  for (const Case& c : cases) {
    const std::string buyer = "buyer" + std::to_string(n++);
    w.buyer(buyer, c.race);
    // One trader per kind serves all its rows, so later buyers meet a shop that has been used
    // before.
    if (!traders.count(c.trader)) traders[c.trader] = w.trader(c.trader);
    const std::string id = w.click(buyer, traders[c.trader]);
    // Cuts the people's key out of the kind: "braxmobs:" takes 9 characters and the underscore of
    // "braxmobs:dwarf_trader" is at 14, so 5 characters remain, "dwarf".
    const std::string key = std::string(c.trader).substr(9, std::string(c.trader).find('_') - 9);
    const std::string goods = people(w.server(), key)->items[static_cast<size_t>(c.row)].goods;
    // A good can be absent from the stock by chance, so the row under test is put in its slot by
    // hand.
    w.shop(id).set_stack("goods", c.row, qv::ItemStack::parse(goods).value());
    w.shop(id).set_stack("selection", 0, {});  // the shop is shared: the last buyer's choice stays
    ASSERT_TRUE(w.choose(buyer, id, c.row)) << c.trader << " " << c.race;
    EXPECT_EQ(w.shop(id).get_stack("selection", 0), qv::ItemStack::parse(goods).value());
    EXPECT_EQ(w.slot(id, "price"), c.price) << c.trader << " " << c.race;
    // Choosing moves the good and does not copy it, so its slot in the stock is empty while it
    // lies in the selection.
    EXPECT_EQ(w.slot(id, "goods", c.row), "");
    w.ts.leave(buyer);
  }
}

TEST(Trader, ASaleLeavesTheChangeAndRefusedActionsChangeNothing) {
  TradeWorld w;
  w.buyer("alice", "GAMEman", 30);
  const std::string id = w.click("alice", w.trader("braxmobs:dwarf_trader"));
  w.shop(id).set_stack("goods", 2, qv::ItemStack("default:steel_ingot", 99));
  // A good is sold as the whole stack on offer, so moving 50 of 99 is refused.
  EXPECT_FALSE(w.choose("alice", id, 2, 50)) << "half a stack";
  EXPECT_FALSE(w.pay("alice", id, 30, "goods"));
  EXPECT_FALSE(w.pay("alice", id, 30, "selection"));
  ASSERT_TRUE(w.choose("alice", id, 2));
  // The selection and the price are for show; goods leave the shop through the takeaway, after
  // payment.
  EXPECT_FALSE(w.take("alice", id, "selection"));
  EXPECT_FALSE(w.take("alice", id, "price"));
  // The price for a human is 25, so 30 gold covers it and the takeaway fills at once.
  ASSERT_TRUE(w.pay("alice", id, 30));
  EXPECT_EQ(w.slot(id, "takeaway"), "default:steel_ingot 99");
  // Taking gold back below the price empties the takeaway; putting it back restores it.
  ASSERT_TRUE(w.take("alice", id, "payment", 10));
  EXPECT_EQ(w.slot(id, "takeaway"), "");
  // The ten ingots were taken into slot 7, so they go back from there and not through pay(), which
  // uses slot 0.
  ASSERT_TRUE(w.server().inventory_move(w.ts.ref("alice"), InventoryLocation::current_player(), "main", 7,
                                        InventoryLocation::detached(id), "payment", 0, 10).ok);
  EXPECT_EQ(w.slot(id, "takeaway"), "default:steel_ingot 99");
  ASSERT_TRUE(w.take("alice", id, "takeaway"));
  EXPECT_EQ(w.main_slot("alice", 7), "default:steel_ingot 99");
  // The price is deducted when the goods are taken, and 30 - 25 = 5 stays in the payment slot as
  // change.
  EXPECT_EQ(w.slot(id, "payment"), "default:gold_ingot 5");
  for (const char* l : {"selection", "price", "takeaway"}) EXPECT_EQ(w.slot(id, l), "") << l;
  EXPECT_EQ(w.slot(id, "goods", 2), "");
}

TEST(Trader, ExactPaymentLeavesNothingAndAnotherItemPaysNothing) {
  TradeWorld w;
  w.buyer("alice", "GAMEdwarf", 22);
  const std::string id = w.click("alice", w.trader("braxmobs:dwarf_trader"));
  w.shop(id).set_stack("goods", 2, qv::ItemStack("default:steel_ingot", 99));
  ASSERT_TRUE(w.choose("alice", id, 2));
  w.ts.player("alice").inventory().set_stack("main", 1, qv::ItemStack("default:steel_ingot", 30));
  // 30 steel ingots exceed the 22 asked for in number, so an empty takeaway shows that the kind of
  // item counts too.
  ASSERT_TRUE(w.server().inventory_move(w.ts.ref("alice"), InventoryLocation::current_player(), "main", 1,
                                        InventoryLocation::detached(id), "payment", 0, 30).ok);
  EXPECT_EQ(w.slot(id, "takeaway"), "");
  // Clears the steel out of the payment slot so that the gold can go in.
  ASSERT_TRUE(w.take("alice", id, "payment"));
  ASSERT_TRUE(w.pay("alice", id, 22));
  ASSERT_TRUE(w.take("alice", id, "takeaway"));
  EXPECT_EQ(w.slot(id, "payment"), "");
}

// Two customers share the one shop: the good one chooses (priced for the chooser) is bought
// with the other's gold, a closed form gives nothing back, and taking part of the bought stack
// completes the sale.
TEST(Trader, EveryCustomerSharesTheShopAndAPartialTakeCompletesTheSale) {
  TradeWorld w;
  w.buyer("alice", "GAMEdwarf", 30);
  w.buyer("bob", "GAMEman", 30);
  const qv::ObjectHandle t = w.trader("braxmobs:dwarf_trader");
  const std::string id = w.click("alice", t);
  EXPECT_EQ(w.click("bob", t), id);
  w.shop(id).set_stack("goods", 2, qv::ItemStack("default:steel_ingot", 99));
  ASSERT_TRUE(w.choose("alice", id, 2));
  // Alice is a dwarf and chose the good, so the price is 22 even though bob, who would be asked
  // 25, pays it.
  EXPECT_EQ(w.slot(id, "price"), "default:gold_ingot 22");
  ASSERT_TRUE(w.ts.send_fields("alice", kTradeForm, {{"quit", "true"}}).ok);
  EXPECT_EQ(w.slot(id, "selection"), "default:steel_ingot 99");
  ASSERT_TRUE(w.pay("bob", id, 30));
  EXPECT_EQ(w.slot(id, "takeaway"), "default:steel_ingot 99");
  ASSERT_TRUE(w.ts.send_fields("bob", kTradeForm, {{"quit", "true"}}).ok);
  w.ts.leave("bob");
  // Bob's gold stays in the shop after he closes the form and leaves the game; nothing is handed
  // back to him.
  EXPECT_EQ(w.slot(id, "payment"), "default:gold_ingot 30");
  // Taking 40 of the 99 ingots deducts the full price, 30 - 22 = 8, and empties the takeaway. The
  // other 59 go neither to alice nor back to the stock.
  ASSERT_TRUE(w.take("alice", id, "takeaway", 40));
  EXPECT_EQ(w.main_slot("alice", 7), "default:steel_ingot 40");
  EXPECT_EQ(w.slot(id, "payment"), "default:gold_ingot 8");
  for (const char* l : {"selection", "price", "takeaway"}) EXPECT_EQ(w.slot(id, l), "") << l;
  EXPECT_EQ(w.slot(id, "goods", 2), "");
}

TEST(Trader, FacesTheClicker) {
  TradeWorld w;
  w.buyer("alice", "GAMEman");
  // Same x as alice, who stands at z -1.5, so the trader has to turn straight along -z to face
  // her.
  const qv::ObjectHandle t = w.trader("braxmobs:human_trader", {0.5f, 1.5f, 1.5f});
  w.click("alice", t);
  // The clicker stands straight along -z: the yaw of facing -z is a half turn.
  EXPECT_NEAR(std::remainder(w.mob(t).object.get_yaw() - std::numbers::pi_v<float>, 2 * std::numbers::pi_v<float>), 0, 1e-4);
  // Now alice stands three nodes away along +x at the same z, which asks for a yaw of -π/2.
  w.ts.teleport("alice", {3.5f, 1, 1.5f});
  w.click("alice", t);
  // The remainder brings the difference into the range from -π to π, so a yaw that is a full turn
  // off still counts as the same direction.
  EXPECT_NEAR(std::remainder(w.mob(t).object.get_yaw() + std::numbers::pi_v<float> / 2, 2 * std::numbers::pi_v<float>), 0, 1e-4);
}

}  // namespace
}  // namespace fernholt::braxmobs::test
