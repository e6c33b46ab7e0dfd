// The farm animals through the server loop: their catalogue, milking, shearing, dyeing, the
// protection rune, the cucco's armour and the thrown egg.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/mobs_animal/internal.h"
#include "games/Ashenvael/mods/mobs_ondrel/tests/fixture.h"

namespace ashenvael::mobs_animal {
namespace {

using mobs::test::MobWorld;

// The animals with stand-ins for the wool, dye and bucket items of other mods.
void content(qv::ModContext& ctx) {
  // These items are registered before init, and the colon lets them stand under the prefixes of
  // other mods. dye:not_a_colour is a real item whose name matches no sheep, so the dye test can
  // tell an unknown colour from a missing item.
  qv::Registry& reg = ctx.registry();
  for (const char* n : {":wool:white", ":wool:red"}) reg.register_node(n, {.description = "Wool", .tiles = {"w.png"}});
  for (const char* n : {":dye:red", ":dye:not_a_colour", ":bucket:bucket_empty"})
    reg.register_craftitem(n, {.description = n});
  init(ctx);
}

// Builds the world with the content above. Settings default to none, and a test that needs
// creative mode or damage passes its own.
struct Animals : MobWorld {
  explicit Animals(mobs::test::SettingList s = {}) : MobWorld(std::move(s), {}, {}, content) {}
  qv::ObjectHandle alice() { return ts.ref("alice"); }
  // Replaces whatever alice holds before clicking, count included, so every call starts from a
  // fresh stack. Tests that must go on with the same, already used stack call rightclick_object
  // directly instead.
  void click(qv::ObjectHandle target, const std::string& wielded) {
    ts.wield("alice", wielded);
    server().rightclick_object(alice(), target);
  }
  qv::ItemStack hand() { return ts.player("alice").get_wielded_item(); }
  // Players are objects too, but they are no entities, so get_entity yields null for them and they
  // are passed over.
  int count_kind(const std::string& kind) {
    int n = 0;
    for (qv::ObjectHandle r : server().objects().all_objects())
      if (const qv::EntityObject* e = server().objects().get_entity(r); e && e->name() == kind) ++n;
    return n;
  }
};

// Compares each kind's record with a table of expected values, then checks the items registered
// beside it. An empty egg string demands that there be no egg, while an empty old name just skips
// that check.
TEST(AnimalCatalogue, HealthArmourDropsEggsAndOldNames) {
  struct Row {
    const char* kind;
    double hp_min, hp_max;
    int armor;
    std::vector<mobs::MobDrop> drops;
    const char* egg;  // "" = none
    const char* old_name;
  } rows[] = {
      {"mobs_animal:bee", 1, 2, 200, {{"mobs:honey", 2, 1, 2}}, "Bee", "mobs:bee"},
      {"mobs_animal:bunny", 1, 4, 200, {{"mobs:meat_raw", 1, 1, 1}}, "Bunny", "mobs:bunny"},
      {"mobs_animal:chicken", 50, 90, 0, {{"mobs:chicken_raw", 1, 2, 2}}, "Cucco", "mobs:chicken"},
      {"mobs_animal:chicken_evil", 50, 90, 10, {{"mobs:chicken_raw", 1, 2, 2}}, "", ""},
      {"mobs_animal:cow", 5, 20, 200, {{"mobs:meat_raw", 1, 1, 3}, {"mobs:leather", 1, 1, 2}}, "Cow", "mobs:cow"},
      {"mobs_animal:penguin", 5, 10, 200, {{"mobs:meat_raw", 1, 1, 1}}, "Penguin", ""},
      {"mobs_animal:rat", 1, 4, 200, {}, "Rat", "mobs:rat"},
      {"mobs_animal:sheep_white", 8, 10, 200, {{"mobs:meat_raw", 1, 1, 2}}, "White Sheep", "mobs:sheep"},
      {"mobs_animal:sheep_dark_green", 8, 10, 200, {{"mobs:meat_raw", 1, 1, 2}}, "Dark Green Sheep",
       "mobs:sheep_dark_green"},
      {"mobs_animal:pumba", 5, 15, 200, {{"mobs:pork_raw", 1, 1, 3}}, "Warthog", "mobs:pumba"},
  };
  Animals w;
  for (const Row& r : rows) {
    const mobs::MobDefinition* d = mobs::mob_definition(w.server(), r.kind);
    // An assertion and not an expectation, because the following lines read through the pointer.
    ASSERT_NE(d, nullptr) << r.kind;
    EXPECT_EQ(d->hp_min, r.hp_min) << r.kind;
    EXPECT_EQ(d->hp_max, r.hp_max) << r.kind;
    EXPECT_EQ(d->armor, r.armor) << r.kind;
    EXPECT_EQ(d->drops, r.drops) << r.kind;
    // The egg item bears the same name as the mob it spawns, and a second item with _set appended
    // goes with it.
    const qv::ItemDef* egg = w.reg().item(r.kind);
    if (*r.egg) {
      ASSERT_NE(egg, nullptr) << r.kind;
      EXPECT_EQ(egg->description, r.egg) << r.kind;
      EXPECT_NE(w.reg().item(std::string(r.kind) + "_set"), nullptr) << r.kind;
    } else {
      EXPECT_EQ(egg, nullptr) << r.kind;
    }
    if (*r.old_name) {
      const qv::ItemDef* old = w.reg().item(r.old_name);
      ASSERT_NE(old, nullptr) << r.old_name;
      // Looking up the old name must lead to the definition under the new one, which shows it is
      // an alias and not a second item.
      EXPECT_EQ(old->name, r.kind);
    }
  }
  // The rows above name only two sheep, white and dark green. This count and the loop after it
  // cover the remaining colours.
  EXPECT_EQ(sheep_colours().size(), 15u);
  for (const SheepColour& c : sheep_colours())
    EXPECT_NE(mobs::mob_definition(w.server(), std::string("mobs_animal:sheep_") + c.key), nullptr) << c.key;
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action, kLoadedLine));
}

