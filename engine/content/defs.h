// Content definitions: items, tools, nodes, and the pieces they are made of.
//
// One record, ItemDef (alias NodeDef), serves every kind of item; `type` says which, and the node
// fields matter for nodes only. Definitions are plain structs with the engine's defaults as
// member initialisers, declared as tables of designated initialisers by the mods. Callbacks are std::function members; an empty
// callback means "the engine's default behaviour", decided by the engine alone. Mods attach their
// own typed data and hooks through `ext`.
#pragma once

#include <cstdint>
#include <type_traits>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/ext.h"
#include "engine/core/handle.h"
#include "engine/core/pos.h"
#include "engine/core/value.h"

namespace qv {

class Server;
class ItemStack;

using ContentId = uint16_t;
// Built-in nodes, present in every registry with these fixed ids.
constexpr ContentId kContentUnknown = 125;
constexpr ContentId kContentAir = 126;
constexpr ContentId kContentIgnore = 127;

// A group's value. Most groups hold whole ratings; a few hold fractions that scale something (an armour
// piece's `physics_speed` 0.2, a player's armour group `fleshy` 30.7). Whole-number reads (dig levels,
// dig times, group matching) see the rating, the value truncated toward zero; real-valued reads
// (`group_value`, punch damage) see the value itself.
class GroupValue {
 public:
  constexpr GroupValue() = default;
  template <class T>
    requires std::is_arithmetic_v<T>
  constexpr GroupValue(T v) : value_(static_cast<double>(v)) {}

  constexpr double value() const { return value_; }
  constexpr int rating() const {
    if (!(value_ > -2147483648.0 && value_ < 2147483648.0)) return value_ > 0 ? INT32_MAX : value_ < 0 ? INT32_MIN : 0;
    return static_cast<int>(value_);
  }
  // Whole-number reads keep working unchanged.
  constexpr operator int() const { return rating(); }

  // Two group values are equal when their values are; against a whole number the rating is
  // compared (`rating == 0` tests stay whole-number reads), against a fraction the value.
  friend constexpr bool operator==(GroupValue a, GroupValue b) { return a.value_ == b.value_; }
  template <class T>
    requires std::is_arithmetic_v<T>
  friend constexpr bool operator==(GroupValue a, T b) {
    if constexpr (std::is_integral_v<T>)
      return a.rating() == b;
    else
      return a.value_ == static_cast<double>(b);
  }

