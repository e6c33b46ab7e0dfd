// The wielded-item view: the hand's item drawn in its layer, looked at every two seconds.
#include "games/Fernholt/mods/braxarmor/braxarmor.h"

namespace fernholt::braxarmor {

// Remembers the last wielded item name of each player in BraxarmorState and redraws a player only
// when that name changes. Joining stores an empty name and schedules a first look; the step then
// looks at the connected players each time its summed time passes the interval. The texture is the
// item's inventory image or, failing that, a cube of its node's first unanimated tile, with the
// item's turn appended.
std::string get_item_texture(qv::Server& server, const std::string& item) {
  if (item.empty()) return MULTISKIN_TRANS;
  std::string texture = MULTISKIN_TRANS;
  if (const qv::ItemDef* def = server.registry().item(item)) {
    if (!def->inventory_image.empty()) {
      texture = def->inventory_image;
    } else if (const qv::NodeDef* node = server.registry().node_def(item);
               node && !node->tiles.empty() && !node->tiles.front().name.empty() && !node->tiles.front().animation) {
      const std::string& tile = node->tiles.front().name;
      texture = "[inventorycube{" + tile + "{" + tile + "{" + tile;
    }
  }
  const auto& table = server.state<BraxarmorState>().transform;
  if (auto it = table.find(item); it != table.end()) texture += "^[transform" + it->second;
  return texture;
}

void update_wielded_item(qv::Server& server, qv::ObjectHandle player) {
  const qv::PlayerObject* p = server.player(player);
  if (!p) return;
  BraxarmorState& st = server.state<BraxarmorState>();
  const std::string item = p->get_wielded_item().name;
  auto seen = st.wielded_item.find(p->name());
  if (seen != st.wielded_item.end() && seen->second == item) return;
  // A player without an entry is only recorded, not redrawn. The empty name stored on joining is
  // what lets the first look draw a held item.
  if (seen != st.wielded_item.end()) {
    if (SkinLayers* layers = skin_layers(server, p->name())) layers->wielditem = get_item_texture(server, item);
    update_player_visuals(server, player);
  }
  st.wielded_item[p->name()] = item;
}

void wieldview_step(qv::Server& server, float dtime) {
  BraxarmorState& st = server.state<BraxarmorState>();
  st.wield_timer += dtime;
  // The time must exceed the interval, not just reach it. Resetting to 0 afterwards drops the
  // surplus instead of carrying it over.
  if (st.wield_timer <= kWieldCheckInterval) return;
  for (qv::ObjectHandle player : server.objects().get_connected_players()) update_wielded_item(server, player);
  st.wield_timer = 0;
}

void wieldview_join(qv::Server& server, qv::ObjectHandle player) {
  const qv::PlayerObject* p = server.player(player);
  if (!p) return;
  server.state<BraxarmorState>().wielded_item[p->name()] = "";
  server.after(0, [player](qv::Server& s) { update_wielded_item(s, player); });
}

}  // namespace fernholt::braxarmor