// The calf comes first, so that the missing chat line proves it was turned away silently and not
// as an already milked cow.
TEST(AnimalMilk, ACowGivesMilkOnceACalfNothing) {
  Animals w;
  qv::ObjectHandle calf = w.add("mobs_animal:cow", {3, 1.5f, -2});
  w.mob(calf).self.child = true;
  w.click(calf, "bucket:bucket_empty");
  EXPECT_EQ(w.hand().name, kEmptyBucket) << "a calf gives nothing";
  EXPECT_FALSE(w.chat_has("Cow already milked!"));

  qv::ObjectHandle cow = w.add("mobs_animal:cow");
  // Two buckets show the exchange: one becomes milk and goes to the main inventory, the other
  // stays in the hand, so 2 becomes 1.
  w.click(cow, "bucket:bucket_empty 2");
  EXPECT_EQ(w.hand().count, 1);
  EXPECT_TRUE(w.mob(cow).self.is_gotten());
  EXPECT_TRUE(w.ts.player("alice").inventory().contains_item("main", qv::ItemStack(kBucketMilk)));
  // This click puts a new single bucket in the hand. The refusal must leave it there, hence a
  // count of 1 again.
  w.click(cow, "bucket:bucket_empty");
  EXPECT_TRUE(w.chat_has("Cow already milked!"));
  EXPECT_EQ(w.hand().count, 1) << "the container is kept";
}

// One shearing has four visible effects: the gotten flag, wear on the shears, the shaved look and
// one wool item on the ground.
TEST(AnimalShear, ShearsGiveWoolOnceAndWearOnce) {
  Animals w;
  qv::ObjectHandle sheep = w.add("mobs_animal:sheep_white");
  w.click(sheep, mobs::kShears);
  EXPECT_TRUE(w.mob(sheep).self.is_gotten());
  EXPECT_EQ(w.hand().wear, 650);
  EXPECT_EQ(w.mob(sheep).object.properties().textures, std::vector<std::string>{"mobs_sheep_shaved.png"});
  EXPECT_EQ(w.mob(sheep).object.properties().mesh, "mobs_sheep_shaved.b3d");
  auto items = w.items_near(w.mob(sheep).pos());
  ASSERT_EQ(items.size(), 1u);
  // rfind from position 0 tests only for a prefix, because the item string may carry a count after
  // the name.
  EXPECT_EQ(items[0].rfind("wool:white", 0), 0u) << items[0];
  w.ts.step(0.1);
  // Clicks directly and not through click, which would hand alice unworn shears. With the same
  // pair still in hand, a wear of 650 proves that the second click added none.
  w.server().rightclick_object(w.alice(), sheep);
  EXPECT_EQ(w.hand().wear, 650) << "a shorn sheep wears nothing";
}

