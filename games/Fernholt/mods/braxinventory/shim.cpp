// The page shim and the return to the armour page.
#include "games/Fernholt/mods/braxarmor/braxarmor.h"
#include "games/Fernholt/mods/braxinventory/braxinventory.h"

namespace fernholt::braxinventory {

// The handle is resolved first because the form is addressed by player name; a handle that is no
// player sends nothing.
void set_inventory_formspec(qv::Server& server, qv::ObjectHandle player, const std::string& formspec) {
  if (const qv::PlayerObject* p = server.player(player)) server.show_formspec(p->name(), kCustomForm, formspec);
}

void register_main_return(qv::ModContext& ctx) {
  ctx.on(ctx.server().events().on_player_receive_fields,
         [](qv::Server& server, qv::ObjectHandle player, const std::string&, const qv::FormFields& fields) {
           const qv::PlayerObject* p = server.player(player);
           // Only the presence of the field counts: its value and the form it came from are
           // ignored, so a "main" button works on any page.
           if (!p || !fields.contains("main")) return false;
           const std::string page = braxarmor::get_armor_formspec(server, p->name());
           if (!page.empty()) server.show_formspec(p->name(), kArmorForm, page);
           // The result is false even after the page was shown.
           return false;
         });
}

}  // namespace fernholt::braxinventory
