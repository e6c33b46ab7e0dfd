// The bookshelf: 16 slots that take only items of the group `book`, with an outline drawn on
// every empty slot of its form, rebuilt after each inventory action. It cannot be dug while it
// holds a book; an explosion empties and destroys it.
#include "builtin/common/app_forms.h"
#include "builtin/game/item.h"
#include "engine/core/text.h"
#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/default/storage_nodes.h"

namespace ashenvael::default_ {

namespace {

constexpr const char* kBookshelf = "default:bookshelf";
constexpr int kRowSlots = 8;

// Slot i (from 0) of the shelf's two rows: x 0.2 .. 7.2, y 0.2 or 1.2. Tenths are divided
// last so the numbers print in their shortest form.
std::string outline(int i) {
  const double x = (2 + 10 * (i % kRowSlots)) / 10.0;
  const double y = (2 + 10 * (i / kRowSlots)) / 10.0;
  return "image[" + qv::format_number(x) + "," + qv::format_number(y) + ";1,1;default_bookshelf_slot.png]";
}

void update_form(Server& s, Vec3s pos) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  meta->set_string("formspec", bookshelf_form(meta->inventory().get_list("books")));
  s.map().mark_modified(pos);
}

// Each inventory action is logged, then the outlines follow the new contents.
void after_action(Server& s, Vec3s pos, ObjectHandle player, const char* what) {
  s.log().action(qv::builtin::player_name_of(s, player) + " " + what + " bookshelf at " + qv::to_string(pos));
  update_form(s, pos);
}

void construct(Server& s, Vec3s pos) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  meta->set_string("formspec", bookshelf_form(nullptr));
  meta->inventory().set_size("books", kBookshelfSlots);
  meta->inventory().set_width("books", kRowSlots);
  s.map().mark_modified(pos);
}

std::vector<ItemStack> blast(Server& s, Vec3s pos, std::optional<float>) {
  std::vector<ItemStack> drops;
  get_inventory_drops(s, pos, "books", drops);
  drops.emplace_back(kBookshelf, 1);
  s.map().remove_node(pos);
  return drops;
}

qv::NodeDef bookshelf_def() {
  qv::NodeDef def{
      .description = "Bookshelf",
      .groups = {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}},
      .sounds = node_sound_wood_defaults(),
      .tiles = {"default_wood.png", "default_wood.png", "default_wood.png", "default_wood.png", "default_bookshelf.png",
                "default_bookshelf.png"},
      .paramtype2 = "facedir",
      .is_ground_content = false,
      .on_construct = construct,
      .can_dig =
          [](Server& s, Vec3s pos, ObjectHandle) {
            const qv::NodeMeta* meta = s.map().find_meta(pos);
            return !meta || meta->inventory().is_empty("books");
          },
      .allow_metadata_inventory_put =
          [](Server& s, Vec3s, const std::string&, int, const ItemStack& st, ObjectHandle) {
            return s.registry().get_item_group(st.name, "book") != 0 ? st.count : 0;
          },
      .on_metadata_inventory_move = [](Server& s, Vec3s pos, const std::string&, int, const std::string&, int, int,
                                       ObjectHandle p) { after_action(s, pos, p, "moves stuff in"); },
      .on_metadata_inventory_put = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack&,
                                      ObjectHandle p) { after_action(s, pos, p, "moves stuff to"); },
      .on_metadata_inventory_take = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack&,
                                       ObjectHandle p) { after_action(s, pos, p, "takes stuff from"); },
  };
  def.ext.set(BlastHook{.on_blast = blast});
  return def;
}

}  // namespace

std::string bookshelf_form(const qv::InventoryList* books) {
  const std::vector<std::string> fixed = {
      "size[8.2,6.9;]",
      qv::builtin::dialog({}, "bg_no_title2.png", ""),
      qv::builtin::invboxoptions("inv_cell_bg80.png"),
      "list[context;books;0.2,0.2;8,2;]",
      qv::builtin::invboxoptions("inv_cell_bg.png"),
      "list[current_player;main;0.2,2.6;8,1;]",
      "list[current_player;main;0.2,3.8;8,3;8]",
      "listring[context;books]",
      "listring[current_player;main]",
  };
  std::string form = qv::join(fixed, "\n");
  for (int i = 0; i < kBookshelfSlots; ++i)
    if (!books || books->get_stack(i).empty()) form += outline(i);
  return form;
}

void register_bookshelf(qv::ModContext& ctx) {
  if (auto r = ctx.registry().register_node(kBookshelf, bookshelf_def()); !r)
    ctx.server().log().error("default: " + r.error);
}

}  // namespace ashenvael::default_
