// The traders' right-click: shop id and name on the first click, the counter, the greeting and
// the form "trade".
#include <cmath>
#include <numbers>

#include "engine/forms/escape.h"
#include "games/Fernholt/mods/braxmobs/modules.h"
#include "games/Fernholt/mods/braxmobs/peoples.h"

namespace fernholt::braxmobs {

namespace {

// A field that holds no string reads as empty text, which the right-click handler takes as not
// drawn yet.
std::string text_field(const mobs::MobEntity& e, const char* key) {
  const qv::Value& v = e.field(key);
  return v.is_string() ? v.as_string() : "";
}

// The price list for the buyer: the same-race prices for a holder of the trader's race.
qv::builtin::CounterRules counter_rules(const PeopleTable& table, const std::string& race) {
  // The lambda holds a reference to the table but its own copy of the race, so the table has to
  // outlive the open counter; people() hands out tables that live in the server state. The
  // privilege is looked up at each call, and a player who is gone gets the ordinary prices.
  return {.stock = table.items, .prices = [&table, race](qv::Server& s, qv::ObjectHandle player) -> const qv::builtin::GoodsList& {
            const qv::PlayerObject* p = s.objects().get_player(player);
            return p && s.get_player_privs(p->name()).count(race) ? table.items_race : table.items;
          }};
}

}  // namespace

float face_pos(mobs::Mob& m, qv::Vec3f pos) {
  const qv::Vec3f own = m.pos();
  // Yaw 0 looks along +z: for a player straight ahead on z, atan2 gives pi/2 and the subtraction
  // leaves 0; for one on +x the result is -pi/2. The "side" drawtype adds the quarter turn back.
  float yaw = std::atan2(pos.z - own.z, pos.x - own.x) - std::numbers::pi_v<float> / 2;
  if (m.self.def().drawtype == "side") yaw += std::numbers::pi_v<float> / 2;
  m.object.set_yaw(yaw);
  return yaw;
}

// Only the trader name is escaped, so the id and background must already be free of form syntax.
// The goods grid is 3 by 5, room for the fifteen rows of each goods table.
std::string trade_form(const std::string& id, const std::string& trader_name, const std::string& background) {
  const std::string l = "list[detached:" + id + ";";
  return "size[8,10]"
         "background[0,0;8,10;" + background + ";true]"
         "label[0,0;" + qv::escape_form_text("Trader " + trader_name + "'s stock:") + "]" +
         l + "goods;0,0.5;3,5;]"
         "label[4,0.5;Selection]" + l + "selection;4,1;1,1;]"
         "label[6,0.5;Price]" + l + "price;6,1;1,1;]"
         "label[4,2.5;Payment]" + l + "payment;4,3;1,1;]"
         "label[6,2.5;Brought items]" + l + "takeaway;6,3;1,1;]"
         "list[current_player;main;0,6;8,4;]";
}

// A clicker who is no player, or a goods key without a table, ends the call before the entity is
// turned or changed.
void braxmobs_trader(mobs::Mob& m, qv::ObjectHandle clicker, const TraderKind& kind) {
  qv::Server& s = m.server;
  const qv::PlayerObject* player = s.objects().get_player(clicker);
  const PeopleTable* table = people(s, kind.goods);
  if (!player || !table) return;
  const std::string who = player->name();
  face_pos(m, player->get_pos());
  mobs::MobEntity& e = m.self;
  std::string id = text_field(e, "id");
  // The id is stored on the entity, so later clicks reopen the same shop instead of drawing a new
  // one.
  if (id.empty()) {
    id = qv::builtin::draw_shop_id(s, e.name);
    e.set_field("id", id);
  }
  std::string name = text_field(e, "game_name");
  // The placeholder "mob" counts as unnamed too. A drawn name is stored, so the trader keeps it
  // from then on.
  if (name.empty() || name == "mob") {
    name = draw_from(s, table->names);
    e.set_field("game_name", name);
  }
  // The counter is opened before the form is shown, because the form's lists refer to the detached
  // inventory named by this id.
  qv::builtin::open_counter(s, id, counter_rules(*table, kind.race));
  s.chat_send_player(who, "[NPC] <Trader " + name + "> Hello, " + who + ", have a look at my wares.");
  s.show_formspec(who, kTradeForm, trade_form(id, name, kind.background));
}

}  // namespace fernholt::braxmobs
