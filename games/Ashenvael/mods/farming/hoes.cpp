// Six hoes, of sticks and their material, whose uses rise with the material; they till through
// the base mod's hoe action.
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/farming/catalogue.h"

namespace ashenvael::farming {

namespace {

// Turns a table of materials into hoe tools, each with its own number of uses and two recipes. One
// loop builds names, images and crafts from the same row, so a new hoe needs only a new row and
// its image. Tilling itself is passed on to the base mod's hoe action.
struct Hoe {
  const char* kind;
  const char* description;
  const char* material;
  int uses;
};
constexpr Hoe kHoes[] = {
    {"wood", "Wooden Hoe", "group:wood", 30},        {"stone", "Stone Hoe", "group:stone", 90},
    {"steel", "Steel Hoe", "default:steel_ingot", 200}, {"bronze", "Bronze Hoe", "default:bronze_ingot", 220},
    {"mese", "Mese Hoe", "default:mese_crystal", 350},  {"diamond", "Diamond Hoe", "default:diamond", 500},
};

}  // namespace

void init_hoes(qv::ModContext& ctx) {
  for (const Hoe& h : kHoes) {
    const std::string name = std::string("farming:hoe_") + h.kind;
    ctx.registry().register_tool(
        name, {.description = h.description,
               .inventory_image = std::string("farming_tool_") + h.kind + "hoe.png",
               .on_use = [uses = h.uses](Server& s, ItemStack st, ObjectHandle u, const PointedThing& pt) {
                 return default_::hoe_on_use(s, std::move(st), u, pt, uses);
               }});
    const std::string m = h.material, st = "group:stick";
    // A shaped recipe does not match its mirror image, so the handle is registered once under the
    // right material and once under the left.
    catalogue::register_crafts(ctx, {{.output = name, .recipe = {{m, m}, {"", st}, {"", st}}},
                                     {.output = name, .recipe = {{m, m}, {st, ""}, {st, ""}}}});
  }
}

}  // namespace ashenvael::farming
