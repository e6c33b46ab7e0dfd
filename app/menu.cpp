/*
 * Runs the main menu in the terminal. run_menu ties the settings, shell, view toolkit and log
 * together, lets the start-up module choose the menu script, then loops over typed lines.
 * read_menu_line reads each line against the form last drawn; a press goes to the toolkit as form
 * fields, and new drawings come back through the draw sink. Text typed into fields waits in a map
 * owned by the loop until a press is accepted. The plain world page and the full main menu share
 * the same play callback, and both make worlds with prepare_world.
 */
#include "app/menu.h"

#include <cstdio>
#include <iostream>

#include "app/args.h"
#include "app/commands.h"
#include "app/games.h"
#include "app/paths.h"
#include "app/session.h"
#include "builtin/init/init.h"
#include "builtin/mainmenu/mainmenu.h"
#include "engine/core/fs.h"
#include "engine/core/text.h"
#include "engine/forms/escape.h"
#include "engine/forms/render.h"
#include "engine/menu/world_list.h"
#include "engine/random/pcg.h"
#include "engine/storage/world_files.h"

namespace qv::app {

namespace {

// Carries the chosen game from one menu run to the next; run_menu writes it to disk when its loop
// ends.
constexpr const char* kLastGameSetting = "menu_last_game";

// A new world folder with its world.conf and mapgen.conf (the game's generator defaults).
WorldResult make_new_world(const std::filesystem::path& worlds_dir, const std::string& name, const std::string& gameid,
                           std::optional<uint64_t> seed) {
  // The name is typed by the player, so one that would lead out of the worlds folder, such as
  // "../escape", is refused here.
  auto path = safe_path_join(worlds_dir, name);
  if (!path) return {.error = "invalid world name: " + name};
  std::error_code ec;
  // prepare_world accepts a folder that already holds a world and merely reads it, so without this
  // test Create would report an old world as a new one.
  if (std::filesystem::exists(*path, ec)) return {.error = "a world named " + name + " already exists"};
  WorldSetup ws = prepare_world(*path, gameid, seed);
  return {ws.ok, ws.error, *path};
}

// ", seed N" from the world's mapgen.conf, or nothing when it does not read.
std::string world_seed_note(const std::filesystem::path& world) {
  auto conf = WorldFolder(world).read_mapgen_conf();
  return conf.value ? ", seed " + std::to_string(conf.value->seed) : "";
}

// The built-in world page: a game tab header, the game's worlds, and buttons.
class WorldPage final : public View {
 public:
  // Starts on the game used last. A remembered id that matches no known game leaves game_ at 0,
  // the first one. The list of known games must not be empty.
  explicit WorldPage(MenuEnv& env) : View("worlds"), env_(env), worlds_(env.worlds_dir) {
    const std::string last = env_.settings.get(kLastGameSetting).value_or(known_games().front().id);
    for (size_t i = 0; i < known_games().size(); ++i)
      if (known_games()[i].id == last) game_ = i;
    apply_game();
  }

  std::string form() override {
    std::vector<std::string> captions, names;
    for (const auto& g : known_games()) captions.push_back(escape_form_text(g.title));
    for (const auto& w : worlds_.worlds()) names.push_back(escape_form_text(w.name));
    std::string f = "size[12,9]status_bar[Quorvane]";
    // The form counts tabs and rows from 1 while game_ and selected_ count from 0, so game_ 1 is
    // written as 2.
    f += "tabheader[0,0;game;" + join(captions, ",") + ";" + std::to_string(game_ + 1) + ";false;false]";
    f += "label[0.5,0.3;Worlds of " + escape_form_text(game().title) + " in " +
         escape_form_text(worlds_.folder().string()) + "]";
    f += "textlist[0.5,1;6,6;worlds;" + join(names, ",") + ";" + std::to_string(selected_ + 1) + ";false]";
    f += "field[7,1.5;4.5,1;name;New world name;]";
    f += "button[7,2.5;4.5,1;create;Create]";
    if (!worlds_.worlds().empty()) {
      f += "button[7,3.5;4.5,1;play;Play]";
      f += "button[7,4.5;4.5,1;delete;Delete]";
    }
    if (!message_.empty()) f += "label[0.5,7.5;" + escape_form_text(message_) + "]";
    f += "button_exit[7,7.5;4.5,1;quit;Quit]";
    return f;
  }

