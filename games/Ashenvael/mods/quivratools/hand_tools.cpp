// Climbing gloves, lantern and magnetic gloves, their temporary nodes, and the block carrier.

#include "builtin/game/item.h"
#include "games/Ashenvael/mods/mana/mana.h"
#include "games/Ashenvael/mods/quivratools/quivratools.h"

namespace ashenvael::quivratools {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3s;

// Puts the climbing gloves, the lantern and the two magnetic gloves to work. The first two act
// just by being held: hand_tool_step looks at what each joined player wields and sets invisible
// nodes that can be climbed or give light, which the later steps and a periodic handler turn back
// into air. The magnetic gloves act on use: they lift a node out of the world, let a carrier
// entity fly for half a second and set the node down where it got to. The carrier and
// writable_cell_for also serve the Ice Rod, so they don't depend on the other registrations here.
constexpr const char* kClimbable = "quivratools:climbable";
constexpr const char* kLight = "quivratools:light";
constexpr const char* kGloves = "quivratools:climbing_gloves";
constexpr const char* kLantern = "quivratools:lantern";
constexpr const char* kGloveN = "quivratools:magglv_n";
constexpr const char* kGloveS = "quivratools:magglv_s";
constexpr int kGloveWearPerStep = 5;
constexpr int kLanternWearPerStep = 30;
// Both the mana that lantern_use takes and the rating in the item's "mana" group, so the two can't
// drift apart.
constexpr int kLanternMana = 15;

// Compared by exact name, so variants such as stairs or bricks give no hold.
const char* const kClimbableWalls[] = {"default:stone",         "default:obsidian",     "default:sandstone",
                                       "default:ice",           "default:desert_stone", "default:cobblestone",
                                       "default:desert_cobblestone"};

// The sums are computed as int, and brace initialization refuses to narrow them without the casts.
Vec3s offset(Vec3s p, int dx, int dy, int dz) {
  return {static_cast<int16_t>(p.x + dx), static_cast<int16_t>(p.y + dy), static_cast<int16_t>(p.z + dz)};
}

// The first of the 26 positions around p (not p) for which `hit` holds.
template <class Pred>
std::optional<Vec3s> find_around(Vec3s p, Pred hit) {
  // Goes from low to high with x slowest and z fastest, so with several matches the one with the
  // lowest x wins. The middle cell is skipped before `hit` is called.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz)
        if ((dx || dy || dz) && hit(offset(p, dx, dy, dz))) return offset(p, dx, dy, dz);
  return std::nullopt;
}

bool is_wall(const std::string& name) {
  for (const char* w : kClimbableWalls)
    if (name == w) return true;
  return false;
}

// Wears the held tool by `wear`, once a server step whatever its length; a worn-out tool breaks.
void wear_held(Server& s, qv::PlayerObject& p, qv::ItemStack held, int wear) {
  // `held` is this function's own copy, so the wear reaches the player only when the stack is
  // written back.
  s.wear_tool(p.ref(), held, wear);
  p.set_wielded_item(held);
}

// Removes up to two temporary nodes of `name` around p.
void take_two_around(Server& s, Vec3s p, const char* name) {
  // Each round searches afresh: the node found first has become air by then, so the second round
  // finds a different one. The cell p itself is never cleared, because find_around leaves it out.
  for (int i = 0; i < 2; ++i) {
    auto at = find_around(p, [&](Vec3s q) { return s.node_info(q).name == name; });
    if (!at) return;
    s.set_node(*at, {.name = "air"});
  }
}

void gloves_step(Server& s, qv::PlayerObject& p, const qv::ItemStack& held) {
  // Worn before anything is tested, so holding the gloves costs wear away from walls too.
  wear_held(s, p, held, kGloveWearPerStep);
  const Vec3s at = qv::round_to_node(p.get_pos());
  // The node is set only into air, so a player who stays put doesn't set it again while it stands.
  // The cheap test comes first and spares the search of 26 neighbours.
  if (s.node_info(at).name == "air" && find_around(at, [&](Vec3s q) { return is_wall(s.node_info(q).name); }))
    s.set_node(at, {.name = kClimbable});
  // Clears the trail even when nothing was set this step. A climber going from (0,5,0) to (0,6,0)
  // has the old node as a neighbour at dy = -1, and it goes at once; one left further behind waits
  // for the periodic handler.
  take_two_around(s, at, kClimbable);
}

void lantern_step(Server& s, qv::PlayerObject& p, const qv::ItemStack& held) {
  // One node above the player's position, so the light doesn't take the cell that the gloves would
  // use.
  const Vec3s q = qv::round_to_node(p.get_pos() + qv::Vec3f{0, 1, 0});
  // Unlike the gloves, the lantern wears only when it sets a new light. Standing still costs
  // nothing until the periodic handler clears the node; the next step then sets it again for
  // another 30.
  if (s.node_info(q).name == "air") {
    wear_held(s, p, held, kLanternWearPerStep);
    s.set_node(q, {.name = kLight});
  }
  take_two_around(s, q, kLight);
}

std::optional<qv::ItemStack> lantern_use(Server& s, qv::ItemStack, ObjectHandle user, const qv::PointedThing& pt) {
  const qv::PlayerObject* p = s.player(user);
  // The order matters: a missing player is caught before name() is read, and the mana is taken
  // before the target is looked at.
  if (!p || !mana::subtract(s, p->name(), kLanternMana)) return std::nullopt;
  // `above` is the cell in front of the pointed face, and it has a meaning only when a node is
  // pointed at. Flames go only into air.
  if (pt.type != qv::PointedThing::Type::Node || s.node_info(pt.above).name != "air") return std::nullopt;
  if (s.is_protected(pt.above, p->name())) {
    s.chat_send_player(p->name(), "This area is protected.");
    return std::nullopt;
  }
  s.set_node(pt.above, {.name = "fire:basic_flame"});
  return std::nullopt;
}

// Sets the carried node at `to`, replacing whatever stands there; a protected or unloaded `to`
// sends it back to its origin, and where that is refused too it drops as an item.
void set_down(Server& s, const std::string& node, Vec3s to, Vec3s origin, const std::string& user) {
  // Both cells are tested on landing, not on lifting, since protection and loading can change
  // during the flight.
  if (writable_cell_for(s, to, user)) {
    s.set_node(to, {.name = node});
  } else if (writable_cell_for(s, origin, user)) {
    s.set_node(origin, {.name = node});
  } else {
    qv::builtin::add_item(s, qv::Vec3f(origin), qv::ItemStack(node));
  }
}

// Sneaking swaps the glove for its other pole; otherwise the pointed magnetic node is replaced by
// air and travels as a carrier until the timer lands it through set_down.
std::optional<qv::ItemStack> glove_use(Server& s, qv::ItemStack stack, ObjectHandle user, const qv::PointedThing& pt) {
  qv::PlayerObject* p = s.player(user);
  if (!p) return std::nullopt;
  const bool north = stack.name == kGloveN;
  // Comes before the pointing test, so the pole can be swapped while pointing at nothing.
  if (p->get_player_control().sneak) return qv::ItemStack(north ? kGloveS : kGloveN);
  if (pt.type != qv::PointedThing::Type::Node) return std::nullopt;
  // Kept as a copy, since the cell is overwritten below and the timer still needs the node's name.
  const qv::NodeInfo node = s.node_info(pt.under);
  const qv::NodeDef* def = s.registry().node_def(node.name);
  // A node with no registered definition has no groups to ask for and stays where it is.
  if (!def || qv::group_rating(def->groups, "magnetic") == 0) return std::nullopt;
  if (s.is_protected(pt.under, p->name())) {
    s.record_protection_violation(pt.under, p->name());
    return std::nullopt;
  }
  // Emptied before the carrier appears: the carrier is physical and a full node in size, and would
  // otherwise start inside the solid node.
  s.set_node(pt.under, {.name = "air"});
  const qv::Vec3f d = p->get_look_dir();
  // North pulls and south pushes. Looking along +x, the north glove gives velocity (-8,-4,0) and
  // acceleration (2,-5,0), so in 0.5 s of free flight the block comes about 3.75 nodes nearer and
  // falls about 2.6.
  const float sign = north ? -1.0f : 1.0f;
  const ObjectHandle carrier = s.objects().add_entity(s, qv::Vec3f(pt.under), kBlockDummy);
  if (qv::ServerObject* o = s.objects().get(carrier)) {
    o->set_velocity({sign * 8 * d.x, -4, sign * 8 * d.z});
    o->set_acceleration({-sign * 2 * d.x, -5, -sign * 2 * d.z});
  }
  // A carrier gone by then takes its block with it.
  s.after(0.5, [carrier, name = node.name, origin = pt.under, who = p->name()](Server& srv) {
    // The timer holds a handle and copies of the names, not pointers, because the carrier or the
    // player may be gone when it fires.
    const qv::ServerObject* o = srv.objects().get(carrier);
    if (!o) return;
    // Read before remove, after which `o` must not be used.
    const Vec3s to = qv::round_to_node(o->get_pos());
    srv.objects().remove(carrier);
    set_down(srv, name, to, origin, who);
  });
  return std::nullopt;
}

}  // namespace

