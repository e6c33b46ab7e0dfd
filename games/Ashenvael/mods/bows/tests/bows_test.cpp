// Loading, shooting, flights, impacts and collection of arrows, through the server loop.
#include <gtest/gtest.h>

#include <deque>

#include "games/Ashenvael/mods/bows/bows.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/fire/fire.h"
#include "games/Ashenvael/mods/tnt/tnt.h"

namespace ashenvael::bows {
namespace {

using qv::Vec3f;
using qv::Vec3s;

// Stand-ins for the items the recipes name; the flame and the bomb too unless the real fire and
// explosives mods are loaded.
void stand_ins(qv::ModContext& ctx, bool explosives) {
  qv::Registry& reg = ctx.registry();
  for (const char* item : {":farming:cotton", ":wildgrowth:eye", ":bucket:bucket_water", ":default:nyancat_rainbow"})
    reg.register_craftitem(item, {});
  if (!explosives) {
    reg.register_craftitem(":tnt:tnt", {});
    reg.register_node(":fire:basic_flame", {.drawtype = "airlike", .walkable = false, .buildable_to = true});
  }
  ctx.server().objects().register_entity(
      "test:creature", {.initial_properties = {.hp_max = 30, .physical = true, .static_save = false}});
}

std::vector<qv::ModSpec> bow_mods(bool explosives) {
  std::vector<qv::ModSpec> mods;
  const std::filesystem::path dir = default_::test::mod_dir().parent_path();
  if (explosives) {
    mods.push_back({"fire", dir / "fire", fire::init});
    mods.push_back({"tnt", dir / "tnt", tnt::init});
  }
  mods.push_back({"test", {}, [explosives](qv::ModContext& ctx) { stand_ins(ctx, explosives); }});
  mods.push_back({"bows", {}, init});
  return mods;
}

// Rolls of the mod are scripted through draws. The random hook captures this, so a BowWorld must
// stay where it was built, with no copies or moves.
struct BowWorld : default_::test::World {
  // With `explosives` the real fire and explosives mods load, so the TNT arrow blows up.
  explicit BowWorld(bool pvp = false, bool explosives = false)
      : default_::test::World(bow_mods(explosives), options(pvp, explosives)) {
    join_near_origin("alice");
    // Takes values from the front and falls back to the lower bound once the queue is empty. The
    // upper bound is ignored, so a test must queue values within the range asked for.
    bows().random = [this](int lo, int) {
      if (draws.empty()) return lo;
      const int d = draws.front();
      draws.pop_front();
      return d;
    };
  }
  static qv::testing::TestServerOptions options(bool pvp, bool explosives) {
    qv::testing::TestServerOptions o;
    o.settings.push_back({"enable_damage", "true"});
    if (pvp) o.settings.push_back({"enable_pvp", "true"});
    if (explosives) o.settings.push_back({"enable_tnt", "true"});
    return o;
  }
  State& bows() { return ts->state<State>(); }
  qv::PlayerObject& alice() { return ts.player("alice"); }
  // Arrows in slot 1, the bow in slot 2 (wielded).
  void arm(const std::string& bow, const std::string& arrows = "bows:arrow 10") {
    // Inventory indices count from zero: slot 1 is index 0 and slot 2 is index 1.
    auto& inv = alice().inventory();
    inv.set_stack("main", 0, qv::ItemStack::from_string(reg(), arrows));
    inv.set_stack("main", 1, qv::ItemStack::from_string(reg(), bow));
    alice().set_wield_index(1);
  }
  qv::ItemStack held() { return alice().get_wielded_item(); }
  // Matches by entity name, so flying, stuck and attached arrows count alike. The result is a
  // separate vector, so a caller may remove objects while looping over it.
  std::vector<qv::ObjectHandle> arrows() {
    std::vector<qv::ObjectHandle> out;
    for (qv::ObjectHandle ref : ts->objects().all_objects())
      if (auto* e = ts->objects().get_entity(ref); e && e->name() == kArrowEntity) out.push_back(ref);
    return out;
  }
  // Data of the first arrow found, or null when there is none. Fetch it again after a step, since
  // the arrow may be gone by then.
  Arrow* arrow() {
    const auto all = arrows();
    auto* e = all.empty() ? nullptr : ts->objects().get_entity(all.front());
    return e ? e->data<Arrow>() : nullptr;
  }
  Vec3f arrow_pos() { return ts->objects().get(arrows().front())->get_pos(); }
  // The first use loads the arrow and the second shoots it. A failed ASSERT returns from this
  // helper only; the calling test runs on.
  void fire(const std::string& bow, const std::string& arrows = "bows:arrow 10") {
    arm(bow, arrows);
    ASSERT_TRUE(ts.use("alice"));
    ASSERT_TRUE(ts.use("alice"));
  }
  // Cell at eye height, dz nodes from alice along +z. It reads her present position, so work the
  // cells out before she leaves or is teleported.
  Vec3s eye_cell(int dz) { return qv::round_to_node(alice().get_pos() + Vec3f{0, 1.5f, float(dz)}); }
  // A wall across the arrow's line at dz: the eye's cell and the one below (arrows sink).
  void wall(int dz, const std::string& node = "default:stone") {
    ts->set_node(eye_cell(dz), {.name = node});
    ts->set_node(eye_cell(dz) - Vec3s{0, 1, 0}, {.name = node});
  }
  std::deque<int> draws;
};

// The cases share one world, so each rebuilds the inventory and sets creative anew. Loading takes
// one arrow from the slot before the bow: 3 become 2, or stay 3 in creative. A stick there, or no
// slot there, leaves the bow unloaded.
TEST(Bows, LoadingTakesTheArrowBeforeTheBow) {
  struct Case {
    const char* label;
    int bow_slot;
    const char* before;  // what lies in the slot before the bow
    bool creative;
    const char* bow_after;
    int arrows_after;
  } cases[] = {
      {"plain", 1, "bows:arrow 3", false, "bows:bow_wood_loaded", 2},
      {"creative", 1, "bows:arrow 3", true, "bows:bow_wood_loaded", 3},
      {"no arrow", 1, "default:stick 3", false, "bows:bow_wood", 3},
      {"first slot", 0, "", false, "bows:bow_wood", 0},
  };
  BowWorld w;
  for (const Case& c : cases) {
    auto& inv = w.alice().inventory();
    inv.set_list("main", std::vector<qv::ItemStack>(32));
    if (c.bow_slot > 0) inv.set_stack("main", c.bow_slot - 1, qv::ItemStack::from_string(w.reg(), c.before));
    inv.set_stack("main", c.bow_slot, {"bows:bow_wood"});
    w.alice().set_wield_index(c.bow_slot);
    w.bows().creative = c.creative;
    ASSERT_TRUE(w.ts.use("alice")) << c.label;
    EXPECT_EQ(w.held().name, c.bow_after) << c.label;
    if (c.bow_slot > 0) {
      EXPECT_EQ(inv.get_stack("main", 0).count, c.arrows_after) << c.label;
    }
  }
  EXPECT_EQ(w.held().name, "bows:bow_wood");
  EXPECT_TRUE(w.arrows().empty());
}

// Held stacks are compared as text in the order name, count, wear: "bows:bow_wood 1 1337" is one
// bow with 1337 wear from a single shot. A bow already at 65000 would reach 65000 + 1337 = 66337.
TEST(Bows, ShootingWearsByUsesExceptAdminAndCreative) {
  struct Case {
    const char* label;
    const char* bow;
    bool creative;
    const char* after;  // the held stack after the shot
  } cases[] = {
      {"wood", "bows:bow_wood", false, "bows:bow_wood 1 1337"},
      {"creative", "bows:bow_wood", true, "bows:bow_wood"},
      {"last wear", "bows:bow_wood 1 65000", false, ""},
      {"admin", "bows:bow_admin", false, "bows:bow_admin"},
  };
  BowWorld w;
  for (const Case& c : cases) {
    // Arrows of the previous case must go, or the check for exactly one would count them too.
    for (qv::ObjectHandle a : w.arrows()) w.ts->objects().remove(a);
    w.ts.step(0.05);
    w.bows().creative = c.creative;
    w.fire(c.bow);
    EXPECT_EQ(w.held().to_string(), c.after) << c.label;
    EXPECT_EQ(w.arrows().size(), 1u) << c.label << ": the arrow flies";
    EXPECT_FALSE(w.bows().tmp) << "the hand-off is cleared at once";
  }
  bool shot = false;
  for (const auto& s : w.ts.sounds("alice")) shot |= s.spec.name == "bows_shoot";
  EXPECT_TRUE(shot);
}

// Nodes are centred on whole coordinates and reach half a node each way, so an arrow 0.6 from the
// centre stands 0.1 outside the face.
TEST(Arrows, StickOutsideTheFaceTheyEntered) {
  for (float yaw : {0.0f, float(M_PI), float(-M_PI / 2), float(M_PI / 2)}) {
    BowWorld w;
    w.alice().set_look_yaw(yaw);
    const Vec3f look = w.alice().get_look_dir();
    // The wall spans four cells, from two below the eye line to one above, so an arrow that sinks
    // on its way still meets it.
    const Vec3f eye = w.alice().get_pos() + Vec3f{0, 1.5f, 0};
    for (int dy = -2; dy <= 1; ++dy)
      w.ts->set_node(qv::round_to_node(eye + look * 5 + Vec3f{0, float(dy), 0}), {.name = "default:stone"});
    w.fire("bows:bow_wood");
    w.ts.step(0.5, 0.05);
    ASSERT_TRUE(w.arrow() && w.arrow()->stuck) << yaw;
    const Vec3f p = w.arrow_pos();
    const bool along_x = std::abs(look.x) > std::abs(look.z);
    const float at = along_x ? p.x : p.z, dir = along_x ? look.x : look.z;
    // Subtracting the offset leads back to the node's centre. Flying towards plus at a wall at 5,
    // the arrow rests at 4.4: 4.4 + 0.6 rounds to 5, and 4.4 - 5 is -0.6.
    const float offset = dir > 0 ? -0.6f : 0.6f;
    EXPECT_NEAR(at - bows::round(at - offset), offset, 1e-4) << yaw;
  }
}

// The two steps bracket the limit: at 3.9 seconds the arrow still flies, and 3.9 + 0.2 = 4.1 is
// past it. A fire arrow is used because it vanishes when it acts, whereas a plain one would remain
// as a stuck entity.
TEST(Arrows, FourSecondsThenStopInTheAir) {
  BowWorld w;
  w.alice().set_look_vertical(-1.2f);  // steeply up
  w.fire("bows:bow_wood", "bows:arrow_fire 2");
  w.ts.step(3.9);
  ASSERT_TRUE(w.arrow());
  EXPECT_FALSE(w.arrow()->stuck);
  w.ts.step(0.2);
  EXPECT_TRUE(w.arrows().empty()) << "a fire arrow acts as on a node and goes";
}

// The arrow hits before it has any free position other than its launch point, so the flame is
// expected in eye_cell(0).
TEST(Arrows, AWallAtTheFirstStepActsAtTheLaunchPoint) {
  BowWorld w;
  w.wall(1);
  w.fire("bows:bow_wood", "bows:arrow_fire 2");
  w.ts.step(0.2, 0.05);
  EXPECT_EQ(w.ts.node(w.eye_cell(0)), "fire:basic_flame") << "in front of the shooter";
  EXPECT_TRUE(w.arrows().empty());
}

TEST(Arrows, PlayersOnlyWithPvpAndNeverTheShooter) {
  for (bool pvp : {false, true}) {
    BowWorld w(pvp);
    w.ts.join("bob");
    w.ts.teleport("bob", w.alice().get_pos() + Vec3f{0, 1, 4});
    w.ts.player("bob").set_look_yaw(float(M_PI));
    w.fire("bows:bow_wood");
    w.ts.step(0.3);
    EXPECT_EQ(w.ts.player("bob").get_hp() < 20, pvp) << pvp;
    EXPECT_EQ(w.alice().get_hp(), 20);
  }
}

TEST(Arrows, ACreatureTakesDamageAndThePunchAndCarriesTheArrow) {
  BowWorld w;
  const qv::ObjectHandle c = w.ts->objects().add_entity(w.server(), w.alice().get_pos() + Vec3f{0, 1.5f, 4}, "test:creature");
  w.fire("bows:bow_wood");
  w.ts.step(0.5);
  ASSERT_TRUE(w.ts->objects().get(c));
  // 5 is the arrow's own damage and 4 the shooter's punch; losing either part would leave 25 or 26
  // instead of 21.
  EXPECT_EQ(w.ts->objects().get(c)->get_hp(), 30 - 5 - 4);
  ASSERT_TRUE(w.arrow());
  EXPECT_TRUE(w.ts->objects().get(w.arrows().front())->get_attach());
}

// With the shooter gone an arrow's next step is a node impact, and its kind's node handler acts
// for nobody: protection is asked for the empty name. A plain arrow sticks; a Fire arrow sets its
// flame at the last position unless that is protected for everybody; a TNT arrow blows up.
TEST(Arrows, WithTheShooterGoneTheKindsNodeHandlerStillActs) {
  struct Case {
    const char* what;
    const char* arrows;
    bool protect;  // every position protected for the empty name (not for "alice")
    bool stuck;    // the arrow stays, stuck
    int flames;    // in the cells between the shooter and the wall
    bool blast;    // the wall is blown away
  } cases[] = {
      {"plain", "bows:arrow 2", false, true, 0, false},
      {"fire", "bows:arrow_fire 2", false, false, 1, false},
      {"fire, protected", "bows:arrow_fire 2", true, false, 0, false},
      {"tnt", "bows:arrow_tnt 2", false, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BowWorld w(false, std::string(c.arrows).starts_with("bows:arrow_tnt"));
    std::vector<std::string> asked;
    // Records each name asked about. In the protected row only the empty name is refused, so a
    // flame set in alice's name would still appear and fail the row.
    w.server().protection().add_check([&, protect = c.protect](Vec3s, const std::string& name) -> std::optional<bool> {
      asked.push_back(name);
      return protect && name.empty();
    });
    w.ts.join("bob");  // keeps the area active
    w.ts.teleport("bob", w.alice().get_pos() + Vec3f{8, 0, 0});
    w.wall(3);
    w.fire("bows:bow_wood", c.arrows);
    // Worked out while alice is still present, because eye_cell reads her position.
    std::vector<Vec3s> before;
    for (int dz = 0; dz < 3; ++dz) before.push_back(w.eye_cell(dz));
    const Vec3s wall = w.eye_cell(3);
    // She leaves with the arrow already shot, so its impact finds no shooter.
    w.ts.leave("alice");
    w.ts.step(0.3, 0.05);
    EXPECT_EQ(w.arrows().size(), c.stuck ? 1u : 0u);
    if (c.stuck) {
      ASSERT_TRUE(w.arrow());
      EXPECT_TRUE(w.arrow()->stuck);
    }
    int flames = 0;
    for (Vec3s cell : before) flames += w.ts.node(cell) == "fire:basic_flame";
    EXPECT_EQ(flames, c.flames);
    EXPECT_EQ(w.ts.node(wall) != "default:stone", c.blast);
    // The plain arrow's row sets none of these: it changes no node, so no protection question is
    // demanded of it.
    if (c.flames || c.protect || c.blast) {
      EXPECT_NE(std::find(asked.begin(), asked.end(), ""), asked.end()) << "protection asked for nobody";
    }
  }
}

TEST(Arrows, AStuckArrowFliesToAPlayerAndOneCollectsIt) {
  for (int roll : {1, 2}) {
    BowWorld w;
    w.wall(3);
    w.fire("bows:bow_wood");
    w.ts.step(0.3, 0.05);
    ASSERT_TRUE(w.arrow() && w.arrow()->stuck);
    w.ts.join("bob");
    // Both players stand on the arrow, so both could collect it and the count below shows that one
    // did.
    w.ts.teleport("bob", w.arrow_pos());
    w.ts.teleport("alice", w.arrow_pos());
    // Alice still carries nine unshot arrows, which would satisfy contains_item for roll 1.
    w.alice().inventory().set_list("main", std::vector<qv::ItemStack>(32));
    w.draws = {roll};
    w.ts.step(0.3);
    EXPECT_TRUE(w.arrows().empty()) << roll;
    const qv::ItemStack gift(roll == 1 ? "bows:arrow" : "default:stick");
    const int got = int(w.alice().inventory().contains_item("main", gift)) +
                    int(w.ts.player("bob").inventory().contains_item("main", gift));
    EXPECT_EQ(got, 1) << "one collector, roll " << roll;
  }
}

// Arrows lie at index 0, the bow at 1 and the wood at 2, so the building node comes from the slot
// after the bow.
TEST(Arrows, TheBuildArrowBuildsFromTheNextSlotOnly) {
  BowWorld w;
  auto& inv = w.alice().inventory();
  w.wall(4);
  w.arm("bows:bow_wood", "bows:arrow_build 3");
  inv.set_stack("main", 2, {"default:wood", 2});
  ASSERT_TRUE(w.ts.use("alice"));
  ASSERT_TRUE(w.ts.use("alice"));
  w.ts.step(0.4, 0.05);
  // Counts wood in the eye row and the row below, because the sinking arrow may end in either.
  auto built = [&] {
    int n = 0;
    for (int dz = 0; dz < 4; ++dz)
      for (int dy : {0, 1}) n += w.ts.node(w.eye_cell(dz) - Vec3s{0, int16_t(dy), 0}) == "default:wood";
    return n;
  };
  EXPECT_EQ(built(), 1);
  EXPECT_EQ(inv.get_stack("main", 2).count, 1);
  // The last slot: nothing lies after it.
  for (int dz = 0; dz < 4; ++dz)
    for (int dy : {0, 1}) w.ts->set_node(w.eye_cell(dz) - Vec3s{0, int16_t(dy), 0}, {.name = "air"});
  // Index 31 is the last of the 32 slots. One wood still lies at index 2, so an arrow that
  // searched beyond the next slot would build and fail the check.
  inv.set_stack("main", 30, {"bows:arrow_build", 2});
  inv.set_stack("main", 31, {"bows:bow_wood"});
  w.alice().set_wield_index(31);
  ASSERT_TRUE(w.ts.use("alice"));
  ASSERT_TRUE(w.ts.use("alice"));
  w.ts.step(0.4, 0.05);
  EXPECT_EQ(built(), 0);
}

// Every surviving target also takes the shooter's punch of 4, so steel leaves 30 - 8 - 4 = 18,
// toxic 22 and Tetanus 24.
TEST(ArrowKinds, WhatEachDoesToACreature) {
  struct Case {
    const char* kind;
    int hp_after;       // -1: the creature is gone
    bool captive;       // the creature rides the arrow
  } cases[] = {
      {"bows:arrow_steel", 30 - 8 - 4, false},
      {"bows:arrow_admin", -1, false},
      {"bows:arrow_toxic", 30 - 4 - 4, false},
      {"bows:arrow_Tetanus", 30 - 2 - 4, true},
  };
  for (const Case& c : cases) {
    BowWorld w;
    w.draws = {4, 4};  // the poison and the capture stop at their first roll
    const qv::ObjectHandle target =
        w.ts->objects().add_entity(w.server(), w.alice().get_pos() + Vec3f{0, 1.2f, 4}, "test:creature");
    w.fire("bows:bow_wood", std::string(c.kind) + " 2");
    w.ts.step(0.3, 0.05);
    const qv::ServerObject* t = w.ts->objects().get(target);
    // A killed creature may be removed already or remain without health; both count as gone.
    if (c.hp_after < 0) {
      EXPECT_TRUE(!t || t->get_hp() <= 0) << c.kind;
      continue;
    }
    ASSERT_TRUE(t) << c.kind;
    EXPECT_EQ(t->get_hp(), c.hp_after) << c.kind;
    // Captivity shows as an attachment on the creature itself; after a plain hit the arrow is the
    // attached one.
    EXPECT_EQ(t->get_attach().has_value(), c.captive) << c.kind;
  }
}

// The trail's sizes go as defined: minimum 2.6, maximum 1.2.
// A player taken by a Tetanus carrier stands in it and so collects it at the next step; the
// collection removes the carrier as any removal does: the captive is punched and thrown free.
TEST(ArrowKinds, ACaptiveCollectsItsTetanusCarrierAndIsThrownFree) {
  BowWorld w(true);
  w.ts.join("bob");
  w.ts.teleport("bob", w.alice().get_pos() + Vec3f{0, 0.5f, 4});
  w.fire("bows:bow_wood", "bows:arrow_Tetanus 2");
  // -1 means no capture yet, and the assertion fails on it after ten steps without one. Stepping
  // singly reads the health before the carrier's punch follows: 20 - 2 - 4 = 14 at the capture,
  // then 14 - 4 = 10.
  int captured_hp = -1;
  for (int i = 0; i < 10 && captured_hp < 0; ++i) {
    w.ts.step(0.05, 0.05);
    if (w.ts.player("bob").get_attach()) captured_hp = w.ts.player("bob").get_hp();
  }
  ASSERT_EQ(captured_hp, 20 - 2 - 4) << "the arrow's damage and the shooter's punch";
  w.ts.step(0.05, 0.05);
  EXPECT_TRUE(w.arrows().empty());
  EXPECT_FALSE(w.ts.player("bob").get_attach());
  EXPECT_EQ(w.ts.player("bob").get_hp(), captured_hp - 4) << "the carrier's parting punch";
  EXPECT_GT(w.ts.player("bob").get_velocity().y, 0);
}

TEST(ArrowKinds, TheRainbowTrailSendsItsSizesAsDefined) {
  BowWorld w;
  w.fire("bows:bow_wood", "bows:arrow_rainbow 2");
  w.ts.step(0.2, 0.05);
  int trails = 0;
  for (const auto& e : w.alice().events().particles)
    if (e.kind == qv::ParticleEvent::Kind::AddSpawner && e.spawner.texture == "bows_rainbow.png") {
      ++trails;
      // The minimum exceeds the maximum and both must arrive untouched; sorting or clamping the
      // pair would fail here.
      EXPECT_FLOAT_EQ(e.spawner.minsize, 2.6f);
      EXPECT_FLOAT_EQ(e.spawner.maxsize, 1.2f);
    }
  // Without this the test would pass when no trail was sent, since the loop would check nothing.
  EXPECT_GT(trails, 0);
}

TEST(ArrowKinds, TheDigArrowDigsForItsShooter) {
  BowWorld w;
  w.wall(3, "default:dirt");
  w.fire("bows:bow_wood", "bows:arrow_dig 2");
  w.ts.step(0.3, 0.05);
  // The arrow may meet either of the two wall cells, so exactly one must be dug, no matter which.
  int dug = 0;
  for (int dy : {0, 1}) dug += w.ts.node(w.eye_cell(3) - Vec3s{0, int16_t(dy), 0}) == "air";
  EXPECT_EQ(dug, 1);
  EXPECT_TRUE(w.alice().inventory().contains_item("main", {"default:dirt"}));
  EXPECT_TRUE(w.arrows().empty());
}

}  // namespace
}  // namespace ashenvael::bows