  bool handle_input(const FormFields& fields) override {
    // A message lasts until the next input; the handlers below may set a new one.
    message_.clear();
    if (auto it = fields.find("game"); it != fields.end()) {
      auto n = parse_int(it->second, 1, static_cast<long long>(known_games().size()));
      if (n) game_ = static_cast<size_t>(*n - 1);
      apply_game();
      return true;
    }
    if (auto it = fields.find("worlds"); it != fields.end()) {
      // The value is an event kind and a row, split at the colon: "DCL:3" sets selected_ to 2 and
      // then plays that world. The row is stored first because play_selected reads selected_.
      auto parts = split(it->second, ':');
      if (parts.size() >= 2)
        if (auto row = parse_int(parts[1], 1, static_cast<long long>(worlds_.size())))
          selected_ = static_cast<int>(*row - 1);
      if (parts.size() >= 2 && parts[0] == "DCL") play_selected();
      return true;
    }
    if (fields.count("create")) return create(fields.count("name") ? fields.at("name") : "");
    if (fields.count("play")) return play_selected();
    if (fields.count("delete")) return confirm_delete();
    if (fields.count("quit")) {
      ui()->close();
      return true;
    }
    return false;
  }

  bool handle_event(const std::string&) override { return false; }

  // Lists the worlds again and pulls the selection back into range. With three worlds and
  // selected_ 2, deleting one leaves two, so selected_ becomes 1. An empty list gives -1 and then
  // 0, which is why the users of selected_ still test for a null world.
  void refresh() {
    worlds_.refresh();
    if (selected_ >= static_cast<int>(worlds_.size())) selected_ = static_cast<int>(worlds_.size()) - 1;
    if (selected_ < 0) selected_ = 0;
  }
  void say(std::string text) { message_ = std::move(text); }

 private:
  const GameEntry& game() const { return known_games()[game_]; }

  // Switches the page to game_. The filter is set before the refresh so that the list holds the
  // new game's worlds, and the selection goes back to the first row because the old row belonged
  // to another list.
  void apply_game() {
    worlds_.set_filter(game().id);
    env_.settings.set(kLastGameSetting, game().id);
    env_.shell.orvendel("set_subgame", game().id);
    selected_ = 0;
    refresh();
  }

  bool create(const std::string& name) {
    // Without a seed source the seed stays empty, and prepare_world falls back to kDefaultSeed.
    auto seed = env_.new_seed ? std::optional<uint64_t>(env_.new_seed()) : std::nullopt;
    WorldResult r = make_new_world(worlds_.folder(), std::string(trim(name)), game().id, seed);
    if (!r.ok) {
      say("Cannot create the world: " + r.error);
      return true;
    }
    refresh();
    // The new world's row depends on the list's order, so it is looked up by name after the
    // refresh. Selecting it lets the next Play start it.
    if (auto i = worlds_.index_of(std::string(trim(name)))) selected_ = static_cast<int>(*i);
    say("Created " + std::string(trim(name)) + ".");
    return true;
  }

  bool play_selected() {
    const WorldInfo* w = worlds_.get(static_cast<size_t>(selected_));
    if (!w) {
      say("Choose a world first.");
      return true;
    }
    // w points into the world list, so the path is copied before the session runs and the list is
    // refreshed.
    const std::filesystem::path world = w->path;
    env_.play(world);
    refresh();
    return true;
  }