bool writable_cell_for(Server& server, Vec3s pos, const std::string& user) {
  // A cell that isn't loaded shows up either as no node at all or as the ignore node; both are
  // refused.
  const auto n = server.map().get_node_or_none(pos);
  return n && !n->is_ignore() && !server.is_protected(pos, user);
}

void register_block_carrier(qv::ModContext& ctx) {
  qv::EntityDef carrier{.initial_properties = {.physical = true,
                                               .collisionbox = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f},
                                               .visual = "mesh",
                                               .mesh = "node.b3d",
                                               .textures = {"quivra_mapgen_magnblock.png"},
                                               .visual_size = {3.5f, 3.5f}}};
  // The timer that lands a carrier isn't saved with the world, so a saved carrier would come back
  // with nothing to end it.
  carrier.initial_properties.static_save = false;
  // Gives each carrier its state on activation, so that ice_rod_use can fill it in right after
  // add_entity. The default has no particles, which is how glove carriers stay without a trail.
  carrier.on_activate = [](Server& s, ObjectHandle self, const std::string&, float) {
    if (auto* e = s.objects().get_entity(self)) e->emplace_data<Carrier>();
  };
  carrier.on_step = [](Server& s, ObjectHandle self, float, const qv::CollisionMoveResult*) {
    auto* e = s.objects().get_entity(self);
    const Carrier* c = e ? e->data<Carrier>() : nullptr;
    if (!c || !c->particles) return;
    const qv::Vec3f p = e->get_pos(), v = e->get_velocity();
    // Sideways acceleration ranges from none to the reverse of the velocity, so the particles fall
    // behind: at v.x = 8 it lies between 0 and -8.
    s.objects().add_particlespawner({.amount = 5,
                                     .time = 1,
                                     .minpos = p + qv::Vec3f{-0.1f, 0.3f, -0.1f},
                                     .maxpos = p + qv::Vec3f{0.1f, 0.4f, 0.1f},
                                     .minacc = {0, 0, 0},
                                     .maxacc = {-v.x, 0, -v.z},
                                     .minexptime = 0.5f,
                                     .maxexptime = 1,
                                     .minsize = 5,
                                     .maxsize = 9,
                                     .texture = c->particletex});
  };
  ctx.server().objects().register_entity(kBlockDummy, std::move(carrier));
}

