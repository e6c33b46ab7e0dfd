// The floor lamps: lit with the lantern, a lamp toggles every door and trapdoor in the 11 by 11
// square on its own level, burns with flames and goes out at the next run of its 30 s handler.
#include "builtin/game/item.h"
#include "engine/world/search.h"
#include "games/Ashenvael/mods/doors/doors.h"
#include "games/Ashenvael/mods/quivra_mapgen/node_helpers.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"

namespace ashenvael::quivra_mapgen {

namespace {

using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

// Counted from the lamp in each direction, so the square is 5 + 1 + 5 = 11 nodes wide.
constexpr int kDoorReach = 5;

// Every door of the lamp's level within the reach, toggled for the lighting player in search order.
void open_door(Server& s, Vec3s lamp, qv::ObjectHandle player) {
  // A y of 0 keeps the search on the lamp's own level: a lamp at (10, 4, 20) covers x 5 to 15 and
  // z 15 to 25 at y 4 alone. A found position for which doors::get gives nothing is passed over.
  const Vec3s r{kDoorReach, 0, kDoorReach};
  for (Vec3s p : qv::find_nodes_in_area(s.map(), lamp - r, lamp + r, {"group:door"}).positions)
    if (auto door = doors::get(s, p)) door->toggle(player);
}

std::optional<qv::ItemStack> light_lamp(Server& s, Vec3s pos, const qv::NodeInfo& node, qv::ObjectHandle clicker,
                                        qv::ItemStack stack, const qv::PointedThing&) {
  // Any other item leaves the lamp dark and the doors alone. The lantern itself comes back
  // unchanged, so lighting does not use it up.
  if (stack.name != "quivratools:lantern") return stack;
  // param2 is carried over so that the swap of nodes does not lose it.
  s.set_node(pos, {.name = "quivra_mapgen:lamp_lit", .param2 = node.param2});
  open_door(s, pos, clicker);
  return stack;
}

void lamp_flames(Server& s, Vec3s pos) {
  // Five single flames at 0.2, 0.4, 0.6, 0.8 and 1.0 s fill the second until the handler's next
  // run. The callback runs after this function has returned, so it holds `pos` by value and takes
  // the server from its own argument.
  for (int i = 1; i <= 5; ++i)
    s.after(0.2 * i, [pos](Server& sv) {
      // The cast to float keeps the divisions by 10 below from being integer ones: a draw of 2
      // becomes 0.2, where integers would give 0.
      auto r = [&sv](int a, int b) { return static_cast<float>(sv.random().random(a, b)); };
      qv::ParticleDef p;
      p.pos = Vec3f(pos) + Vec3f{r(-2, 2) / 10, 0, r(-2, 2) / 10};
      p.velocity = {0, r(5, 10) / 10, 0};
      p.acceleration = {r(0, 5) / 10, 0.5f, r(0, 5) / 10};
      p.expirationtime = r(2, 5) / 10;
      p.size = r(4, 8);
      p.texture = "quivratools_flame.png";
      p.glow = 9;
      sv.objects().add_particle(p);
    });
}

// A low brazier: the body, four corner posts to the node's edges, inner walls and plates.
const std::vector<qv::Box>& lamp_boxes() {
  // The corner posts reach -8 and 8, the edges of the node. The four inner walls rise to 3 and the
  // plate between them stops at 2, which leaves a rim one unit high.
  static const std::vector<qv::Box> boxes = px_boxes({
      {-7, -8, -7, 7, 1, 7},
      {-8, -8, -8, -6, 0, -6},
      {6, -8, -8, 8, 0, -6},
      {-8, -8, 6, -6, 0, 8},
      {6, -8, 6, 8, 0, 8},
      {-6, 1, -6, -5, 3, 6},
      {5, 1, -6, 6, 3, 6},
      {-5, 1, -6, 5, 3, -5},
      {-5, 1, 5, 5, 3, 6},
      {-5, -2, -5, 5, -1, 5},
      {-4, 1, -4, 4, 2, 4},
  });
  return boxes;
}

}  // namespace

void register_lamps(Server& server, const std::string&) {
  const struct {
    const char* name;
    int light;
    bool lit;
  } lamps[] = {{"quivra_mapgen:lamp", 0, false}, {"quivra_mapgen:lamp_lit", 10, true}};
  // Both nodes start from the same definition, made afresh in each round, so what the branches
  // below set on one cannot reach the other.
  for (const auto& l : lamps) {
    qv::NodeDef def{.description = "Floor Lamp",
                    .groups = {{"cracky", 1}, {"falling_node", 1}},
                    .light_source = l.light,
                    .drawtype = "nodebox",
                    .tiles = {"quivra_mapgen_lamptop.png", "quivra_mapgen_lamptop.png", "quivra_mapgen_lampside.png"},
                    .paramtype = "light",
                    .node_box = fixed(lamp_boxes())};
    if (l.lit) {
      def.groups["not_in_creative_inventory"] = 1;
      // A lit lamp drops the unlit one, so the lit node does not end up as an item by digging.
      def.drop.item = "quivra_mapgen:lamp";
    } else {
      // Only the unlit lamp gets the click handler. A burning lamp therefore cannot be lit again,
      // and its doors are toggled once per lighting.
      def.on_rightclick = light_lamp;
    }
    server.registry().register_node(l.name, def);
  }
  server.register_periodic_handler({.label = "lamp flames",
                                    .nodenames = {"quivra_mapgen:lamp_lit"},
                                    .interval = 1,
                                    .chance = 1,
                                    .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) {
                                      lamp_flames(s, pos);
                                    }});
  server.register_periodic_handler({.label = "lamp goes out",
                                    .nodenames = {"quivra_mapgen:lamp_lit"},
                                    .interval = 30,
                                    .chance = 1,
                                    .action = [](Server& s, Vec3s pos, const qv::NodeInfo& node, int, int) {
                                      // Only the lamp's own node changes here: the doors stay as
                                      // the lighting left them, and the next lighting toggles them
                                      // again.
                                      s.set_node(pos, {.name = "quivra_mapgen:lamp", .param2 = node.param2});
                                    }});
}

}  // namespace ashenvael::quivra_mapgen
