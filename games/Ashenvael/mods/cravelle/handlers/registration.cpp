// The registration helper: defaults of a furniture node, its hover text, and containers with
// a ready storage form whose contents drop when the node is dug.
#include <set>

#include "builtin/common/app_forms.h"
#include "builtin/game/item.h"
#include "engine/core/text.h"
#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/cravelle/cravelle.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/screwdriver/screwdriver.h"

namespace ashenvael::cravelle {

namespace {

// Slots per row. The ready form writes its lists as 8 wide, so the two must agree.
constexpr int kRow = 8;

bool in(const std::string& drawtype, std::initializer_list<const char*> list) {
  for (const char* d : list)
    if (drawtype == d) return true;
  return false;
}

// Writes the container's hover text, list and form.
void construct_storage(Server& s, Vec3s pos, const std::string& infotext, int size, const std::string& form) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  if (!infotext.empty()) meta->set_string("infotext", infotext);
  meta->inventory().set_size("main", size);
  meta->inventory().set_width("main", kRow);
  meta->set_string("formspec", form);
  s.map().mark_modified(pos);
}

// Every stack of the old list "main", dropped near the node's centre at its height.
void drop_contents(Server& s, Vec3s pos, const qv::Value& oldmetadata) {
  // The node is already gone when this runs, so the stacks are read from the metadata saved at
  // digging. Entries that do not parse or are empty are skipped.
  for (const qv::Value& entry : oldmetadata.get("inventory").get("main").array_part()) {
    const auto stack = ItemStack::parse(entry.as_string());
    if (!stack || stack->empty()) continue;
    const auto jitter = [&s] { return kDropJitter[static_cast<size_t>(s.random().random(0, 5))]; };
    // Drawn separately, so each stack gets its own x and z offset of at most half a node.
    const float dx = jitter(), dz = jitter();
    qv::builtin::add_item(s, {pos.x + dx, static_cast<float>(pos.y), pos.z + dz}, *stack);
  }
}

}  // namespace

std::optional<std::string> storage_form(int size) {
  // Sizes such as 0 or 20 have no ready form. 32 gives 4 rows: a form 9.2 high with the player's
  // list starting at y 5.
  if (size <= 0 || size % kRow != 0) return std::nullopt;
  const int rows = size / kRow;
  return qv::join({qv::builtin::form_size(8.3, 5.2 + rows), qv::builtin::dialog({}, "bg_no_title2.png", ""),
                   "list[current_name;main;0.2,0.2;8," + std::to_string(rows) + ";]",
                   "list[current_player;main;0.2," + std::to_string(1 + rows) + ";8,4;]"},
                  "\n");
}

void rotate_simple(Server& server, qv::NodeDef& def) {
  // Without the screwdriver mod the definition is left as it was.
  if (server.has_mod("screwdriver")) def.ext.set(screwdriver::OnRotate::with(screwdriver::rotate_simple));
}

void never_rotate(Server& server, qv::NodeDef& def) {
  if (server.has_mod("screwdriver")) def.ext.set(screwdriver::OnRotate::with(screwdriver::disallow));
}

// Fills in what the definition leaves open, adds the hooks and registers the node. Values and
// hooks already set are kept, apart from sunlight_propagates, which some drawtypes force to true,
// and the item type.
bool register_(Server& server, const std::string& name, FurnitureDef fdef) {
  qv::NodeDef def = std::move(fdef.node);
  const bool drawtype_given = fdef.drawtype.has_value();
  def.drawtype = fdef.drawtype.value_or(def.node_box.is_set() ? "nodebox" : "normal");
  if (def.paramtype.empty()) def.paramtype = "light";
  if (def.sounds.empty()) def.sounds = default_::node_sound_defaults();
  // Only a drawtype the caller named can be exempt. A plain cube by default therefore still gets
  // "facedir", while an explicit "normal" does not.
  const bool exempt =
      drawtype_given && in(def.drawtype, {"glasslike_framed", "glasslike_framed_optional", "plantlike", "signlike", "normal"});
  if (def.paramtype2.empty() && !exempt) def.paramtype2 = "facedir";
  if (in(def.drawtype, {"plantlike", "torchlike", "signlike", "fencelike"})) def.sunlight_propagates = true;

  const std::string infotext = fdef.infotext;
  if (fdef.inventory) {
    const int size = fdef.inventory->size;
    std::string form = fdef.inventory->formspec;
    if (form.empty()) {
      auto ready = storage_form(size);
      if (!ready) {
        server.log().error("cravelle: no storage form for " + std::to_string(size) + " slots of 'cravelle:" + name +
                           "'; give the definition its own form");
        // Leaves before register_node, so a refused container is not registered at all.
        return false;
      }
      form = *ready;
    }
    // A construct hook of the definition's own takes the place of this one and must then set the
    // list size, form and hover text itself. The values are captured by copy because the hook
    // outlives this call.
    if (!def.on_construct)
      def.on_construct = [infotext, size, form](Server& s, Vec3s pos) { construct_storage(s, pos, infotext, size, form); };
    // Likewise, a definition with its own dig hook has to drop the contents itself.
    if (!def.after_dig_node)
      def.after_dig_node = [](Server& s, Vec3s pos, const qv::NodeInfo&, const qv::Value& old, ObjectHandle) {
        drop_contents(s, pos, old);
      };
  } else if (!infotext.empty() && !def.on_construct) {
    def.on_construct = [infotext](Server& s, Vec3s pos) {
      if (qv::NodeMeta* meta = s.map().meta(pos)) meta->set_string("infotext", infotext);
    };
  }
  def.type = qv::ItemDef::Type::Node;
  // With the leading colon the name is accepted whichever mod is loading at the time. A refusal by
  // the registry is logged and returned as false.
  if (auto r = server.registry().register_node(":cravelle:" + name, std::move(def)); !r) {
    server.log().error("cravelle: " + r.error);
    return false;
  }
  return true;
}

}  // namespace ashenvael::cravelle
