// The enchantment table: enchanted variants of tools and armour made at load (each its own
// item), the table that turns an item into one for a rupee, its floating book and the glyphs
// its bookshelves send.
#include <cctype>
#include <cmath>

#include "builtin/common/app_forms.h"
#include "engine/core/text.h"
#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/cravelle/parts.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::cravelle {

namespace {

// Must match the name init_enchanting registers the node under: the book compares the node beneath
// it with this and removes itself when they differ.
constexpr const char* kTable = "cravelle:enchantment_table";
constexpr const char* kBook = "cravelle:book_open";
// Measured from the table's centre. The book finds its table by going down 1 and rounding: 0.85 -
// 1 = -0.15 rounds to the table's own node. A height of 1.5 or more would miss it.
constexpr float kBookHeight = 0.85f;
// Has to stay above kBookHeight. Otherwise the search around the table would miss the book, tick
// would keep adding new ones and remove_book would leave them behind.
constexpr float kBookRadius = 0.9f;
constexpr float kTimer = 5;
constexpr int kGlyphs = 18;

// kUses and kStrength are factors, kTimes is subtracted from each dig time, and kSpeed and kJump
// are written as group values as they stand.
constexpr double kUses = 1.2, kTimes = 0.1, kStrength = 1.2, kSpeed = 0.2, kJump = 0.2;
constexpr int kDamages = 1;
// Floor for the "fast" dig times, which could otherwise reach zero or go below it.
constexpr float kMinDigTime = 0.05f;

// One kind of item: its part of the item name, the word shown in the description, and the
// enchantments that get a variant.
struct ItemKind {
  const char* item;
  const char* word;
  std::vector<const char*> enchants;
};
// The items of one mod. Base names are built as mod:item_material, so these strings must match the
// registered names exactly; a name that matches nothing is skipped silently.
struct ModTable {
  const char* mod;
  std::vector<const char*> materials;
  std::vector<ItemKind> items;
  bool armour;
};
// Every item is combined with every material of its mod and each of its enchantments: up to 4 × 7
// = 28 variants for default and 4 × 5 = 20 for plate_armor. The enchantments here should agree
// with buttons_for, which picks the buttons on its own.
const ModTable kMods[] = {
    {"default", {"steel", "bronze", "mese", "diamond"},
     {{"axe", "Axe", {"durable", "fast"}}, {"pick", "Pick", {"durable", "fast"}},
      {"shovel", "Shovel", {"durable", "fast"}}, {"sword", "Sword", {"sharp"}}},
     false},
    {"plate_armor", {"steel", "bronze", "gold", "diamond"},
     {{"boots", "Boots", {"strong", "speed"}}, {"chestplate", "Chestplate", {"strong"}},
      {"helmet", "Helmet", {"strong"}}, {"leggings", "Leggings", {"strong"}}},
     true},
};


// Copies the base tool's capabilities and changes what the enchantment affects. Of the damage
// groups only "fleshy" is carried over, counted as 0 when the base has none; "sharp" adds 1 to it.
qv::ToolCapabilities enchant_caps(const qv::ToolCapabilities& base, std::string_view enchant) {
  qv::ToolCapabilities caps = base;
  caps.damage_groups.clear();
  auto fleshy = base.damage_groups.find("fleshy");
  const int damage = fleshy == base.damage_groups.end() ? 0 : fleshy->second;
  caps.damage_groups["fleshy"] = damage + (enchant == "sharp" ? kDamages : 0);
  // Without dig groups there is no first entry to take, so the damage change is all that applies.
  if (caps.groupcaps.empty()) return caps;
  // Only the first dig group is altered; others keep the base values.
  qv::GroupCap& first = caps.groupcaps.begin()->second;
  // Rounded up to a whole number: 21 uses become 25.2, hence 26.
  if (enchant == "durable") first.uses = static_cast<int>(std::ceil(first.uses * kUses));
  // A dig time of 1.0 becomes 0.9, while 0.12 would become 0.02 and is held at 0.05.
  if (enchant == "fast")
    for (auto& [rating, time] : first.times) time = std::max(kMinDigTime, static_cast<float>(time - kTimes));
  return caps;
}

// "strong" scales every group of the piece and rounds up, so 11 becomes 13.2 and then 14. "speed"
// leaves the existing values alone and sets the two physics groups.
qv::Groups enchant_groups(const qv::Groups& base, std::string_view enchant) {
  qv::Groups groups = base;
  if (enchant == "strong")
    for (auto& [name, value] : groups) value = std::ceil(value.value() * kStrength);
  if (enchant == "speed") {
    groups["physics_speed"] = kSpeed;
    groups["physics_jump"] = kJump;
  }
  // Set after the scaling, which would otherwise turn this 1 into 2.
  groups["not_in_creative_inventory"] = 1;
  return groups;
}

void register_variant(Server& s, const ModTable& m, const ItemKind& kind, const std::string& material,
                      const std::string& enchant) {
  const std::string base_name = std::string(m.mod) + ":" + kind.item + "_" + material;
  const qv::ItemDef* base = s.registry().item(base_name);
  // A base that is not registered simply gets no variant, so a missing material or mod is no
  // error.
  if (!base) return;
  qv::ItemDef d{.description = "Enchanted " + capitalised(material) + " " + kind.word + " (" + capitalised(enchant) + ")",
                .wield_image = base->wield_image};
  if (m.armour) {
    d.inventory_image = base->inventory_image;
    d.groups = enchant_groups(base->groups, enchant);
    // Names the base piece's worn image, so an enchanted piece looks the same on the player.
    d.ext.set(ArmorTexture{"plate_armor_" + std::string(kind.item) + "_" + material});
  } else {
    // Tools are told apart by a violet tint on the base image. Their groups are replaced, not
    // copied as for armour.
    d.inventory_image = base->inventory_image + "^[colorize:violet:50";
    d.groups = {{"not_in_creative_inventory", 1}};
    if (base->tool_capabilities) d.tool_capabilities = enchant_caps(*base->tool_capabilities, enchant);
  }
  // The leading colon allows a name with another mod's prefix, since the variant keeps that of its
  // base item.
  s.registry().register_tool(":" + enchanted_name(base_name, enchant), std::move(d));
}

// ---- the table ----

std::string category(std::string_view item) {
  // Takes the leading letters and digits after the colon: "default:pick_steel" gives "pick". An
  // enchanted item gives "enchanted", for which buttons_for has no buttons.
  const size_t colon = item.find(':');
  if (colon == std::string_view::npos) return "";
  std::string word;
  for (char c : item.substr(colon + 1)) {
    // The cast is needed because isalnum is undefined for negative char values.
    if (!std::isalnum(static_cast<unsigned char>(c))) break;
    word += c;
  }
  return word;
}

// The words are the names in enchantments(), listed in the order the buttons appear from top to
// bottom. An unknown category gets an empty list.
std::vector<const char*> buttons_for(std::string_view cat) {
  if (cat == "axe" || cat == "pick" || cat == "shovel") return {"fast", "durable"};
  if (cat == "helmet" || cat == "chestplate" || cat == "leggings") return {"strong"};
  if (cat == "sword") return {"sharp"};
  if (cat == "boots") return {"strong", "speed"};
  return {};
}

std::string table_form(const std::vector<const char*>& buttons) {
  using qv::builtin::FormRect;
  std::vector<std::string> parts = {
      qv::builtin::form_size(9, 9), qv::builtin::dialog({}, "", "Enchantment Table"),
      "list[current_name;tool;0.9,2.9;1,1;]", qv::builtin::invboxoptions("inv_cell_bg80.png"),
      qv::builtin::ma_button(FormRect{2, 2.9, 1, 1}, "mese_layout.png", "", ""), "list[current_name;mese;2,2.9;1,1;]",
      qv::builtin::text_box(FormRect{1.5, 3.9, 2, 0.5}, "Nyan Rupee", {.font_size = 16}),
      qv::builtin::text_box(FormRect{4, 2.5, 4.5, 1}, "Axe Pick Shovel Sword\nChestplate Leggings Helmet Boots",
                            {.font_size = 16}),
      qv::builtin::invboxoptions("inv_cell_bg.png"), "list[current_player;main;0.55,4.5;8,4;]"};
  // Tooltips are added for all enchantments, whether or not their buttons are shown.
  for (const Enchantment& e : enchantments())
    parts.push_back("tooltip[" + std::string(e.name) + ";" + e.tooltip + "]");
  double y = 0.5;
  for (const char* b : buttons) {
    // The button's field name is the enchantment's name, which is what enchant looks for in the
    // fields it receives. The first button sits at y 0.5, the second at 1.4.
    for (const Enchantment& e : enchantments())
      if (std::string_view(e.name) == b)
        parts.push_back(qv::builtin::ma_button(FormRect{4, y, 3, 0.8}, "", e.name, e.label));
    y += 0.9;
  }
  return qv::join(parts, "\n");
}


void add_book(Server& s, Vec3s pos) { s.objects().add_entity(s, node_centre(pos) + qv::Vec3f{0, kBookHeight, 0}, kBook); }

// Sets up a new table: a form without buttons, one slot each for the tool and the rupees, the
// book, and the timer that drives tick.
void construct(Server& s, Vec3s pos) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  meta->set_string("infotext", "Enchantment Table");
  meta->set_string("formspec", table_form({}));
  meta->inventory().set_size("tool", 1);
  meta->inventory().set_size("mese", 1);
  add_book(s, pos);
  s.map().start_timer(pos, kTimer);
}

