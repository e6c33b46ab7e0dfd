// Tools: the hand, and picks, shovels, axes and swords of six materials whose speed, life and
// damage rise with the material; the skeleton key that binds a lock and the key it yields.
#include "builtin/game/item.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

namespace {

using qv::GroupCap;
using qv::ToolCapabilities;

// One tool kind of one material: dig times by group rating (1, 2, 3; 0 = cannot), uses,
// the highest node level it digs, punch interval, drop level and damage.
struct ToolRow {
  // The name of the material as used in item names and image files; init_tools also compares it
  // with "wood" to decide which tools burn.
  const char* material;
  const char* material_desc;
  const char* kind;  // pick, shovel, axe, sword
  // Entry i holds the time for rating i + 1. tool_caps leaves zero entries out, so the wooden
  // pick's {0, 0, 1.60} becomes the single pair 3 → 1.60.
  float times[3];
  int uses;
  int maxlevel;
  float full_punch_interval;
  int max_drop_level;
  int damage;
};

// The group each kind digs and the word in its description.
struct KindInfo {
  // Matched by its text against ToolRow::kind, so both tables must spell a kind the same way.
  const char* kind;
  const char* group;
  const char* word;
};
// The first row doubles as the fallback of kind_info, so the order matters for a kind that is not
// listed.
constexpr KindInfo kKinds[] = {
    {"pick", "cracky", "Pickaxe"}, {"shovel", "crumbly", "Shovel"}, {"axe", "choppy", "Axe"}, {"sword", "snappy", "Sword"}};

// clang-format off
const ToolRow kTools[] = {
    //  material   desc       kind      times (1, 2, 3)       uses lvl  punch drop dmg
    {"wood",    "Wooden",  "pick",   {0.00f, 0.00f, 1.60f}, 10, 1, 1.2f, 0, 2},
    {"stone",   "Stone",   "pick",   {0.00f, 2.00f, 1.00f}, 20, 1, 1.3f, 0, 3},
    {"steel",   "Steel",   "pick",   {4.00f, 1.60f, 0.80f}, 20, 2, 1.0f, 1, 4},
    {"bronze",  "Bronze",  "pick",   {4.50f, 1.80f, 0.90f}, 20, 2, 1.0f, 1, 4},
    {"mese",    "Mese",    "pick",   {2.40f, 1.20f, 0.60f}, 20, 3, 0.9f, 3, 5},
    {"diamond", "Diamond", "pick",   {2.00f, 1.00f, 0.50f}, 30, 3, 0.9f, 3, 5},
    {"wood",    "Wooden",  "shovel", {3.00f, 1.60f, 0.60f}, 10, 1, 1.2f, 0, 2},
    {"stone",   "Stone",   "shovel", {1.80f, 1.20f, 0.50f}, 20, 1, 1.4f, 0, 2},
    {"steel",   "Steel",   "shovel", {1.50f, 0.90f, 0.40f}, 30, 2, 1.1f, 1, 3},
    {"bronze",  "Bronze",  "shovel", {1.65f, 1.05f, 0.45f}, 25, 2, 1.1f, 1, 3},
    {"mese",    "Mese",    "shovel", {1.20f, 0.60f, 0.30f}, 20, 3, 1.0f, 3, 4},
    {"diamond", "Diamond", "shovel", {1.10f, 0.50f, 0.30f}, 30, 3, 1.0f, 1, 4},
    {"wood",    "Wooden",  "axe",    {0.00f, 3.00f, 1.60f}, 10, 1, 1.0f, 0, 2},
    {"stone",   "Stone",   "axe",    {3.00f, 2.00f, 1.30f}, 20, 1, 1.2f, 0, 3},
    {"steel",   "Steel",   "axe",    {2.50f, 1.40f, 1.00f}, 20, 2, 1.0f, 1, 4},
    {"bronze",  "Bronze",  "axe",    {2.75f, 1.70f, 1.15f}, 20, 2, 1.0f, 1, 4},
    {"mese",    "Mese",    "axe",    {2.20f, 1.00f, 0.60f}, 20, 3, 0.9f, 1, 6},
    {"diamond", "Diamond", "axe",    {2.10f, 0.90f, 0.50f}, 30, 3, 0.9f, 1, 7},
    {"wood",    "Wooden",  "sword",  {0.00f, 1.60f, 0.40f}, 10, 1, 1.0f, 0, 2},
    {"stone",   "Stone",   "sword",  {0.00f, 1.40f, 0.40f}, 20, 1, 1.2f, 0, 4},
    {"steel",   "Steel",   "sword",  {2.50f, 1.20f, 0.35f}, 30, 2, 0.8f, 1, 6},
    {"bronze",  "Bronze",  "sword",  {2.75f, 1.30f, 0.375f}, 25, 2, 0.8f, 1, 6},
    {"mese",    "Mese",    "sword",  {2.00f, 1.00f, 0.35f}, 30, 3, 0.7f, 1, 7},
    {"diamond", "Diamond", "sword",  {1.90f, 0.90f, 0.30f}, 40, 3, 0.7f, 1, 8},
};
// clang-format on

const KindInfo& kind_info(std::string_view kind) {
  // Comparing through the string_view compares characters; two const char* pointers would compare
  // addresses.
  for (const KindInfo& k : kKinds)
    if (kind == k.kind) return k;
  // A fallback keeps the returned reference valid for unknown text. A kind added to kTools but not
  // to kKinds would therefore dig "cracky" and be described as "Pickaxe".
  return kKinds[0];
}

// Builds the cap of one group from pairs of rating and time. Ratings not listed get no entry, and
// of two pairs with the same rating the later one wins.
GroupCap cap(std::initializer_list<std::pair<int, float>> times, int uses, int maxlevel) {
  GroupCap c;
  for (auto [rating, t] : times) c.times[rating] = t;
  c.uses = uses;
  c.maxlevel = maxlevel;
  return c;
}

// Turns a table row into capabilities with exactly one dig group, the one kind_info gives for the
// row's kind, and one damage group. The steel axe, for example, gets "choppy" with times 2.50,
// 1.40 and 1.00, 20 uses, level 2, and 4 "fleshy" damage.
ToolCapabilities tool_caps(const ToolRow& row) {
  GroupCap c;
  // Ratings count from 1 and the array from 0, hence the shift by one. A zero is skipped so that
  // "cannot dig" is never stored as a time.
  for (int rating = 1; rating <= 3; ++rating)
    if (row.times[rating - 1] > 0) c.times[rating] = row.times[rating - 1];
  c.uses = row.uses;
  c.maxlevel = row.maxlevel;
  ToolCapabilities caps{.full_punch_interval = row.full_punch_interval, .max_drop_level = row.max_drop_level,
                        .groupcaps = {{kind_info(row.kind).group, c}}, .damage_groups = {{"fleshy", row.damage}}};
  return caps;
}

// The hand digs soft things slowly and hard things not at all.
ToolCapabilities hand_caps() {
  // The ratings left out are the ones the hand has no time for: crumbly 1, and snappy 1 and 2.
  // Groups such as "cracky" have no entry at all.
  return {.full_punch_interval = 0.9f,
          .max_drop_level = 0,
          .groupcaps = {{"crumbly", cap({{2, 3.00f}, {3, 0.70f}}, 0, 1)},
                        {"snappy", cap({{3, 0.40f}}, 0, 1)},
                        {"oddly_breakable_by_hand", cap({{1, 3.50f}, {2, 2.00f}, {3, 0.70f}}, 0, 1)}},
          .damage_groups = {{"fleshy", 1}}};
}

// A fresh lock secret: 32 hexadecimal digits from the server's generator.
std::string new_secret(Server& server) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // The upper bound must stay 15: kHex has 16 digits at 0 to 15, and index 16 is the string's
  // terminating null.
  for (int i = 0; i < 32; ++i) out += kHex[server.pcg().range(0, 15)];
  return out;
}

