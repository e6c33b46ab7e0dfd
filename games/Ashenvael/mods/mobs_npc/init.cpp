// The villager kinds as data, their right-click rules and the scripted villager's quest.
#include <iostream>

#include "builtin/game/item_entity.h"
#include "games/Ashenvael/mods/mobs_npc/internal.h"

namespace ashenvael::mobs_npc {

namespace {

using mobs::Mob;
using mobs::MobDefinition;

constexpr const char* kGold = "default:gold_lump";
constexpr const char* kGreenRupee = "quivratools:green_rupee";
// What a villager pays out, one drawn uniformly.
constexpr const char* kPayout[] = {"default:pick_steel", "mobs:meat",  "default:sword_steel",
                                   "default:shovel_steel", "farming:bread", "bucket:bucket_water"};

// A handle that no longer resolves to a player sends nothing, so callers can pass the clicker on
// without checking it first.
void tell(Mob& m, qv::ObjectHandle player, const std::string& text) {
  if (const qv::PlayerObject* p = m.server.objects().get_player(player)) m.server.chat_send_player(p->name(), text);
}

// Takes one of the wielded `currency` (kept in creative mode), drops a payout half a node above the
// villager and tells the clicker; false when the clicker does not wield it.
bool pay_out(Mob& m, qv::ObjectHandle clicker, const char* currency, const char* message) {
  qv::PlayerObject* p = m.server.objects().get_player(clicker);
  if (!p) return false;
  qv::ItemStack w = p->get_wielded_item();
  if (w.name != currency) return false;
  // An unset creative_mode counts as off, so by default the currency is used up.
  if (!m.server.settings().get_bool("creative_mode").value_or(false)) {
    // The stack in w is a local value, so taking one from it changes nothing for the player until
    // it is set back as the wielded item.
    w.take_item(1);
    p->set_wielded_item(w);
  }
  // The draw runs over 1..6, the size of kPayout, and the subtraction makes it an index 0..5: a
  // draw of 1 gives the pick and a draw of 6 the water bucket. The range follows the table's size,
  // so a new row joins the draw without a change here.
  const int pick = static_cast<int>(m.server.random().random(1, std::size(kPayout))) - 1;
  qv::builtin::spawn_item_entity(m.server, m.pos() + qv::Vec3f{0, 0.5f, 0}, qv::ItemStack(kPayout[pick]));
  tell(m, clicker, mobs::intllib(message));
  return true;
}

void follower_rightclick(Mob& m, qv::ObjectHandle clicker) {
  // The steps run in a fixed order, and a feeding or a payment that handles the click ends it
  // there. Gold is tried ahead of the ownership test, so a player who has not tamed the villager
  // can still pay it.
  if (mobs::feed_tame(m, clicker, 8, true, true)) return;
  if (pay_out(m, clicker, kGold, "NPC dropped you an item for gold!")) return;
  // The capture attempt does not end the click. An owner with an empty hand therefore gets its
  // "Missed!" line first and the order message after it.
  mobs::capture_mob(m, clicker, 0, 5, 80, false);
  const qv::PlayerObject* p = m.server.objects().get_player(clicker);
  if (!p || m.self.get_owner() != p->name()) return;
  // Any order other than "follow" counts as standing, so the toggle has just two outcomes. The
  // shared definition starts with "follow", which means the owner's first click makes the villager
  // stand.
  const bool was_following = m.self.get_order() == "follow";
  m.self.order = was_following ? "stand" : "follow";
  tell(m, clicker, mobs::intllib(was_following ? "NPC stands still." : "NPC will follow you."));
}

void quest_rightclick(Mob& m, qv::ObjectHandle clicker) {
  // Draws from the same kPayout list as the follower. Without a green rupee in hand pay_out
  // returns false and the click passes without a message.
  pay_out(m, clicker, kGreenRupee, "NPC has given you a quest!");
}

// A missing field and one of another type both read as the empty string, so callers test for an
// unset field with empty() alone.
std::string text_field(const mobs::MobEntity& e, const char* key) {
  const qv::Value& v = e.extra[key];
  return v.is_string() ? v.as_string() : "";
}
// A missing or non-boolean field reads as false, so a newly added villager starts unspoken, not
// ready and active without anyone setting its progress fields.
bool flag(const mobs::MobEntity& e, const char* key) { return e.extra[key].is_bool() && e.extra[key].as_bool(); }

// Each click passes through three stages in order: decide whether the gift is due, hand it out,
// then speak. The reward text therefore comes before the villager's ordinary text when both fall
// on one click.
void scripted_rightclick(Mob& m, qv::ObjectHandle clicker) {
  mobs::MobEntity& e = m.self;
  const qv::PlayerObject* p = m.server.objects().get_player(clicker);
  if (!p) return;
  const std::string wanted = text_field(e, kRewardItem);
  if (!wanted.empty()) {
    const qv::ItemStack w = p->get_wielded_item();
    const qv::Value& count = e.extra[kItemCount];
    // The count must match exactly: with item_count 500, stacks of 499 and 501 are both turned
    // down. When item_count is not a number, any count of the wanted item will do.
    if (w.name == wanted && (!count.is_number() || w.count == static_cast<int>(count.as_number()))) {
      e.extra.set(kItemReady, true);
      // Set only when a wanted item was shown. It later silences the repeated text, while a
      // villager that wants nothing keeps repeating itself.
      e.extra.set(kRewarding, true);
    }
  } else {
    e.extra.set(kItemReady, true);
  }
  const std::string gift = text_field(e, kItem);
  // The inactive flag limits the gift to one. Since both it and the reward text are handled inside
  // this branch, a villager without a gift never says its reward text.
  if (!gift.empty() && !flag(e, kInactive) && flag(e, kItemReady)) {
    // The drop point keeps the villager's height and moves by xdir and zdir in nodes, so 1 and 0
    // put it one node along x.
    const qv::Vec3f at = m.pos() + qv::Vec3f{static_cast<float>(e.extra[kXdir].as_number()), 0,
                                             static_cast<float>(e.extra[kZdir].as_number())};
    // Parsing the field as an item string lets it carry a count: "default:apple 2" drops one stack
    // of two.
    qv::builtin::spawn_item_entity(m.server, at, qv::ItemStack::from_string(m.server.registry(), gift));
    e.extra.set(kInactive, true);
    if (const std::string said = text_field(e, kRewardText); !said.empty()) tell(m, clicker, said);
  }
  const std::string text = text_field(e, kText);
  if (text.empty()) return;
  // The first click says the text plainly, even when that click also earned the reward. Later
  // clicks add the tail, or say nothing once rewarding is set.
  if (!flag(e, kSpoken)) {
    tell(m, clicker, mobs::intllib(text));
    e.extra.set(kSpoken, true);
  } else if (!flag(e, kRewarding)) {
    tell(m, clicker, mobs::intllib(text) + "... " + mobs::intllib("I've said that already"));
  }
}

// The skin a scripted villager is given replaces its drawn look; the object's own textures mark
// it applied for this activation.
bool scripted_skin(Mob& m, float) {
  const std::string skin = text_field(m.self, kSkin);
  // Comparing with the object's current textures keeps the hook from applying the properties again
  // on each call once the skin is on.
  if (skin.empty() || m.object.properties().textures == std::vector<std::string>{skin}) return true;
  m.self.textures = std::vector<std::string>{skin};
  m.self.base_texture = m.self.textures;
  mobs::apply_properties(m);
  return true;
}

mobs::MobAnimation villager_frames() {
  return {.ranges = {{"stand", {0, 79}}, {"walk", {168, 187}}, {"run", {168, 187, 30}}, {"punch", {200, 219}}},
          .speed_normal = 30};
}

// The base that the three kinds copy and then adjust. A value changed here reaches each kind that
// does not override it, so check follower(), quest() and scripted() before editing.
MobDefinition villager(std::vector<std::vector<std::string>> textures) {
  return {.type = "npc",
          .visual = "mesh",
          .mesh = "character.b3d",
          .textures = std::move(textures),
          .collisionbox = {-0.35f, -1.0f, -0.35f, 0.35f, 0.8f, 0.35f},
          .drawtype = "front",
          .animation = villager_frames(),
          .makes_footstep_sound = true,
          .walk_velocity = 2,
          .run_velocity = 3,
          .jump = true,
          .fear_height = 3,
          .hp_min = 10,
          .hp_max = 20,
          .armor = 100,
          .lava_damage = 2,
          .drops = {{"default:wood", 1, 1, 3}, {"default:apple", 2, 1, 2}, {"default:axe_stone", 5, 1, 1}},
          .view_range = 15,
          .passive = false,
          .order = "follow",
          .attacks_monsters = true,
          .pathfinding = 1,
          .attack_type = "dogfight",
          .damage = 3};
}

MobDefinition follower() {
  MobDefinition d = villager({{"mobs_npc.png"}, {"mobs_npc2.png"}});
  d.child_texture = {{"mobs_npc_baby.png"}};
  d.follow = {"farming:bread", "mobs:meat", "default:diamond"};
  d.on_rightclick = follower_rightclick;
  return d;
}

MobDefinition quest() {
  MobDefinition d = villager({{"mobs_npc_doomed.png"}, {"mobs_npc_plumrake.png"}});
  d.follow = {"quivratools:green_rupee", "quivratools:red_rupee", "quivratools:blue_rupee"};
  d.on_rightclick = quest_rightclick;
  return d;
}

MobDefinition scripted() {
  MobDefinition d = villager(
      {{"mobs_npc.png"}, {"mobs_npc2.png"}, {"mobs_npc_doomed.png"}, {"mobs_npc_plumrake.png"}});
  d.reach = 4;
  d.attacks_monsters = false;
  d.hp_min = 50;
  d.hp_max = 60;
  d.armor = 90;
  // Together with the "stand" order and jumping turned off, a walking speed this close to zero
  // keeps the villager near the place where its adder put it.
  d.walk_velocity = 0.00001f;
  d.run_velocity = 5;
  d.jump = false;
  d.lava_damage = 0;
  d.order = "stand";
  // Clears the list copied from the base, which would otherwise drop wood, apples and a stone axe.
  d.drops = {};
  d.on_rightclick = scripted_rightclick;
  d.do_custom = scripted_skin;
  return d;
}

}  // namespace

// The scripted kind gets no egg and no spawn rule here, because it needs its quest fields set by
// whoever adds it. Only the follower has a spawn rule in this function.
void init(qv::ModContext& ctx) {
  mobs::register_mob(ctx, kFollower, follower());
  mobs::register_mob(ctx, kQuest, quest());
  mobs::register_mob(ctx, kScripted, scripted());
  mobs::register_egg(ctx, kFollower, "Npc", "default_brick.png", 1);
  mobs::register_egg(ctx, kQuest, "Npc (quest)", "quivra_mapgen_chest.png", 1);
  mobs::alias_mob(ctx, "mobs:npc", kFollower);
  mobs::register_spawn(ctx, kFollower, {"default:dirt_with_grass"}, 20, 0, 7000, 1, 31000);
  register_traders(ctx);
  std::cout << kLoadedLine << "\n";
}

}  // namespace ashenvael::mobs_npc