// Tests whether the item has a registered tool variant for at least one enchantment. An enchanted
// item fails, as a name like "default:enchanted_enchanted_pick_steel_fast_fast" is never built
// here.
bool has_variants(Server& s, std::string_view item) {
  for (const Enchantment& e : enchantments())
    if (const qv::ItemDef* d = s.registry().item(enchanted_name(item, e.name)); d && d->type == qv::ItemDef::Type::Tool)
      return true;
  return false;
}

// Returns how many items of the stack may go in: the whole stack for rupees, whose mod prefix is
// ignored, and a single item for the tool slot.
int allow_put(Server& s, const std::string& list, const ItemStack& stack) {
  const size_t colon = stack.name.find(':');
  const std::string_view rest = colon == std::string::npos ? std::string_view{} : std::string_view(stack.name).substr(colon + 1);
  if (list == "mese") return rest == "nyan_rupee" ? stack.count : 0;
  if (list == "tool") return has_variants(s, stack.name) ? 1 : 0;
  return 0;
}

void set_form(Server& s, Vec3s pos, const std::vector<const char*>& buttons) {
  if (qv::NodeMeta* meta = s.map().meta(pos)) {
    meta->set_string("formspec", table_form(buttons));
    s.map().mark_modified(pos);
  }
}

// Handles a button press: finds the enchantment, checks both slots, then swaps the tool for its
// variant and takes the cost. Until the checks pass nothing is changed, so a refused press costs
// nothing.
void enchant(Server& s, Vec3s pos, const std::map<std::string, std::string>& fields, ObjectHandle sender) {
  qv::NodeMeta* meta = s.map().meta(pos);
  qv::PlayerObject* p = s.player(sender);
  if (!meta || !p) return;
  const Enchantment* pressed = nullptr;
  for (const Enchantment& e : enchantments())
    if (fields.count(e.name)) pressed = &e;
  if (!pressed) return;
  qv::Inventory& inv = meta->inventory();
  const ItemStack tool = inv.get_stack("tool", 0);
  ItemStack mese = inv.get_stack("mese", 0);
  const std::string target = enchanted_name(tool.name, pressed->name);
  const qv::ItemDef* def = s.registry().item(target);
  // The variant is checked here too, whatever buttons the form showed. "fast" on a steel sword
  // looks for "default:enchanted_sword_steel_fast", which is not made, so the press does nothing.
  // The same goes for a second press on an item already enchanted.
  if (tool.empty() || mese.count < kMeseCost || !def || def->type != qv::ItemDef::Type::Tool) return;
  s.objects().sound_play({.name = "cravelle_enchanting"}, {.to_player = p->name(), .gain = 0.8f});
  // The wear is carried over, so enchanting does not repair the tool.
  inv.set_stack("tool", 0, ItemStack(target, 1, tool.wear));
  mese.take_item(kMeseCost);
  // mese is a copy of the slot's stack and has to be written back for the cost to count.
  inv.set_stack("mese", 0, mese);
  s.map().mark_modified(pos);
}

