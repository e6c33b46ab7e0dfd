// The fish bobber and the behaviour both bobbers share: a bobber waits at its cast point,
// bites by its bait's chance and gives the catch when its owner punches it in time.
#include "games/Ashenvael/mods/fishing/bobber.h"

#include "builtin/game/item.h"
#include "engine/core/numeric.h"
#include "engine/core/serialize.h"

namespace ashenvael::fishing {

namespace {

BobberState read_state(const std::string& staticdata) {
  BobberState st;
  auto r = qv::deserialize(staticdata);
  if (!r.ok() || !r.value->is_table()) return st;
  const qv::Value& t = *r.value;
  st.owner = t.get("owner").as_string();
  st.bait = t.get("bait").as_string();
  st.water_type = t.get("water_type").as_string() == "rivers" ? "rivers" : "sea";
  const qv::Value& p = t.get("old_pos");
  st.old_pos = {qv::clamp_to_float(p.get(1).as_number()), qv::clamp_to_float(p.get(2).as_number()),
                qv::clamp_to_float(p.get(3).as_number())};
  st.old_pos2 = t.get("old_pos2").as_bool(true);
  return st;
}

std::string write_state(const BobberState& st) {
  qv::Value t = qv::Value::table();
  t.set("owner", st.owner);
  t.set("bait", st.bait);
  t.set("water_type", st.water_type);
  t.set("old_pos", qv::Value::array({st.old_pos.x, st.old_pos.y, st.old_pos.z}));
  t.set("old_pos2", st.old_pos2);
  return qv::serialize(t);
}

const PrizeRow* pick(Server& server, const std::vector<PrizeRow>& rows) {
  if (rows.empty()) return nullptr;
  return &rows[static_cast<size_t>(server.pcg().range(0, static_cast<int>(rows.size()) - 1))];
}

bool roll(Server& server, int percent) { return server.pcg().range(1, 100) <= percent; }

void step(Server& server, ObjectHandle self, float dtime) {
  qv::EntityObject* e = server.objects().get_entity(self);
  BobberState* st = e ? e->data<BobberState>() : nullptr;
  if (!st) return;
  const FishingSetting& fs = server.state<FishingSetting>();
  const qv::PlayerObject* owner = server.player(st->owner);
  // A bobber is taken in when its owner left or went out of sight of it.
  if (!owner || (owner->get_pos() - st->old_pos).length() > static_cast<float>(fs.settings.bobber_view_range)) {
    server.objects().remove(self);
    return;
  }
  if (st->biting) {
    st->bite_left -= dtime;
    if (st->bite_left <= 0) {
      st->biting = false;
      e->set_pos(st->old_pos);
    }
    return;
  }
  st->check_timer += dtime;
  if (st->check_timer < 1.0f) return;
  st->check_timer -= 1.0f;
  const Bait* bait = server.state<FishingSetting>().bait(st->bait);
  const int hungry = bait ? bait->hungry : 0;
  // hungry/10 % a second: a bait of 50 bites after about 20 s.
  if (server.pcg().range(1, 1000) > hungry) return;
  st->biting = true;
  st->bite_left = kBiteSeconds;
  e->set_pos(st->old_pos - qv::Vec3f{0, kDip, 0});
  server.objects().sound_play({"fishing_bobber1", 0.5f}, {.pos = st->old_pos, .gain = 0.5f});
}

void give_catch(Server& server, ObjectHandle player, const PrizeRow& row) {
  qv::PlayerObject* p = server.player(player);
  if (!p) return;
  ItemStack item(row.name(), 1, static_cast<uint16_t>(wear_value(server, row.wear)));
  ItemStack left = server.give_item(player, item);
  qv::builtin::drop_leftover(server, p->get_pos(), left);
}

bool punched(Server& server, ObjectHandle self, ObjectHandle puncher, BobberKind kind) {
  qv::EntityObject* e = server.objects().get_entity(self);
  BobberState* st = e ? e->data<BobberState>() : nullptr;
  qv::PlayerObject* p = server.player(puncher);
  if (!st || !p || p->name() != st->owner) return true;
  const FishingSetting& fs = server.state<FishingSetting>();
  const bool biting = st->biting;
  const BobberState state = *st;
  server.objects().remove(self);
  if (!biting) return true;
  if (roll(server, fs.settings.escape_chance)) {
    if (fs.settings.message) server.chat_send_player(state.owner, S("The fish escaped!"));
    return true;
  }
  auto row = draw_catch(server, kind, state.water_type);
  if (!row) return true;
  give_catch(server, puncher, *row);
  if (fs.settings.message) server.chat_send_player(state.owner, S("You caught " + row->message));
  const auto& treasure = fs.prizes.treasure;
  for (const PrizeRow& t : treasure)
    if (t.name() == row->name()) notify(server, state.owner, *row);
  if (row->mod == "fishing" && row->item.find("_raw") != std::string::npos)
    add_to_trophies(server, puncher, row->item, row->message);
  return true;
}

}  // namespace

std::string bobber_owner(qv::EntityObject& bobber) {
  const BobberState* st = bobber.data<BobberState>();
  return st ? st->owner : "";
}

std::optional<PrizeRow> draw_catch(Server& server, BobberKind kind, const std::string& water_type) {
  const FishingSetting& fs = server.state<FishingSetting>();
  const Settings& s = fs.settings;
  auto water = fs.prizes.water.find(water_type);
  const WaterPrizes* w = water == fs.prizes.water.end() ? nullptr : &water->second;
  if (kind == BobberKind::Fish && s.treasure_enable && roll(server, s.treasure_chance))
    if (const PrizeRow* t = pick(server, fs.prizes.treasure)) return *t;
  if (kind == BobberKind::Shark && w && roll(server, s.shark_chance))
    if (const PrizeRow* b = pick(server, w->big)) return *b;
  if (w && roll(server, s.fish_chance))
    if (const PrizeRow* f = pick(server, w->little)) return *f;
  if (auto junk = get_loot(server)) return junk->row;
  return std::nullopt;
}

void register_bobber(qv::ModContext& ctx, const std::string& name, BobberKind kind, const std::string& texture) {
  qv::EntityDef def;
  def.initial_properties.physical = false;
  def.initial_properties.visual = "wielditem";
  def.initial_properties.textures = {texture};
  def.initial_properties.visual_size = {0.3f, 0.3f};
  def.initial_properties.collisionbox = {-0.2f, -0.2f, -0.2f, 0.2f, 0.2f, 0.2f};
  def.on_activate = [](Server& s, ObjectHandle self, const std::string& staticdata, float) {
    if (qv::EntityObject* e = s.objects().get_entity(self)) e->emplace_data<BobberState>(read_state(staticdata));
  };
  def.get_staticdata = [](Server& s, ObjectHandle self) {
    qv::EntityObject* e = s.objects().get_entity(self);
    const BobberState* st = e ? e->data<BobberState>() : nullptr;
    return st ? write_state(*st) : std::string();
  };
  def.on_step = [](Server& s, ObjectHandle self, float dtime, const qv::CollisionMoveResult*) { step(s, self, dtime); };
  def.on_punch = [kind](Server& s, ObjectHandle self, ObjectHandle puncher, float, const qv::ToolCapabilities*,
                        qv::Vec3f, int) { return punched(s, self, puncher, kind); };
  ctx.server().objects().register_entity(name, std::move(def));
}

void init_bobbers(qv::ModContext& ctx) {
  register_bobber(ctx, "fishing:bobber_fish_entity", BobberKind::Fish, "fishing_bobber.png");
}

}  // namespace ashenvael::fishing
