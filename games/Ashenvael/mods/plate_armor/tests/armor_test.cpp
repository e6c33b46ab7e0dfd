// The armour through the server loop: recomputes, hits and wear, the heal chance, respawns, the
// settings files, physics held by effects, the page, the join and leave, and the command kill.
#include <gtest/gtest.h>

#include <fstream>

#include "builtin/game/skins.h"
#include "games/Ashenvael/mods/plate_armor/tests/fixture.h"

namespace ashenvael::plate_armor {
namespace {

using test::ArmourWorld;
using test::set_of;

// Enchanted copies as the workshop registers them, and plain boots with fractional physics.
void enchanted_stand_ins(qv::ModContext& ctx) {
  struct Copy {
    const char* name;
    const char* element;
    double level;
  };
  const Copy copies[] = {{"helmet_steel_strong", "armor_head", 12},    {"chestplate_gold_strong", "armor_torso", 18},
                         {"leggings_bronze_strong", "armor_legs", 18}, {"boots_diamond_strong", "armor_feet", 18},
                         {"boots_steel_speed", "armor_feet", 10}};
  for (const Copy& c : copies) {
    qv::ItemDef def{.groups = {{c.element, c.level}, {"armor_use", 500}, {"not_in_creative_inventory", 1}}};
    // The suffix picks out the one copy that also carries physics groups; the four "strong" ones
    // have only level and wear.
    if (std::string_view(c.name).ends_with("speed")) {
      def.groups["physics_speed"] = 0.2;
      def.groups["physics_jump"] = 0.2;
    }
    // Cutting at the last "_" gives the copy the texture of the plain piece: "helmet_steel_strong"
    // becomes "plate_armor_helmet_steel".
    def.ext.set(ArmorTexture{"plate_armor_" + std::string(c.name).substr(0, std::string(c.name).rfind('_'))});
    // The leading ":" lets the mod "test" register a name under another mod's prefix.
    ctx.registry().register_tool(std::string(":plate_armor:enchanted_") + c.name, std::move(def));
  }
}

qv::ModSpec stand_ins() { return {"test", {}, enchanted_stand_ins}; }

TEST(ArmorRecompute, LevelsGroupsHealAndPhysics) {
  ArmourWorld w({stand_ins()});
  w.join();
  const std::string e = "plate_armor:enchanted_";
  // The levels are the sum of the pieces times 0.9, and times 1.1 more for a full set. Diamond: 15
  // + 20 + 20 + 15 = 70, then 69.3. The mixed bronze and steel pieces add up to 50 and stop at 45.
  // The strong copies count as a set, 66 * 0.99 = 65.34, because their names share the last word.
  struct Case {
    const char* label;
    std::vector<std::string> pieces;
    // In these cases `fleshy` is 100 minus the level, the share of a hit that still gets through:
    // 30.7 for full diamond.
    double level, fleshy;
    // The expected group is the level divided by 20 and cut to a whole number: 69.3 gives 3, 49.5
    // gives 2 and 9 gives 0.
    int level_group;
    // `heal` is a plain sum without the set factor, 4 * 12 = 48 for diamond. `speed` starts from 1
    // and the boots' 0.2 is added to it.
    double heal, speed;
  } cases[] = {
      {"full diamond", set_of("diamond"), 69.3, 30.7, 3, 48, 1},
      {"full steel", set_of("steel"), 49.5, 50.5, 2, 0, 1},
      {"bronze helmet, steel rest",
       {"plate_armor:helmet_bronze", "plate_armor:chestplate_steel", "plate_armor:leggings_steel",
        "plate_armor:boots_steel"},
       45, 55, 2, 6, 1},
      {"two helmets: the first counts", {"plate_armor:helmet_steel", "plate_armor:helmet_diamond"}, 9, 91, 0, 0, 1},
      {"four strong copies make a set",
       {e + "helmet_steel_strong", e + "chestplate_gold_strong", e + "leggings_bronze_strong",
        e + "boots_diamond_strong"},
       66 * 0.9 * 1.1, 100 - 66 * 0.9 * 1.1, 3, 0, 1},
      {"a strong copy with plain steel is no set",
       {e + "helmet_steel_strong", "plate_armor:chestplate_steel", "plate_armor:leggings_steel",
        "plate_armor:boots_steel"},
       52 * 0.9, 100 - 52 * 0.9, 2, 0, 1},
      {"speed boots add a fraction", {e + "boots_steel_speed"}, 9, 91, 0, 0, 1.2},
      {"a stick counts for nothing", {"default:stick"}, 0, 100, 0, 0, 1},
      {"nothing worn", {}, 0, 100, 0, 0, 1},
  };
  // One world serves the whole table, so the closing cases also show that level, groups and speed
  // fall back once the earlier pieces are gone.
  for (const Case& c : cases) {
    w.wear("alice", c.pieces);
    EXPECT_NEAR(w.stats().level, c.level, 1e-9) << c.label;
    EXPECT_NEAR(w.group("fleshy"), c.fleshy, 1e-9) << c.label;
    EXPECT_EQ(qv::group_rating(w.ts.player("alice").get_armor_groups(), "level"), c.level_group) << c.label;
    EXPECT_NEAR(w.stats().heal, c.heal, 1e-9) << c.label;
    // The tolerance is wider here to leave room for a factor kept in single precision, where 1.2
    // has no exact form.
    EXPECT_NEAR(w.ts.player("alice").get_physics_override().speed, c.speed, 1e-6) << c.label;
  }
}

TEST(ArmorRecompute, TexturesPreviewAndFleshyDamage) {
  ArmourWorld w;
  w.join();
  w.wear("alice", {"plate_armor:helmet_steel", "plate_armor:boots_wood"});
  const ArmorTextures& t = w.armor().textures.at("alice");
  // The layers follow the slots and are joined by "^", the engine's sign for laying one texture
  // over another.
  EXPECT_EQ(t.armor, "plate_armor_helmet_steel.png^plate_armor_boots_wood.png");
  EXPECT_EQ(t.preview, "character_preview.png^plate_armor_helmet_steel_preview.png^plate_armor_boots_wood_preview.png");
  // A full diamond set lets 30.7 % of a punch through: 20 fleshy deal 6.14 → 6.
  w.wear("alice", set_of("diamond"));
  // The full set heals 48, which does not exceed a draw of 100, so the punch cannot be cancelled
  // and its damage can be measured.
  w.armor().heal_draw = [](qv::Server&) { return 100; };
  const qv::ToolCapabilities club{.full_punch_interval = 1, .damage_groups = {{"fleshy", 20}}};
  w.ts.join("bob");
  const int before = w.ts.player("alice").get_hp();
  // The 1.0f equals the club's full_punch_interval, so the damage is not scaled down for a punch
  // that came too early.
  w.ts->objects().punch(w.server(), w.ts.ref("alice"), w.ts.ref("bob"), 1.0f, &club, {});
  EXPECT_EQ(before - w.ts.player("alice").get_hp(), 6);
}

TEST(ArmorHits, WearBreakingAndInstantKills) {
  struct Case {
    const char* piece;
    // The first hit whose summed wear goes past 65535, the top of the wear range. Steel adds 500:
    // 131 hits make 65500 and hold, the 132nd makes 66000. Cactus boots break at 33 hits and the
    // cactus helmet at 66, because boots_use doubles the wear for boots.
    int breaks_on;
  } cases[] = {{"plate_armor:helmet_wood", 33},
               {"plate_armor:helmet_steel", 132},
               {"plate_armor:helmet_diamond", 656},
               {"plate_armor:boots_cactus", 33},
               {"plate_armor:helmet_cactus", 66}};
  ArmourWorld w;
  w.join();
  w.armor().heal_draw = [](qv::Server&) { return 100; };
  for (const Case& c : cases) {
    w.wear("alice", {c.piece});
    // Drops the messages of the previous piece, so that the chat line checked below belongs to
    // this one.
    w.ts.clear_events("alice");
    for (int hit = 1; hit < c.breaks_on; ++hit) {
      // Health is refilled before every hit, since up to 655 hits of 1 would otherwise kill the
      // wearer long before the piece breaks.
      w.ts.player("alice").set_hp_loaded(20);
      w.hurt(1);
    }
    // Comparing only the start of the text leaves room for a count and wear after the name. This
    // check also catches a piece that breaks too early.
    ASSERT_EQ(w.worn()[0].substr(0, std::string(c.piece).size()), c.piece) << c.piece << " before its last hit";
    w.hurt(1);
    EXPECT_EQ(w.worn()[0], "") << c.piece << " breaks on hit " << c.breaks_on;
    const auto lines = w.ts.chat_lines("alice");
    // back() on an empty list is undefined, so a missing message has to end the test here.
    ASSERT_FALSE(lines.empty()) << c.piece;
    // The description is the one piece_def built, so the steel helmet gives "Your Steel Helmet got
    // destroyed!".
    EXPECT_EQ(lines.back(), "Your " + w.reg().item(c.piece)->description + " got destroyed!");
    EXPECT_EQ(w.stats().level, 0) << "the broken piece is recomputed away";
  }
  // -100 is an ordinary hit: it wears; below -100 the change passes untouched.
  w.wear("alice", {"plate_armor:helmet_steel", "default:stick"});
  w.ts.player("alice").set_hp_loaded(20);
  // Called directly, the modifier only answers the change to apply. The answer equals the input
  // because steel heals 0 and the draw is still 100.
  EXPECT_EQ(on_hpchange(w.server(), w.ts.ref("alice"), -100), -100);
  EXPECT_EQ(w.ts.player("alice").inventory().get_stacks("armor")[0].wear, 500);
  EXPECT_EQ(w.ts.player("alice").inventory().get_stacks("armor")[1].wear, 0) << "a stick takes no wear";
  // One point further counts as an instant kill: the helmet's wear must stay at the 500 left by
  // the call before.
  EXPECT_EQ(on_hpchange(w.server(), w.ts.ref("alice"), -101), -101);
  EXPECT_EQ(w.ts.player("alice").inventory().get_stacks("armor")[0].wear, 500);
  EXPECT_EQ(w.stats().count, 2) << "every stack counts in a hit";
}

TEST(ArmorHits, HealChanceUnderAFixedDraw) {
  struct Case {
    std::vector<std::string> pieces;
    // The draw is compared strictly, so a heal of 48 cancels at 47 but not at 48. Six diamond
    // stacks heal 6 * 12 = 72 and still cancel at 71.
    int draw;
    bool cancelled;
  } cases[] = {
      {{}, 1, false},                                                       // heal 0 never cancels
      {set_of("diamond"), 47, true},                                        // 48 > 47
      {set_of("diamond"), 48, false},                                       // 48 is not > 48
      {{"plate_armor:helmet_diamond", "plate_armor:helmet_diamond", "plate_armor:chestplate_diamond",
        "plate_armor:leggings_diamond", "plate_armor:boots_diamond", "plate_armor:boots_diamond"},
       71, true},  // the second helmet and boots heal too: 72
      {{"shields:shield_bronze", "plate_armor:helmet_bronze"}, 11, true},  // 6 + 6
  };
  ArmourWorld w;
  w.join();
  for (const Case& c : cases) {
    w.wear("alice", c.pieces);
    // The draw is copied into the function, which stays stored in the mod's state after this
    // statement has ended.
    w.armor().heal_draw = [d = c.draw](qv::Server&) { return d; };
    w.ts.player("alice").set_hp_loaded(20);
    w.hurt(5);
    // A hit is cancelled whole or not at all: where it lands the full 5 are expected, 20 to 15,
    // even in a diamond set. The fleshy protection plays no part in this kind of damage.
    EXPECT_EQ(w.ts.player("alice").get_hp(), c.cancelled ? 20 : 15) << c.pieces.size() << " pieces, draw " << c.draw;
  }
}

// ---- respawn ----

enum class Tomb { None, Own, Other, Full };

// One respawn and where the two steel pieces must be afterwards. The places need not add up to
// two: with no tomb, or with ARMOR_DESTROY, the pieces are neither worn, stored nor dropped.
struct RespawnCase {
  const char* label;
  Tomb tomb;
  int mode;  // 1 respawn, 2 revive
  // Text of the world's "armor.conf"; empty leaves the settings as they are without it.
  const char* conf;
  bool kept_on;
  int in_tomb, dropped;
  bool bare = false;  // nothing worn
};

// Counts item entities in the whole world, not the items in their stacks, so it relies on a world
// of its own for each case. Objects without an entity, such as players, are passed over.
int dropped_items(ArmourWorld& w) {
  int n = 0;
  for (qv::ObjectHandle ref : w.ts->objects().all_objects())
    if (auto* e = w.ts->objects().get_entity(ref); e && e->name() == "__builtin:item") ++n;
  return n;
}

void run_respawn(const RespawnCase& c) {
  qv::testing::TestServerOptions o;
  // The server must not start yet: the settings file has to be in the world's folder before the
  // mod loads.
  o.start = false;
  ArmourWorld w({}, o);
  std::filesystem::create_directories(w.ts->world_path());
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // ahead of start().
  std::ofstream(w.ts->world_path() / "armor.conf") << c.conf;
  // A failed ASSERT returns from this helper only; the loop that calls it goes on with the next
  // case.
  ASSERT_TRUE(w.ts.start());
  w.join();
  if (!c.bare) w.wear("alice", {"plate_armor:helmet_steel", "plate_armor:boots_steel"});
  w.ts.teleport("alice", {0.5f, 1, -2});
  // Taken from the player's actual position, so the tomb stands in the very node where the player
  // is about to die.
  const qv::Vec3s at = qv::round_to_node(w.ts.player("alice").get_pos());
  if (c.tomb != Tomb::None) {
    w.ts->set_node(at, {.name = "bones:bones"});
    qv::NodeMeta* m = w.ts->map().meta(at);
    // Full is also alice's own tomb, so that case turns on the lack of room and not on the owner.
    m->set_string("owner", c.tomb == Tomb::Other ? "bob" : "alice");
    m->inventory().set_size("main", 32);
    // With 99 dirt in each of the 32 slots, no slot is free for an armour piece.
    if (c.tomb == Tomb::Full)
      for (int i = 0; i < 32; ++i) m->inventory().get_list("main")->set_stack(i, {"default:dirt", 99});
  }
  // Steel pieces and an empty armour list both heal 0, so no draw can cancel this death.
  w.ts->objects().set_hp(w.server(), w.ts.ref("alice"), 0);
  ASSERT_TRUE(w.ts->respawn(w.ts.ref("alice"), c.mode)) << c.label;
  // Longer than the default ARMOR_BONES_DELAY of 1 second, so the delayed handling of the pieces
  // has run before anything is counted.
  w.ts.step(1.2);
  int worn = 0;
  for (const auto& s : w.worn()) worn += !s.empty();
  EXPECT_EQ(worn, c.kept_on && !c.bare ? 2 : 0) << c.label;
  int in_tomb = 0;
  // Without a tomb there may be no metadata here, and the count then stays 0. The name prefix
  // keeps the dirt of the full tomb out of it.
  if (const qv::NodeMeta* m = w.ts->map().find_meta(at))
    for (const auto& s : m->inventory().get_stacks("main")) in_tomb += s.name.starts_with("plate_armor:");
  EXPECT_EQ(in_tomb, c.in_tomb) << c.label;
  EXPECT_EQ(dropped_items(w), c.dropped) << c.label;
  // Checks both directions: the warning must appear when there is no tomb, and must be absent when
  // a foreign or full tomb makes the pieces drop.
  EXPECT_EQ(w.ts.log_contains(qv::LogLevel::Warning, "Failed to add armor to bones node."), c.tomb == Tomb::None)
      << c.label;
}

TEST(ArmorRespawn, ReviveTombsDropsAndSettings) {
  // The ARMOR_DESTROY case leaves ARMOR_DROP at its default of true, so it also shows that
  // destroying wins over the tomb.
  const RespawnCase cases[] = {
      {"revive keeps it on", Tomb::Own, 2, "", true, 0, 0},
      {"own tomb takes the pieces", Tomb::Own, 1, "", false, 2, 0},
      {"another's tomb: dropped", Tomb::Other, 1, "", false, 0, 2},
      {"full tomb: dropped", Tomb::Full, 1, "", false, 0, 2},
      {"no tomb: the pieces are gone, with the warning", Tomb::None, 1, "", false, 0, 0},
      {"nothing worn, no tomb: the warning all the same", Tomb::None, 1, "", false, 0, 0, true},
      {"ARMOR_DESTROY: gone", Tomb::Own, 1, "ARMOR_DESTROY = true\n", false, 0, 0},
      {"both off: stays on", Tomb::Own, 1, "ARMOR_DROP = false\nARMOR_DESTROY = false\n", true, 0, 0},
  };
  for (const RespawnCase& c : cases) run_respawn(c);
}

// ---- settings files ----

TEST(ArmorConf, StrictLinesWarnedAndSkipped) {
  struct Case {
    const char* line;
    // Accepted means that no warning came back, which holds for comments and blank lines too. "2 +
    // 2" is refused because numbers are read as they stand, not worked out.
    bool accepted;
  } cases[] = {
      {"ARMOR_INIT_DELAY = 2.5", true},
      {"ARMOR_INIT_TIMES = 3", true},
      {"ARMOR_DESTROY = true", true},
      {"ARMOR_MATERIALS = {wood = \"group:wood\", steel = \"default:steel_ingot\"}", true},
      {"ARMOR_FIRE_NODES = {{\"default:lava_source\", 5, 8}}", true},
      {"# a comment", true},
      {"", true},
      {"ARMOR_INIT_TIMES = 1.5", false},
      {"ARMOR_DESTROY = yes", false},
      {"ARMOR_LEVEL_MULTIPLIER = 2 + 2", false},
      {"ARMOR_MATERIALS = os.execute(\"rm -rf /\")", false},
      {"ARMOR_MATERIALS = {1, 2}", false},
      {"ARMOR_FIRE_NODES = {{\"default:lava_source\", 5}}", false},
      {"UNKNOWN_SETTING = 1", false},
      {"ARMOR_DROP", false},
  };
  for (const Case& c : cases) {
    // Fresh settings for every line, so that one accepted value cannot influence the next case.
    ArmorSettings s;
    EXPECT_EQ(read_armor_conf(c.line, s).empty(), c.accepted) << c.line;
  }
  ArmorSettings s;
  const auto warnings = read_armor_conf(
      "ARMOR_INIT_DELAY = 2.5\nnonsense\nARMOR_MATERIALS = {steel = \"default:steel_ingot\"}\nARMOR_DESTROY = maybe\n", s);
  EXPECT_EQ(warnings, (std::vector<std::string>{"line 2 skipped: nonsense", "line 4 skipped: ARMOR_DESTROY = maybe"}));
  EXPECT_EQ(s.init_delay, 2.5);
  // The literal replaces the eight default materials; it is not merged with them.
  EXPECT_EQ(s.materials, (std::vector<std::pair<std::string, std::string>>{{"steel", "default:steel_ingot"}}));
  // "maybe" leaves the switch at its default of false.
  EXPECT_FALSE(s.destroy);
}

// ---- physics held by effects, per player ----

void holding_effect(qv::ModContext& ctx) {
  timed_effects::register_effect_type(
      ctx.server(), "hold",
      {.groups = {"speed"},
       .apply = [](qv::Server& s, qv::ObjectHandle p) -> std::optional<qv::Value> {
         // Holds are counted per player, so this one has to be matched by the release in cancel,
         // or the recompute would leave the player's physics alone for good.
         timed_effects::hold_physics(s, s.player(p)->name());
         return qv::Value();
       },
       .cancel = [](qv::Server& s, const timed_effects::Effect&, qv::ObjectHandle p) {
         timed_effects::release_physics(s, s.player(p)->name());
         // Reads the present factors, changes one and writes them back, so jump and gravity keep
         // their values when the effect ends.
         qv::PhysicsOverride o = s.player(p)->get_physics_override();
         o.speed = 1;
         s.player(p)->set_physics_override(o);
       }});
  // A world takes this function as its only test mod, so the speed boots have to be registered
  // from here.
  enchanted_stand_ins(ctx);
}

TEST(ArmorPhysics, AnEffectHoldsOnlyItsPlayersArmourPhysics) {
  ArmourWorld w({{"test", {}, holding_effect}});
  w.join("alice");
  w.join("bob");
  // The effect must be in place before the boots go on, because the hold is looked at during the
  // recompute that wearing them causes.
  ASSERT_TRUE(timed_effects::apply_effect_type(w.server(), "hold", 5, w.ts.ref("alice")));
  w.wear("alice", {"plate_armor:enchanted_boots_steel_speed"});
  w.wear("bob", {"plate_armor:enchanted_boots_steel_speed"});
  EXPECT_FLOAT_EQ(w.ts.player("alice").get_physics_override().speed, 1) << "alice's effect holds her physics";
  EXPECT_FLOAT_EQ(w.ts.player("bob").get_physics_override().speed, 1.2f) << "bob has no effect";
  // Passes the effect's 5 seconds. The boots are still on, yet ending the effect does not bring
  // back their factor.
  w.ts.step(5.5);
  EXPECT_FLOAT_EQ(w.ts.player("alice").get_physics_override().speed, 1) << "the end leaves 1 until a recompute";
  // The same boots again: nothing changes in what is worn, the call only brings on a recompute.
  w.wear("alice", {"plate_armor:enchanted_boots_steel_speed"});
  EXPECT_FLOAT_EQ(w.ts.player("alice").get_physics_override().speed, 1.2f) << "the next recompute brings the armour's";
  EXPECT_FLOAT_EQ(w.ts.player("alice").get_physics_override().jump, 1.2f);
}

// ---- the page, the free-standing inventory, join, leave, twilight ----

TEST(ArmorPage, PutTakeAndSwapCopyIntoThePlayersList) {
  ArmourWorld w;
  w.join();
  auto& p = w.ts.player("alice");
  p.inventory().get_list("main")->set_stack(0, {"plate_armor:helmet_steel"});
  p.inventory().get_list("main")->set_stack(1, {"plate_armor:boots_diamond", 2});
  const qv::InventoryLocation mine = qv::InventoryLocation::current_player();
  const qv::InventoryLocation page = qv::InventoryLocation::detached("alice_armor");
  ASSERT_TRUE(w.ts->inventory_move(w.ts.ref("alice"), mine, "main", 0, page, "armor", 0, 1));
  // Asks for both boots, but an armour slot takes one; the other must still be in the main list,
  // as checked below.
  ASSERT_TRUE(w.ts->inventory_move(w.ts.ref("alice"), mine, "main", 1, page, "armor", 3, 2));
  EXPECT_EQ(w.worn(), (std::vector<std::string>{"plate_armor:helmet_steel", "", "", "plate_armor:boots_diamond", "", ""}))
      << "one item at a time";
  EXPECT_EQ(p.inventory().get_stacks("main")[1].to_string(), "plate_armor:boots_diamond");
  // Steel helmet 10 and diamond boots 15 make 25, times 0.9 is 22.5; two pieces earn no set
  // factor.
  EXPECT_NEAR(w.stats().level, 25 * 0.9, 1e-9);
  const std::string form = p.get_inventory_formspec();
  EXPECT_NE(form.find("character_preview.png^plate_armor_helmet_steel_preview.png"), std::string::npos) << form;
  EXPECT_NE(form.find("list[detached:alice_armor;armor;"), std::string::npos);
  // The target slot already holds the boots, so they have to end up in slot 0, where the helmet
  // was.
  ASSERT_TRUE(w.ts->inventory_move(w.ts.ref("alice"), page, "armor", 0, page, "armor", 3, 1));
  EXPECT_EQ(w.worn(), (std::vector<std::string>{"plate_armor:boots_diamond", "", "", "plate_armor:helmet_steel", "", ""}))
      << "a move onto a piece swaps them in both lists";
  ASSERT_TRUE(w.ts->inventory_move(w.ts.ref("alice"), page, "armor", 3, mine, "main", 5, 1));
  EXPECT_EQ(w.worn()[3], "");
  // Only the diamond boots are left: 15 * 0.9 = 13.5.
  EXPECT_NEAR(w.stats().level, 15 * 0.9, 1e-9);
  // Twilight keeps the look while the records follow.
  twilight::set_twilight_mode(w.server(), true);
  const auto* look = qv::builtin::player_model_state(w.server(), "alice");
  ASSERT_TRUE(look);
  // A copy is needed, because `look` points at the live state and would show any later change on
  // both sides of the comparison.
  const std::vector<std::string> before = look->textures;
  w.wear("alice", {"plate_armor:helmet_gold"});
  EXPECT_EQ(qv::builtin::player_model_state(w.server(), "alice")->textures, before);
  // The record changes even while the model does not, so the right look is at hand once twilight
  // ends.
  EXPECT_EQ(w.armor().textures.at("alice").armor, "plate_armor_helmet_gold.png");
  // Leaving removes nothing: the records and the free-standing inventory stay.
  w.ts.leave("alice");
  EXPECT_EQ(w.armor().def.count("alice"), 1u);
  EXPECT_EQ(w.armor().textures.count("alice"), 1u);
  ASSERT_NE(w.ts->detached().get("alice_armor"), nullptr);
  // The gold helmet was put into the player's list only. The free-standing inventory therefore
  // still shows the boots that the moves on the page left in slot 0.
  EXPECT_EQ(w.ts->detached().get("alice_armor")->inventory.get_stacks("armor")[0].name, "plate_armor:boots_diamond");
}

TEST(ArmorJoin, WornPiecesComeBackAfterTheDelayAndTheSkinCommandRedraws) {
  ArmourWorld w;
  w.join();
  w.wear("alice", {"plate_armor:helmet_steel"});
  w.ts.leave("alice");
  w.join_near_origin("alice");
  // The helmet is already back in the player's list at this point, but the record starts from its
  // join values.
  EXPECT_EQ(w.stats().level, 0) << "join values until the delayed recompute";
  // Just over the default ARMOR_INIT_DELAY of 1 second; the helmet then gives 10 * 0.9 = 9.
  w.ts.step(1.1);
  EXPECT_NEAR(w.stats().level, 9, 1e-9);
  EXPECT_EQ(w.ts->detached().get("alice_armor")->inventory.get_stacks("armor")[0].name, "plate_armor:helmet_steel");
  // What the skin command does: a new skin, then the game's redraw hook.
  qv::builtin::set_player_skin_texture(w.server(), "alice", "blue.png");
  const auto& redraw = w.ts->state<qv::builtin::SkinRegistry>().on_player_skin_set_command;
  // An empty std::function would throw when called, so the test stops here if the mod did not set
  // the hook.
  ASSERT_TRUE(redraw);
  redraw(w.server(), w.ts.ref("alice"));
  // The hook is the join handler itself, so the redraw comes after the same delay as at a join.
  w.ts.step(1.1);
  // The model takes its layers in the order skin, armour, wielded item; the last one is
  // transparent here.
  EXPECT_EQ(qv::builtin::player_model_state(w.server(), "alice")->textures,
            (std::vector<std::string>{"blue.png", "plate_armor_helmet_steel.png", kTransparent}));
  EXPECT_EQ(qv::builtin::player_model_state(w.server(), "alice")->model, kModel);
}

TEST(ArmorKill, KillsTheIssuerWhateverTheParameter) {
  ArmourWorld w;
  w.join("alice");
  w.join("bob");
  w.wear("alice", set_of("diamond"));
  // The diamond set's heal of 48 is above 1, so a death in this test shows that the command gets
  // past the heal chance.
  w.armor().heal_draw = [](qv::Server&) { return 1; };  // any ordinary hit would be cancelled
  ASSERT_TRUE(w.ts.chat("alice", "/kill bob"));
  EXPECT_TRUE(w.ts.player("alice").is_dead());
  EXPECT_FALSE(w.ts.player("bob").is_dead());
  EXPECT_EQ(w.ts.player("alice").inventory().get_stacks("armor")[0].wear, 0) << "an instant kill wears nothing";
}

}  // namespace
}  // namespace ashenvael::plate_armor

