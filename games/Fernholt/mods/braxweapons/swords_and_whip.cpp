// The two named swords and the fire whip. The whip's use action replaces digging and punching:
// with nothing pointed it sets a line of fire, at an object it burns the object with six
// punches, at a node it rings the user with fire. Flames go only into air that is not
// protected against the user, as plain node changes.
#include <cmath>

#include "engine/content/dig.h"
#include "engine/core/text.h"
#include "games/Fernholt/mods/braxweapons/braxweapons.h"

namespace fernholt::braxweapons {

namespace {

// Counted in steps of one node's length along the look direction, not in flames set.
constexpr int kLineLength = 50;
// How many uses the whip's wear is reckoned by for each action: a line or a disc costs about ten
// times the wear of a burn. With 49, the whip breaks on the fiftieth line, as the tests check.
constexpr int kLineUses = 49, kBurnUses = 499, kDiscUses = 49;
// The top and bottom are heights relative to the user's node, both included, so a column has 21
// heights to search.
constexpr int kDiscRadius = 5, kDiscTop = 10, kDiscBottom = -10;
constexpr int kBurnPunches = 5;  // after the first one, a second apart

// The description is a std::string, unlike the other texts, because the whip's is put together at
// run time from colour escapes.
struct SwordRow {
  const char* name;
  std::string description;
  const char* image;
  float interval;
  float times[3];
  int uses;
  float damage;
};

std::vector<SwordRow> sword_rows() {
  return {
      {"braxweapons:elven_sword", "Elven Sword", "braxweapons_elven_sword.png", 0.25f, {1.60f, 1.30f, 0.90f}, 50, 7.5f},
      {"braxweapons:orc_sword", "Orcish Sword", "braxweapons_orc_sword.png", 0.75f, {2.25f, 1.80f, 1.30f}, 17, 6.5f},
      {kWhip,
       qv::colorize("orange", "Balrog Whip") + qv::background_escape("darkred"),
       "braxweapons_balrog_whip.png^[transform3",
       0.25f,
       {1.60f, 1.30f, 0.90f},
       50,
       5},
  };
}

// A setting that is absent counts as off.
bool creative(qv::Server& s) { return s.settings().get_bool("creative_mode").value_or(false); }

// Takes the stack by value and returns the worn copy, which the whip actions hand back as their
// result. In creative mode it comes back unchanged.
qv::ItemStack worn(qv::Server& s, qv::ItemStack whip, qv::ObjectHandle user, int uses) {
  if (!creative(s)) s.wear_tool_by_uses(user, whip, uses);
  return whip;
}

// A flame into air not protected against the user; true when set.
bool set_flame(qv::Server& s, qv::Vec3s pos, const std::string& user) {
  if (s.node_info(pos).name != "air" || s.is_protected(pos, user)) return false;
  return s.set_node(pos, {kFlame});
}

// The spawner runs for 6 seconds and is attached to the target, so the fire follows it and
// outlasts the last punch, which comes 5 seconds after the first.
void burning_particles(qv::Server& s, qv::ObjectHandle target) {
  qv::ParticleSpawnerDef d;
  d.amount = 40;
  d.time = 6;
  d.minpos = {-1, -1, -1};
  d.maxpos = {1, 1, 1};
  d.minvel = {-2, -2, -2};
  d.maxvel = {2, 2, 2};
  d.minacc = {-1, -1, -1};
  d.maxacc = {1, 1, 1};
  d.minexptime = 1;
  d.maxexptime = 2;
  d.minsize = 1;
  d.maxsize = 3;
  d.attached = target;
  d.texture = "fire_basic_flame.png";
  s.objects().add_particlespawner(d);
}

// A full punch with the whip's capabilities, made only while both still exist.
void burn_punch(qv::Server& s, qv::ObjectHandle user, qv::ObjectHandle target) {
  // The later punches run seconds after the use, when the user may have left or the target may be
  // gone, so both handles are looked up anew each time.
  if (!s.objects().get(user) || !s.objects().get(target)) return;
  // The capabilities come from the registered item, not from the user's hand, so a burn goes on at
  // the same strength if the whip is put away or breaks meanwhile.
  const qv::ItemDef* whip = s.registry().item(kWhip);
  if (!whip || !whip->tool_capabilities) return;
  // The 1.0f stands for the time since the last punch. It exceeds the whip's interval of 0.25, so
  // each punch counts in full, however quickly the user acts.
  s.objects().punch(s, target, user, 1.0f, &*whip->tool_capabilities, {0, 0, 0});
}

}  // namespace

// The list is built on the first call and shared from then on. The + 1 widens the circle slightly:
// (5, 1) gives 26 and belongs to it, (5, 2) gives 29 and (4, 4) gives 32 and do not. That makes 89
// columns.
const std::vector<std::pair<int, int>>& disc_columns() {
  static const std::vector<std::pair<int, int>> columns = [] {
    std::vector<std::pair<int, int>> out;
    for (int x = -kDiscRadius; x <= kDiscRadius; ++x)
      for (int z = -kDiscRadius; z <= kDiscRadius; ++z)
        if (x * x + z * z <= kDiscRadius * kDiscRadius + 1) out.push_back({x, z});
    return out;
  }();
  return columns;
}

// Tries fifty points and passes over those that are not air or are protected, so a wall leaves a
// gap but does not end the line. On a slanted look two neighbouring points can round to the same
// node; the second then finds a flame there and sets nothing. The wear is the same however many
// flames were set.
qv::ItemStack whip_line(qv::Server& s, qv::ItemStack whip, qv::ObjectHandle user) {
  const qv::PlayerObject* p = s.player(user);
  if (!p) return whip;
  const std::string name = p->name();
  const qv::Vec3f from = p->get_pos(), dir = p->get_look_dir();
  for (int i = 1; i <= kLineLength; ++i) set_flame(s, qv::round_to_node(from + dir * static_cast<float>(i)), name);
  return worn(s, std::move(whip), user, kLineUses);
}

// Searches each column from the top down for air resting on something that is not air, and sets at
// most one flame there. Starting at the top puts the flame on a roof and not on the floor beneath
// it. Where set_flame refuses a protected spot, the search goes on further down.
qv::ItemStack whip_disc(qv::Server& s, qv::ItemStack whip, qv::ObjectHandle user) {
  const qv::PlayerObject* p = s.player(user);
  if (!p) return whip;
  const std::string name = p->name();
  const qv::Vec3s centre = qv::round_to_node(p->get_pos());
  qv::Map::LightBatch batch(s.map());  // the flames' light spreads once, after the last
  for (const auto& [x, z] : disc_columns()) {
    for (int y = kDiscTop; y >= kDiscBottom; --y) {
      const qv::Vec3s pos = centre + qv::Vec3s{x, y, z};
      if (s.node_info(pos).name != "air" || s.node_info(pos - qv::Vec3s{0, 1, 0}).name == "air") continue;
      if (set_flame(s, pos, name)) break;
    }
  }
  return worn(s, std::move(whip), user, kDiscUses);
}

// The first punch lands at once, the others after 1 to 5 seconds. The callbacks hold copies of the
// handles because they run after this call has returned. Wear is taken once for the whole burn,
// not per punch.
qv::ItemStack whip_burn(qv::Server& s, qv::ItemStack whip, qv::ObjectHandle user, qv::ObjectHandle target) {
  burning_particles(s, target);
  burn_punch(s, user, target);
  for (int i = 1; i <= kBurnPunches; ++i)
    s.after(i, [user, target](qv::Server& srv) { burn_punch(srv, user, target); });
  return worn(s, std::move(whip), user, kBurnUses);
}

// The three rows share level 3, drop level 2 and snappy as their one dig group; they differ in
// speed, uses and damage.
void register_special(qv::ModContext& ctx) {
  for (const SwordRow& r : sword_rows()) {
    const qv::GroupCap snappy = qv::group_cap(r.times, r.uses, 3);
    qv::ItemDef def{.description = r.description,
                    .inventory_image = r.image,
                    .tool_capabilities = qv::ToolCapabilities{.full_punch_interval = r.interval,
                                                              .max_drop_level = 2,
                                                              .groupcaps = {{"snappy", snappy}},
                                                              .damage_groups = {{"fleshy", r.damage}}}};
    // The two swords get no use action, so they keep ordinary digging and punching.
    if (std::string_view(r.name) == kWhip) {
      def.on_use = [](qv::Server& s, qv::ItemStack whip, qv::ObjectHandle user,
                      const qv::PointedThing& pointed) -> std::optional<qv::ItemStack> {
        switch (pointed.type) {
          case qv::PointedThing::Type::Nothing: return whip_line(s, std::move(whip), user);
          case qv::PointedThing::Type::Object: return whip_burn(s, std::move(whip), user, pointed.ref);
          case qv::PointedThing::Type::Node: return whip_disc(s, std::move(whip), user);
        }
        return std::nullopt;
      };
    }
    if (auto res = ctx.registry().register_tool(r.name, std::move(def)); !res)
      ctx.server().log().error("braxweapons: " + res.error);
  }
}

}  // namespace fernholt::braxweapons
