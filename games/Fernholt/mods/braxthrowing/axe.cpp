// Throwing axes: stackable items thrown from the hand by the use action, no launcher, no reload.
// A thrown axe wounds what is near it and mostly falls back to the ground as an item.
#include <numbers>

#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxthrowing/projectile.h"

namespace fernholt::braxthrowing {

namespace {

struct AxeRow {
  const char* name;  // A of "braxthrowing:axe_<A>"
  const char* prefix;
  float damage;
  const char* first;   // the material in the middle of the left column
  const char* second;  // on top of it; null: the first again
};

constexpr AxeRow kAxes[] = {
    {"dwarf", "Dwarvern", 12, "braxores:mithril_ingot", "default:steel_ingot"},
    {"elf", "Elven", 10, "braxores:galvorn_ingot", "default:steel_ingot"},
    {"steel", "Steel", 5, "default:steel_ingot", nullptr},
    {"galvorn", "Galvorn", 7, "braxores:galvorn_ingot", nullptr},
};

constexpr float kSpawnHeight = 1.5f;
constexpr float kAcross = 27, kUp = 30, kDrag = 1, kFall = 5;

void boxes(std::vector<qv::Box>& out) {
  constexpr float e = 0.125f, t = 0.0625f;  // one eighth; half the thickness
  for (int i = 0; i < 4; ++i)               // the haft, from the lower right corner to the centre
    out.push_back({0.5f - (i + 1) * e, -0.5f + i * e, -t, 0.5f - i * e, -0.5f + (i + 1) * e, t});
  for (int i = 0; i < 4; ++i) {  // the blade, left of the centre, one eighth to one half high
    const float half = (i + 1) * e / 2;
    out.push_back({-(i + 1) * e, -half, -t, -i * e, half, t});
  }
}

void register_axe(qv::ModContext& ctx, const AxeRow& a) {
  qv::Registry& reg = ctx.registry();
  const std::string item = std::string("braxthrowing:axe_") + a.name;
  const std::string box = std::string("braxthrowing:") + a.name + "_axe_box";
  const std::string own = std::string("braxthrowing_axe_") + a.name;
  qv::ItemDef def{.description = std::string(a.prefix) + " Throwing Axe", .inventory_image = own + "_inv.png"};
  def.on_use = [item](qv::Server& s, qv::ItemStack stack, qv::ObjectHandle user,
                      const qv::PointedThing&) -> std::optional<qv::ItemStack> {
    if (throw_axe(s, user, item) && !s.settings().get_bool("creative_mode").value_or(false)) stack.take_item(1);
    return stack;
  };
  reg.register_craftitem(item, std::move(def));
  qv::NodeDef shape{.groups = {{"not_in_creative_inventory", 1}},
                    .drawtype = "nodebox",
                    .tiles = {"braxthrowing_axe_top.png", "braxthrowing_axe_top.png", "braxthrowing_axe_back.png",
                              own + "_front.png", own + ".png", own + "2.png"},
                    .paramtype = "light"};
  shape.node_box.type = "fixed";
  shape.node_box.fixed = axe_model();
  reg.register_node(box, std::move(shape));
  register_projectile(ctx, {.entity = std::string("braxthrowing:") + a.name + "_entity",
                            .shape_node = box,
                            .visual_size = 0.5f,
                            .damage = a.damage,
                            .on_node = NodeAction::DropItem,
                            .item = item,
                            .axe = true});
  const std::string top = a.second ? a.second : a.first;
  ctx.server().crafts().register_craft(
      {.type = qv::CraftType::Shaped,
       .output = item + " 4",
       .recipe = {{top, "group:stick"}, {a.first, "group:stick"}, {"", "group:stick"}}},
      ctx.mod_name());
}

}  // namespace

const std::vector<qv::Box>& axe_model() {
  static const std::vector<qv::Box> model = [] {
    std::vector<qv::Box> out;
    boxes(out);
    return out;
  }();
  return model;
}

bool throw_axe(qv::Server& s, qv::ObjectHandle player, const std::string& axe) {
  qv::PlayerObject* p = s.player(player);
  if (!p) return false;
  const std::string entity = "braxthrowing:" + axe.substr(axe.find("axe_") + 4) + "_entity";
  const qv::Vec3f d = p->get_look_dir();
  const qv::ObjectHandle thrown = spawn_projectile(
      s, p->get_pos() + qv::Vec3f{0, kSpawnHeight, 0}, entity, player, {kAcross * d.x, kUp * d.y, kAcross * d.z},
      {-kDrag * d.x, -kFall, -kDrag * d.z}, p->get_look_yaw() + std::numbers::pi_v<float>);
  if (!thrown) return false;
  s.objects().sound_play({kSound}, {.pos = p->get_pos()});
  return true;
}

void register_axes(qv::ModContext& ctx) {
  for (const AxeRow& a : kAxes) register_axe(ctx, a);
}

}  // namespace fernholt::braxthrowing
