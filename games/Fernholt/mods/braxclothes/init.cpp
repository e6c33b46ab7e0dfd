// The clothing slots, the clothing layer and the join.
#include "engine/core/text.h"
#include "games/Fernholt/mods/braxarmor/braxarmor.h"
#include "games/Fernholt/mods/braxclothes/braxclothes.h"

namespace fernholt::braxclothes {

namespace {

// An unknown item has no definition and does not fit. The slot range is checked before it indexes
// the group array, and the group counts by being present, whatever its value.
bool fits(qv::Server& server, const qv::ItemStack& stack, int slot) {
  const qv::ItemDef* def = stack.get_definition(server.registry());
  return def && slot >= 0 && slot < kClothingSlots && def->groups.contains(kClothingSlotGroups[slot]);
}

void set_own_slot(qv::Server& server, qv::ObjectHandle player, int index, const qv::ItemStack& stack) {
  if (qv::PlayerObject* p = server.player(player)) p->inventory().set_stack("clothing", index, stack);
}

// Runs after the player's own list has been updated, since the layer is drawn from that list and
// not from the free-standing one.
void changed(qv::Server& server, qv::ObjectHandle player) {
  set_player_clothing(server, player);
  update_inventory(server, player);
}

// The allow callbacks answer how many items may pass: 0 refuses a move, a put lets in a single
// garment even from a larger stack, and a take may remove the whole stack.
qv::DetachedCallbacks clothing_rules() {
  return {
      .allow_move = [](qv::Server&, const qv::InventoryAction&, qv::ObjectHandle) { return 0; },
      .allow_put = [](qv::Server& server, const qv::InventoryAction& a,
                      qv::ObjectHandle) { return fits(server, a.stack, a.index) ? 1 : 0; },
      .allow_take = [](qv::Server&, const qv::InventoryAction& a, qv::ObjectHandle) { return a.stack.count; },
      .on_put =
          [](qv::Server& server, const qv::InventoryAction& a, qv::ObjectHandle player) {
            set_own_slot(server, player, a.index, a.stack);
            changed(server, player);
          },
      .on_take =
          [](qv::Server& server, const qv::InventoryAction& a, qv::ObjectHandle player) {
            set_own_slot(server, player, a.index, {});
            changed(server, player);
          },
  };
}

// The order matters: the skin record must exist before a layer is stored in it, and both lists
// need their five slots before the stacks are copied. Copying runs from the player's list
// outwards, so what was worn before shows again.
void clothing_join(qv::Server& server, qv::ObjectHandle player) {
  qv::PlayerObject* p = server.player(player);
  if (!p) return;
  braxarmor::multiskin_init(server, player);
  qv::DetachedInventory& inv =
      server.detached().create(braxarmor::clothing_inventory_name(p->name()), clothing_rules(), p->name());
  p->inventory().set_size("clothing", kClothingSlots);
  inv.inventory.set_size("clothing", kClothingSlots);
  for (int i = 0; i < kClothingSlots; ++i) inv.inventory.set_stack("clothing", i, p->inventory().get_stack("clothing", i));
  const braxarmor::ArmorSettings& settings = server.state<braxarmor::BraxarmorState>().settings;
  // With a delay of 2 s and 3 times, the layer is drawn at 2, 4 and 6 s. The callback keeps the
  // handle and not the pointer `p`, and set_player_clothing looks the player up again, doing
  // nothing if there is none.
  for (int i = 1; i <= settings.init_times; ++i)
    server.after(settings.init_delay * i, [player](qv::Server& s) { set_player_clothing(s, player); });
}

}  // namespace

void set_player_clothing(qv::Server& server, qv::ObjectHandle player) {
  const qv::PlayerObject* p = server.player(player);
  if (!p || p->name().empty()) return;
  std::vector<std::string> images;
  const qv::InventoryList* list = p->inventory().get_list("clothing");
  // A missing list gives no images, and a list longer than the slots is read only up to the fifth.
  for (int i = 0; list && i < std::min(list->size(), kClothingSlots); ++i) {
    const qv::ItemStack stack = list->get_stack(i);
    // "braxclothes:cap_midgewater" becomes "braxclothes_cap_midgewater.png", the worn picture, as
    // distinct from the "inv" one used for the item.
    if (stack.count == 1 && server.registry().get_item_group(stack.name, "clothes") == 1)
      images.push_back(qv::replace_all(stack.name, ":", "_") + ".png");
  }
  // With nothing worn the layer is set to the transparent image, so taking off the last garment
  // clears the old picture. Otherwise the names are joined as "a.png^b.png", later slots on top.
  if (braxarmor::SkinLayers* layers = braxarmor::skin_layers(server, p->name()))
    layers->clothing = images.empty() ? braxarmor::MULTISKIN_TRANS : qv::join(images, "^");
  braxarmor::update_player_visuals(server, player);
}

void update_inventory(qv::Server& server, qv::ObjectHandle player) {
  const qv::PlayerObject* p = server.player(player);
  if (!p) return;
  const std::string page = braxarmor::get_armor_formspec(server, p->name());
  // Only the armour page holds the clothing list's location.
  const std::string location = "detached:" + braxarmor::clothing_inventory_name(p->name()) + ";";
  if (p->get_inventory_formspec().find(location) != std::string::npos)
    server.show_formspec(p->name(), braxarmor::kCustomForm, page);
}

void init(qv::ModContext& ctx) {
  // The join handler must be connected for a player to get the free-standing list at all; the
  // catalogue supplies the groups its rules check.
  ctx.on(ctx.server().events().on_joinplayer, clothing_join);
  register_catalogue(ctx);
}

}  // namespace fernholt::braxclothes
