/*
 * Holds one player's client state: local chat commands, at most one open form, delayed calls and a
 * record of events. Player input goes to the server through link_, or stays here when it is a
 * local command or belongs to a local form. The on_ methods take what the server sends. Both
 * directions report through emit, which records the event and passes it to the sink if one is set.
 * Delayed calls run only from step, which also advances the clock.
 */
#include "engine/client/client_env.h"

#include <algorithm>

#include "engine/core/text.h"

namespace qv {

// The switch has no default, so a compiler can warn when a new kind lacks a name. A value outside
// the enum ends at "?".
const char* client_event_name(ClientEventKind kind) {
  switch (kind) {
    case ClientEventKind::Chat: return "chat";
    case ClientEventKind::LocalChat: return "local";
    case ClientEventKind::Notice: return "notice";
    case ClientEventKind::FormShown: return "form";
    case ClientEventKind::FormClosed: return "form-closed";
    case ClientEventKind::Hud: return "hud";
    case ClientEventKind::Sound: return "sound";
    case ClientEventKind::Death: return "death";
    case ClientEventKind::Respawn: return "respawn";
    case ClientEventKind::Damage: return "damage";
    case ClientEventKind::Sky: return "sky";
    case ClientEventKind::Particles: return "particle";
    case ClientEventKind::ToolBroke: return "broke";
  }
  return "?";
}

// Puts "help" into the same table as the registered commands, so a later registration under that
// name is refused unless "help" is unregistered first.
ClientEnv::ClientEnv(ServerLink& link, std::string player_name, Settings* settings)
    : link_(link), player_name_(std::move(player_name)), settings_(settings) {
  commands_["help"] = {
      .params = "[command]",
      .description = "Lists the local commands, or tells about one",
      .func = [](ClientEnv& env, const std::string& param) { return env.help(param); },
  };
}

// Refuses an empty name, a missing function and a name already taken; a command is never silently
// replaced.
bool ClientEnv::register_chatcommand(const std::string& name, ClientCommandDef def) {
  if (name.empty() || commands_.count(name) || !def.func) return false;
  commands_[name] = std::move(def);
  return true;
}

bool ClientEnv::unregister_chatcommand(const std::string& name) { return commands_.erase(name) > 0; }

void ClientEnv::send_chat_message(const std::string& line) {
  if (line.empty()) return;
  // Hooks run in order before the line is sorted into local or server chat. The first one to
  // answer true swallows the line.
  for (auto& hook : on_sending_chat_)
    if (hook(*this, line)) return;
  // One leading dot marks a local command: ".help" stays here, while "hello" and "...well" go to
  // the server unchanged. Reading line[0] relies on the empty line having been turned away above.
  if (starts_with(line, "..") || line[0] != '.') {
    link_.send_chat(line);
    return;
  }
  run_local_command(line);
}

void ClientEnv::run_local_command(const std::string& line) {
  // The caller guarantees a leading dot. ".help  foo " splits into the name "help" and the trimmed
  // parameter "foo"; without a space the whole rest is the name.
  std::string_view rest = std::string_view(line).substr(1);
  size_t space = rest.find(' ');
  std::string name(rest.substr(0, space));
  std::string param = space == std::string_view::npos ? "" : std::string(trim(rest.substr(space + 1)));
  if (name.empty()) {
    display_chat_message("Empty local command. Type .help for the list.");
    return;
  }
  // Checked here so that the player sees a message: run_command only returns its error for an
  // unknown name and displays nothing.
  if (!commands_.count(name)) {
    display_chat_message("Unknown local command: ." + name + " (type .help for the list)");
    return;
  }
  run_command(name, param);
}

ClientCommandResult ClientEnv::run_command(const std::string& name, const std::string& param) {
  auto it = commands_.find(name);
  if (it == commands_.end()) return {false, "Unknown local command: ." + name};
  // Copy: the command may unregister itself.
  auto func = it->second.func;
  ClientCommandResult result = func(*this, param);
  if (!result.message.empty()) display_chat_message(result.message);
  return result;
}

ClientCommandResult ClientEnv::help(const std::string& param) const {
  if (!param.empty()) {
    auto it = commands_.find(param);
    if (it == commands_.end()) return {false, "Unknown local command: ." + param};
    // The parameter is a name without its dot: "help" gives ".help [command]: Lists the local
    // commands, or tells about one".
    return {true, "." + param + " " + it->second.params + ": " + it->second.description};
  }
  std::vector<std::string> lines = {"Local commands:"};
  for (const auto& [name, def] : commands_)
    lines.push_back("  ." + name + (def.params.empty() ? "" : " " + def.params) + ": " + def.description);
  return {true, join(lines, "\n")};
}

void ClientEnv::display_chat_message(const std::string& text) { emit(ClientEventKind::LocalChat, text); }

void ClientEnv::show_formspec(const std::string& formname, const std::string& form) { open(formname, form, true); }

// Replaces whatever form was open, along with its edits, without a FormClosed event. The local
// flag later decides who receives the input. The raised generation lets deliver tell this form
// from the one before it.
void ClientEnv::open(const std::string& formname, const std::string& form, bool local) {
  open_form_ = OpenForm{formname, form, parse_form(form), local, {}};
  ++form_generation_;
  emit(ClientEventKind::FormShown, form, formname);
}

// Keeps the typed value beside the parsed form, and only for elements that hold text or a choice.
// Nothing is sent until a later input picks the edits up.
bool ClientEnv::set_field(const std::string& name, const std::string& value) {
  if (!open_form_) return false;
  const FormElement* el = open_form_->form.named(name);
  if (!el || !(el->type == "field" || el->type == "pwdfield" || el->type == "textarea" || el->type == "dropdown"))
    return false;
  open_form_->edited[name] = value;
  return true;
}

// Passes finished input to the local handlers or the server, then closes the form if the input
// asks for it. Failed input is returned untouched and sends nothing.
FormInput ClientEnv::deliver(FormInput input) {
  if (!input.ok || !open_form_) return input;
  // Copied out because handling the input may close or replace the open form.
  std::string formname = open_form_->formname;
  bool local = open_form_->local;
  uint64_t generation = form_generation_;
  if (local) {
    // The first handler to answer true takes the input, and the rest are not asked.
    for (auto& handler : on_form_input_)
      if (handler(*this, formname, input.fields)) break;
  } else {
    link_.send_fields(formname, input.fields);
  }
  // A handler may have opened another form meanwhile, perhaps under the same name. Comparing
  // generations keeps that new form from being closed in place of the old one.
  if (input.closes && open_form_ && form_generation_ == generation) {
    open_form_.reset();
    emit(ClientEventKind::FormClosed, "", formname);
  }
  return input;
}

namespace {
FormInput no_form() {
  FormInput in;
  in.error = "no form is open";
  return in;
}
}  // namespace

// Like the input methods below, builds the fields from the parsed form and leaves sending and
// closing to deliver.
FormInput ClientEnv::press(const std::string& name, std::optional<std::string> label) {
  if (!open_form_) return no_form();
  return deliver(input_for_button(open_form_->form, name, open_form_->edited, label));
}

FormInput ClientEnv::enter(const std::string& field) {
  if (!open_form_) return no_form();
  return deliver(input_for_enter(open_form_->form, field, open_form_->edited));
}

FormInput ClientEnv::select(const std::string& name, int row, int column) {
  if (!open_form_) return no_form();
  return deliver(input_for_selection(open_form_->form, name, row, column, false, open_form_->edited));
}

FormInput ClientEnv::select_tab(const std::string& name, int tab) {
  if (!open_form_) return no_form();
  return deliver(input_for_tab(open_form_->form, name, tab));
}

FormInput ClientEnv::check(const std::string& name, bool checked) {
  if (!open_form_) return no_form();
  return deliver(input_for_checkbox(open_form_->form, name, checked, open_form_->edited));
}

FormInput ClientEnv::scroll(const std::string& name, int value) {
  if (!open_form_) return no_form();
  return deliver(input_for_scrollbar(open_form_->form, name, value, open_form_->edited));
}

FormInput ClientEnv::choose(const std::string& name, int entry) {
  if (!open_form_) return no_form();
  FormInput in = input_for_dropdown(open_form_->form, name, entry, open_form_->edited);
  // Stored before delivery so that later inputs on this form carry the choice as well. Afterwards
  // would be too late: deliver may replace the form, and the input has been moved away.
  if (in.ok) open_form_->edited[name] = in.fields[name];
  return deliver(std::move(in));
}

FormInput ClientEnv::close_form() {
  if (!open_form_) return no_form();
  return deliver(input_for_close());
}

void ClientEnv::send_respawn(int mode) {
  link_.send_respawn(mode);
  emit(ClientEventKind::Respawn, std::to_string(mode));
  // Only a local form is closed here; one shown by the server stays open after a respawn.
  if (open_form_ && open_form_->local) {
    std::string formname = open_form_->formname;
    open_form_.reset();
    emit(ClientEventKind::FormClosed, "", formname);
  }
}

// A negative delay counts as zero, and even then the function waits for the next step. The running
// number settles the order of calls due at the same time.
void ClientEnv::after(double seconds, std::function<void(ClientEnv&)> fn) {
  delayed_.push_back({time_ + std::max(0.0, seconds), next_order_++, std::move(fn)});
}

void ClientEnv::step(double dtime) {
  time_ += std::max(0.0, dtime);
  // Calls added while running wait for the next step.
  std::vector<Delayed> due;
  // Due calls are moved out of the list before any of them runs, so a call may use after() without
  // disturbing the loop.
  auto split = std::stable_partition(delayed_.begin(), delayed_.end(), [&](const Delayed& d) { return d.due > time_; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(delayed_.end()));
  delayed_.erase(split, delayed_.end());
  // A long step can make several calls due: with delays of 1.0 and 0.5 and a step of 2, the 0.5
  // one runs first. Equal times run in the order they were added.
  std::sort(due.begin(), due.end(),
            [](const Delayed& a, const Delayed& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (auto& d : due) d.fn(*this);
}

void ClientEnv::on_chat_message(const std::string& text) {
  // Text with the channel prefix becomes a notice without it: "$chatgui>Position saved" is
  // recorded as "Position saved".
  if (starts_with(text, kChatGuiChannel)) {
    emit(ClientEventKind::Notice, text.substr(std::string_view(kChatGuiChannel).size()));
    return;
  }
  emit(ClientEventKind::Chat, text);
}

void ClientEnv::on_show_form(const std::string& formname, const std::string& form) { open(formname, form, false); }

// Swaps the content of the open form but keeps its name, edits and generation, so input under way
// can still close it. Unchanged text raises no event.
void ClientEnv::refresh_open_form(const std::string& form) {
  if (!open_form_ || open_form_->text == form) return;
  open_form_->text = form;
  open_form_->form = parse_form(form);
  emit(ClientEventKind::FormShown, form, open_form_->formname);
}

void ClientEnv::on_close_form(const std::string& formname) {
  // An empty name closes whichever form is open; a name that does not match is ignored.
  if (!open_form_ || (!formname.empty() && open_form_->formname != formname)) return;
  std::string name = open_form_->formname;
  open_form_.reset();
  emit(ClientEventKind::FormClosed, "", name);
}

void ClientEnv::on_death() {
  // Recorded before the handlers run, so the death comes ahead of any events they cause.
  emit(ClientEventKind::Death, "");
  for (auto& handler : on_death_) handler(*this);
}

std::vector<std::string> ClientEnv::texts_of(ClientEventKind kind) const {
  std::vector<std::string> out;
  for (const auto& e : events_)
    if (e.kind == kind) out.push_back(e.text);
  return out;
}

// The event is stored even without a sink, which is what texts_of reads later.
void ClientEnv::emit(ClientEventKind kind, std::string text, std::string formname) {
  events_.push_back({kind, std::move(text), std::move(formname)});
  if (sink_) sink_(events_.back());
}

}  // namespace qv
