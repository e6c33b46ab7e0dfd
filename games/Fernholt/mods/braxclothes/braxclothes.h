// Fernholt's clothes `braxclothes`: five clothing slots per player (head, torso, legs, feet,
// cloak) drawn in the clothing layer of the layered skin, and the catalogue of garments and
// fabrics.
//
// The player's list "clothing" is the stored truth; the free-standing "<name>_clothing" (seen by
// that player alone, on the armour page) takes one garment of the slot's group a slot, refuses
// moves inside itself and copies every put and take into the player's list, then redraws the
// layer and, while the armour page is the inventory form, shows the page again as "custom".
// Join (after the armour join, before the race skin): a fresh SkinLayers record, the
// free-standing list, and the layer drawn ARMOR_INIT_DELAY seconds later (ARMOR_INIT_TIMES times).
#pragma once

#include <string>
#include <vector>

#include "engine/server/server.h"

namespace fernholt::braxclothes {

inline constexpr int kClothingSlots = 5;
// The group a garment needs for each clothing slot, in slot order.
inline constexpr const char* kClothingSlotGroups[kClothingSlots] = {"clothes_head", "clothes_torso", "clothes_legs",
                                                                    "clothes_feet", "clothes_cloak"};

// One garment of the catalogue; `recipe` rows from the top ("" an empty cell), none for
// garments only creatures drop.
struct Garment {
  std::string name;  // local name after "braxclothes:"
  std::string description;
  int slot;           // 0..4 as kClothingSlotGroups
  std::string armor;  // the armour element group of value 0, "" for none
  std::vector<std::vector<std::string>> recipe;
};

void init(qv::ModContext& ctx);

// Draws the worn garments (slot order, each over the earlier) into the clothing layer.
void set_player_clothing(qv::Server& server, qv::ObjectHandle player);
// Shows the armour page again when it is the player's inventory form.
void update_inventory(qv::Server& server, qv::ObjectHandle player);

// The garments in registration order (fabrics first are registered apart).
std::vector<Garment> garment_catalogue();
void register_catalogue(qv::ModContext& ctx);

}  // namespace fernholt::braxclothes
