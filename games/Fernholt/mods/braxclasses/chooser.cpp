// The race chooser "race_selector", the choice with its kit and skin, the race skin at join and
// the chat command `race`.
#include "builtin/common/app_forms.h"
#include "engine/forms/escape.h"
#include "games/Fernholt/mods/braxarmor/braxarmor.h"
#include "games/Fernholt/mods/braxclasses/braxclasses.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxclasses {

namespace {

// The five choices in the chooser's order.
struct Choice {
  // Also the kit name passed to give_kit and the stem of the skin file, so "dwarf" leads to the
  // dwarf kit and to dwarf_skin.png. Renaming one entry means renaming all three.
  const char* field;
  const char* label;
  const char* image;
  const char* plural;
  // Must match a name registered by init_races, because holding it is what marks the player as
  // having this race.
  const char* privilege;
};
// The order sets the place of each button in the form and also decides which entry wins when a
// player holds, or a form event carries, more than one.
constexpr Choice kChoices[] = {
    {"dwarf", "Dwarf", "dwarf.png", "dwarves", "GAMEdwarf"}, {"elf", "Elf", "elf.png", "elves", "GAMEelf"},
    {"man", "Man", "man.png", "men", "GAMEman"},             {"orc", "Orc", "orc.png", "orcs", "GAMEorc"},
    {"hobbit", "Hobbit", "hobbit.png", "hobbits", "GAMEhobbit"},
};

// The result points into the constant table, so it stays valid. An unknown field gives null, while
// on_chooser_fields dereferences the result for "man" unchecked and so relies on that entry
// staying in the table.
const Choice* choice_of(std::string_view field) {
  for (const Choice& c : kChoices)
    if (field == c.field) return &c;
  return nullptr;
}

// A wizard counts as having a race, so the chooser's input cannot give one a second race. Gender
// plays no part here.
bool has_race(const qv::PrivSet& privs) {
  if (privs.count(kWizard)) return true;
  for (const Choice& c : kChoices)
    if (privs.count(c.privilege)) return true;
  return false;
}

bool has_gender(const qv::PrivSet& privs) { return privs.count(kMale) || privs.count(kFemale); }

// Orcs share one skin for both genders: a female elf gets elf_skinf.png, a female orc
// orc_skin.png.
std::string skin_for(const Choice& c, bool female) {
  return std::string(c.field) + (female && std::string_view(c.field) != "orc" ? "_skinf.png" : "_skin.png");
}

void set_skin_layer(qv::Server& server, const std::string& player, const std::string& skin) {
  if (braxarmor::SkinLayers* layers = braxarmor::skin_layers(server, player)) layers->skin = skin;
}

// Does no check of its own. The caller must have made sure that the player has no race yet, since
// each call hands out another kit.
void choose(qv::Server& server, qv::PlayerObject& p, const Choice& c, bool female) {
  const std::string name = p.name();
  const qv::ObjectHandle ref = p.ref();
  server.chat_send_player(name, std::string("You are now a member of the race of ") + c.plural +
                                    ", go forth into the world.");
  // The set is read, extended and written back whole, so the privileges the player already holds
  // are kept.
  qv::PrivSet privs = server.get_player_privs(name);
  privs.insert(c.privilege);
  privs.insert(female ? kFemale : kMale);
  server.set_player_privs(name, privs);
  give_kit(server, ref, c.field);
  const std::string skin = skin_for(c, female);
  // Changes the visible model at once, with the skin in the first slot and three transparent
  // layers over it. The skin layer set next keeps the same skin in the armour's own record.
  default_::player_set_textures(server, ref, {skin, braxarmor::MULTISKIN_TRANS, braxarmor::MULTISKIN_TRANS,
                                              braxarmor::MULTISKIN_TRANS});
  set_skin_layer(server, name, skin);
  server.log().action(name + " chose to be a " + c.field);
}

// Only the first matching button counts, and it only adds privileges: pressing "fly" twice does
// not take flying away again.
void grant_movement(qv::Server& server, const std::string& name, const qv::FormFields& fields) {
  static const std::pair<const char*, std::vector<const char*>> kButtons[] = {
      {"fast", {"fast"}}, {"fly", {"fly"}}, {"noclip", {"noclip"}}, {"fast_fly_noclip", {"fast", "fly", "noclip"}}};
  for (const auto& [field, grants] : kButtons) {
    if (!fields.count(field)) continue;
    // Read afresh, because choose may have written a new race and gender during the same event.
    // Writing back the set read at the start of on_chooser_fields would drop them.
    qv::PrivSet privs = server.get_player_privs(name);
    for (const char* g : grants) privs.insert(g);
    server.set_player_privs(name, privs);
    return;
  }
}

bool on_chooser_fields(qv::Server& server, qv::ObjectHandle player, const std::string& formname,
                       const qv::FormFields& fields) {
  if (formname != kRaceSelectorForm) return false;
  qv::PlayerObject* p = server.player(player);
  if (!p) return true;
  const std::string name = p->name();
  const qv::PrivSet privs = server.get_player_privs(name);
  auto gender = fields.find("gender");
  const Choice* pressed = nullptr;
  // When an event names several races, the first in table order is taken.
  for (const Choice& c : kChoices)
    if (fields.count(c.field)) {
      pressed = &c;
      break;
    }
  // Only these two exact words count, and they must stay the same as the entries of the drop-down
  // in race_selector_form.
  const bool chosen_gender = gender != fields.end() && (gender->second == "Male" || gender->second == "Female");
  // A race button sends "quit" too, but together with the gender. Only a "quit" without a gender
  // field means that the player left the form without choosing.
  const bool closed = gender == fields.end() && fields.count("quit");
  // A player who has a race chooses nothing here, not even a missing gender.
  if (!has_race(privs)) {
    if (pressed && chosen_gender) {
      choose(server, *p, *pressed, gender->second == "Female");
    } else if (closed) {
      server.log().write(qv::LogLevel::None, "the default select: man/male for " + name);
      choose(server, *p, *choice_of("man"), false);
    }
  }
  // Stands outside the race test, so a player who already has a race can still use the movement
  // buttons.
  if (server.is_singleplayer()) grant_movement(server, name, fields);
  return true;
}

// Three outcomes: a wizard gets the wizard skin, a player with a gender gets the skin of the race
// held, and a player without a gender is shown the chooser a second later.
void race_join(qv::Server& server, qv::ObjectHandle player) {
  const qv::PlayerObject* p = server.player(player);
  if (!p) return;
  const std::string name = p->name();
  const qv::PrivSet privs = server.get_player_privs(name);
  if (privs.count(kWizard)) {
    set_skin_layer(server, name, "wizard_skin.png");
    return;
  }
  if (has_gender(privs)) {
    // Holding both genders counts as male.
    const bool female = !privs.count(kMale);
    for (const Choice& c : kChoices)
      if (privs.count(c.privilege)) {
        set_skin_layer(server, name, skin_for(c, female));
        return;
      }
    return;  // a gender without a race keeps the default skin
  }
  // Captures the handle and looks the player up again when the timer runs, since the player may
  // have left within that second and a kept pointer would no longer be valid.
  server.after(1, [player](qv::Server& s) {
    if (const qv::PlayerObject* q = s.player(player)) show_race_selector(s, q->name());
  });
}

std::pair<bool, std::string> cmd_race(qv::Server& server, const std::string& caller, const std::string& param) {
  const std::string name = param.empty() ? caller : param;
  const qv::PrivSet privs = server.get_player_privs(name);
  // The first held entry is reported, so a wizard who is also an elf is reported as "Wizard".
  static const std::pair<const char*, const char*> kReported[] = {{kWizard, "Wizard"}, {"GAMEdwarf", "Dwarf"},
                                                                   {"GAMEelf", "Elf"},   {"GAMEman", "Man"},
                                                                   {"GAMEorc", "Orc"},   {"GAMEhobbit", "Hobbit"}};
  for (const auto& [priv, word] : kReported)
    if (privs.count(priv)) return {true, "Race of " + name + ": " + word};
  // Tells an account without a race from a name that has no account. Only callers asking about
  // themselves get the form, with an empty reply; for others the answer is text.
  if (server.auth().get_auth(name)) {
    if (name == caller) {
      show_race_selector(server, caller);
      return {true, ""};
    }
    return {true, name + " has not chosen a race!"};
  }
  return {true, name + " does not exist!"};
}

}  // namespace