// Both slots must be empty before the table can be dug, so their contents are not lost with it. A
// table without metadata has nothing to lose and can be dug.
bool can_dig(Server& s, Vec3s pos) {
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  return !meta || (meta->inventory().is_empty("tool") && meta->inventory().is_empty("mese"));
}

void remove_book(Server& s, Vec3s pos) {
  for (ObjectHandle h : objects_near(s, pos, kBookRadius)) {
    qv::EntityObject* e = s.objects().get_entity(h);
    if (e && e->name() == kBook) {
      s.objects().remove(h);
      return;
    }
  }
}

// Every 5 s: the book back when nothing is at the centre; one glyph from a shelf on the ring.
bool tick(Server& s, Vec3s pos) {
  // Any object in range counts, not just a book, so a missing book comes back only once the space
  // is clear.
  if (objects_near(s, pos, kBookRadius).empty()) add_book(s, pos);
  // The shelves in 5 × 2 × 5 around the table, in z, y, x order.
  const auto shelf_id = s.state<CravelleState>().bookshelf;
  // Returning true keeps the timer running, also when there is no glyph to send.
  if (!shelf_id) return true;
  std::vector<Vec3s> shelves;
  for (int z = -2; z <= 2; ++z)
    for (int y = 0; y <= 1; ++y)
      for (int x = -2; x <= 2; ++x)
        if (s.map().get_node(pos + Vec3s{x, y, z}).content == *shelf_id) shelves.push_back(pos + Vec3s{x, y, z});
  if (shelves.empty()) return true;
  // The random call is 1-based with both ends included, hence the - 1 for the index.
  const Vec3s shelf = shelves[static_cast<size_t>(s.random().random(1, static_cast<int64_t>(shelves.size())) - 1)];
  // A shelf in the inner 3 × 3 can be drawn too, but then this tick sends no glyph: offset (1, 0,
  // 1) is dropped, (2, 1, 0) is used.
  if (std::abs(shelf.x - pos.x) != 2 && std::abs(shelf.z - pos.z) != 2) return true;
  const int glyph = static_cast<int>(s.random().random(1, kGlyphs));
  // The velocity covers the distance to the table in the particle's one second. From offset (2, 1,
  // -1) it is (-2, 1, 1); the fall takes off 1.1, so the glyph ends 0.9 above the table's centre,
  // next to the book.
  s.objects().add_particle({.pos = node_centre(shelf),
                            .velocity = {static_cast<float>(pos.x - shelf.x), static_cast<float>(2 - (shelf.y - pos.y)),
                                         static_cast<float>(pos.z - shelf.z)},
                            .acceleration = {0, -2.2f, 0}, .expirationtime = 1, .size = 2,
                            .texture = "cravelle_glyph" + std::to_string(glyph) + ".png"});
  return true;
}