void register_hand_tools(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // There is no on_use here; the gloves work only through hand_tool_step.
  reg.register_tool(kGloves, {.description = "Climbing Gloves", .inventory_image = "quivratools_climbing_gloves.png"});
  reg.register_tool(kLantern, {.description = "Lantern",
                               .inventory_image = "quivratools_lantern.png",
                               .groups = {{"mana", kLanternMana}},
                               .on_use = lantern_use});
  // Both poles share glove_use, which tells them apart by the name of the stack.
  for (const auto& [name, description, image] :
       {std::tuple{kGloveN, "Magnetic Glove (N)", "quivratools_magglv_n.png"},
        std::tuple{kGloveS, "Magnetic Glove (S)", "quivratools_magglv_s.png"}})
    reg.register_tool(name, {.description = description,
                             .inventory_image = image,
                             .wield_image = image,
                             .on_use = glove_use});
  // Players walk and point through these nodes, but their names aren't "air", which is what keeps
  // the step functions from setting them twice.
  const qv::NodeDef temporary{.groups = {{"not_in_creative_inventory", 1}},
                              .drawtype = "airlike",
                              .paramtype = "light",
                              .walkable = false,
                              .pointable = false,
                              .sunlight_propagates = true};
  qv::NodeDef climbable = temporary, light = temporary;
  climbable.climbable = true;
  light.light_source = 10;
  reg.register_node(kClimbable, std::move(climbable));
  reg.register_node(kLight, std::move(light));
  const std::string stick = "default:stick", steel = "default:steel_ingot", leather = "mobs:leather";
  ctx.server().crafts().register_craft(
      {.type = qv::CraftType::Shaped, .output = kGloves, .recipe = {{stick, "", stick}, {steel, "", steel}, {leather, "", leather}}},
      ctx.mod_name());
  // Sweeps up what no step clears, such as the node of a player who left, changed tools or moved
  // away quickly. It also takes nodes in use, which the next step sets again.
  ctx.server().register_periodic_handler({.label = "Temporary tool nodes",
                                          .nodenames = {kClimbable, kLight},
                                          .interval = 1,
                                          .chance = 1,
                                          .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) {
                                            s.set_node(pos, {.name = "air"});
                                          }});
}

void hand_tool_step(Server& server) {
  const State& st = server.state<State>();
  for (const std::string& name : st.joined) {
    qv::PlayerObject* p = server.player(name);
    // A name on the roll may have no player object at the moment, and is then passed over.
    if (!p) continue;
    const qv::ItemStack held = p->get_wielded_item();
    if (held.name == kGloves)
      gloves_step(server, *p, held);
    else if (held.name == kLantern)
      lantern_step(server, *p, held);
  }
}

}  // namespace ashenvael::quivratools
