// Start-up of the weapons mod, and the forty weapons: four kinds in ten materials, as data.
#include "engine/content/dig.h"
#include "games/Fernholt/mods/braxweapons/braxweapons.h"

namespace fernholt::braxweapons {

namespace {

// Times by rating 1, 2, 3; 0 = cannot dig that rating.
struct Dig {
  // Index 0 holds rating 1. The dagger rows begin with 0, so a dagger has no time for rating 1,
  // while its ratings 2 and 3 can be dug.
  float times[3];
  int uses;
  // Bounds the "level" group of the nodes it digs: in the tests a spear with 2 digs a level 2 node
  // and one with 1 does not.
  int maxlevel;
};

// The table fills this struct by position, so the order of the fields must match the order of the
// numbers in the rows. Several neighbours are plain floats, and swapping two of those would still
// compile and give the weapons wrong values.
struct MaterialRow {
  const char* material;
  const char* word;  // the description's first word
  // Battleaxe: interval, choppy, snappy, damage.
  float axe_interval;
  // The battleaxe is the one kind with two dig groups, and each has its own times, uses and level:
  // the steel one has 15 uses on choppy and 25 on snappy.
  Dig axe_choppy, axe_snappy;
  float axe_damage;
  // Warhammer, spear, dagger: interval, snappy, damage.
  float hammer_interval;
  Dig hammer;
  float hammer_damage;
  float spear_interval;
  Dig spear;
  float spear_damage;
  float dagger_interval;
  Dig dagger;
  float dagger_damage;
};

// clang-format off
const MaterialRow kMaterials[] = {
    {"wood", "Training",
     2,    {{3.75f, 2.75f, 2.05f}, 5, 1},  {{2.75f, 1.75f, 0.75f}, 5, 1},  0.5f,
     2,    {{3.40f, 2.40f, 1.30f}, 5, 1},  0.75f,
     2,    {{3.70f, 2.70f, 1.70f}, 3, 1},  0.75f,
     2,    {{0, 2.25f, 1.75f}, 2, 1},      0.1f},
    {"stone", "Stone",
     1.5f, {{3.35f, 2.10f, 1.85f}, 5, 1},  {{2.75f, 1.75f, 0.75f}, 5, 1},  1.5f,
     1.5f, {{2.85f, 1.85f, 1.10f}, 5, 1},  3,
     1.5f, {{2.75f, 1.75f, 0.75f}, 5, 1},  2,
     1.5f, {{0, 1.35f, 0.85f}, 5, 1},      0.9f},
    {"copper", "Copper",
     1.25f, {{3.25f, 2.00f, 1.75f}, 5, 1}, {{2.75f, 1.45f, 0.60f}, 10, 1}, 3,
     1.3f, {{3, 1.80f, 1.00f}, 5, 1},      4.5f,
     1.3f, {{2.70f, 1.70f, 0.70f}, 5, 1},  4,
     1.2f, {{0, 1.25f, 0.75f}, 5, 1},      2.5f},
    {"tin", "Tin",
     1.25f, {{3.25f, 2.00f, 1.75f}, 5, 1}, {{2.75f, 1.45f, 0.60f}, 10, 1}, 3,
     1.3f, {{3, 1.80f, 1.00f}, 5, 1},      4.5f,
     1.3f, {{2.70f, 1.70f, 0.70f}, 5, 1},  4,
     1.2f, {{0, 1.25f, 0.75f}, 5, 1},      2.5f},
    {"steel", "Steel",
     1.05f, {{3, 1.90f, 1.50f}, 15, 2},    {{2.75f, 1.45f, 0.60f}, 25, 2}, 4.5f,
     1.2f, {{2.75f, 1.45f, 0.60f}, 25, 2}, 6,
     1.2f, {{2.40f, 1.40f, 0.40f}, 15, 1}, 5,
     1.1f, {{0, 1.00f, 0.50f}, 10, 1},     4},
    {"bronze", "Bronze",
     0.9f, {{2.80f, 1.70f, 1.30f}, 20, 2}, {{2.55f, 1.25f, 0.50f}, 30, 2}, 5,
     1.1f, {{2.75f, 1.45f, 0.60f}, 30, 2}, 6.5f,
     1.1f, {{2.40f, 1.40f, 0.40f}, 20, 1}, 5.5f,
     1.5f, {{0, 1.00f, 0.50f}, 15, 1},     4.5f},
    {"silver", "Silver",
     1,    {{2.80f, 1.70f, 1.30f}, 15, 2}, {{2.60f, 1.30f, 0.50f}, 25, 2}, 5.5f,
     1,    {{2.60f, 1.40f, 0.50f}, 20, 2}, 7.5f,
     1,    {{2.2f, 1.2f, 0.20f}, 15, 1},   6,
     1,    {{0, 0.80f, 0.40f}, 10, 1},     5},
    {"gold", "Gold",
     0.75f, {{2.80f, 1.70f, 1.30f}, 20, 2}, {{2.60f, 1.30f, 0.50f}, 30, 2}, 5.5f,
     0.75f, {{2.60f, 1.40f, 0.50f}, 30, 2}, 7.5f,
     0.75f, {{2.2f, 1.2f, 0.20f}, 20, 1},   6,
     0.6f, {{0, 0.80f, 0.40f}, 15, 1},      5},
    {"galvorn", "Galvorn",
     0.5f, {{2.50f, 1.50f, 0.90f}, 25, 2}, {{2.50f, 1.50f, 0.85f}, 35, 2}, 6,
     0.5f, {{2.50f, 1.30f, 0.45f}, 35, 2}, 8,
     0.5f, {{2.3f, 1.3f, 0.30f}, 25, 1},   7,
     0.5f, {{0, 0.90f, 0.45f}, 20, 1},     5.5f},
    {"mithril", "Mithril",
     0.25f, {{2, 1, 0.50f}, 35, 3},         {{1, 1.10f, 0.50f}, 40, 3},      7,
     0.25f, {{2.60f, 1.40f, 0.50f}, 40, 3}, 9,
     0.25f, {{2.00f, 1.00f, 0.20f}, 30, 2}, 8,
     0.25f, {{0, 0.75f, 0.35f}, 25, 2},     6.5f},
};
// clang-format on

qv::GroupCap cap(const Dig& d) { return qv::group_cap(d.times, d.uses, d.maxlevel); }

// One finished weapon of one material, between the table row and the item definition. weapons_of
// fills it by position, so a new field has to be added there in the same place.
struct Weapon {
  const char* kind;
  const char* word;
  float interval;
  std::map<std::string, qv::GroupCap> groupcaps;
  float damage;
  // Empty means that the item sets no reach of its own; the tests then see it hit at 4.8 but not
  // at 5.4 from the eye.
  std::optional<float> range;
  int max_drop_level;
};

// Spreads one table row over the four kinds and adds what does not depend on the material: the dig
// groups, the drop level and, but for the gold warhammer, the reach.
std::vector<Weapon> weapons_of(const MaterialRow& m) {
  // The comparison goes through string_view because == on two char pointers would compare
  // addresses, not text. Gold is singled out for its warhammer, which gets no reach of its own
  // while the other warhammers get 2.
  const bool gold = std::string_view(m.material) == "gold";
  return {
      {"battleaxe",
       "Battleaxe",
       m.axe_interval,
       {{"choppy", cap(m.axe_choppy)}, {"snappy", cap(m.axe_snappy)}},
       m.axe_damage,
       std::nullopt,
       1},
      {"warhammer",
       "Warhammer",
       m.hammer_interval,
       {{"snappy", cap(m.hammer)}},
       m.hammer_damage,
       gold ? std::nullopt : std::optional<float>(2),
       1},
      {"spear", "Spear", m.spear_interval, {{"snappy", cap(m.spear)}}, m.spear_damage, 7, 1},
      {"dagger", "Dagger", m.dagger_interval, {{"snappy", cap(m.dagger)}}, m.dagger_damage, 3, 0},
  };
}

}  // namespace

// Walks the table and registers four tools per row. The crafting recipes build the same names from
// their own lists, so a material or kind added here needs its entry there to become craftable.
void register_weapons(qv::ModContext& ctx) {
  for (const MaterialRow& m : kMaterials) {
    // The temporary vector lives until the loop ends, and w is a non-const reference so that its
    // groupcaps can be moved out below instead of copied.
    for (Weapon& w : weapons_of(m)) {
      // "steel" and "dagger" give the stem "steel_dagger", hence the item
      // "braxweapons:steel_dagger" and the image "braxweapons_steel_dagger.png". The spear's wield
      // image also gets a transform suffix, while its inventory image stays plain.
      const std::string stem = std::string(m.material) + "_" + w.kind;
      const std::string image = "braxweapons_" + stem + ".png";
      qv::ItemDef def{.description = std::string(m.word) + " " + w.word,
                      .inventory_image = image,
                      .wield_image = std::string_view(w.kind) == "spear" ? image + "^[transformFX" : image,
                      .range = w.range,
                      .tool_capabilities = qv::ToolCapabilities{.full_punch_interval = w.interval,
                                                                .max_drop_level = w.max_drop_level,
                                                                .groupcaps = std::move(w.groupcaps),
                                                                .damage_groups = {{"fleshy", w.damage}}}};
      // Applies to the four galvorn kinds alike; the other materials keep an empty group list.
      if (std::string_view(m.material) == "galvorn") def.groups = {{"forbidden", 1}};
      // A refused registration is logged and the loop goes on, so one bad row does not cost the
      // remaining weapons.
      if (auto r = ctx.registry().register_tool("braxweapons:" + stem, std::move(def)); !r)
        ctx.server().log().error("braxweapons: " + r.error);
    }
  }
}

// The recipes are registered before the forty weapons they produce. They refer to them by name
// alone, so a misspelt name would not show up at compile time.
void init(qv::ModContext& ctx) {
  register_special(ctx);
  register_recipes(ctx);
  register_weapons(ctx);
}

}  // namespace fernholt::braxweapons
