// Beds and the night skip: a player lies down at night; once every connected player is in bed
// the night ends 2 s later. With several players, each sleeper's "beds_form" counts the sleepers
// and, while more than half are in bed, offers to force the skip for all.
#include <numbers>

#include "engine/world/direction.h"
#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxblocks {

namespace {

namespace d = default_;
using qv::ObjectHandle;
using qv::Server;
using qv::Vec3s;

// Keeps who is in bed in the shared State table `player`; a name's presence there is what counts.
// A right-click on a bed's foot puts the clicker in or out through lay_down, refreshes the
// sleepers' forms and, once all_in_bed holds, schedules night_skip_step, which sets the morning
// and stands everybody up. The form's force button reaches the same skip at once. Leaving and
// dying take the player out of the table, and leaving can itself complete the set of sleepers.
constexpr const char* kForm = "beds_form";
constexpr double kSkipDelay = 2;
// This lies inside the day window below, so right after a skip the beds already refuse sleepers.
constexpr float kMorning = 0.23f;
// Both ends are exclusive: sleep is refused only strictly between them.
constexpr float kDayStart = 0.2f, kDayEnd = 0.805f;

// A missing setting counts as switched on.
bool skip_enabled(Server& s) { return s.settings().get_bool("enable_bed_night_skip").value_or(true); }

std::vector<ObjectHandle> connected(Server& s) { return s.objects().get_connected_players(); }

std::string bed_form(Server& s, bool morning) {
  std::string f = "size[8,15;true]bgcolor[#080808BB; true]ma_button_exit[2,9;4,0.75;;leave;Leave Bed]";
  if (morning) return f + "label[2.7,8; Good morning.]";
  const size_t n = braxblocks(s).player.size(), total = connected(s).size();
  f += "label[2.2,8;" + std::to_string(n) + " of " + std::to_string(total) + " players are in bed]";
  // Exactly half is not enough: with 4 players connected, 2 in bed give 4 < 4 and no button, while
  // 3 give 4 < 6 and the button appears.
  if (total < 2 * n && skip_enabled(s)) f += "ma_button_exit[2,8;4,0.75;;force;Force night skip]";
  return f;
}

// Only names still in the table get the form, so callers must refresh before they empty it, and a
// player who has just stood up receives nothing.
void refresh_forms(Server& s, bool morning) {
  const std::string form = bed_form(s, morning);
  for (const auto& [name, _] : braxblocks(s).player) s.show_formspec(name, kForm, form);
}

// Every connected player but `except` is in bed, and one at least is connected.
bool all_in_bed(Server& s, const std::string& except = "") {
  int counted = 0;
  for (ObjectHandle h : connected(s)) {
    const qv::PlayerObject* p = s.player(h);
    // Skipped players are not counted, so if nobody else is connected the result is false and no
    // skip is scheduled.
    if (!p || p->name() == except) continue;
    if (!braxblocks(s).player.contains(p->name())) return false;
    ++counted;
  }
  return counted > 0;
}

void stand_everybody_up(Server& s) {
  // The names are copied first because lay_down erases from the same map, which would invalidate
  // the iterator of a loop running over it.
  std::vector<std::string> sleepers;
  for (const auto& [name, _] : braxblocks(s).player) sleepers.push_back(name);
  for (const std::string& name : sleepers)
    if (qv::PlayerObject* p = s.player(name)) lay_down(s, p->ref(), {}, {}, false);
}

void skip_and_wake(Server& s) {
  // With the setting off, neither the time changes nor does anybody get up.
  if (!skip_enabled(s)) return;
  skip_night(s);
  stand_everybody_up(s);
}

// The step 2 s after everybody was found in bed; it does not check again.
void night_skip_step(Server& s, bool after_rightclick) {
  // The forms go out before skip_and_wake, which empties the table they are sent by. A single
  // player who clicked the bed gets no form, and the morning text appears only if the night will
  // really be skipped.
  if (!after_rightclick || !s.is_singleplayer()) refresh_forms(s, skip_enabled(s));
  skip_and_wake(s);
}

float yaw_of_facing(uint8_t facing) {
  constexpr float pi = std::numbers::pi_v<float>;
  // Indexed by the horizontal facing; the remainder keeps larger param2 values in range, so 5
  // reads the same entry as 1.
  const float yaws[] = {pi, pi / 2, 0, -pi / 2};
  return yaws[facing % 4];
}

std::optional<qv::ItemStack> on_bed_rightclick(Server& s, Vec3s pos, ObjectHandle clicker,
                                               qv::ItemStack stack) {
  qv::PlayerObject* p = s.player(clicker);
  if (!p) return stack;
  const std::string name = p->name();
  // Read before lay_down changes the table, as it decides whether this click means lying down or
  // getting up.
  const bool in_bed = braxblocks(s).player.contains(name);
  const float t = s.time_of_day();
  // By day a click never lays anybody down, but it still lets a player who is in bed get up.
  if (t > kDayStart && t < kDayEnd) {
    if (in_bed) lay_down(s, clicker, {}, {}, false);
    s.chat_send_player(name, "You can only sleep at night.");
    return stack;
  }
  if (!in_bed)
    lay_down(s, clicker, p->get_pos(), pos);
  else
    lay_down(s, clicker, {}, {}, false);
  // Refreshed after the change, so that the count shown includes this click.
  if (!s.is_singleplayer()) refresh_forms(s, false);
  if (all_in_bed(s)) s.after(kSkipDelay, [](Server& srv) { night_skip_step(srv, true); });
  return stack;
}

bool on_bed_form(Server& s, ObjectHandle sender, const std::string& formname, const qv::FormFields& fields) {
  // False leaves other forms to other handlers; from here on the form counts as handled, even when
  // nothing was done.
  if (formname != kForm) return false;
  qv::PlayerObject* p = s.player(sender);
  if (!p) return true;
  const State& st = braxblocks(s);
  // This and may_force are worked out before anything changes. If force arrives together with
  // quit, the sender stands up first and is no longer in the table, yet the skip still goes ahead
  // on the earlier answer.
  const bool in_bed = st.player.contains(p->name());
  // Forcing needs a sender in bed and what offers the button: more than half in bed, skipping on.
  const bool may_force = in_bed && connected(s).size() < 2 * st.player.size() && skip_enabled(s);
  // Only a sleeper stands up: a morning form closed later must not carry its player back to bed.
  if ((fields.contains("quit") || fields.contains("leave")) && in_bed) {
    lay_down(s, sender, {}, {}, false);
    refresh_forms(s, false);
  }
  if (fields.contains("force") && may_force) {
    // The sleepers must get their morning form now, since skip_and_wake takes them out of the
    // table.
    refresh_forms(s, true);
    skip_and_wake(s);
  }
  return true;
}

void on_leave(Server& s, ObjectHandle player) {
  qv::PlayerObject* p = s.player(player);
  if (!p) return;
  const std::string name = p->name();
  // Must be read before the next call erases the name.
  const bool was_lying = braxblocks(s).player.contains(name);
  // With skip set, only the table entry goes; the player is neither moved nor turned. The pose and
  // physics are therefore reset by a separate release.
  lay_down(s, player, {}, {}, false, true);
  if (was_lying) release(s, player);
  // The leaver's name is excluded because it is no longer in the table and, if still listed as
  // connected, would count as awake. When the last waking player leaves, this starts the skip for
  // the others.
  if (all_in_bed(s, name)) s.after(kSkipDelay, [](Server& srv) { night_skip_step(srv, false); });
}

// A sleeper gets the full stand-up, including the return to the stored position. A player held by
// the physics source but not in bed has no bed position to return to and is only released.
void on_die(Server& s, ObjectHandle player) {
  const qv::PlayerObject* p = s.player(player);
  if (!p) return;
  if (braxblocks(s).player.contains(p->name()))
    lay_down(s, player, {}, {}, false);
  else if (p->physics_factors().contains(kAttachedSource))
    release(s, player);
}

struct BedRow {
  const char* colour;
  const char* description;
};

constexpr BedRow kBeds[] = {{"red", "Red Bed"}, {"blue", "Blue Bed"}, {"green", "Green Bed"}};

// Two short corner posts at the low z end carry a slab; the head's posts stand at the high z end,
// so that together the halves form one bed with posts at its outer ends only.
const std::vector<qv::Box> kFootBoxes = {{-0.5f, -0.5f, -0.5f, -0.375f, -0.065f, -0.4375f},
                                         {0.375f, -0.5f, -0.5f, 0.5f, -0.065f, -0.4375f},
                                         {-0.5f, -0.375f, -0.5f, 0.5f, 0.0625f, 0.5f}};
const std::vector<qv::Box> kHeadBoxes = {{-0.5f, -0.5f, 0.4375f, -0.375f, -0.065f, 0.5f},
                                         {0.375f, -0.5f, 0.4375f, 0.5f, -0.065f, 0.5f},
                                         {-0.5f, -0.375f, -0.5f, 0.5f, 0.0625f, 0.5f},
                                         {-0.375f, 0.0625f, 0.0625f, 0.375f, 0.1875f, 0.4375f}};

// Placing and removing both find the head through this function, so they agree on the cell as long
// as both use the foot's param2.
Vec3s head_cell(Vec3s foot, uint8_t facing) { return foot + qv::facedir_to_dir(facing % 4); }

// After the engine placed the foot: the head goes into a buildable cell, else the foot goes
// again and the item stays in the stack.
bool place_head(Server& s, Vec3s pos, const std::string& head) {
  const qv::NodeInfo foot = s.node_info(pos);
  const Vec3s h = head_cell(pos, foot.param2);
  const qv::ItemDef* there = s.registry().item(s.node_info(h).name);
  if (!there || !there->buildable_to) {
    s.set_node(pos, {"air"});
    return true;
  }
  // The head copies the foot's param2, which the removal handler later compares to tell this bed's
  // head from another one.
  s.set_node(h, {head, 0, foot.param2});
  return false;
}

void register_bed(qv::ModContext& ctx, const BedRow& r) {
  const std::string c = r.colour, foot = "braxblocks:bed_bottom_" + c, head = "braxblocks:bed_top_" + c;
  const qv::Groups groups{{"snappy", 1}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}};
  // The selection box runs to z = 1.5 and so spans the head's cell too; the head itself is not
  // pointable, so clicks on either half reach the foot's handlers.
  qv::NodeDef f{.description = r.description,
                .groups = groups,
                .stack_max = 1,
                .drawtype = "nodebox",
                .tiles = tiles({"braxblocks_bed_top_bottom_" + c + ".png", "default_wood.png",
                                "braxblocks_bed_side_" + c + ".png", "braxblocks_bed_side_" + c + ".png",
                                "braxblocks_bed_side_" + c + ".png", "braxblocks_bed_side_" + c + ".png"}),
                .paramtype = "light",
                .paramtype2 = "facedir",
                .is_ground_content = false,
                .sunlight_propagates = true,
                .node_box = {.type = "fixed", .fixed = kFootBoxes},
                .selection_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, 0.0625f, 1.5f}}}};
  f.after_place_node = [head](Server& s, Vec3s pos, ObjectHandle, const qv::ItemStack&, const qv::PointedThing&) {
    return place_head(s, pos, head);
  };
  f.after_destruct = [head](Server& s, Vec3s pos, const qv::NodeInfo& old) {
    const Vec3s h = head_cell(pos, old.param2);
    const qv::NodeInfo there = s.node_info(h);
    if (there.name == head && there.param2 == old.param2) s.set_node(h, {"air"});
  };
  f.on_rightclick = [](Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle clicker, qv::ItemStack stack,
                       const qv::PointedThing&) { return on_bed_rightclick(s, pos, clicker, std::move(stack)); };
  ctx.registry().register_node(foot, std::move(f));
  ctx.registry().register_node(
      head, {.groups = groups,
             .drawtype = "nodebox",
             .tiles = tiles({"braxblocks_bed_top_top_" + c + ".png", "default_wood.png",
                             "braxblocks_bed_side_top_r_" + c + ".png", "braxblocks_bed_side_top_l_" + c + ".png",
                             "braxblocks_bed_top_front.png", "braxblocks_bed_side_" + c + ".png"}),
             .paramtype = "light",
             .paramtype2 = "facedir",
             .pointable = false,
             .is_ground_content = false,
             .sunlight_propagates = true,
             .node_box = {.type = "fixed", .fixed = kHeadBoxes},
             .selection_box = {.type = "fixed", .fixed = {}}});
  shaped(ctx, "braxblocks:bed_" + c, {{"wool:white", "wool:" + c, "wool:" + c}, {"default:stick", "", "default:stick"}});
  // The recipe's result is this name, so crafting a red bed yields the foot node, whose placement
  // adds the head.
  ctx.registry().register_alias("braxblocks:bed_" + c, foot);
}

}  // namespace