std::string race_selector_form(bool singleplayer) {
  using qv::builtin::FormRect;
  // Single player needs one more unit of height for the row of movement buttons. The background in
  // the next line repeats both heights and has to change with them.
  std::string f = qv::builtin::form_size(8, singleplayer ? 9.5 : 8.5);
  f += "background[0,0;8," + std::string(singleplayer ? "9.5" : "8.5") + ";gui_formbg.png;true]";
  f += qv::builtin::text_box({0.5, 0.2, 7, 0.8}, "Please select the race you wish to be");
  for (size_t i = 0; i < std::size(kChoices); ++i) {
    const Choice& c = kChoices[i];
    // Two columns filled row by row: entry 3 goes to x 4.25, y 3.6, and entry 4 to x 0.5, y 6.0.
    // The right half of that last row stays free for the gender box, so a sixth race would collide
    // with it.
    const double x = i % 2 == 0 ? 0.5 : 4.25;
    const double y = 1.2 + static_cast<double>(i / 2) * 2.4;
    f += "image[" + std::to_string(x) + "," + std::to_string(y) + ";1.5,1.5;" + c.image + "]";
    f += qv::builtin::ma_button_exit({x + 1.6, y + 0.3, 1.8, 0.9}, "", c.field, c.label);
  }
  f += qv::builtin::text_box({4.25, 6.0, 3, 0.6}, "Gender");
  // The final 1 preselects "Male", so a race button pressed without touching the drop-down chooses
  // a male.
  f += "dropdown[4.25,6.6;2.5;gender;Male,Female;1]";
  if (singleplayer) {
    f += "button[0.5,8.0;1.6,0.9;fast;Fast]button[2.2,8.0;1.6,0.9;fly;Fly]button[3.9,8.0;1.6,0.9;noclip;Noclip]";
    // The label contains a comma, which has a meaning in form text, so it is escaped.
    f += "button[5.6,8.0;2.2,0.9;fast_fly_noclip;" + qv::escape_form_text("Fast, Fly & Noclip") + "]";
  }
  return f;
}

void show_race_selector(qv::Server& server, const std::string& player) {
  server.show_formspec(player, kRaceSelectorForm, race_selector_form(server.is_singleplayer()));
}

void init_chooser(qv::ModContext& ctx) {
  qv::Server& server = ctx.server();
  // Needs convert_old_privileges to have run first at the same join. Otherwise a player holding
  // the old "male" and "elf" would look like one without a gender and be shown the chooser.
  ctx.on(server.events().on_joinplayer, race_join);
  ctx.on(server.events().on_player_receive_fields, on_chooser_fields);
  ctx.registry().register_chatcommand(
      "race", {.params = "<name>", .description = "print out privileges of player", .func = cmd_race});
}

}  // namespace fernholt::braxclasses