 private:
  double value_ = 0;
};

// name → value. A group present with value 0 is not the same as an absent group.
using Groups = std::map<std::string, GroupValue>;

// The rating of a group (its value truncated toward zero), 0 when absent.
inline int group_rating(const Groups& groups, const std::string& name) {
  auto it = groups.find(name);
  return it == groups.end() ? 0 : it->second.rating();
}

// The real value of a group, 0 when absent.
inline double group_value(const Groups& groups, const std::string& name) {
  auto it = groups.find(name);
  return it == groups.end() ? 0.0 : it->second.value();
}

struct SoundSpec {
  std::string name;  // "" = no sound
  float gain = 1.0f;
  float pitch = 1.0f;
};

// A node's sounds by event: footstep, dig, dug, place, place_failed, ...
using NodeSounds = std::map<std::string, SoundSpec>;

struct TileAnimation {
  std::string type;  // "vertical_frames", "sheet_2d"
  int aspect_w = 16, aspect_h = 16;
  float length = 1.0f;
  // Frames stacked top to bottom, each `aspect` pixels square, the loop lasting `length` seconds.
  static TileAnimation vertical_frames(float length, int aspect = 16) {
    return {"vertical_frames", aspect, aspect, length};
  }
};

struct Tile {
  std::string name;
  std::optional<TileAnimation> animation;
  bool backface_culling = true;
  std::string align_style;
  float scale = 0;
  bool tileable_vertical = true;  // false: the image is not repeated up and down the face
  Tile() = default;
  Tile(const char* n) : name(n) {}
  Tile(std::string n) : name(std::move(n)) {}
  // An image of vertical frames (see TileAnimation::vertical_frames).
  static Tile animated(std::string image, float length, int aspect = 16) {
    Tile t(std::move(image));
    t.animation = TileAnimation::vertical_frames(length, aspect);
    return t;
  }
};

// A box in node coordinates, -0.5..0.5 for a full node.
struct Box {
  float x1 = -0.5f, y1 = -0.5f, z1 = -0.5f, x2 = 0.5f, y2 = 0.5f, z2 = 0.5f;
  bool operator==(const Box&) const = default;
};

struct NodeBox {
  std::string type = "regular";  // "regular", "fixed", "wallmounted", "leveled", "connected"
  std::vector<Box> fixed;
  std::vector<Box> wall_top, wall_bottom, wall_side;
  // Connected boxes by side name ("top", "bottom", "front", "left", "back", "right").
  std::map<std::string, std::vector<Box>> connect;
  bool is_set() const { return type != "regular" || !fixed.empty(); }
};

struct GroupCap {
  std::map<int, float> times;  // rating → seconds
  int uses = 20;               // 0 = no wear
  int maxlevel = 1;
};

struct ToolCapabilities {
  float full_punch_interval = 1.0f;
  int max_drop_level = 0;
  std::map<std::string, GroupCap> groupcaps;
  std::map<std::string, float> damage_groups;  // fractions allowed (0.5 is half a point)
  int punch_attack_uses = 0;
};

// One possible drop of a node's drop table.
struct DropItem {
  std::vector<std::string> items;  // item strings, "name count"
  int rarity = 1;                  // 1 in N
  std::vector<std::string> tools;  // only with these tools ("~pattern" for a pattern); empty = any
  bool inherit_color = false;
};

// What a node drops: a plain item string ("" = nothing), or a table rolled in order.
struct Drop {
  std::optional<std::string> item;  // unset = the node itself (when no table either)
  int max_items = -1;               // -1 = no limit
  std::vector<DropItem> items;
  bool is_table() const { return !items.empty() || max_items >= 0; }
  Drop() = default;
  Drop(const char* s) : item(s) {}
  Drop(std::string s) : item(std::move(s)) {}
};

// What a player points at.
struct PointedThing {
  enum class Type { Nothing, Node, Object } type = Type::Nothing;
  Vec3s under;  // the node pointed at
  Vec3s above;  // the node in front of its pointed face
  ObjectHandle ref;
  static PointedThing node(Vec3s under, Vec3s above) { return {Type::Node, under, above, {}}; }
  static PointedThing object(ObjectHandle r) { return {Type::Object, {}, {}, r}; }
};

// A node as a hook sees it: its name and parameters.
struct NodeInfo {
  std::string name;
  uint8_t param1 = 0;
  uint8_t param2 = 0;
};

struct DigParams {
  bool diggable = false;
  float time = 0;
  uint16_t wear = 0;
};

// Item callbacks. `user` is the acting player (or entity); stacks are returned to replace the
// wielded item; std::nullopt means "leave it as it is".
using ItemPlaceFn = std::function<std::optional<ItemStack>(Server&, ItemStack, ObjectHandle user, const PointedThing&)>;
using ItemUseFn = std::function<std::optional<ItemStack>(Server&, ItemStack, ObjectHandle user, const PointedThing&)>;
using ItemDropFn = std::function<std::optional<ItemStack>(Server&, ItemStack, ObjectHandle dropper, Vec3f pos)>;
using ItemAfterUseFn =
    std::function<std::optional<ItemStack>(Server&, ItemStack, ObjectHandle user, const NodeInfo&, const DigParams&)>;

struct ItemDef {
  enum class Type { None, Node, Craft, Tool };

  std::string name;  // set by the registry
  Type type = Type::None;
  std::string description;
  std::string short_description;
  std::string inventory_image;
  std::string wield_image;
  Vec3f wield_scale{1, 1, 1};
  Groups groups;
  int stack_max = 99;
  // Reach from the eye; unset: the hand's (see Registry::reach_of).
  std::optional<float> range;
  bool liquids_pointable = false;
  int light_source = 0;
  NodeSounds sounds;
  std::optional<ToolCapabilities> tool_capabilities;
  std::optional<std::string> node_placement_prediction;
  std::string mod_origin;  // the mod that registered it

  // The item's own place action: it takes the right-click on a node. Without one the plain
  // placement first hands the click to the pointed node's stored form or right-click handler
  // (unless the placer sneaks); an action that should do the same says so (builtin passing_click).
  ItemPlaceFn on_place;
  ItemPlaceFn on_secondary_use;
  ItemUseFn on_use;
  ItemDropFn on_drop;
  ItemAfterUseFn after_use;