void skip_night(Server& s) { s.set_time_of_day(kMorning); }

void lay_down(Server& s, ObjectHandle player, qv::Vec3f pos, Vec3s bed_pos, std::optional<bool> state, bool skip) {
  qv::PlayerObject* p = s.player(player);
  if (!p) return;
  State& st = braxblocks(s);
  const std::string name = p->name();
  // An absent state means lying down. Callers that pass false give empty positions, which is fine
  // because pos and bed_pos are read only in this branch.
  if (state.value_or(true)) {
    st.player[name] = 1;
    // The return place is the position handed in by the caller, taken before set_pos below moves
    // the player.
    st.pos[name] = pos;
    p->set_eye_offset({0, -13, 0}, {0, 0, 0});
    const uint8_t facing = s.node_info(bed_pos).param2;
    p->set_look_yaw(yaw_of_facing(facing));
    const Vec3s dir = qv::facedir_to_dir(facing % 4);
    // Half a cell along the bed puts the player between foot and head: a foot at (10, 5, 10)
    // pointing along +z gives (10, 5, 10.5).
    p->set_pos(qv::Vec3f(bed_pos) + qv::Vec3f(dir) * 0.5f);
    p->set_physics_factor(kAttachedSource, {0, 0, 0});
    d::set_player_attached(s, name, true);
    // The flags are read, changed in one field and written back, so the player's other HUD
    // settings survive.
    qv::HudFlags flags = p->hud_get_flags();
    flags.wielditem = false;
    p->hud_set_flags(flags);
    d::player_set_animation(s, player, "lay", 0);
    return;
  }
  st.player.erase(name);
  if (skip) return;
  // The entry outlives the stay in bed, so standing up a player who is not lying would send them
  // back to an earlier bedside. Callers that do not pass skip therefore check the table first.
  if (auto it = st.pos.find(name); it != st.pos.end()) p->set_pos(it->second);
  p->set_look_yaw(static_cast<float>(s.random().random(1, 180)) / 100);
  release(s, player);
}