void register_book(Server& s) {
  qv::EntityDef book;
  book.initial_properties.visual = "sprite";
  book.initial_properties.visual_size = {0.75f, 0.75f};
  book.initial_properties.textures = {"cravelle_book_open.png"};
  book.initial_properties.physical = false;
  book.initial_properties.collisionbox = {0, 0, 0, 0, 0, 0};
  // Removes a book that has no table beneath it. The check also runs for a newly added book, so
  // the table must already be in the map when add_book is called.
  book.on_activate = [](Server& s, ObjectHandle self, const std::string&, float) {
    qv::ServerObject* o = s.objects().get(self);
    if (!o) return;
    const Vec3s under = qv::round_to_node(o->get_pos() - qv::Vec3f{0, 1, 0});
    if (s.node_info(under).name != kTable) s.objects().remove(self);
  };
  s.objects().register_entity(kBook, std::move(book));
}

}  // namespace

// The list is built on first use and lives until the program ends, so pointers to its entries, as
// enchant keeps, stay valid.
const std::vector<Enchantment>& enchantments() {
  static const std::vector<Enchantment> kEnchantments = {
      {"durable", "Durability", "Your tool last longer"},
      {"fast", "Efficiency", "Your tool digs faster"},
      {"sharp", "Sharpness", "Your weapon inflicts more damages"},
      {"strong", "Strength", "Your armor is more resistant"},
      {"speed", "Speed", "Your speed is increased"},
  };
  return kEnchantments;
}

