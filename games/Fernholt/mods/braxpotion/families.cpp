// Potion registration and the six families.
#include "builtin/game/item.h"
#include "games/Fernholt/mods/braxpotion/braxpotion.h"
#include "games/Fernholt/mods/braxpotion/potions.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxpotion {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;

// Turns a table of six potion families into drinkable nodes. register_families hands each row to
// register_potion, which builds a power and a corruption node for each strength, stores the effect
// data on the item definition and, when braxthrowing is loaded, adds a matching arrow. Using such
// a node calls drink, which passes the item name to drink_effect, and that reads the stored data
// back through potion_info. The data must therefore be set before the node is moved into the
// registry.
struct FamilyRow {
  const char* short_name;
  const char* display_name;
  EffectKind kind;
  // Health and breath rows leave this at 0, because their length is the time given with each
  // strength.
  double duration;  // physics
  std::vector<PotionStrength> types;
};

const FamilyRow kFamilies[] = {
    {"athelasbrew", "Athelas Brew", EffectKind::Health, 0,
     {{.type = 1, .hp = 1, .time = 20}, {.type = 2, .hp = 2, .time = 50}, {.type = 3, .hp = 4, .time = 100}}},
    {"limpe", "Limpe", EffectKind::Breath, 0,
     {{.type = 1, .br = 2, .time = 60}, {.type = 2, .br = 5, .time = 120}, {.type = 3, .br = 10, .time = 240}}},
    {"miruvor", "Miruvor", EffectKind::Physics, 240,
     {{.type = 1, .effects = {.jump = 0.3}}, {.type = 2, .effects = {.jump = 0.6}}, {.type = 3, .effects = {.jump = 1}}}},
    {"spiderpoison", "Spider Poison", EffectKind::Physics, 20,
     {{.type = 1, .effects = {.speed = -0.2, .jump = -0.2}},
      {.type = 2, .effects = {.speed = -0.5, .jump = -0.5}},
      {.type = 3, .effects = {.speed = -1, .jump = -1}}}},
    {"orcdraught", "Orc Draught", EffectKind::Health, 0,
     {{.type = 1, .hp = -1, .time = 20}, {.type = 2, .hp = -1, .time = 50}, {.type = 3, .hp = -1, .time = 100}}},
    {"entdraught", "Ent Draught", EffectKind::Physics, 240,
     {{.type = 1, .effects = {.speed = 1, .jump = -0.2}},
      {.type = 2, .effects = {.speed = 2, .jump = -0.5}},
      {.type = 3, .effects = {.speed = 3, .jump = -1}}}},
};

// The stack arrives by value, so the reduced stack reaches the caller only as the return value.
// One potion is taken even if drink_effect finds nothing to apply.
std::optional<ItemStack> drink(Server& server, ItemStack stack, ObjectHandle user, const PointedThing&) {
  const std::string item = stack.name;
  drink_effect(server, item, user);
  stack.take_item(1);
  return stack;
}

}  // namespace

// Gives null for an unregistered item, so callers must test the result before using it.
const PotionInfo* potion_info(Server& server, const std::string& item) {
  const qv::ItemDef* def = server.registry().item(item);
  return def ? def->ext.get<PotionInfo>() : nullptr;
}

void register_potion(qv::ModContext& ctx, const std::string& short_name, const std::string& display_name,
                     double duration, const PotionDef& def) {
  // The families set no texture, so the short name picks the overlay, as in
  // braxpotion_miruvor.png.
  const std::string stem = def.texture.empty() ? short_name : def.texture;
  for (const bool corruption : {false, true}) {
    const std::string kind = corruption ? "corruption" : "power";
    const std::string Kind = corruption ? "Corruption" : "Power";
    for (const PotionStrength& s : def.types) {
      const std::string n = std::to_string(s.type);
      // Gives names such as braxpotion:miruvor_power1 and braxpotion:miruvor_corruption1. The
      // number comes from type, not from the position in the list, so two strengths of one potion
      // must not share a type.
      const std::string name = "braxpotion:" + short_name + "_" + kind + n;
      const std::string image = "braxpotion_bottle.png^braxpotion_" + stem + ".png^braxpotion_" + kind + n + ".png";
      const std::string description = display_name + "\nStrength: " + Kind + " " + n;
      qv::NodeDef node{.description = description, .inventory_image = image,
                       .groups = {{"dig_immediate", 3}, {"attached_node", 1}, {"vessel", 1}},
                       .sounds = default_::node_sound_glass_defaults(), .on_use = drink, .drawtype = "plantlike",
                       .tiles = {image}, .paramtype = "light", .walkable = false, .sunlight_propagates = true};
      // The table holds the power values and corruption flips them. Orc Draught has hp = -1, so
      // its power form drains health while its corruption form gives -1 * -1 = 1 per pass.
      const double sign = corruption ? -1 : 1;
      PotionInfo info{.kind = def.effect, .display_name = display_name, .corruption = corruption,
                      .duration = duration};
      if (def.effect == EffectKind::Health) info.rate = sign * s.hp;
      if (def.effect == EffectKind::Breath) info.rate = sign * s.br;
      info.time = s.time;
      node.ext.set<PotionInfo>(info);
      // The deltas are stored without the sign, unlike rate above. grant applies the sign from the
      // corruption flag, so flipping them here as well would cancel it.
      if (def.effect == EffectKind::Physics) node.ext.set<PhysicsDeltas>(s.effects);
      ctx.registry().register_node(name, std::move(node));
      if (ctx.server().has_mod("braxthrowing")) register_arrow(ctx, name, description, image);
    }
  }
}

void register_families(qv::ModContext& ctx) {
  for (const FamilyRow& f : kFamilies)
    register_potion(ctx, f.short_name, f.display_name, f.duration, {.effect = f.kind, .types = f.types});
}

}  // namespace fernholt::braxpotion
