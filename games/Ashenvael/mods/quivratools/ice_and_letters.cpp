// The items of every mode: ice fragments and tools, the Dark Sword, the Ice Rod, the letters and
// the Wispador.
#include "builtin/game/book.h"
#include "engine/core/text.h"
#include "engine/forms/escape.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/mana/mana.h"
#include "games/Ashenvael/mods/quivratools/quivratools.h"

namespace ashenvael::quivratools {

namespace {

using qv::ObjectHandle;
using qv::Server;

// Registers the ice fragment, the ice tools, the Dark Sword, the letters and the Wispador with
// their recipes. The digging tools come from one table, and only the Ice Rod adds an effect: it
// borrows the block carrier, dresses it as ice and turns it into a node one second later. Letters
// are handed to the shared book code, which calls back here for the two forms. The carrier entity
// must be registered before a rod is used, not before this registration runs.
constexpr const char* kFragment = "quivratools:ice_fragment";
// Used for the charge in ice_rod_use and for the rod's "mana" group alike.
constexpr int kIceRodMana = 30;
constexpr int kLetterLinesPerPage = 14;

// One row of the tool table. Each tool has a single digging group, so `group`, `times`, `uses` and
// `maxlevel` together fill one groupcaps entry.
struct Tool {
  const char* name;
  const char* description;
  const char* image;
  float interval;
  const char* group;
  std::map<int, float> times;
  int uses, maxlevel, damage;
  // Defaults to empty, so that only the rod's row has to name groups.
  qv::Groups groups = {};
};

const Tool kTools[] = {
    {"quivratools:wand", "Ice Rod", "quivratools_ice_wand.png", 0.7f, "snappy", {{1, 2.0f}, {2, 1.0f}, {3, 0.35f}}, 10, 3,
     0, {{"ranged", 1}, {"mana", kIceRodMana}}},
    {"quivratools:ice_sword", "Ice Sword", "quivratools_ice_sword.png", 0.7f, "snappy",
     {{1, 2.0f}, {2, 1.0f}, {3, 0.35f}}, 30, 3, 5},
    {"quivratools:ice_axe", "Ice Axe", "quivratools_ice_axe.png", 1.0f, "choppy", {{1, 2.5f}, {2, 1.4f}, {3, 1.0f}}, 25,
     3, 5},
    {"quivratools:obsidian_sword", "Dark Sword", "quivratools_obsidian_sword.png", 0.7f, "snappy",
     {{1, 2.0f}, {2, 1.0f}, {3, 0.35f}}, 20, 4, 5},
};

// Throws an ice block for 30 mana; a second later it becomes ice where it has got to, in place
// of whatever stands there (not in a protected or unloaded cell).
std::optional<qv::ItemStack> ice_rod_use(Server& s, qv::ItemStack, ObjectHandle user, const qv::PointedThing&) {
  const qv::PlayerObject* p = s.player(user);
  // The null test must stay in front, since the charge needs the player's name.
  if (!p || !mana::subtract(s, p->name(), kIceRodMana)) return std::nullopt;
  const qv::Vec3f dir = p->get_look_dir();
  // Starts one node ahead of the player and half a node up: from (0,0,0) looking along +x, at
  // (1,0.5,0).
  const ObjectHandle block = s.objects().add_entity(s, p->get_pos() + dir + qv::Vec3f{0, 0.5f, 0}, kBlockDummy);
  if (auto* e = s.objects().get_entity(block)) {
    // The throw follows the look direction up and down too, unlike the glove's fixed fall. A level
    // throw along +x with nothing in the way gets to 1 + 8 - 1 = 8 nodes in x after its second and
    // has dropped 4.
    e->set_velocity(dir * 8.0f);
    e->set_acceleration({-2 * dir.x, -8, -2 * dir.z});
    // The carrier is registered with the magnetic block's texture, so this one block has to be
    // given its own.
    e->edit_properties().textures = {"default_ice.png"};
    // The Carrier was put there by on_activate; setting `particles` is what starts the trail in
    // on_step.
    if (Carrier* c = e->data<Carrier>()) *c = {.particles = true, .particletex = "quivratools_ice_effect.png"};
  }
  s.after(1, [block, who = p->name()](Server& srv) {
    const qv::ServerObject* o = srv.objects().get(block);
    // When the carrier has gone before its second is up, no ice is made.
    if (!o) return;
    // The position has to be taken before the carrier is removed.
    const qv::Vec3s at = qv::round_to_node(o->get_pos());
    srv.objects().remove(block);
    // A refused cell simply ends the block. Nothing was taken from the world for it, so there is
    // no origin to go back to, as there is with the gloves.
    if (writable_cell_for(srv, at, who)) srv.set_node(at, {.name = "default:ice"});
  });
  return std::nullopt;
}

// Titles, texts and names come from players; unescaped, a "]" or ";" in them would end the form
// element early.
std::string esc(std::string_view t) { return qv::escape_form_text(t); }

std::string letter_form_start() {
  return std::string("size[8,8]") + default_::kGuiBg + "background[0,0;8,8;quivratools_paper.png]";
}

// Save is a button_exit, so one press both sends the fields and closes the form.
std::string writing_form(const std::string& title, const std::string& text) {
  return letter_form_start() + "field[0.5,1;7.5,0;title;Title:;" + esc(title) + "]" +
         "textarea[0.5,1.5;7.5,7;text;Contents:;" + esc(text) + "]" + "button_exit[2.5,7.5;3,1;save;Save]";
}

// The title sits in a one-row table because that lets it have a colour. The text area has no name
// and takes the text as its label, which shows it without making it editable. Page numbers are
// printed as given; the caller keeps them in range.
std::string reading_form(const std::string& owner, const std::string& title, const std::string& shown, int page,
                         int page_max) {
  return letter_form_start() + "label[0.5,0.5;by " + esc(owner) + "]" +
         "tablecolumns[color;text]tableoptions[background=#00000000;highlight=#00000000;border=false]" +
         "table[0.4,0;7,0.5;title;#FFFF00," + esc(title) + "]" + "textarea[0.5,1.5;7.5,7;;" + esc(shown) + ";]" +
         "button[2.4,7.6;0.8,0.8;book_prev;<]" + "label[3.2,7.7;Page " + std::to_string(page) + " of " +
         std::to_string(page_max) + "]" + "button[4.9,7.6;0.8,0.8;book_next;>]";
}

void register_letters(qv::ModContext& ctx) {
  // The book code gets both items, the limits and the two form builders, so a change to the look
  // of a letter belongs in the builders. Written letters have a stack size of 1, so letters with
  // different texts aren't piled together.
  qv::builtin::book::register_books(
      ctx,
      {.blank = "quivratools:letter",
       .written = "quivratools:letter_written",
       .formname = kLetterForm,
       .lines_per_page = kLetterLinesPerPage,
       .title_max = 80,
       .text_max = 10000,
       .bound_to_opened_book = true,
       .copy_recipe = false,
       .forms = {.writing = writing_form, .reading = reading_form}},
      {.description = "Letter", .inventory_image = "quivratools_letter_inv.png", .groups = {{"book", 1}, {"flammable", 3}}},
      {.description = "Letter With Text",
       .inventory_image = "quivratools_letter_inv.png",
       .groups = {{"book", 1}, {"not_in_creative_inventory", 1}, {"flammable", 3}},
       .stack_max = 1});
}

}  // namespace

void register_ice_and_letters(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  reg.register_craftitem(kFragment, {.description = "Ice Fragment", .inventory_image = "quivratools_ice_shard.png"});
  for (const Tool& t : kTools) {
    qv::ItemDef def{.description = t.description,
                    .inventory_image = t.image,
                    .wield_scale = {1.5f, 1.5f, 1},
                    .groups = t.groups,
                    .tool_capabilities = qv::ToolCapabilities{
                        .full_punch_interval = t.interval,
                        .max_drop_level = 1,
                        .groupcaps = {{t.group, {.times = t.times, .uses = t.uses, .maxlevel = t.maxlevel}}},
                        .damage_groups = {{"fleshy", t.damage}}}};
    // Compared as a string_view because comparing two char pointers would compare addresses, not
    // text.
    if (std::string_view(t.name) == "quivratools:wand") def.on_use = ice_rod_use;
    reg.register_tool(t.name, std::move(def));
  }
  reg.register_craftitem("quivratools:wispador", {.description = "Wispador",
                                                  .inventory_image = "quivratools_wispador.png",
                                                  .groups = {{"not_in_creative_inventory", 1}}});
  register_letters(ctx);
  auto& crafts = ctx.server().crafts();
  // These are std::string so that the count can be appended: f + " 9" is nine fragments.
  const std::string f = kFragment, stick = "default:stick", shard = "default:obsidian_shard";
  // The first two recipes undo each other without gain or loss: one ice gives nine fragments, and
  // nine fragments give one ice.
  const qv::CraftDef recipes[] = {
      {.type = qv::CraftType::Shapeless, .output = f + " 9", .items = {"default:ice"}},
      {.output = "default:ice", .recipe = {{f, f, f}, {f, f, f}, {f, f, f}}},
      {.output = "quivratools:wand", .recipe = {{"default:diamond"}, {f}, {f}}},
      {.output = "quivratools:ice_sword", .recipe = {{f}, {f}, {stick}}},
      {.output = "quivratools:ice_axe", .recipe = {{f, f}, {f, "group:stick"}, {"", "group:stick"}}},
      {.output = "quivratools:obsidian_sword", .recipe = {{shard}, {shard}, {stick}}},
      {.output = "quivratools:letter", .recipe = {{"default:paper", "default:paper"}}},
  };
  for (const qv::CraftDef& r : recipes) crafts.register_craft(r, ctx.mod_name());
}

}  // namespace ashenvael::quivratools