// Finds the lock hooks attached to the definition of the node at pos. The result is null when the
// node has no definition or its definition carries no hooks, and a non-null result may still have
// either hook unset, so callers test the pointer first and then the hook they need.
const KeyHooks* key_hooks_at(Server& server, Vec3s pos) {
  const qv::NodeDef* def = server.registry().node_def(server.node_info(pos).name);
  return def ? def->ext.get<KeyHooks>() : nullptr;
}

// Asks the pointed node's lock to accept a key and turns one skeleton key into a bound one. Each
// return of nullopt comes before anything is taken from the stack, so a refused attempt costs
// nothing.
std::optional<ItemStack> skeleton_key_use(Server& server, ItemStack stack, ObjectHandle user, const PointedThing& pt) {
  if (pt.type != PointedThing::Type::Node) return std::nullopt;
  const KeyHooks* hooks = key_hooks_at(server, pt.under);
  if (!hooks || !hooks->on_skeleton_key_use) return std::nullopt;
  // The new secret is only an offer. The key is written with the secret in the hook's answer, so
  // the node decides which one counts and can answer with one it already has.
  auto lock = hooks->on_skeleton_key_use(server, pt.under, user, new_secret(server));
  if (!lock) return std::nullopt;
  ItemStack key("default:key", 1);
  key.meta.set("secret", lock->secret);
  key.meta.set(qv::ItemMeta::kDescription, "Key to " + lock->owner + "'s " + lock->phrase);
  // Taken only now that the lock has agreed and the key is ready.
  stack.take_item(1);
  // With a single skeleton key the bound key takes its place in the hand. From a stack of three,
  // two are returned and the key goes to the "main" list instead.
  if (stack.empty()) return key;
  if (qv::PlayerObject* p = server.objects().get_player(user)) {
    // What does not fit in the inventory comes back as left and is dropped at the player's
    // position, so a full inventory does not swallow the key.
    ItemStack left = p->inventory().add_item(server.registry(), "main", key);
    qv::builtin::drop_leftover(server, p->get_pos(), left);
  }
  return stack;
}