// Dyeing replaces the animal: the white sheep is removed and a red one appears, at the cost of one
// dye, so 3 becomes 2. In the two refused cases the sheep, the number of red ones and the three
// dyes must all stay as they were.
TEST(AnimalDye, OnlyTheOwnerDyesATamedSheepWithAKnownColour) {
  struct Case {
    const char* what;
    const char* owner;
    const char* dye;
    bool dyed;
  } cases[] = {
      {"the owner with red", "alice", "dye:red 3", true},
      {"another player's sheep", "bob", "dye:red 3", false},
      {"a dye of no sheep colour", "alice", "dye:not_a_colour 3", false},
  };
  for (const Case& c : cases) {
    // A new world for each case, so that a red sheep or a spent dye from one cannot show up in the
    // next.
    Animals w;
    qv::ObjectHandle sheep = w.add("mobs_animal:sheep_white");
    w.mob(sheep).self.tamed = true;
    w.mob(sheep).self.owner = c.owner;
    w.click(sheep, c.dye);
    EXPECT_EQ(w.exists(sheep), !c.dyed) << c.what;
    EXPECT_EQ(w.count_kind("mobs_animal:sheep_red"), c.dyed ? 1 : 0) << c.what;
    EXPECT_EQ(w.hand().count, c.dyed ? 2 : 3) << c.what;
  }
}

// The penguin is placed from its egg item and not added directly, because being tamed by the
// player who placed it is part of what is tested.
TEST(AnimalProtect, APenguinFromItsEggTakesTheRuneOnce) {
  Animals w;
  w.ts.wield("alice", "mobs_animal:penguin");
  w.ts.place("alice", {1, 0, 0}, {1, 1, 0});
  qv::ObjectHandle penguin;
  // Placing gives back no handle, so the penguin is found by its entity name.
  for (qv::ObjectHandle r : w.server().objects().all_objects())
    if (const qv::EntityObject* e = w.server().objects().get_entity(r); e && e->name() == "mobs_animal:penguin")
      penguin = r;
  ASSERT_TRUE(penguin);
  EXPECT_TRUE(w.mob(penguin).self.is_tamed());
  w.click(penguin, std::string(mobs::kProtector) + " 2");
  EXPECT_TRUE(w.chat_has("Protected!"));
  EXPECT_EQ(w.hand().count, 1);
  // Goes past click so that the one rune left stays in hand. A second use must answer with the
  // other message and still leave 1.
  w.server().rightclick_object(w.alice(), penguin);
  EXPECT_TRUE(w.chat_has("Already protected!"));
  EXPECT_EQ(w.hand().count, 1);
}

// The catalogue gives the cucco an armour of 0, so even a sword of 6 fleshy damage takes no
// health. The second bird stands about 1.4 nodes from the first and is never punched, so its
// target shows that the call to attack spreads.
TEST(AnimalCucco, APunchHurtsNoCuccoButSetsTheFlockOnThePuncher) {
  Animals w;
  qv::ObjectHandle a = w.add("mobs_animal:chicken", {3, 1.5f, 0});
  qv::ObjectHandle b = w.add("mobs_animal:chicken", {2, 1.5f, 1});
  const double before = w.mob(a).self.get_health();
  qv::ToolCapabilities sword{.full_punch_interval = 1, .damage_groups = {{"fleshy", 6}}};
  w.server().objects().punch(w.server(), a, w.alice(), 1, &sword, {});
  EXPECT_EQ(w.mob(a).self.get_health(), before);
  EXPECT_EQ(w.mob(a).self.attack, w.alice());
  EXPECT_EQ(w.mob(b).self.attack, w.alice());
}

