// The credits screen: `/credits` shows the people behind the game by role; "More info!!" lists
// the game's mods, and each mod's button shows the "license.txt" of its folder.
#include <algorithm>

#include "engine/core/fs.h"
#include "engine/core/text.h"
#include "engine/forms/escape.h"
#include "games/Fernholt/mods/braxother/braxother.h"

namespace fernholt::braxother {

namespace {

using qv::ObjectHandle;
using qv::Server;

// The form names tie the two directions together: show_formspec sends a form under its name, and
// on_credits_fields uses the returned name to choose the branch. Both must use these constants.
constexpr const char* kCreditsForm = "brax_credits";
constexpr const char* kModsForm = "brax_more_credits";
constexpr const char* kLicenseForm = "mod_license";
constexpr const char* kBackground = "background[0,0;12,9;gui_formbg.png;true]";

// One block of the credits: a heading with its names below in the same colour. `right` picks the
// column, and blocks in a column follow the order of kGroups.
struct CreditGroup {
  const char* heading;
  const char* colour;
  std::vector<const char*> names;
  bool right;
};

// The project's contributors by role: teams, not invented people.
const CreditGroup kGroups[] = {
    {"Main Developers:", "#109e03", {"The Quorvane founders", "The Quorvane engine team"}, false},
    {"Other Developers:",
     "#03159e",
     {"The Fernholt world team", "The Fernholt peoples team", "The Fernholt gear team", "The Fernholt crafting team",
      "The Fernholt blocks team", "The Ashenvael team"},
     false},
    {"Model Makers:", "#9e0310", {"The Quorvane model team", "The Fernholt model team"}, true},
    {"Main Texture Makers:", "#67039e", {"The Quorvane texture team", "The Fernholt texture team", "Many others!"}, true},
};

// One colour per button row. mods_form indexes this with a row from 0 to 6, so there must be at
// least seven entries.
const char* const kRowColours[] = {"red", "orange", "yellow", "#109e03", "blue", "purple", "#c804cc"};

// The text is escaped first and coloured afterwards, so punctuation in a name cannot end the label
// early, while the colour codes themselves stay intact.
std::string label(float x, float y, const std::string& colour, const std::string& text) {
  return "label[" + qv::format_number(x) + "," + qv::format_number(y) + ";" +
         qv::colorize(colour, qv::escape_form_text(text)) + "]";
}

std::string credits_form() {
  std::string f = "size[12,9]" + std::string(kBackground) + label(4.5f, 0.2f, "#000000", "BRAX Credits:");
  float left = 1, right = 1;
  for (const CreditGroup& g : kGroups) {
    // A reference, so each column keeps its own running height. On the left the first heading is
    // at 1, its two names at 1.45 and 1.9, and the next heading at 2.6.
    float& y = g.right ? right : left;
    const float x = g.right ? 6.5f : 0.5f;
    f += label(x, y, g.colour, g.heading);
    for (const char* n : g.names) f += label(x + 0.3f, y += 0.45f, g.colour, n);
    y += 0.7f;
  }
  // The field name "mods" is what on_credits_fields looks for to open the mod list.
  return f + "ma_button[4.5,8;3,0.8;;mods;" + qv::colorize("yellow", "More info!!") + "]";
}

std::string mods_form() {
  std::string f = "size[12,9]" + std::string(kBackground) + label(4, 0.2f, "gray", "Mod License Information:");
  for (size_t i = 0; i < kCreditedMods.size(); ++i) {
    // Fills columns from the top, seven buttons each. The last of the 32 names has index 31, so
    // column 4 and row 3, which puts it at x 9.5 and y 4; with a width of 2.2 it ends at 11.7,
    // inside the form's 12.
    const size_t col = i / 7, row = i % 7;
    const std::string& m = kCreditedMods[i];
    // The mod's name serves both as the button's field name and as its text, so a press comes back
    // as a field that on_credits_fields can compare with kCreditedMods.
    f += "ma_button[" + qv::format_number(0.3 + 2.3 * static_cast<double>(col)) + "," +
         qv::format_number(1 + 1.0 * static_cast<double>(row)) + ";2.2,0.8;;" + m + ";" +
         qv::colorize(kRowColours[row], m) + "]";
  }
  return f;
}

// The mod's button when its folder has a readable licence.
void show_license(Server& s, const std::string& player, const std::string& mod) {
  const std::optional<std::filesystem::path> dir = s.get_modpath(mod);
  if (!dir) return;
  // Without a mod folder or a readable text nothing is sent, so the player simply keeps the mod
  // list on screen.
  const std::optional<std::string> text = qv::read_file(*dir / "license.txt");
  if (!text) return;
  s.show_formspec(player, kLicenseForm,
                  "size[12,9]" + std::string(kBackground) + label(0.5f, 0.2f, "#000000", "License of " + mod + " mod:") +
                      "ma_button[9.5,0.1;2,0.8;;back_to_mods;Back]textlist[0.5,1;11,7.5;license;" +
                      license_entries(*text) + ";0;true]");
}

// Returns true for the three forms of this screen, even if no known button was pressed, and false
// for all others. A handle without a player also gives false.
bool on_credits_fields(Server& s, ObjectHandle player, const std::string& formname, const qv::FormFields& fields) {
  const qv::PlayerObject* p = s.player(player);
  if (!p) return false;
  if (formname == kCreditsForm) {
    if (fields.contains("mods")) s.show_formspec(p->name(), kModsForm, s.state<State>().mods_form);
    return true;
  }
  if (formname == kModsForm) {
    // Only the listed buttons answer; any other field is ignored.
    for (const std::string& m : kCreditedMods)
      if (fields.contains(m)) {
        show_license(s, p->name(), m);
        break;
      }
    return true;
  }
  if (formname == kLicenseForm) {
    if (fields.contains("back_to_mods")) s.show_formspec(p->name(), kModsForm, s.state<State>().mods_form);
    return true;
  }
  return false;
}

}  // namespace

// The order here is the order of the buttons. Five columns hold 35 names; a 36th would start a
// sixth column at x 11.8 and run over the form's edge.
const std::vector<std::string> kCreditedMods = {
    "boats",        "bones",       "bucket",     "creative",      "duskrock",   "default",     "doors",
    "dye",          "farming",     "fire",       "flowers",       "braxarmor",  "braxblocks",  "braxclasses",
    "braxclothes",  "braxfarming", "braxinventory", "braxmapgen", "braxmobs",   "braxores",    "braxother",
    "braxplants",   "braxpotion",  "braxspecial", "braxthrowing", "braxweapons", "mobs",       "screwdriver",
    "stairs",       "stamina",     "vessels",    "wool"};

std::string license_entries(const std::string& text) {
  // Each line ends at a line break; one more is added at the end, so a text that already ends
  // in a line break has an empty last line.
  std::vector<std::string> lines = qv::split(text + "\n", '\n');
  // Removes the empty piece after the added line break. "a" leaves one line, "a" with a final
  // break leaves "a" and an empty line, and an empty text leaves a single empty line.
  lines.pop_back();
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Blank lines are dropped to keep the list short, except for the last line, which stays even
    // if it is empty.
    if (lines[i].empty() && i + 1 < lines.size()) continue;
    // Commas separate the list's entries, so those within a line must be escaped. Each entry
    // starts with its colour, so `out` is empty only before the first one.
    out += (out.empty() ? "" : ",") + std::string("#000000") + qv::escape_form_text(lines[i]);
  }
  return out;
}

void init_credits(qv::ModContext& ctx) {
  Server& s = ctx.server();
  // The mod list does not change while the server runs, so it is built once and kept in State,
  // where both branches that show it read it. The credits form is built anew for each command.
  s.state<State>().mods_form = mods_form();
  ctx.registry().register_chatcommand(
      "credits", {.description = "Credits of BRAX", .func = [](Server& srv, const std::string& name, const std::string&) {
                    srv.show_formspec(name, kCreditsForm, credits_form());
                    return std::pair<bool, std::string>{true, ""};
                  }});
  ctx.on(s.events().on_player_receive_fields, on_credits_fields);
}

}  // namespace fernholt::braxother
