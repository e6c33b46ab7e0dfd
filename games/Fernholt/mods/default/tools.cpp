// The hand and the sixteen basic tools: pickaxe, shovel, axe and sword in wood, stone, steel
// and bronze. Their power is all in their capabilities; the engine applies them.
#include "engine/content/dig.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

namespace {

using qv::GroupCap;
using qv::ToolCapabilities;

// Taking the array by reference keeps its length of three in the type. A longer brace list does
// not compile, and a shorter one is filled up with 0, which means that the rating cannot be dug.
GroupCap cap(const float (&times)[3], int uses, int maxlevel = 1) { return qv::group_cap(times, uses, maxlevel); }

// One tool: its kind (pick, shovel, axe, sword), material, capabilities by rating.
struct ToolRow {
  // Used three times in init_tools: to find the dig group, in the image name and in the item name.
  // It must match an entry of kKinds.
  const char* kind;
  const char* material;
  const char* desc;
  float full_punch_interval;
  int max_drop_level;
  float times[3];  // by rating 1, 2, 3; 0 = cannot dig
  int uses;
  // Highest node level the tool can dig. A higher value also shortens digging on lower nodes: the
  // steel pick's 1.60 s for rating 2 becomes 0.80 s on iron ore.
  int maxlevel;
  int fleshy;
};

struct KindInfo {
  const char* kind;
  const char* group;
};
constexpr KindInfo kKinds[] = {{"pick", "cracky"}, {"shovel", "crumbly"}, {"axe", "choppy"}, {"sword", "snappy"}};

// Searches the short table from the front and returns a string literal, so the pointer stays
// valid. An unknown kind gives "", which would file the tool's times under an empty group name; a
// new kind in kTools therefore needs its row in kKinds.
const char* group_of(std::string_view kind) {
  for (const KindInfo& k : kKinds)
    if (kind == k.kind) return k.group;
  return "";
}

// clang-format off
const ToolRow kTools[] = {
    // kind      material  description      punch drop times by rating 1, 2, 3  uses lvl dmg
    {"pick",   "wood",   "Wooden Pickaxe", 1.2f, 0, {0.0f, 0.0f, 1.60f}, 10, 1, 2},
    {"pick",   "stone",  "Stone Pickaxe",  1.3f, 0, {0.0f, 2.0f, 1.20f}, 20, 1, 3},
    {"pick",   "steel",  "Steel Pickaxe",  1.0f, 1, {4.00f, 1.60f, 0.80f}, 20, 2, 4},
    {"pick",   "bronze", "Bronze Pickaxe", 1.0f, 1, {4.00f, 1.60f, 0.80f}, 30, 2, 4},
    {"shovel", "wood",   "Wooden Shovel",  1.2f, 0, {3.00f, 1.60f, 0.60f}, 10, 1, 2},
    {"shovel", "stone",  "Stone Shovel",   1.4f, 0, {1.80f, 1.20f, 0.50f}, 20, 1, 2},
    {"shovel", "steel",  "Steel Shovel",   1.1f, 1, {1.50f, 0.90f, 0.40f}, 30, 2, 3},
    {"shovel", "bronze", "Bronze Shovel",  1.1f, 1, {1.50f, 0.90f, 0.40f}, 40, 2, 3},
    {"axe",    "wood",   "Wooden Axe",     1.0f, 0, {0.0f, 0.0f, 2.00f}, 10, 1, 2},
    {"axe",    "stone",  "Stone Axe",      1.2f, 0, {0.0f, 2.00f, 1.50f}, 20, 1, 3},
    {"axe",    "steel",  "Steel Axe",      1.0f, 1, {2.50f, 1.40f, 1.00f}, 20, 2, 4},
    {"axe",    "bronze", "Bronze Axe",     1.0f, 1, {2.50f, 1.40f, 1.00f}, 30, 2, 4},
    {"sword",  "wood",   "Wooden Sword",   2.0f, 0, {0.0f, 1.6f, 0.40f}, 10, 1, 2},
    {"sword",  "stone",  "Stone Sword",    1.5f, 0, {0.0f, 1.4f, 0.40f}, 20, 1, 4},
    {"sword",  "steel",  "Steel Sword",    1.05f, 1, {2.5f, 1.20f, 0.35f}, 30, 2, 6},
    {"sword",  "bronze", "Bronze Sword",   0.9f, 1, {2.5f, 1.20f, 0.35f}, 40, 2, 6},
};
// clang-format on

ToolCapabilities hand_caps() {
  // The hand has no "cracky" entry, which is why it cannot dig stone. Where it can dig, the rating
  // picks the time: gravel takes the 3.00 s of crumbly 2, leaves the 0.40 s of snappy 3.
  return {.full_punch_interval = 0.9f,
          .max_drop_level = 0,
          .groupcaps = {{"crumbly", cap({0.0f, 3.00f, 0.70f}, 0, 1)},
                        {"snappy", cap({0.0f, 0.0f, 0.40f}, 0, 1)},
                        {"oddly_breakable_by_hand", cap({3.50f, 2.00f, 0.70f}, 0)}},
          .damage_groups = {{"fleshy", 1}}};
}

}  // namespace

void init_tools(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // The empty name stands for the hand. It is an existing item, so it is overridden and not
  // registered.
  reg.override_item("", [](qv::ItemDef& hand) {
    hand.wield_image = "wieldhand.png";
    hand.wield_scale = {1, 1, 2.5f};
    hand.tool_capabilities = hand_caps();
  });
  for (const ToolRow& row : kTools) {
    // The image name puts the material before the kind, as in default_tool_woodpick.png, while the
    // item name below has the kind first: default:pick_wood.
    const std::string image = std::string("default_tool_") + row.material + row.kind + ".png";
    qv::ItemDef def{.description = row.desc,
                    .inventory_image = image,
                    .tool_capabilities = ToolCapabilities{
                        .full_punch_interval = row.full_punch_interval,
                        .max_drop_level = row.max_drop_level,
                        .groupcaps = {{group_of(row.kind), cap(row.times, row.uses, row.maxlevel)}},
                        .damage_groups = {{"fleshy", row.fleshy}}}};
    // Only shovels get a separate wield image, the same picture turned by 90 degrees. This has to
    // happen before def is moved into the registry.
    if (std::string_view(row.kind) == "shovel") def.wield_image = image + "^[transformR90";
    const std::string name = std::string("default:") + row.kind + "_" + row.material;
    // A tool that cannot be registered is logged and the loop goes on, so one bad row does not
    // cost the others.
    if (auto r = reg.register_tool(name, std::move(def)); !r) ctx.server().log().error("default: " + r.error);
  }
}

}  // namespace fernholt::default_