// The key's use action: the pointed node's lock decides.
std::optional<ItemStack> key_use(Server& server, ItemStack, ObjectHandle user, const PointedThing& pt) {
  if (pt.type != PointedThing::Type::Node) return std::nullopt;
  if (const KeyHooks* hooks = key_hooks_at(server, pt.under); hooks && hooks->on_key_use)
    hooks->on_key_use(server, pt.under, user);
  // Returned whether or not a hook ran: using a key never hands back a changed stack.
  return std::nullopt;
}

// A place click tries the node's key hook first, then the node's own right-click, and otherwise
// does nothing.
std::optional<ItemStack> key_place(Server& server, ItemStack stack, ObjectHandle user, const PointedThing& pt) {
  if (pt.type != PointedThing::Type::Node) return std::nullopt;
  // A node with a key hook is finished here, so its on_rightclick is not called as well and one
  // click does not act twice.
  if (const KeyHooks* hooks = key_hooks_at(server, pt.under); hooks && hooks->on_key_use) {
    hooks->on_key_use(server, pt.under, user);
    return std::nullopt;
  }
  const qv::NodeInfo node = server.node_info(pt.under);
  const qv::NodeDef* def = server.registry().node_def(node.name);
  // Whatever stack the node's handler returns is passed on as the result of the click.
  if (def && def->on_rightclick) return def->on_rightclick(server, pt.under, node, user, stack, pt);
  return std::nullopt;
}

}  // namespace

// Gives the secret that skeleton_key_use wrote into the key's metadata. Any other item, the
// skeleton key included, yields an empty string, even if its metadata has a "secret" field.
std::string key_secret(const ItemStack& key) {
  if (key.name != "default:key") return "";
  return key.meta.get("secret");
}

void init_tools(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // The empty name stands for the hand. The callback edits the existing definition, so fields it
  // does not assign keep their values.
  reg.override_item("", [](qv::ItemDef& hand) {
    hand.wield_image = "wieldhand.png";
    hand.wield_scale = {1, 1, 2.5f};
    hand.tool_capabilities = hand_caps();
  });
  // One row makes one tool: {"steel", "Steel", "pick"} becomes "default:pick_steel", described as
  // "Steel Pickaxe", with the image "default_tool_steelpick.png". Names put the kind first, images
  // the material.
  for (const ToolRow& row : kTools) {
    const KindInfo& k = kind_info(row.kind);
    const std::string name = std::string("default:") + row.kind + "_" + row.material;
    // The tool's group carries the name of its kind, except that a pick is put in "pickaxe".
    qv::ItemDef def{.description = std::string(row.material_desc) + " " + k.word,
                    .inventory_image = "default_tool_" + std::string(row.material) + row.kind + ".png",
                    .groups = {{std::string(row.kind == std::string_view("pick") ? "pickaxe" : row.kind), 1}},
                    .tool_capabilities = tool_caps(row)};
    // Must come before the definition is moved into the registry on the next line.
    if (row.material == std::string_view("wood")) def.groups["flammable"] = 2;
    reg.register_tool(name, std::move(def));
  }
  reg.register_tool("default:skeleton_key", {.description = "Skeleton Key",
                                             .inventory_image = "default_key_skeleton.png",
                                             .groups = {{"key", 1}},
                                             .on_use = skeleton_key_use});
  // Keys do not stack because each carries its own secret and description. Use goes to key_use and
  // a place click through passing_click to key_place, while a secondary use on nothing is answered
  // with an empty result and changes nothing.
  reg.register_tool("default:key", {.description = "Key",
                                    .inventory_image = "default_key.png",
                                    .groups = {{"key", 1}, {"not_in_creative_inventory", 1}},
                                    .stack_max = 1,
                                    .on_place = qv::builtin::passing_click(key_place),
                                    .on_secondary_use = [](Server&, ItemStack, ObjectHandle, const PointedThing&) {
                                      return std::optional<ItemStack>();
                                    },
                                    .on_use = key_use});
}

}  // namespace ashenvael::default_
