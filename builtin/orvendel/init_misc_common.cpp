/*
 * Prepares what the native client shows for a game: texts, an example item for each craft-guide
 * group, and the inventories its screens work on. init_mod registers on_server_init and leaves
 * this work to it, because the creative lists are a snapshot of the registries and need them
 * final. Group data runs from group_keys through example_item into one flat list of key and item;
 * item data runs from filter_creative through sort_items into stacks. The tables here are
 * constant, and what changes lives in the server.
 */
#include "builtin/orvendel/init_misc_common.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "builtin/game/detached.h"
#include "builtin/game/skins.h"
#include "builtin/game/teleport_targets.h"
#include "builtin/orvendel/server.h"
#include "builtin/orvendel/util.h"

namespace qv::builtin::init_misc {

namespace {

constexpr std::array kDyeColours = {
    "basecolor_black",   "basecolor_blue",      "basecolor_cyan",       "basecolor_green",   "basecolor_grey",
    "basecolor_magenta", "basecolor_red",       "basecolor_white",      "basecolor_yellow",  "excolor_orange",
    "excolor_violet",    "unicolor_dark_green", "unicolor_dark_orange", "unicolor_darkgrey", "unicolor_light_red"};
constexpr std::array kFlowerColours = {"color_black",      "color_blue",      "color_brown", "color_cyan",
                                       "color_dark_green", "color_dark_grey", "color_green", "color_grey",
                                       "color_magenta",    "color_orange",    "color_pink",  "color_red",
                                       "color_violet",     "color_white",     "color_yellow"};
// With book and coal added, the keys are 2 + 15 dyes + 15 flowers + 11 plain = 43. Changing one of
// these arrays changes the counts 43 and 86 given in the header.
constexpr std::array kPlainGroups = {"food_bowl", "horsetail", "leaves", "mesecon_conductor_craftable",
                                     "sand",      "stick",     "stone",  "vessel",
                                     "vines",     "wood",      "wool"};
// Groups whose example is the base mod's item of the same name.
constexpr std::array kDefaultGroups = {"book", "leaves", "sand", "stick", "stone", "wood"};

// The comma belongs to the prefix, so cutting off size() characters leaves just the second group,
// as basecolor_red from "group:dye,basecolor_red".
constexpr std::string_view kDyeKey = "group:dye,";
constexpr std::string_view kFlowerKey = "group:flower,";

std::string flower_of(std::string_view colour) {
  static const std::pair<std::string_view, const char*> kFlowers[] = {
      {"red", "flowers:rose"},
      {"yellow", "flowers:dandelion_yellow"},
      {"white", "flowers:dandelion_white"},
      {"blue", "flowers:geranium"},
      {"orange", "flowers:tulip"},
  };
  // The whole colour must match; those without an entry, such as "dark_green" or "pink", get the
  // rose below.
  for (const auto& [c, item] : kFlowers)
    if (c == colour) return item;
  return "flowers:rose";
}

// The block of the creative order a name falls in (0 first).
int block_of(const std::string& name) {
  // The numbers are 0 for default:, 1 for quivratools:, 2 for the rest, 3 for stairs: and 4 for
  // dye:. The + 1 below keeps 2 free for the middle block, and a new entry in kFront moves the
  // later numbers up by itself.
  static constexpr std::array kFront = {"default:", "quivratools:"};
  static constexpr std::array kBack = {"stairs:", "dye:"};
  for (size_t i = 0; i < kFront.size(); ++i)
    if (string_starts(name, kFront[i])) return static_cast<int>(i);
  for (size_t i = 0; i < kBack.size(); ++i)
    if (string_starts(name, kBack[i])) return static_cast<int>(kFront.size() + 1 + i);
  return static_cast<int>(kFront.size());  // the middle block
}

std::string player_name(Server& server, ObjectHandle ref) {
  // A handle that does not lead to a player gives an empty name, not an error.
  const PlayerObject* p = server.player(ref);
  return p ? p->name() : std::string();
}

int refuse(Server&, const InventoryAction&, ObjectHandle) { return 0; }

void send_strings(Server& server, const std::filesystem::path& folder) {
  if (auto lines = read_lines(folder / kStringsFile)) {
    set_subgame_strings(server, *lines);
    return;
  }
  server.log().write(LogLevel::None, folder.string() + "/" + kStringsFile + " no exist??");
}

}  // namespace

const std::vector<std::string>& group_keys() {
  static const std::vector<std::string> kKeys = [] {
    std::vector<std::string> keys = {"group:book", "group:coal"};
    for (const char* c : kDyeColours) keys.push_back(std::string(kDyeKey) + c);
    for (const char* c : kFlowerColours) keys.push_back(std::string(kFlowerKey) + c);
    for (const char* g : kPlainGroups) keys.push_back(std::string("group:") + g);
    return keys;
  }();
  return kKeys;
}

std::string example_item(const std::string& key) {
  if (key == "group:vessel") return "vessels:glass_bottle";
  if (key == "group:wool") return "wool:white";
  if (string_starts(key, kDyeKey)) {
    const std::string second = key.substr(kDyeKey.size());
    // Cuts at the first underscore only: "unicolor_dark_green" becomes "dye:dark_green", and
    // "excolor_orange" becomes "dye:orange".
    if (auto us = second.find('_'); us != std::string::npos) return "dye:" + second.substr(us + 1);
    return key;
  }
  if (string_starts(key, kFlowerKey)) {
    std::string_view colour = std::string_view(key).substr(kFlowerKey.size());
    if (string_starts(colour, "color_")) colour.remove_prefix(6);
    return flower_of(colour);
  }
  for (const char* g : kDefaultGroups)
    if (key == std::string("group:") + g) return std::string("default:") + g;
  // A group without a known example stands for itself: "group:coal" stays "group:coal" here and
  // gets default:coal_lump from common_overrides.
  return key;
}

std::vector<std::string> computed_group_map() {
  std::vector<std::string> out;
  for (const auto& key : group_keys()) {
    out.push_back(key);
    out.push_back(example_item(key));
  }
  return out;
}

const std::vector<GroupPair>& common_overrides() {
  // Coal, food_bowl, vines and horsetail replace keys that the computed map answers with
  // themselves; liquid and potion are not among group_keys, and vessel and wool repeat the
  // computed item.
  static const std::vector<GroupPair> kPairs = {
      {"group:liquid", "default:water_source"},
      {"group:vessel", "vessels:glass_bottle"},
      {"group:wool", "wool:white"},
      {"group:coal", "default:coal_lump"},
      {"group:food_bowl", "food:bowl"},
      {"group:vines", "vines:vines"},
      {"group:horsetail", "ferns:horsetail_01"},
      {"group:potion", "witchcraft:potion_herbal"},
  };
  return kPairs;
}

std::vector<std::string> flatten(const std::vector<GroupPair>& pairs) {
  std::vector<std::string> out;
  out.reserve(pairs.size() * 2);
  for (const auto& [key, item] : pairs) {
    out.push_back(key);
    out.push_back(item);
  }
  return out;
}

std::optional<std::vector<std::string>> read_lines(const std::filesystem::path& file) {
  // Binary mode keeps "\r\n" unchanged on every platform, so one '\r' per line is cut off by hand.
  // "a\r\n\r\nb\n" gives "a", "" and "b"; the last line break adds no empty line.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> filter_creative(const std::vector<const ItemDef*>& items) {
  std::vector<std::string> names;
  for (const ItemDef* def : items) {
    auto hidden = def->groups.find("not_in_creative_inventory");
    // Only the value 1 hides an item; a group value of 0 or 2 leaves it listed.
    if (hidden != def->groups.end() && hidden->second == 1) continue;
    if (def->description.empty()) continue;
    names.push_back(def->name);
  }
  return names;
}

void sort_items(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int ba = block_of(a), bb = block_of(b);
    return ba != bb ? ba < bb : a < b;
  });
}

