// The guard's orders: the owner's form "mob_settings" and its input.
#include "engine/core/text.h"
#include "engine/forms/escape.h"
#include "games/Fernholt/mods/braxclasses/braxclasses.h"
#include "games/Fernholt/mods/braxmobs/braxmobs.h"
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

namespace {

using mobs::Mob;

std::string npc_flag(const char* race) { return std::string("attack_npc_") + race; }
std::string player_flag(const char* race) { return std::string("attack_player_") + race; }

// Unset lists become empty; unset NPC flags take the allies matrix's preset and stay fixed.
void fill_unset_choices(Mob& m) {
  mobs::MobEntity& e = m.self;
  for (const char* list : {"whitelist", "blacklist"})
    if (e.field(list).is_nil()) e.set_field(list, qv::Value::table());
  const std::string& own = e.def().race;
  // The guard's own race gets no flag, which is why the form has no row for it either. An allied
  // race is preset to false and any other to true; a stored false is not nil, so the owner's
  // choice survives later calls.
  for (const char* race : braxclasses::races)
    if (race != own && e.field(npc_flag(race)).is_nil())
      e.set_field(npc_flag(race), !braxclasses::allied(m.server, own, race));
}

qv::Value name_list(const std::string& text) {
  qv::Value list = qv::Value::table();
  for (std::string& n : parse_name_list(text)) list.push(std::move(n));
  return list;
}

// A field that is missing or holds an unexpected word leaves its setting as it was, so a partial
// submission changes only what it names.
void apply_settings(Mob& m, const qv::FormFields& fields) {
  mobs::MobEntity& e = m.self;
  if (auto it = fields.find("order"); it != fields.end() && (it->second == "follow" || it->second == "stand"))
    e.own.order = it->second;
  for (const char* race : braxclasses::races)
    for (const std::string& key : {npc_flag(race), player_flag(race)})
      if (auto it = fields.find(key); it != fields.end() && (it->second == "true" || it->second == "false"))
        e.set_field(key, it->second == "true");
  // A present list field replaces the whole list, and an empty text therefore clears it.
  for (const char* list : {"whitelist", "blacklist"})
    if (auto it = fields.find(list); it != fields.end()) e.set_field(list, name_list(it->second));
}

bool on_fields(qv::Server& server, qv::ObjectHandle player, const std::string& formname, const qv::FormFields& fields) {
  if (formname != kSettingsForm) return false;
  const qv::PlayerObject* p = server.player(player);
  if (!p) return true;
  // The guard comes from the server's own record of the last form shown to this player, not from
  // the submitted fields. It may have gone since, or changed hands, so its existence and owner are
  // checked again before anything is applied.
  auto& edited = state(server).edited_guard;
  auto it = edited.find(p->name());
  if (it == edited.end()) return true;
  std::optional<Mob> m = mobs::get_mob(server, it->second);
  if (!m || m->self.owner().empty() || m->self.owner() != p->name()) return true;
  apply_settings(*m, fields);
  return true;
}

}  // namespace

std::vector<std::string> parse_name_list(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  // With "bob;;eve" the passes see 0-3, 4-4 and 5-8: the empty middle is dropped and start becomes
  // 9, past the size of 8, which ends the loop. Names are neither trimmed nor made unique.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) names.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::string get_guard_formspec(Mob& m) {
  // Must run before the flags are read below, since an unset flag would otherwise draw as
  // unchecked even for a hostile race.
  fill_unset_choices(m);
  const mobs::MobEntity& e = m.self;
  const std::string& own = e.def().race;
  std::string form = "size[8,6.5]dialog[0,0;0,0;bg_no_title2.png;]";
  form += "text[0,0.2;8,1;;" + qv::escape_form_text("Guard: " + e.field("game_name").as_string()) +
          ";align=center,font-size=28]";
  form += "text[0.5,1.3;2,1;;Mode:]";
  form += std::string("dropdown[2.5,1.2;3;order;follow,stand;") + (e.order() == "stand" ? "2" : "1") + "]";
  form += "text[0.5,2.2;2,1;;Attack:]";
  float y = 2.1f;
  for (size_t i = 0; i < braxclasses::races.size(); ++i) {
    const char* race = braxclasses::races[i];
    if (race == own) continue;
    form += "checkbox[2.5," + qv::format_number(y) + ";" + npc_flag(race) + ";" + braxclasses::races_prefix[i] + ";" +
            (e.field(npc_flag(race)).truthy() ? "true" : "false") + "]";
    // Advances only for a drawn row, so the skipped own race leaves no gap: 2.1, 2.9, 3.7 and so
    // on.
    y += 0.8f;
  }
  return form;
}

void show_guard_settings(Mob& m, const std::string& player) {
  m.server.show_formspec(player, kSettingsForm, get_guard_formspec(m));
  state(m.server).edited_guard[player] = m.ref;
}

void init_orders(qv::ModContext& ctx) { ctx.on(ctx.server().events().on_player_receive_fields, on_fields); }

}  // namespace fernholt::braxmobs