TEST(AnimalEgg, AThrownEggIsUsedAndSometimesHatchesATamedChick) {
  Animals w(mobs::test::SettingList{{"creative_mode", "true"}});
  int chicks = 0;
  // Hatching is a one in ten draw, so the test throws until a chick appears. With independent
  // draws, 60 throws without one have a chance of about 0.2 percent.
  for (int i = 0; i < 60 && chicks == 0; ++i) {
    w.ts.wield("alice", std::string(kEgg) + " 5");
    // A slight look down brings the egg to the ground fast: it falls the 1.5 nodes to foot level
    // in about 0.23 s, well within the one second stepped below.
    w.ts.player("alice").set_look_vertical(0.3f);
    auto used = w.ts.use("alice");
    ASSERT_TRUE(used.ok) << used.reason;
    EXPECT_EQ(w.hand().count, 4) << "one egg is used even in creative mode";
    w.ts.step(1.0);
    chicks = w.count_kind("mobs_animal:chicken");
  }
  ASSERT_EQ(chicks, 1);
  for (qv::ObjectHandle r : w.server().objects().all_objects())
    if (auto m = mobs::get_mob(w.server(), r); m && m->self.name == "mobs_animal:chicken") {
      EXPECT_TRUE(m->self.is_child());
      EXPECT_TRUE(m->self.is_tamed());
      EXPECT_EQ(m->self.get_owner(), "alice");
      // Index 4 is the upper edge of the box. 0.25 is half that of a grown cucco, which shows that
      // the halved box reached the mob.
      EXPECT_FLOAT_EQ(m->self.get_collisionbox()[4], 0.25f);
    }
}

// A look of 1.5 radians is almost straight down, and the egg starts 1.5 nodes above the feet, so
// it meets the thrower at once. Damage must be switched on for the lost health to show.
TEST(AnimalEgg, AnEggThrownAtTheFeetHitsItsThrower) {
  Animals w(mobs::test::SettingList{{"enable_damage", "true"}});
  const int before = w.ts.player("alice").get_hp();
  w.ts.wield("alice", kEgg);
  w.ts.player("alice").set_look_vertical(1.5f);
  ASSERT_TRUE(w.ts.use("alice").ok);
  // One step of 0.05 s moves the egg about 0.95 nodes, which keeps it within the thrower's own
  // height.
  w.ts.step(0.05, 0.05f);
  EXPECT_EQ(w.count_kind(std::string(kEggEntity)), 0);
  EXPECT_EQ(before - w.ts.player("alice").get_hp(), 1);
}

// A punched warthog fights back, and the map saves every few seconds leave it fighting.
TEST(AnimalWarthog, APunchedWarthogStillAttacksAfterThreeSaves) {
  Animals w(mobs::test::SettingList{{"enable_damage", "true"}});
  qv::ObjectHandle pumba = w.add("mobs_animal:pumba", {2, 1.5f, -2});
  qv::ToolCapabilities hand{.full_punch_interval = 1, .damage_groups = {{"fleshy", 1}}};
  w.server().objects().punch(w.server(), pumba, w.alice(), 1, &hand, {});
  // Counts the seconds from 16 to 19 that end with alice hurt, four samples at most. Earlier ones
  // are left out because they could pass before the saves of interest have happened.
  int hurt_after_saves = 0;
  for (int second = 0; second < 20; ++second) {
    // Full health at the start of every second also means that a value below 20 at its end was
    // caused within that second.
    w.server().objects().set_hp(w.server(), w.alice(), 20);  // the player outlasts the fight
    w.ts.step(1, 0.1f);
    if (second >= 16) hurt_after_saves += w.ts.player("alice").get_hp() < 20;
  }
  // Checked before w.mob is used on the handle, since a warthog that had gone would leave nothing
  // to read.
  ASSERT_TRUE(w.exists(pumba));
  EXPECT_EQ(w.mob(pumba).self.get_state(), "attack");
  EXPECT_EQ(w.mob(pumba).self.attack, w.alice());
  EXPECT_GT(hurt_after_saves, 0) << "still striking after three saves";
}

}  // namespace
}  // namespace ashenvael::mobs_animal