  bool confirm_delete() {
    const WorldInfo* w = worlds_.get(static_cast<size_t>(selected_));
    if (!w) return true;
    // The dialog's callbacks run after this method has returned, when w may no longer be valid, so
    // they capture a copy of the name.
    const std::string name = w->name;
    View& dlg = ui()->emplace<Dialog>(
        "delete_world",
        [name](View&) {
          return "size[8,3]dialog[0,0;8,3;;Delete world]label[0.5,1;Delete the world " + escape_form_text(name) +
                 "?]button[0.5,2;3,0.8;yes;Delete]button[4.5,2;3,0.8;no;Cancel]";
        },
        [this, name](View& self, const FormFields& fields) {
          // Only "yes" deletes. Any other input, such as "no", just closes the dialog. The result
          // is put in the page's message, to be seen when the page is drawn again.
          if (fields.count("yes")) {
            WorldResult r = delete_world(worlds_.folder(), name);
            refresh();
            say(r.ok ? "Deleted " + name + "." : "Cannot delete: " + r.error);
          }
          self.close();
          return true;
        });
    dlg.set_parent(this);
    // A dialog added after the page must be the visible one: the page hides until it closes.
    hide();
    dlg.show();
    return true;
  }

  // Held by reference: the caller's MenuEnv has to outlive the page's use.
  MenuEnv& env_;
  WorldList worlds_;
  // Index into known_games(), from 0.
  size_t game_ = 0;
  // Row in the filtered world list, from 0; refresh keeps it in range.
  int selected_ = 0;
  std::string message_;
};

void print_line(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// "NAME (label)", or the name alone when the label is empty or the same.
std::string named_with_label(const std::string& name, const std::string& label) {
  return label.empty() || label == name ? name : name + " (" + label + ")";
}

}  // namespace

// Elements without a name are left out, since a typed line can address an element only by its
// name. A tab header "game" with two captions gives two entries, "tab game 1" and "tab game 2",
// each followed by its caption.
std::vector<std::string> menu_help(const Form& form) {
  std::vector<std::string> buttons, fields, tabs, lists;
  for (const auto& el : form.elements) {
    const std::string name = el.get("name");
    if (name.empty()) continue;
    if (is_button_type(el.type)) {
      buttons.push_back(named_with_label(name, el.get(el.type == "tab_button" ? "caption" : "label")));
    } else if (el.type == "field" || el.type == "pwdfield" || el.type == "textarea") {
      fields.push_back(named_with_label(name + "=VALUE", el.get("label")));
    } else if (el.type == "tabheader") {
      const auto captions = el.list("captions");
      for (size_t i = 0; i < captions.size(); ++i)
        tabs.push_back("tab " + name + " " + std::to_string(i + 1) + " (" + captions[i] + ")");
    } else if (el.type == "textlist" || el.type == "table") {
      lists.push_back("select " + name + " ROW");
    }
  }
  std::vector<std::string> out;
  auto add = [&out](const char* heading, const std::vector<std::string>& items) {
    if (!items.empty()) out.push_back(std::string(heading) + join(items, ", "));
  };
  add("buttons: ", buttons);
  add("fields: ", fields);
  add("tabs: ", tabs);
  add("lists: ", lists);
  out.push_back("also: back (return to the page before), help, quit (leave the menu)");
  return out;
}

uint64_t fresh_world_seed(const Clock& clock) {
  // The clock's microseconds, mixed so that worlds made moments apart get unrelated seeds.
  return hash_seed(static_cast<uint64_t>(clock.microseconds()), 0x51ed5eedULL);
}

void install_builtin_world_page(MenuEnv& env) {
  View& page = env.ui.emplace<WorldPage>(env);
  page.show();
  env.ui.set_default(page.name());
}

std::shared_ptr<void> install_menu_pages(MenuEnv& env, const std::optional<std::string>& script, bool* loaded,
                                         std::string* error) {
  *loaded = true;
  // An empty optional never equals the name, so the default case passes both tests and reaches the
  // main menu below.
  if (script == kSimpleMenuScript) {
    install_builtin_world_page(env);
    return nullptr;
  }
  if (script) {
    *loaded = false;
    *error =
        "the main menu script '" + *script + "' is not one this program carries (known: " + kSimpleMenuScript + ")";
    return nullptr;
  }
  builtin::mainmenu::MainMenuEnv menv;
  menv.log = env.log;
  menv.worlds_dir = env.worlds_dir;
  for (const auto& g : known_games()) menv.games.push_back({g.id, g.title});
  menv.new_seed = env.new_seed;
  // Copies the play callback and drops the second argument, which the terminal session does not
  // use.
  menv.play_world = [play = env.play](const std::filesystem::path& world, const std::string&) { return play(world); };
  menv.make_world = [](const std::filesystem::path& world, const std::string& gameid, std::optional<uint64_t> seed) {
    WorldSetup ws = prepare_world(world, gameid, seed);
    // prepare_world also succeeds on an existing world. Here that counts as a failure, so ok
    // without created becomes "the world exists".
    return WorldResult{ws.ok && ws.created, ws.ok && !ws.created ? "the world exists" : ws.error, world};
  };
  return std::shared_ptr<void>(builtin::mainmenu::start_main_menu(env.ui, env.shell, env.settings, menv));
}

// The order of the cases matters: the menu's own words come first, then FIELD=VALUE, and a single
// word left over is taken as a button. A failed line, unless it is empty, also gets the help list.
MenuLine read_menu_line(const Form& form, const std::string& raw, FormFields& edited) {
  MenuLine out;
  std::string line(trim(raw));
  auto w = split(line, ' ', true);
  if (w.empty()) {
    out.error = "empty line";
    return out;
  }
  // Typed values are cleared only when an input was made, so after a mistyped button name they are
  // still there for the next try. An accepted tab or back clears them too.
  auto input = [&](FormInput in) {
    out.ok = in.ok;
    out.error = in.error;
    out.is_input = in.ok;
    out.fields = std::move(in.fields);
    if (in.ok) edited.clear();
  };
  if (w[0] == "back" && w.size() == 1) {
    input(input_for_close());
  } else if (w[0] == "help" && w.size() == 1 && !form.named("help")) {
    // Reached only when the form has no element named "help"; otherwise the word goes on to the
    // button case.
    out.ok = true;
    out.help = menu_help(form);
  } else if (w[0] == "quit" && w.size() == 1 && !form.named("quit")) {
    out.ok = true;
    out.quit = true;
  } else if (w[0] == "select" && w.size() == 3) {
    auto row = parse_int(w[2], 1, 100000);
    if (!row)
      out.error = "usage: select NAME ROW";
    else
      input(input_for_selection(form, w[1], static_cast<int>(*row), 1, false, edited));
  } else if (w[0] == "tab" && w.size() == 3) {
    auto n = parse_int(w[2], 1, 1000);
    if (!n)
      out.error = "usage: tab NAME N";
    else
      input(input_for_tab(form, w[1], static_cast<int>(*n)));
  } else if (size_t eq = line.find('='); eq != std::string::npos && eq > 0) {
    std::string field(trim(std::string_view(line).substr(0, eq)));
    const FormElement* el = form.named(field);
    if (!el) {
      out.error = "the form has no field " + field;
    } else {
      // The line is cut at its first equals sign: "name = a=b" stores "a=b" under "name". is_input
      // stays false, so nothing is sent yet.
      edited[field] = std::string(trim(std::string_view(line).substr(eq + 1)));
      out.ok = true;
    }
  } else if (w.size() == 1) {
    input(input_for_button(form, w[0], edited));
  } else {
    out.error = "type a button's name, FIELD=VALUE, select NAME ROW, tab NAME N, back or help";
  }
  if (!out.ok) out.help = menu_help(form);
  return out;
}

int run_menu(bool simple) {
  Settings settings;
  load_user_settings(settings);
  const auto worlds = worlds_dir(settings);
  std::error_code ec;
  // With the error code, a folder that cannot be made does not end the menu with an exception.
  std::filesystem::create_directories(worlds, ec);

  ShellConfig sc{.settings = &settings, .worlds_dir = worlds, .print = print_line};
  for (const auto& g : known_games()) sc.games.push_back(g.id);
  Shell shell(std::move(sc));
  MenuUi ui(&settings);
  auto play = [&](const std::filesystem::path& world) {
    print_line("local: playing " + world.filename().string() + world_seed_note(world) +
               " (type .quit to come back to the menu)");
    PlayOptions opts{.world = world,
                     .player = settings.get("name").value_or("singleplayer"),
                     .settings = &settings,
                     .worlds_dir = worlds};
    const bool ok = play_session(opts, "") == 0;
    // The session reads the same std::cin. If its input ended there, the stream would stay in the
    // end state and the menu's next getline would fail, closing the menu.
    std::cin.clear();
    return ok;
  };
  shell.set_play_handler([&](const std::filesystem::path& world, const std::string&) { return play(world); });
  ui.set_draw_sink([](const std::string& form) {
    for (const auto& l : render_form_lines(parse_form(form))) print_line("menu| " + l);
  });
  // The menu's log lines reach standard error and the debug log of the user folder.
  Log log;
  log.add_sink(std::make_shared<ConsoleSink>());
  if (auto debug = std::make_shared<FileSink>((user_dir() / "debug.txt").string()); debug->ok()) log.add_sink(debug);
  SystemClock clock;
  MenuEnv env{ui, shell, settings, worlds, play, &log};
  env.new_seed = [&clock] { return fresh_world_seed(clock); };
  // Declared after the toolkit, shell and env, so it is destroyed before them.
  std::shared_ptr<void> keep;
  bool loaded = false;
  std::string why;
  builtin::ScriptEnvironment scripts(settings, clock, print_line);
  // --simple takes precedence over the script named in the settings.
  builtin::StartupLoaders loaders{.main_menu = [&](const std::optional<std::string>& script) {
    keep = install_menu_pages(env, simple ? std::optional<std::string>(kSimpleMenuScript) : script, &loaded, &why);
  }};
  if (builtin::StartupResult r = scripts.start("mainmenu", loaders); !r.ok) why = r.error;
  // Still false when the loader refused the script and also when the start-up module never called
  // it; why then holds the reason.
  if (!loaded) {
    std::fprintf(stderr, "quorvane menu: %s\n", why.c_str());
    return 1;
  }
  // The loop reads typed lines against the last drawn form, so one must have been drawn before the
  // first prompt.
  if (ui.redraw_count() == 0) ui.redraw();

  FormFields edited;
  std::string line;
  while (!ui.closed()) {
    std::fputs("menu> ", stdout);
    std::fflush(stdout);
    if (!std::getline(std::cin, line)) break;
    if (trim(line).empty()) continue;
    // Parsed anew for each line, because the input before may have brought up another page.
    Form form = parse_form(ui.last_form());
    MenuLine ml = read_menu_line(form, line, edited);
    if (!ml.ok) print_line("error: " + ml.error);
    for (const auto& h : ml.help) print_line("menu| " + h);
    if (!ml.ok) continue;
    if (ml.quit) {
      ui.handle_event("MenuQuit");
      ui.close();  // a menu without a handler for it closes all the same
      continue;
    }
    // Help and FIELD=VALUE lines end here; they send nothing to the view.
    if (!ml.is_input) continue;
    ui.handle_input(ml.fields);
    shell.finish_downloads();
  }
  // Reached by quit, a closed menu and the end of input alike.
  settings.save();
  return 0;
}

}  // namespace qv::app
