// The 24 metal tools: pickaxe, axe, sword and shovel in copper, tin, silver, gold, galvorn and
// mithril. Plain tools: the engine digs, wears and hits with their capabilities.
#include "engine/content/dig.h"
#include "games/Fernholt/mods/braxores/braxores.h"

namespace fernholt::braxores {

namespace {

// What the tools of one kind share whatever their metal: `kind` is the lookup key and the end of
// the item name, `word` goes into the description, and `group` is the node group the tool digs.
struct KindInfo {
  const char* kind;
  const char* word;
  const char* group;
};
constexpr KindInfo kKinds[] = {{"pick", "Pickaxe", "cracky"},
                               {"axe", "Axe", "choppy"},
                               {"sword", "Sword", "snappy"},
                               {"shovel", "Shovel", "crumbly"}};

// Takes a string_view so that == compares the text; two `const char*` would compare addresses.
const KindInfo& kind_info(std::string_view kind) {
  for (const KindInfo& k : kKinds)
    if (kind == k.kind) return k;
  // Unknown kinds fall back to the pickaxe entry. The four kinds used in kTools all have an entry,
  // so a new kind needs one in kKinds too, or it would be named and dig as a pickaxe.
  return kKinds[0];
}

// One tool per row. `kind` and `material` together form the item and picture name, so a pair must
// be unique, and changing either renames the item that recipes and other mods refer to.
struct ToolRow {
  const char* kind;
  const char* material;
  const char* material_word;
  float full_punch_interval;
  int max_drop_level;
  // Digging times in seconds, the first for rating 1. The copper pickaxe, for example, has 4.0 s
  // for `cracky` 1 and 0.8 s for `cracky` 3.
  float times[3];  // ratings 1, 2, 3
  int uses;
  int maxlevel;
  float damage;
};

// clang-format off
constexpr ToolRow kTools[] = {
    {"pick", "copper",  "Copper",  1.0f, 1, {4.00f, 1.60f, 0.80f}, 20, 2, 4},
    {"pick", "tin",     "Tin",     1.0f, 1, {4.00f, 1.60f, 0.80f}, 25, 2, 4},
    {"pick", "silver",  "Silver",  1.0f, 2, {3.00f, 1.40f, 0.70f}, 20, 2, 4},
    {"pick", "gold",    "Gold",    1.0f, 2, {3.00f, 1.40f, 0.70f}, 30, 2, 4},
    {"pick", "galvorn", "Galvorn", 0.9f, 3, {2.4f, 1.2f, 0.60f},   30, 3, 5},
    {"pick", "mithril", "Mithril", 0.8f, 3, {1.5f, 0.8f, 0.40f},   60, 3, 5},
    {"axe", "copper",  "Copper",  1.0f, 1, {2.50f, 1.40f, 1.00f}, 20, 2, 4},
    {"axe", "tin",     "Tin",     1.0f, 1, {2.50f, 1.40f, 1.00f}, 25, 2, 4},
    {"axe", "silver",  "Silver",  1.0f, 1, {2.30f, 1.20f, 0.80f}, 20, 2, 4},
    {"axe", "gold",    "Gold",    1.0f, 1, {2.30f, 1.20f, 0.80f}, 30, 2, 4},
    {"axe", "galvorn", "Galvorn", 0.9f, 1, {2.20f, 1.00f, 0.60f}, 30, 3, 6},
    {"axe", "mithril", "Mithril", 0.8f, 1, {1.80f, 0.60f, 0.30f}, 60, 3, 7},
    {"sword", "copper",  "Copper",  1.25f, 1, {2.5f, 1.20f, 0.35f},  30, 2, 6},
    {"sword", "tin",     "Tin",     1.25f, 1, {2.5f, 1.20f, 0.35f},  35, 2, 6},
    {"sword", "silver",  "Silver",  1.0f,  1, {2.3f, 1.10f, 0.35f},  30, 2, 6},
    {"sword", "gold",    "Gold",    0.75f, 1, {2.3f, 1.10f, 0.35f},  40, 2, 6},
    {"sword", "galvorn", "Galvorn", 0.5f,  1, {2.0f, 1.00f, 0.35f},  40, 3, 7},
    {"sword", "mithril", "Mithril", 0.25f, 1, {0.70f, 0.80f, 0.25f}, 80, 3, 8},
    {"shovel", "copper",  "Copper",  1.1f, 1, {1.50f, 0.90f, 0.40f}, 30, 2, 3},
    {"shovel", "tin",     "Tin",     1.1f, 1, {1.50f, 0.90f, 0.40f}, 35, 2, 3},
    {"shovel", "silver",  "Silver",  1.1f, 1, {1.30f, 0.70f, 0.35f}, 30, 2, 3},
    {"shovel", "gold",    "Gold",    1.1f, 1, {1.30f, 0.70f, 0.35f}, 40, 2, 3},
    {"shovel", "galvorn", "Galvorn", 1.0f, 3, {1.20f, 0.60f, 0.30f}, 30, 3, 4},
    {"shovel", "mithril", "Mithril", 0.9f, 3, {0.90f, 0.40f, 0.20f}, 60, 3, 4},
};
// clang-format on

// The mithril pickaxe's second entry: the only tool that digs `very_hard` nodes.
constexpr float kVeryHardTimes[3] = {3.5f, 1.5f, 0.90f};
constexpr int kVeryHardUses = 50, kVeryHardMaxlevel = 3;

}  // namespace

void register_tools(qv::ModContext& ctx) {
  for (const ToolRow& r : kTools) {
    const KindInfo& k = kind_info(r.kind);
    // Material first, then kind: "mithril" and "pick" give "mithrilpick", which becomes
    // `braxores:mithrilpick` with the picture braxores_mithrilpick.png.
    const std::string stem = std::string(r.material) + r.kind;
    const std::string image = "braxores_" + stem + ".png";
    qv::ToolCapabilities caps{.full_punch_interval = r.full_punch_interval,
                              .max_drop_level = r.max_drop_level,
                              .groupcaps = {{k.group, qv::group_cap(r.times, r.uses, r.maxlevel)}},
                              .damage_groups = {{"fleshy", r.damage}}};
    // The second entry is added next to `cracky`, so this pickaxe still digs ordinary stone with
    // the times of its row. It has to happen before `caps` is moved into the definition below.
    if (stem == "mithrilpick")
      caps.groupcaps["very_hard"] = qv::group_cap(kVeryHardTimes, kVeryHardUses, kVeryHardMaxlevel);
    qv::ItemDef def{.description = std::string(r.material_word) + " " + k.word,
                    .inventory_image = image,
                    .wield_image = std::string_view(r.kind) == "shovel" ? image + "^[transformR90" : image,
                    .tool_capabilities = std::move(caps)};
    // The galvorn tools carry `forbidden` as an item group. That is separate from their digging
    // groups, so it gives them no power over nodes of the same group.
    if (std::string_view(r.material) == "galvorn") def.groups = {{"forbidden", 1}};
    // A refused registration is logged and the loop goes on, so one bad row does not cost the
    // remaining tools.
    if (auto res = ctx.registry().register_tool("braxores:" + stem, std::move(def)); !res)
      ctx.server().log().error("braxores: " + res.error);
  }
}

}  // namespace fernholt::braxores
