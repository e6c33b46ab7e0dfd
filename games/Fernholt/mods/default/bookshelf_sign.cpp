// The bookshelf, whose 16 slots take one book each, and the wall sign, which takes a line of
// text through its form from anyone allowed to build there and shows it, quoted, when pointed at.
#include "builtin/game/item.h"
#include "engine/core/text.h"
#include "engine/world/node_meta.h"
#include "games/Fernholt/mods/default/catalogue.h"

namespace fernholt::default_ {

// Builds two node definitions and registers them. Both set up their form and metadata in
// on_construct, and later player actions work on that metadata. For the shelf, puts and moves go
// through books_allowed before anything changes, and log_shelf records them afterwards. For the
// sign, sign_fields checks protection, then stores the submitted text and the quoted copy that is
// shown.
const char* const kBookshelfFormspec =
    "size[8.2,7;]"
    "background[8,7;1,1;gui_chestbg.png;true]"
    "listcolors[#606060AA;#888;#141318;#30434C;#FFF]"
    "list[context;books;0.15,0.15;8,2;]"
    "list[current_player;main;0.15,2.70;8,1;]"
    "list[current_player;main;0.15,3.93;8,3;8]"
    "listring[context;books]"
    "listring[current_player;main]";

namespace {

constexpr const char* kBookshelf = "default:bookshelf";
// Has to agree with the 8 by 2 "books" list in the form above.
constexpr int kShelfSlots = 16;
// A sign keeps at most this many bytes of text.
constexpr size_t kSignTextMax = 512;

// One book into an empty slot; anything else is refused.
int books_allowed(Server& s, Vec3s pos, int index, const ItemStack& stack) {
  // The group rating must be exactly 1; a higher rating is refused as well.
  if (s.registry().get_item_group(stack.name, "book") != 1) return 0;
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  const qv::InventoryList* books = meta ? meta->inventory().get_list("books") : nullptr;
  // The index is checked against the list before get_stack uses it. Whatever the size of the
  // offered stack, the answer is 1, so from a stack of 5 books one goes in and a filled slot takes
  // no more.
  if (!books || index < 0 || index >= books->size() || !books->get_stack(index).empty()) return 0;
  return 1;
}

// The phrase goes between the player's name and "bookshelf at", so callers pass wording such as
// "takes stuff from".
void log_shelf(Server& s, Vec3s pos, ObjectHandle player, const char* what) {
  s.log().action(qv::builtin::player_name_of(s, player) + " " + what + " bookshelf at " + qv::to_string(pos));
}

qv::NodeDef bookshelf_def() {
  return {
      .description = "Bookshelf",
      .groups = {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}},
      .sounds = node_sound_wood_defaults(),
      .tiles = {"default_wood.png", "default_wood.png", "default_bookshelf.png"},
      .is_ground_content = false,
      .on_construct =
          [](Server& s, Vec3s pos) {
            qv::NodeMeta* meta = s.map().meta(pos);
            // Without metadata the shelf has no "books" list, and books_allowed then refuses every
            // put.
            if (!meta) return;
            meta->set_string("formspec", kBookshelfFormspec);
            meta->inventory().set_size("books", kShelfSlots);
            meta->inventory().set_width("books", 8);
            s.map().mark_modified(pos);
          },
      .can_dig =
          [](Server& s, Vec3s pos, ObjectHandle) {
            const qv::NodeMeta* meta = s.map().find_meta(pos);
            // A shelf holding a book cannot be dug, so its contents are not lost with the node. A
            // shelf without metadata holds nothing and may go.
            return !meta || meta->inventory().is_empty("books");
          },
      .allow_metadata_inventory_move =
          [](Server& s, Vec3s pos, const std::string& from_list, int from_index, const std::string& to_list,
             int to_index, int, ObjectHandle) {
            // This callback gets positions and not a stack, so the stack is looked up in the
            // source slot and judged like a put. A book may move from slot 0 to an empty slot 3,
            // but not onto another book.
            if (to_list != "books") return 0;
            const qv::NodeMeta* meta = s.map().find_meta(pos);
            const qv::InventoryList* from = meta ? meta->inventory().get_list(from_list) : nullptr;
            if (!from || from_index < 0 || from_index >= from->size()) return 0;
            return books_allowed(s, pos, to_index, from->get_stack(from_index));
          },
      .allow_metadata_inventory_put =
          [](Server& s, Vec3s pos, const std::string& list, int index, const ItemStack& st, ObjectHandle) {
            return list == "books" ? books_allowed(s, pos, index, st) : 0;
          },
      .on_metadata_inventory_move = [](Server& s, Vec3s pos, const std::string&, int, const std::string&, int, int,
                                       ObjectHandle p) { log_shelf(s, pos, p, "moves stuff in"); },
      .on_metadata_inventory_put = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack&,
                                      ObjectHandle p) { log_shelf(s, pos, p, "moves stuff to"); },
      .on_metadata_inventory_take = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack&,
                                       ObjectHandle p) { log_shelf(s, pos, p, "takes stuff from"); },
  };
}