namespace ashenvael::plate_armor {
namespace {

// ---- the per-second pass: breath for water protection, hot nodes with fire protection on ----

void element_pieces(qv::ModContext& ctx) {
  // Level 5 plays no part in the pass; the fire value of 3 is chosen to equal the protection that
  // "fire:basic_flame" asks for by default.
  ctx.registry().register_tool(":test:fire_helmet", {.groups = {{"armor_head", 5}, {"armor_fire", 3}}});
  ctx.registry().register_tool(":test:water_boots", {.groups = {{"armor_feet", 5}, {"armor_water", 1}}});
}

TEST(ArmorPass, BreathAndHotNodesOncePerSecond) {
  struct Case {
    const char* label;
    // The nodes are matched against the default fire_nodes: lava deals 8, so 20 becomes 12, and
    // flames deal 4, so 20 becomes 16. A fire value of 3 is already enough for flames that ask for
    // 3.
    const char* node;  // what fills the player's feet and head cells
    const char* piece;
    int hp_after;
  } cases[] = {
      {"lava hurts 8 without protection", "default:lava_source", "", 12},
      {"fire 3 stands in flames", "fire:basic_flame", "test:fire_helmet", 20},
      {"flames hurt 4 without it", "fire:basic_flame", "", 16},
  };
  for (const Case& c : cases) {
    qv::testing::TestServerOptions o;
    o.start = false;
    ArmourWorld w({{"test", {}, [](qv::ModContext& ctx) {
                      element_pieces(ctx);
                      ctx.registry().register_node(":fire:basic_flame", {.drawtype = "airlike", .walkable = false});
                    }}},
                  o);
    std::filesystem::create_directories(w.ts->world_path());
    std::ofstream(w.ts->world_path() / "armor.conf") << "ARMOR_FIRE_PROTECT = true\n";
    ASSERT_TRUE(w.ts.start());
    EXPECT_EQ(w.reg().node_def("default:lava_source")->damage_per_second, 0) << "the pass hurts instead";
    w.join();
    w.wear("alice", {c.piece});
    w.ts.teleport("alice", {0.5f, 1, -2});
    const qv::Vec3s feet = qv::round_to_node(w.ts.player("alice").get_pos());
    // Solid ground keeps the player from sinking out of the prepared cells during the step.
    w.ts->set_node({feet.x, static_cast<int16_t>(feet.y - 1), feet.z}, {.name = "default:stone"});
    // Adding to an int16_t yields an int, and a braced initialiser does not allow that to narrow
    // without the cast.
    for (int dy : {0, 1}) w.ts->set_node({feet.x, static_cast<int16_t>(feet.y + dy), feet.z}, {.name = c.node});
    w.ts.player("alice").set_hp_loaded(20);
    w.armor().heal_draw = [](qv::Server&) { return 100; };
    // With the timer at 0 and an update time of 1 second, the step of 1.05 holds exactly one pass.
    // A second one would take lava's 8 again and leave 4 instead of 12.
    w.armor().timer = 0;
    w.ts.step(1.05);  // one pass
    EXPECT_EQ(w.ts.player("alice").get_hp(), c.hp_after) << c.label;
  }
  // Water protection tops the breath up to 10 at every pass.
  ArmourWorld w({{"test", {}, element_pieces}});
  w.join();
  w.wear("alice", {"test:water_boots"});
  w.ts->objects().set_breath(w.ts.ref("alice"), 3);
  w.ts.step(1.05);
  EXPECT_EQ(w.ts.player("alice").get_breath(), 10);
}

}  // namespace
}  // namespace ashenvael::plate_armor
