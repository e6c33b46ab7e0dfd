// Start-up of `creative`: the privilege, the trash, and in creative mode the per-player page,
// its form input, the creative hand, placing that keeps the stack and the one-of-each drops.
#include <algorithm>

#include "games/Fernholt/mods/creative/creative.h"

namespace fernholt::creative {

namespace {

using qv::InventoryAction;
using qv::ObjectHandle;
using qv::Server;

bool creative_on(Server& s) { return s.state<CreativeState>().enabled; }

// Takes the whole stack and destroys it right after; refuses everything outside creative mode.
qv::DetachedCallbacks trash_callbacks() {
  return {.allow_put = [](Server& s, const InventoryAction& a, ObjectHandle) { return creative_on(s) ? a.stack.count : 0; },
          .on_put =
              [](Server& s, const InventoryAction& a, ObjectHandle) {
                if (qv::DetachedInventory* t = s.detached().get(kTrash)) t->inventory.get_list(a.list)->clear();
              }};
}

// Endless takes and moves inside the list in creative mode; never a put.
qv::DetachedCallbacks list_callbacks() {
  return {.allow_move = [](Server& s, const InventoryAction& a, ObjectHandle) { return creative_on(s) ? a.count : 0; },
          .allow_put = [](Server&, const InventoryAction&, ObjectHandle) { return 0; },
          .allow_take = [](Server& s, const InventoryAction&, ObjectHandle) { return creative_on(s) ? -1 : 0; }};
}

qv::ToolCapabilities hand_caps() {
  qv::ToolCapabilities caps{.full_punch_interval = 0.5f, .max_drop_level = 3, .damage_groups = {{"fleshy", 10}}};
  for (const char* group : {"crumbly", "cracky", "snappy", "choppy", "oddly_breakable_by_hand", "creative"})
    caps.groupcaps[group] = {.times = {{1, 0.5f}, {2, 0.5f}, {3, 0.5f}}, .uses = 0, .maxlevel = 3};
  return caps;
}

// Every item with a description that is not kept out of the page, by name.
std::vector<std::string> listable_items(const qv::Registry& reg) {
  std::vector<std::string> out;
  for (const qv::ItemDef* def : reg.all_items())
    if (!def->description.empty() && qv::group_rating(def->groups, "not_in_creative_inventory") == 0)
      out.push_back(def->name);
  std::sort(out.begin(), out.end());
  return out;
}

// One of each dropped kind the player has none of in "main"; nothing for other diggers.
void creative_drops(Server& s, qv::Vec3s, const std::vector<qv::ItemStack>& drops, ObjectHandle digger) {
  qv::PlayerObject* p = s.player(digger);
  if (!p) return;
  qv::InventoryList* main = p->inventory().get_list("main");
  if (!main) return;
  for (const qv::ItemStack& drop : drops)
    if (!drop.empty() && main->count_item(drop.name) == 0) main->add_item(s.registry(), qv::ItemStack(drop.name, 1));
}

// Turns the player's rows by one: slots 9..32 move up, 1..8 go to the bottom.
void cycle_rows(qv::InventoryList& main) {
  std::vector<qv::ItemStack> stacks = main.stacks();
  const int n = std::min<int>(kMainSlots, static_cast<int>(stacks.size()));
  if (n <= kRowSlots) return;
  std::rotate(stacks.begin(), stacks.begin() + kRowSlots, stacks.begin() + n);
  main.set_stacks(std::move(stacks));
}

void clear_main(qv::InventoryList& main) {
  for (int i = 0; i < std::min(kMainSlots, main.size()); ++i) main.set_stack(i, {});
}

// Below 0 wraps forward a page, past the end back a page, and what is still out of range is 0.
int bound_start(int start, int size) {
  if (start < 0) start += kPageItems;
  if (start >= size) start -= kPageItems;
  if (start < 0 || start >= size) start = 0;
  return start;
}

bool has(const qv::FormFields& f, const char* key) { return f.count(key) != 0; }

bool on_fields(Server& s, ObjectHandle player, const std::string&, const qv::FormFields& fields) {
  CreativeState& st = s.state<CreativeState>();
  qv::PlayerObject* p = s.player(player);
  if (!st.enabled || !p) return false;
  const auto tab = fields.find("creative_tabs");
  if (tab != fields.end() && tab->second == "1") p->set_inventory_formspec(main_page(s, p->name()));
  if (tab != fields.end() && tab->second == "2") set_creative_formspec(s, player);
  auto rec = st.players.find(p->name());
  if (rec == st.players.end()) return false;
  CreativePageState& page = rec->second;
  int start = page.start_i;
  if (has(fields, "creative_prev")) start -= kPageItems;
  if (has(fields, "creative_next")) start += kPageItems;
  const auto enter = fields.find("key_enter_field");
  const bool enter_filter = enter != fields.end() && enter->second == "creative_filter";
  if (has(fields, "creative_search") || enter_filter) {
    const auto text = fields.find("creative_filter");
    page.filter = text != fields.end() ? text->second : "";
  }
  if (qv::InventoryList* main = p->inventory().get_list("main")) {
    if (has(fields, "creative_clear")) clear_main(*main);
    if (has(fields, "creative_switchpalette")) cycle_rows(*main);
  }
  page.start_i = bound_start(start, page.size);
  const bool main_tab = tab != fields.end() && tab->second == "1";
  if (!main_tab && !has(fields, "quit") && !has(fields, "bags") && !has(fields, "main"))
    set_creative_formspec(s, player);
  return false;
}

}  // namespace

// A fresh record and list for the player, and the creative page as the inventory form.
void start_page(Server& server, ObjectHandle player) {
  qv::PlayerObject* p = server.player(player);
  if (!p) return;
  const std::string name = p->name();
  server.state<CreativeState>().players[name] = CreativePageState{};
  server.detached().create(inventory_name(name), list_callbacks(), name).inventory.set_size("main", 0);
  set_creative_formspec(server, player);
}

void init(qv::ModContext& ctx) {
  Server& server = ctx.server();
  CreativeState& st = ctx.state<CreativeState>();
  st.enabled = ctx.settings().get_bool("creative_mode").value_or(false);
  ctx.registry().register_privilege("creative", {.description = "Creative Mode", .give_to_singleplayer = false});
  server.detached().create(kTrash, trash_callbacks()).inventory.set_size("main", 1);
  if (!st.enabled) return;
  ctx.on(server.events().on_registration_late, [](Server& s) {
    s.registry().override_item("", [](qv::ItemDef& hand) {
      hand.wield_image = "wieldhand.png";
      hand.wield_scale = {1, 1, 2.5f};
      hand.range = 10;
      hand.tool_capabilities = hand_caps();
    });
  });
  ctx.on(server.events().on_mods_loaded, [](Server& s) { s.state<CreativeState>().listed = listable_items(s.registry()); });
  ctx.on(server.events().on_joinplayer, start_page);
  ctx.on(server.events().on_player_receive_fields, on_fields);
  ctx.on(server.events().on_placenode,
         [](Server&, qv::Vec3s, const qv::NodeInfo&, ObjectHandle, const qv::NodeInfo&, const qv::ItemStack&,
            const qv::PointedThing&) { return true; });
  server.item_defaults().handle_node_drops = creative_drops;
}

}  // namespace fernholt::creative