void sign_fields(Server& s, Vec3s pos, const std::string&, const qv::FormFields& fields, ObjectHandle sender) {
  const std::string name = qv::builtin::player_name_of(s, sender);
  // Comes before the fields are looked at, so in a protected place any submission of the form is
  // refused and recorded, with or without text.
  if (s.is_protected(pos, name)) {
    s.record_protection_violation(pos, name);
    return;
  }
  auto field = fields.find("text");
  // A submission without the text field leaves the sign as it was. An empty text is still a text
  // and blanks the sign.
  if (field == fields.end()) return;
  // Cut once, before use, so the log, the stored text and the infotext all come from the same
  // string. Only the log line gets the escaped form.
  const std::string text = qv::truncate_utf8(field->second, kSignTextMax);
  s.log().action(name + " wrote \"" + qv::escape_for_log(text) + "\" to sign at " + qv::to_string(pos));
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  meta->set_string("text", text);
  // The two quotes come on top of the limit, so this string can reach 514 bytes.
  meta->set_string("infotext", "\"" + text + "\"");
  s.map().mark_modified(pos);
}

qv::NodeDef sign_def() {
  // One sixteenth of a node. The plate is 14 by 10 of these and one thick: on a side wall it runs
  // in x from -0.5 to -7/16.
  constexpr float k = 1.0f / 16;
  return {
      .description = "Sign",
      .inventory_image = "default_sign_wall.png",
      .wield_image = "default_sign_wall.png",
      .groups = {{"choppy", 2}, {"dig_immediate", 2}, {"attached_node", 1}},
      .sounds = node_sound_defaults(),
      .drawtype = "nodebox",
      .tiles = {"default_sign.png"},
      .paramtype = "light",
      .paramtype2 = "wallmounted",
      .walkable = false,
      .is_ground_content = false,
      .sunlight_propagates = true,
      .node_box = {.type = "wallmounted",
                   .wall_top = {{-7 * k, 7 * k, -5 * k, 7 * k, 0.5f, 5 * k}},
                   .wall_bottom = {{-7 * k, -0.5f, -5 * k, 7 * k, -7 * k, 5 * k}},
                   .wall_side = {{-0.5f, -5 * k, -7 * k, -7 * k, 5 * k, 7 * k}}},
      .legacy_wallmounted = true,
      .on_construct =
          [](Server& s, Vec3s pos) {
            qv::NodeMeta* meta = s.map().meta(pos);
            if (!meta) return;
            // The engine fills ${text} in from the metadata, escaped for the form.
            meta->set_string("formspec", "field[text;;${text}]");
            // The same two quotes that sign_fields writes for an empty text, so a new sign and a
            // blanked one look alike.
            meta->set_string("infotext", "\"\"");
            s.map().mark_modified(pos);
          },
      .on_receive_fields = sign_fields,
  };
}

}  // namespace

void register_bookshelf_and_sign(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // A definition the registry turns down is logged, and the loop goes on to the other.
  for (auto [name, def] : {std::pair{kBookshelf, bookshelf_def()}, std::pair{"default:sign_wall", sign_def()}})
    if (auto r = reg.register_node(name, def); !r) ctx.server().log().error("default: " + r.error);
}

}  // namespace fernholt::default_