void create_all_item_inv(const Registry& reg, Inventory& inv) {
  const std::pair<const char*, std::vector<const ItemDef*>> kLists[] = {{"all", reg.all_items()},
                                                                        {"nodes", reg.all_nodes()},
                                                                        {"tools", reg.all_tools()},
                                                                        {"other", reg.all_craftitems()}};
  for (const auto& [list, items] : kLists) {
    // Each list is filtered and sorted on its own, so a node shows both in "all" and in "nodes",
    // each time as a stack of one.
    std::vector<std::string> names = filter_creative(items);
    sort_items(names);
    std::vector<ItemStack> stacks;
    stacks.reserve(names.size());
    for (auto& n : names) stacks.emplace_back(std::move(n), 1);
    inv.set_list(list, std::move(stacks));  // an empty category keeps a list of size 0
  }
}

DetachedInventory& init_creative(Server& server) {
  DetachedCallbacks cb{
      .allow_move = [](Server&, const InventoryAction& act, ObjectHandle) { return act.to_list == "main" ? 0 : act.count; },
      .allow_put = refuse,
      .allow_take = [](Server&, const InventoryAction&, ObjectHandle) { return -1; },  // endless
      .on_take =
          [](Server& s, const InventoryAction& act, ObjectHandle player) {
            if (act.stack.empty()) return;
            s.log().action(player_name(s, player) + " takes " + act.stack.name + " from creative inventory");
          },
  };
  DetachedInventory* inv = create_detached_inventory(server, kCreativeInventory, std::move(cb));
  // Filled once from the registry as it stands; an item registered later would not appear.
  create_all_item_inv(server.registry(), inv->inventory);
  return *inv;
}

