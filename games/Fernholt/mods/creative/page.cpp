// The creative page: the item list of a filter and the form that shows one page of it.
#include <algorithm>

#include "engine/forms/escape.h"
#include "games/Fernholt/mods/braxarmor/braxarmor.h"
#include "games/Fernholt/mods/creative/creative.h"

namespace fernholt::creative {

// Fills a player's detached item list from the search filter and writes the form that shows 40
// slots of it. set_creative_formspec finds the player's record and list, refills the list only
// when filter and old_filter differ, and then has page_form draw it from start_i. If the record or
// the list is absent it hands over to start_page, which makes both and calls back here. The
// declaration stands here because creative.h does not carry it.
void start_page(qv::Server& server, qv::ObjectHandle player);

std::string inventory_name(const std::string& player) { return "creative:" + player; }

std::string main_page(qv::Server& server, const std::string& player) {
  return braxarmor::get_armor_formspec(server, player);
}

// Keeps the order of st.listed, which is sorted by name. A name the registry does not resolve can
// still match by its name alone.
std::vector<std::string> filtered_items(const CreativeState& st, const qv::Registry& reg, const std::string& filter) {
  if (filter.empty()) return st.listed;
  std::vector<std::string> out;
  for (const std::string& name : st.listed) {
    const qv::ItemDef* def = reg.item(name);
    if (name.find(filter) != std::string::npos || (def && def->description.find(filter) != std::string::npos))
      out.push_back(name);
  }
  return out;
}

namespace {

std::string page_form(const std::string& player, const CreativePageState& page) {
  // start_i is a multiple of 40, so 0 is page 1 and 40 is page 2. For the page count, 40 items
  // give 39 / 40 + 1 = 1 and 41 give 40 / 40 + 1 = 2.
  const int page_no = page.start_i / kPageItems + 1;
  // Rounded down: an empty list has 0 pages.
  const int pages = (page.size > 0 ? (page.size - 1) / kPageItems : -1) + 1;
  const std::string list = "detached:" + inventory_name(player);
  const std::string trash = std::string("detached:") + kTrash;
  // The filter is text the player typed, so it is escaped before it goes between the form's own
  // separators. The last number of the creative list element is the first slot drawn.
  return "size[10,8.75]background[-0.19,-0.25;10.4,9.4;gui_formbg.png]"
         "tabheader[0,0;creative_tabs;Main,Creative;2;true;false]"
         "list[current_player;main;0,0;8,4;]"
         "button[8.1,0;1.9,1;creative_switchpalette;Cycle rows]"
         "button[8.1,1;1.9,1;creative_clear;Clear]"
         "image[8.5,2.1;1,1;braxarmor_trash.png]list[" + trash + ";main;8.5,2.1;1,1;]"
         "button[0,4.2;0.8,0.8;creative_prev;<]tooltip[creative_prev;Previous Page]"
         "field_close_on_enter[creative_filter;false]"
         "field[1.1,4.45;4.5,0.8;creative_filter;;" + qv::escape_form_text(page.filter) + "]"
         "button[5.4,4.2;0.8,0.8;creative_search;?]tooltip[creative_search;Search]"
         "button[6.2,4.2;0.8,0.8;creative_next;>]tooltip[creative_next;Next Page]"
         "label[7.2,4.4;Page " + std::to_string(page_no) + "/" + std::to_string(pages) + "]"
         "list[" + list + ";main;0,5;10,4;" + std::to_string(page.start_i) + "]"
         "listring[current_player;main]listring[" + trash + ";main]"
         "listring[current_player;main]listring[" + list + ";main]";
}

}  // namespace

void set_creative_formspec(qv::Server& server, qv::ObjectHandle player) {
  qv::PlayerObject* p = server.player(player);
  if (!p) return;
  CreativeState& st = server.state<CreativeState>();
  const std::string name = p->name();
  qv::DetachedInventory* inv = server.detached().get(inventory_name(name));
  auto rec = st.players.find(name);
  if (!inv || rec == st.players.end()) return start_page(server, player);
  CreativePageState& page = rec->second;
  // A fresh record has an empty filter and old_filter "not_done", so its first call builds the
  // full list.
  if (page.filter != page.old_filter) {
    std::vector<std::string> items = filtered_items(st, server.registry(), page.filter);
    page.size = static_cast<int>(items.size());
    std::vector<qv::ItemStack> stacks;
    stacks.reserve(items.size());
    for (std::string& item : items) stacks.emplace_back(std::move(item), 1);
    inv->inventory.set_list("main", std::move(stacks));
    // The old offset may lie past the new list: start_i 40 from 41 items would show nothing of a
    // list of 10.
    page.start_i = 0;
    page.old_filter = page.filter;
  }
  // Set even when the list is unchanged, since start_i may have moved.
  p->set_inventory_formspec(page_form(name, page));
}

}  // namespace fernholt::creative
