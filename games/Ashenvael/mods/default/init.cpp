// Start-up of the base mod: the form prefixes and the survival form, then the modules in order.
#include "engine/core/text.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

std::string get_hotbar_bg(double x, double y) {
  std::string out;
  for (int i = 0; i < 8; ++i)
    out += "image[" + qv::format_number(x + i) + "," + qv::format_number(y) + ";1,1;gui_hb_bg.png]";
  return out;
}

std::string build_survival_form() {
  return std::string("size[8,8.5]") + kGuiBg + kGuiBgImg + kGuiSlots +
         "list[current_player;main;0,4.25;8,1;]"
         "list[current_player;main;0,5.5;8,3;8]"
         "list[current_player;craft;1.75,0.5;2,2;]"
         "list[current_player;craftpreview;5.75,1.5;1,1;]"
         "image[4.75,1.5;1,1;gui_furnace_arrow_bg.png^[transformR270]"
         "listring[current_player;main]"
         "listring[current_player;craft]" +
         get_hotbar_bg(0, 4.25);
}

void init(qv::ModContext& ctx) {
  auto& st = ctx.state<DefaultState>();
  st.mod_path = ctx.mod_path();
  st.survival_form = build_survival_form();
  // A module may use everything the modules before it defined.
  init_functions(ctx);
  init_trees(ctx);
  init_nodes(ctx);
  init_furnace(ctx);
  init_torch(ctx);
  init_tools(ctx);
  init_item_entity(ctx);
  init_craftitems(ctx);
  init_crafting(ctx);
  init_mapgen(ctx);
  init_player(ctx);
  init_aliases(ctx);
  init_legacy(ctx);
}

}  // namespace ashenvael::default_