DetachedInventory& init_survival(Server& server) {
  DetachedInventory* inv =
      create_detached_inventory(server, kSurvivalCraftInventory,
                                DetachedCallbacks{.allow_move = refuse, .allow_put = refuse, .allow_take = refuse});
  for (const char* list : {"list", "recipe", "result"}) inv->inventory.set_list(list, {});
  return *inv;
}

DetachedInventory& init_trash(Server& server) {
  DetachedCallbacks cb{
      .allow_put = [](Server&, const InventoryAction& act, ObjectHandle) { return act.stack.count; },
      .on_put =
          [](Server& s, const InventoryAction&, ObjectHandle player) {
            // The callbacks are handed over before the inventory exists, so the trash is looked up
            // by name at each put. The sound stands outside the lookup and plays in either case.
            if (Inventory* trash = get_detached_inventory(s, kTrashInventory))
              if (InventoryList* main = trash->get_list("main")) main->clear();
            s.objects().sound_play({kTrashSound, 1.0f}, {.to_player = player_name(s, player), .gain = 1.0f});
          },
  };
  DetachedInventory* inv = create_detached_inventory(server, kTrashInventory, std::move(cb));
  inv->inventory.set_size("main", 1);
  return *inv;
}

void on_server_init(Server& server, const InitMiscConfig& config) {
  send_strings(server, config.mod_folder);
  // An unset creative_mode counts as off.
  const bool creative = server.settings().get_bool("creative_mode").value_or(false);
  if (!creative) {
    set_subgame_group_item_names(server, computed_group_map());
    // A copy, because common_overrides gives a shared constant list and the game's pairs are
    // merged in. The call below must follow the one above: for coal it puts default:coal_lump in
    // place of the bare group key.
    std::vector<GroupPair> overrides = common_overrides();
    array_merge(overrides, config.game_overrides);
    set_subgame_group_item_names(server, flatten(overrides));
  }
  if (creative)
    init_creative(server);
  else
    init_survival(server);
  init_trash(server);
}

void init_mod(ModContext& ctx, InitMiscConfig config) {
  load_saved_position_module(ctx);
  // The function owns its config, since init_mod has returned by the time it runs. Registration
  // has to happen during load: the list is run once per server, and a function added afterwards
  // would not be called.
  register_on_server_init_success(ctx.server(), [config = std::move(config)](Server& s) { on_server_init(s, config); });
}

}  // namespace qv::builtin::init_misc
