// The layered skin: the model with four material slots and each player's SkinLayers record.
#include "games/Fernholt/mods/braxarmor/braxarmor.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxarmor {

// Keeps one layer record per player name and turns it into model textures on request. The join
// creates the record, other code edits its fields through the pointer from skin_layers, and
// update_player_visuals then hands the combined list to the player model. Editing a field alone
// does not do that, so each edit here is followed by such a call. A new join replaces the record
// with default layers, so earlier edits do not carry over.
void multiskin_init(qv::Server& server, qv::ObjectHandle player) {
  const qv::PlayerObject* p = server.player(player);
  if (!p) return;
  default_::player_set_model(server, player, kCharacterModel);
  server.state<BraxarmorState>().multiskin[p->name()] = SkinLayers{};
}

// Gives null for a name that has no record, so a caller has to test the pointer before it writes a
// layer.
SkinLayers* skin_layers(qv::Server& server, const std::string& player) {
  auto& records = server.state<BraxarmorState>().multiskin;
  auto it = records.find(player);
  return it == records.end() ? nullptr : &it->second;
}

void update_player_visuals(qv::Server& server, qv::ObjectHandle player) {
  const qv::PlayerObject* p = server.player(player);
  if (!p) return;
  if (const SkinLayers* layers = skin_layers(server, p->name()))
    default_::player_set_textures(server, player, layers->textures());
}

std::string get_skin_name(qv::Server&, const std::string&) { return "character"; }

std::optional<std::string> get_preview(qv::Server&, const std::string&) { return std::nullopt; }

void register_model(qv::Server& server) {
  default_::player_register_model(
      server, kCharacterModel,
      {.animation_speed = 30,
       .textures = {MULTISKIN_DEFAULT_SKIN, MULTISKIN_TRANS, MULTISKIN_TRANS, MULTISKIN_TRANS},
       .animations = {{"stand", {0, 79}},
                      {"sit", {81, 160}},
                      {"lay", {162, 166}},
                      {"walk", {168, 187}},
                      {"mine", {189, 198}},
                      {"walk_mine", {200, 219}}}});
}

// A skin package's apply button ("skins_set" in a field name) sets the package's skin.
bool on_skin_fields(qv::Server& server, qv::ObjectHandle player, const std::string&, const qv::FormFields& fields) {
  for (const auto& [name, value] : fields) {
    if (name.find("skins_set") == std::string::npos) continue;
    // The change is queued instead of made inside the handler. The lambda keeps only the handle,
    // so player and record are looked up again and may be gone by then.
    server.after(0, [player](qv::Server& s) {
      const qv::PlayerObject* p = s.player(player);
      if (!p) return;
      if (SkinLayers* layers = skin_layers(s, p->name())) layers->skin = get_skin_name(s, p->name()) + ".png";
      update_player_visuals(s, player);
    });
    // One matching field is enough; going on could queue the same change twice.
    break;
  }
  return false;
}

}  // namespace fernholt::braxarmor