// Undoes what lay_down set on the player but touches neither the table nor the position, so it
// also serves players who are merely seated. Only the attached source is cleared; other physics
// factors remain.
void release(Server& s, ObjectHandle player) {
  qv::PlayerObject* p = s.player(player);
  if (!p) return;
  p->set_eye_offset({0, 0, 0}, {0, 0, 0});
  d::set_player_attached(s, p->name(), false);
  p->clear_physics_factor(kAttachedSource);
  qv::HudFlags flags = p->hud_get_flags();
  flags.wielditem = true;
  p->hud_set_flags(flags);
  d::player_set_animation(s, player, "stand", 30);
}

void beds(qv::ModContext& ctx) {
  Server& s = ctx.server();
  for (const BedRow& r : kBeds) register_bed(ctx, r);
  qv::Registry& reg = ctx.registry();
  // Bed names without a colour lead to the blue bed.
  reg.register_alias("braxblocks:bed_bottom", "braxblocks:bed_bottom_blue");
  reg.register_alias("braxblocks:bed", "braxblocks:bed_bottom_blue");
  reg.register_alias("braxblocks:bed_top", "braxblocks:bed_top_blue");
  ctx.on(s.events().on_player_receive_fields, on_bed_form);
  ctx.on(s.events().on_leaveplayer, [](Server& srv, ObjectHandle p, bool) { on_leave(srv, p); });
  ctx.on(s.events().on_dieplayer, [](Server& srv, ObjectHandle p, const qv::HpChangeReason&) { on_die(srv, p); });
}

}  // namespace fernholt::braxblocks
