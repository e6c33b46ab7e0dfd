// The enchantment table through the server: the variants made at load, the put and move
// checks, enchanting for a rupee, the book and the glyphs of the shelves.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/cravelle/tests/fixture.h"

namespace ashenvael::cravelle::test {
namespace {

// Exercises the enchantment table on a live test server. The registry cases build a world and
// compare each generated variant with its base. The others start from a world with a table already
// standing, then act as a player would through inventory moves, form fields and digging, or let
// time pass, and read back the node's lists and form, the objects above it and the events sent to
// players. State carries over within a case, so the order of steps matters: a tool goes in before
// payment, and both lists are emptied before the table can be dug.
constexpr Vec3s kTable{0, 1, 1};

// Starts each case with the table standing on the stone floor that the base constructor has laid.
// The check is an EXPECT because gtest's fatal assertions cannot be used in a constructor, so a
// failed placement is reported but the case still runs on.
struct EnchantWorld : FurnitureWorld {
  EnchantWorld() { EXPECT_TRUE(place("alice", "cravelle:enchantment_table", kTable).ok); }
  qv::Inventory& inv() { return meta(kTable).inventory(); }
  int books() {
    int n = 0;
    // The search point is 0.85 above the table's own position (y 1 + 0.85 = 1.85), and the 0.1
    // radius keeps other objects out of the count.
    for (ObjectHandle h : ts->objects().get_objects_inside_radius({0, 1.85f, 1}, 0.1f))
      if (auto* e = ts->objects().get_entity(h); e && e->name() == "cravelle:book_open") ++n;
    return n;
  }
};

TEST(Enchanting, VariantsOfEveryRegisteredBase) {
  FurnitureWorld w;
  struct Case {
    const char* name;
    const char* description;
  } cases[] = {
      {"default:enchanted_pick_steel_fast", "Enchanted Steel Pick (Fast)"},
      {"default:enchanted_axe_diamond_durable", "Enchanted Diamond Axe (Durable)"},
      {"default:enchanted_sword_mese_sharp", "Enchanted Mese Sword (Sharp)"},
      {"plate_armor:enchanted_helmet_steel_strong", "Enchanted Steel Helmet (Strong)"},
      {"plate_armor:enchanted_boots_bronze_speed", "Enchanted Bronze Boots (Speed)"},
  };
  for (const Case& c : cases) {
    // The armour bases come from the last mod in the fixture's list, after the furniture mod, so
    // finding their variants shows that load order does not hide a base.
    const qv::ItemDef* d = w.reg().item(c.name);
    ASSERT_NE(d, nullptr) << c.name;
    EXPECT_EQ(d->description, c.description);
    EXPECT_EQ(d->type, qv::ItemDef::Type::Tool);
    EXPECT_EQ(d->groups.at("not_in_creative_inventory"), 1);
  }
  int tools = 0;
  // Each match adds one. The prefix leaves the armour variants out of the total, so a new tool
  // base or tool enchantment changes the 28, but a new armour piece does not.
  for (const qv::ItemDef* d : w.reg().all_tools()) tools += d->name.starts_with("default:enchanted_");
  EXPECT_EQ(tools, 28);
  // Bases that are not registered get none.
  EXPECT_EQ(w.reg().item("plate_armor:enchanted_helmet_gold_strong"), nullptr);
  // The wooden pick has no variant, in line with PutChecks, where the tool list turns it away.
  EXPECT_EQ(w.reg().item("default:enchanted_pick_wood_fast"), nullptr);
}

TEST(Enchanting, ToolChangesOnTheFirstDigGroup) {
  FurnitureWorld w;
  const auto& base = *w.reg().item("default:pick_steel")->tool_capabilities;
  const auto& fast = *w.reg().item("default:enchanted_pick_steel_fast")->tool_capabilities;
  const auto& durable = *w.reg().item("default:enchanted_pick_steel_durable")->tool_capabilities;
  const auto& b = base.groupcaps.begin()->second;
  // Every rating of the base is compared: a time of 1.0 s must become 0.9 s, and one below 0.15 s
  // stops at 0.05 s.
  for (const auto& [rating, time] : b.times)
    EXPECT_FLOAT_EQ(fast.groupcaps.begin()->second.times.at(rating), std::max(0.05f, time - 0.1f));
  // Uses grow by a fifth and round up, so 31 would give 37.2 and then 38.
  EXPECT_EQ(durable.groupcaps.begin()->second.uses, static_cast<int>(std::ceil(b.uses * 1.2)));
  const auto& sharp = *w.reg().item("default:enchanted_sword_steel_sharp")->tool_capabilities;
  EXPECT_EQ(sharp.damage_groups.at("fleshy"),
            w.reg().item("default:sword_steel")->tool_capabilities->damage_groups.at("fleshy") + 1);
  EXPECT_EQ(w.reg().item("default:enchanted_pick_steel_fast")->inventory_image,
            w.reg().item("default:pick_steel")->inventory_image + "^[colorize:violet:50");
}

// Strong turns 10 into 12, 500 into 600 and 12 into 15 (14.4 rounded up), while 0 stays 0. Speed
// leaves the armour values alone and adds two physics groups. Whole group maps are compared, so a
// stray extra group fails too.
TEST(Enchanting, StrongArmourGroupsRiseByAFifthRoundedUp) {
  FurnitureWorld w;
  struct Case {
    const char* name;
    qv::Groups want;
  } cases[] = {
      {"plate_armor:enchanted_helmet_steel_strong",
       {{"armor_head", 12}, {"armor_heal", 0}, {"armor_use", 600}, {"not_in_creative_inventory", 1}}},
      {"plate_armor:enchanted_chestplate_diamond_strong",
       {{"armor_torso", 24}, {"armor_heal", 15}, {"armor_use", 120}, {"not_in_creative_inventory", 1}}},
      {"plate_armor:enchanted_boots_bronze_speed",
       {{"armor_feet", 10}, {"armor_heal", 6}, {"armor_use", 250}, {"not_in_creative_inventory", 1},
        {"physics_speed", 0.2}, {"physics_jump", 0.2}}},
  };
  for (const Case& c : cases) {
    const qv::ItemDef* d = w.reg().item(c.name);
    ASSERT_NE(d, nullptr) << c.name;
    EXPECT_EQ(d->groups, c.want) << c.name;
    ASSERT_NE(d->ext.get<ArmorTexture>(), nullptr);
    EXPECT_EQ(d->inventory_image, "piece.png");
  }
  // The worn texture is named after the base piece, with the colon turned into an underscore and
  // neither the enchanted prefix nor the suffix kept.
  EXPECT_EQ(w.reg().item("plate_armor:enchanted_helmet_steel_strong")->ext.get<ArmorTexture>()->texture,
            "plate_armor_helmet_steel");
}

TEST(Enchanting, PutChecks) {
  struct Case {
    const char* item;
    const char* list;
    bool accepted;
  } cases[] = {
      {"default:pick_steel", "tool", true},         {"default:pick_wood", "tool", false},
      {"default:pick_stone", "tool", false},         {"plate_armor:helmet_wood", "tool", false},
      {"default:enchanted_pick_steel_fast", "tool", false}, {"quivratools:nyan_rupee 5", "mese", true},
      {"default:dirt", "mese", false},               {"quivratools:nyan_rupee", "tool", false},
  };
  EnchantWorld w;
  for (const Case& c : cases) {
    // Both lists are emptied for each case, so an item accepted earlier cannot occupy the slot and
    // decide the next result.
    w.inv().set_list("tool", {qv::ItemStack()});
    w.inv().set_list("mese", {qv::ItemStack()});
    w.give("alice", 4, c.item);
    EXPECT_EQ(w.put("alice", 4, kTable, c.list).ok, c.accepted) << c.item << " into " << c.list;
  }
}

TEST(Enchanting, EfficiencyForARupeeKeepsTheWear) {
  EnchantWorld w;
  w.give("alice", 0, "default:pick_steel 1 1234");
  w.give("alice", 1, "quivratools:nyan_rupee 3");
  ASSERT_TRUE(w.put("alice", 0, kTable, "tool").ok);
  // The form is read before any rupee is in, so the buttons depend on the tool alone: a pick is
  // offered two enchantments and not sharpness.
  const std::string form = w.meta(kTable).get_string("formspec");
  EXPECT_NE(form.find(";fast;Efficiency]"), std::string::npos);
  EXPECT_NE(form.find(";durable;Durability]"), std::string::npos);
  EXPECT_EQ(form.find(";sharp;Sharpness]"), std::string::npos);
  // Without payment nothing happens.
  w.ts.send_fields("alice", "nodemeta:0,1,1", {{"fast", "Efficiency"}});
  EXPECT_EQ(w.inv().get_stack("tool", 0).name, "default:pick_steel");
  ASSERT_TRUE(w.put("alice", 1, kTable, "mese").ok);
  // Earlier events are dropped so that the sound checked below comes from this press.
  w.ts.clear_events("alice");
  w.ts.send_fields("alice", "nodemeta:0,1,1", {{"fast", "Efficiency"}});
  // The last number is the wear, 1234 as put in. The stack of three rupees went in whole, since a
  // count of 0 moves everything, and one is spent.
  EXPECT_EQ(w.inv().get_stack("tool", 0).to_string(), "default:enchanted_pick_steel_fast 1 1234");
  EXPECT_EQ(w.inv().get_stack("mese", 0).count, 2);
  const auto sounds = w.ts.sounds("alice");
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.back().spec.name, "cravelle_enchanting");
  // Once enchanted, pressing again changes nothing and costs nothing.
  w.ts.send_fields("alice", "nodemeta:0,1,1", {{"fast", "Efficiency"}});
  EXPECT_EQ(w.inv().get_stack("mese", 0).count, 2);
  // Moves between the lists are refused; the table is dug only when empty.
  EXPECT_FALSE(w.ts->inventory_move(w.ts.ref("alice"), qv::InventoryLocation::node(kTable), "tool", 0,
                                    qv::InventoryLocation::node(kTable), "mese", 0, 1)
                   .ok);
  w.ts.wield("alice", "default:pick_diamond");
  EXPECT_FALSE(w.ts.dig("alice", kTable).ok);
  ASSERT_TRUE(w.take("alice", kTable, "tool", 0, 10).ok);
  // Taking the tool out refreshes the form, even though two rupees still lie in the other list.
  EXPECT_EQ(w.meta(kTable).get_string("formspec").find("ma_button[4,"), std::string::npos);
  ASSERT_TRUE(w.take("alice", kTable, "mese", 0, 11).ok);
  w.ts.wield("alice", "default:pick_diamond");
  EXPECT_TRUE(w.ts.dig("alice", kTable).ok);
  // The book must vanish with the table at once, as no time is stepped between digging and
  // counting.
  EXPECT_EQ(w.books(), 0);
}

TEST(Enchanting, TheBookComesBackUnlessSomethingLiesThere) {
  EnchantWorld w;
  EXPECT_EQ(w.books(), 1);
  for (ObjectHandle h : w.ts->objects().get_objects_inside_radius({0, 1.85f, 1}, 0.1f)) w.ts->objects().remove(h);
  // Just over five seconds is enough for the table to restore its book, and the count must be one,
  // not two.
  w.ts.step(5.1);
  EXPECT_EQ(w.books(), 1);
  // A book away from its table removes itself when activated.
  EXPECT_FALSE(w.ts->objects().get(w.ts->objects().add_entity(w.ts.server(), {3, 1.85f, 3}, "cravelle:book_open")));
}

// Offsets from the table decide: (2, 1, 1) is two nodes away in x and (0, 2, -1) two away in z and
// one up, so both send glyphs. The refused shelves are only one node away in x and z, at either
// height.
TEST(Enchanting, OnlyShelvesOnTheOuterRingSendGlyphs) {
  struct Case {
    Vec3s shelf;
    bool glyphs;
  } cases[] = {{{2, 1, 1}, true}, {{0, 2, -1}, true}, {{1, 1, 2}, false}, {{1, 2, 0}, false}};
  EnchantWorld w;
  for (const Case& c : cases) {
    // Clearing every candidate position first leaves one shelf standing, so any glyph seen belongs
    // to this case.
    for (const Case& other : cases) w.ts->set_node(other.shelf, {"air", 0, 0});
    w.ts->set_node(c.shelf, {"default:bookshelf", 0, 0});
    w.ts.clear_events("bob");
    w.ts.step(5.1);
    bool seen = false;
    for (const auto& p : w.ts.player("bob").events().particles) seen |= p.particle.texture.starts_with("cravelle_glyph");
    EXPECT_EQ(seen, c.glyphs) << qv::to_string(c.shelf);
  }
}

}  // namespace
}  // namespace ashenvael::cravelle::test

namespace ashenvael::cravelle::test {
namespace {

// A base that digs in 0.12 s: its fast variant keeps the 0.05 s floor, never 0.02 s.
TEST(Enchanting, FastKeepsEachDigTimeAtLeastOneTwentiethOfASecond) {
  auto mods = furniture_mods();
  // This mod goes last in the list, after the furniture mod, so the variant has to be derived from
  // the overridden times and not from those in place when the furniture mod was initialised.
  mods.push_back({"quick_shovel", "/mods/quick_shovel", [](qv::ModContext& ctx) {
                    ctx.registry().override_item("default:shovel_diamond", [](qv::ItemDef& d) {
                      d.tool_capabilities->groupcaps.begin()->second.times = {{1, 0.12f}, {2, 0.5f}};
                    });
                  }});
  default_::test::World w(std::move(mods));
  const auto& times = w.reg().item("default:enchanted_shovel_diamond_fast")->tool_capabilities->groupcaps.begin()->second.times;
  EXPECT_FLOAT_EQ(times.at(1), 0.05f);
  // 0.5 s less 0.1 s stays above the floor, so the full reduction applies.
  EXPECT_FLOAT_EQ(times.at(2), 0.4f);
}

}  // namespace
}  // namespace ashenvael::cravelle::test