  // ---- node fields (used when type is Node) ----
  std::string drawtype = "normal";
  std::vector<Tile> tiles;
  std::vector<Tile> overlay_tiles;
  std::vector<Tile> special_tiles;
  std::string paramtype;   // "" or "light"
  std::string paramtype2;  // "", "facedir", "wallmounted", "flowingliquid", "leveled", "degrotate", "meshoptions", "color*"
  uint8_t place_param2 = 0;
  bool has_place_param2 = false;
  bool walkable = true;
  bool pointable = true;
  bool diggable = true;
  bool climbable = false;
  bool buildable_to = false;
  bool floodable = false;
  bool is_ground_content = true;
  bool sunlight_propagates = false;
  int damage_per_second = 0;
  int drowning = 0;
  std::string liquidtype = "none";  // "none", "source", "flowing"
  std::string liquid_alternative_flowing;
  std::string liquid_alternative_source;
  int liquid_viscosity = 0;
  bool liquid_renewable = true;
  int liquid_range = 8;
  int leveled = 0;
  int leveled_max = 127;
  struct Color {
    uint8_t a = 0, r = 0, g = 0, b = 0;
  } post_effect_color;
  std::string palette;
  NodeBox node_box;
  NodeBox selection_box;
  NodeBox collision_box;
  std::string mesh;
  float visual_scale = 1.0f;
  int waving = 0;
  int alpha = 255;
  std::string use_texture_alpha;
  std::vector<std::string> connects_to;
  std::vector<std::string> connect_sides;
  Drop drop;
  // Flags for converting map data of old formats.
  bool legacy_mineral = false;
  bool legacy_facedir_simple = false;
  bool legacy_wallmounted = false;

  // Hooks the engine calls. Order on a set: old on_destruct, write, new on_construct, old after_destruct.
  std::function<void(Server&, Vec3s)> on_construct;
  std::function<void(Server&, Vec3s)> on_destruct;
  std::function<void(Server&, Vec3s, const NodeInfo& oldnode)> after_destruct;
  std::function<bool(Server&, Vec3s, ObjectHandle placer, const ItemStack&, const PointedThing&)> after_place_node;
  // oldmetadata is the node's metadata as a table (fields and inventory) before the dig.
  std::function<void(Server&, Vec3s, const NodeInfo& oldnode, const Value& oldmetadata, ObjectHandle digger)> after_dig_node;
  std::function<bool(Server&, Vec3s, ObjectHandle player)> can_dig;
  std::function<bool(Server&, Vec3s, const NodeInfo&, ObjectHandle digger)> on_dig;
  std::function<void(Server&, Vec3s, const NodeInfo&, ObjectHandle puncher, const PointedThing&)> on_punch;
  std::function<std::optional<ItemStack>(Server&, Vec3s, const NodeInfo&, ObjectHandle clicker, ItemStack,
                                         const PointedThing&)>
      on_rightclick;
  // elapsed seconds; true restarts the timer with the same timeout.
  std::function<bool(Server&, Vec3s, float elapsed)> on_timer;
  std::function<void(Server&, Vec3s, const std::string& formname, const std::map<std::string, std::string>& fields,
                     ObjectHandle sender)>
      on_receive_fields;
  // true stops the flood (the node stays).
  std::function<bool(Server&, Vec3s, const NodeInfo& oldnode, const NodeInfo& newnode)> on_flood;

  // Node inventory permissions: answer the count allowed (0 refuses).
  std::function<int(Server&, Vec3s, const std::string& from_list, int from_index, const std::string& to_list,
                    int to_index, int count, ObjectHandle player)>
      allow_metadata_inventory_move;
  std::function<int(Server&, Vec3s, const std::string& list, int index, const ItemStack&, ObjectHandle player)>
      allow_metadata_inventory_put;
  std::function<int(Server&, Vec3s, const std::string& list, int index, const ItemStack&, ObjectHandle player)>
      allow_metadata_inventory_take;
  std::function<void(Server&, Vec3s, const std::string& from_list, int from_index, const std::string& to_list,
                     int to_index, int count, ObjectHandle player)>
      on_metadata_inventory_move;
  std::function<void(Server&, Vec3s, const std::string& list, int index, const ItemStack&, ObjectHandle player)>
      on_metadata_inventory_put;
  std::function<void(Server&, Vec3s, const std::string& list, int index, const ItemStack&, ObjectHandle player)>
      on_metadata_inventory_take;

  Ext ext;

  bool is_node() const { return type == Type::Node; }
  bool is_liquid() const { return liquidtype != "none"; }
  bool light_propagates() const { return paramtype == "light"; }
};

// Nodes are items whose node fields matter: one record serves both, so content tables can
// name item and node fields alike with designated initialisers (in declaration order).
using NodeDef = ItemDef;

}  // namespace qv