std::string enchanted_name(std::string_view item, std::string_view enchant) {
  const size_t colon = item.find(':');
  if (colon == std::string_view::npos) return "";
  return std::string(item.substr(0, colon + 1)) + "enchanted_" + std::string(item.substr(colon + 1)) + "_" +
         std::string(enchant);
}

// A mod that kMods does not list registers nothing.
void register_tools(Server& server, const std::string& mod) {
  for (const ModTable& m : kMods)
    if (mod == m.mod)
      for (const ItemKind& kind : m.items)
        for (const char* material : m.materials)
          for (const char* e : kind.enchants) register_variant(server, m, kind, material, e);
}

void init_enchanting(qv::ModContext& ctx) {
  Server& s = ctx.server();
  qv::NodeDef d{.description = "Enchantment Table", .groups = {{"cracky", 1}, {"level", 1}},
                .sounds = default_::node_sound_stone_defaults(),
                .tiles = {"cravelle_enchantment_top.png", "cravelle_enchantment_bottom.png",
                          "cravelle_enchantment_side.png"},
                .node_box = {.type = "fixed",
                             .fixed = {{-0.5f, 0.0625f, -0.5f, 0.5f, 0.4375f, 0.5f},
                                       {-0.5f, -0.5f, -0.5f, -0.25f, 0.0625f, -0.25f},
                                       {0.25f, -0.5f, -0.5f, 0.5f, 0.0625f, -0.25f},
                                       {-0.5f, -0.5f, 0.25f, -0.25f, 0.0625f, 0.5f},
                                       {0.25f, -0.5f, 0.25f, 0.5f, 0.0625f, 0.5f},
                                       {-0.4375f, -0.5f, -0.4375f, 0.4375f, 0.0625f, 0.4375f},
                                       {-0.4375f, 0.375f, -0.4375f, 0.4375f, 0.5f, 0.4375f}}}};
  rotate_simple(s, d);
  d.on_construct = construct;
  d.on_destruct = remove_book;
  d.can_dig = [](Server& s, Vec3s pos, ObjectHandle) { return can_dig(s, pos); };
  d.on_timer = [](Server& s, Vec3s pos, float) { return tick(s, pos); };
  d.allow_metadata_inventory_put = [](Server& s, Vec3s, const std::string& list, int, const ItemStack& st, ObjectHandle) {
    return allow_put(s, list, st);
  };
  // Moves inside the table are refused, so a tool reaches or leaves its slot through the put and
  // take hooks, which keep the buttons in step.
  d.allow_metadata_inventory_move = [](Server&, Vec3s, const std::string&, int, const std::string&, int, int,
                                       ObjectHandle) { return 0; };
  d.on_metadata_inventory_put = [](Server& s, Vec3s pos, const std::string& list, int, const ItemStack& st, ObjectHandle) {
    if (list != "tool") return;
    const auto buttons = buttons_for(category(st.name));
    if (!buttons.empty()) set_form(s, pos, buttons);
  };
  d.on_metadata_inventory_take = [](Server& s, Vec3s pos, const std::string& list, int, const ItemStack&, ObjectHandle) {
    if (list == "tool") set_form(s, pos, {});
  };
  d.on_receive_fields = [](Server& s, Vec3s pos, const std::string&, const std::map<std::string, std::string>& fields,
                           ObjectHandle sender) { enchant(s, pos, fields, sender); };
  // No inventory is passed, because construct sets up the lists and form itself.
  register_(s, "enchantment_table", {.node = std::move(d)});
  register_book(s);
  // The variants copy whatever bases exist once every mod has loaded.
  ctx.on(s.events().on_mods_loaded,
         [](Server& s) { s.state<CravelleState>().bookshelf = s.registry().content_id("default:bookshelf"); });
  ctx.on(s.events().on_registration_late, [](Server& s) {
    for (const ModTable& m : kMods) register_tools(s, m.mod);
  });
}

}  // namespace ashenvael::cravelle
