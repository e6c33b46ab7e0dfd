// ClientEnv: the client environment of one player's device, the layer client code runs on.
//
// It offers callback lists (the local player's death, input of forms that client code shows,
// outgoing chat lines), local chat commands, delayed calls, showing a form and a local chat
// line, and the respawn request. What the server sends arrives through plain calls
// (on_chat_message, on_show_form, on_death, ...). Everything the player would see is recorded
// as a ClientEvent and passed to the event sink as it happens, so a console can print it and a
// test can assert on it.
//
// A line the player types (send_chat_message):
//   1. the outgoing chat hooks run in registration order; one that returns true ends it;
//   2. a line starting with ".." is sent to the server unchanged, as plain chat;
//   3. a line starting with "." runs a local command (".name params"); an empty or unknown
//      command is answered with a local line and nothing is sent;
//   4. anything else ("/" commands included) is sent to the server.
// A chat line from the server that starts with "$chatgui>" is a short notice of the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/client/server_link.h"
#include "engine/core/settings.h"
#include "engine/forms/input.h"
#include "engine/forms/parser.h"

namespace qv {

constexpr const char* kChatGuiChannel = "$chatgui>";

enum class ClientEventKind {
  Chat,       // a chat line from the server
  LocalChat,  // a line the client shows itself, never sent
  Notice,     // a short notice
  FormShown,  // text: the form string
  FormClosed,
  Hud,  // text: a description of the change
  Sound,
  Death,
  Respawn,    // text: the mode sent
  Damage,     // text: the health change and its reason
  Sky,        // text: what of the sky changed
  Particles,  // text: a spawner added or removed, or how many single particles came
  ToolBroke,  // text: the item name of the player's tool that wear broke
};

struct ClientEvent {
  ClientEventKind kind;
  std::string text;
  std::string formname;  // for form events
};

const char* client_event_name(ClientEventKind kind);

class ClientEnv;

struct ClientCommandResult {
  bool ok = true;
  std::string message;  // shown as a local line when not empty
};

struct ClientCommandDef {
  std::string params;
  std::string description;
  std::function<ClientCommandResult(ClientEnv&, const std::string& param)> func;
};

struct OpenForm {
  std::string formname;
  std::string text;
  Form form;
  bool local = false;  // shown by client code: input goes to the client's form-input list
  FormFields edited;   // what the player typed into its fields
};

class ClientEnv {
 public:
  using DeathHandler = std::function<void(ClientEnv&)>;
  // Returns true when it handled the input; later handlers are then skipped.
  using FormInputHandler = std::function<bool(ClientEnv&, const std::string& formname, const FormFields&)>;
  // Returns true when the line goes no further.
  using ChatHook = std::function<bool(ClientEnv&, const std::string& line)>;
  using EventSink = std::function<void(const ClientEvent&)>;

  // settings may be null (a client without a settings store).
  ClientEnv(ServerLink& link, std::string player_name, Settings* settings = nullptr);

  const std::string& player_name() const { return player_name_; }
  Settings* settings() const { return settings_; }

  // Callback lists; each runs in registration order.
  void register_on_death(DeathHandler fn) { on_death_.push_back(std::move(fn)); }
  void register_on_formspec_input(FormInputHandler fn) { on_form_input_.push_back(std::move(fn)); }
  void register_on_sending_chat_message(ChatHook fn) { on_sending_chat_.push_back(std::move(fn)); }

  // Local commands by name without the dot. False when the name is taken or empty.
  // "help" is built in and lists the commands.
  bool register_chatcommand(const std::string& name, ClientCommandDef def);
  bool unregister_chatcommand(const std::string& name);
  const std::map<std::string, ClientCommandDef>& chatcommands() const { return commands_; }

  // The player's actions.
  void send_chat_message(const std::string& line);
  ClientCommandResult run_command(const std::string& name, const std::string& param);
  void display_chat_message(const std::string& text);
  // A form shown by client code.
  void show_formspec(const std::string& formname, const std::string& form);
  const OpenForm* open_form() const { return open_form_ ? &*open_form_ : nullptr; }
  // Typing into a field of the open form (sent with the next input).
  bool set_field(const std::string& name, const std::string& value);
  // Form input on the open form; fails when no form is open or the control is missing.
  // label picks among buttons of one name.
  FormInput press(const std::string& name, std::optional<std::string> label = std::nullopt);
  FormInput enter(const std::string& field);
  FormInput select(const std::string& name, int row, int column = 1);
  FormInput close_form();
  FormInput select_tab(const std::string& name, int tab);
  FormInput check(const std::string& name, bool checked);
  FormInput scroll(const std::string& name, int value);
  // Chooses entry `entry` (from 1) of a drop-down: sent at once, and kept as the drop-down's
  // value for later input of the form.
  FormInput choose(const std::string& name, int entry);
  // Asks the server to respawn the player (1 plain, 2 revive). The local form from which it is
  // asked (the death form) is closed: the respawn has been requested.
  void send_respawn(int mode);

  // Delayed calls, run by step in the order they fall due.
  void after(double seconds, std::function<void(ClientEnv&)> fn);
  void step(double dtime);

  // What the server sends.
  void on_chat_message(const std::string& text);
  void on_show_form(const std::string& formname, const std::string& form);
  // Closes the open form when it has this name ("" closes any).
  void on_close_form(const std::string& formname);
  // The open form's text changed where the client reads it from (a node's metadata): it is shown
  // again under its name, keeping what the player typed into its fields.
  void refresh_open_form(const std::string& form);
  void on_death();
  void on_notice(const std::string& text) { emit(ClientEventKind::Notice, text); }
  void on_hud(const std::string& text) { emit(ClientEventKind::Hud, text); }
  void on_sound(const std::string& text) { emit(ClientEventKind::Sound, text); }
  void on_damage(const std::string& text) { emit(ClientEventKind::Damage, text); }
  void on_sky(const std::string& text) { emit(ClientEventKind::Sky, text); }
  void on_particles(const std::string& text) { emit(ClientEventKind::Particles, text); }
  void on_tool_broke(const std::string& item) { emit(ClientEventKind::ToolBroke, item); }

  const std::vector<ClientEvent>& events() const { return events_; }
  std::vector<std::string> texts_of(ClientEventKind kind) const;
  void clear_events() { events_.clear(); }
  void set_event_sink(EventSink sink) { sink_ = std::move(sink); }

 private:
  void emit(ClientEventKind kind, std::string text, std::string formname = "");
  void open(const std::string& formname, const std::string& form, bool local);
  FormInput deliver(FormInput input);
  void run_local_command(const std::string& line);
  ClientCommandResult help(const std::string& param) const;

  ServerLink& link_;
  std::string player_name_;
  Settings* settings_;
  std::vector<DeathHandler> on_death_;
  std::vector<FormInputHandler> on_form_input_;
  std::vector<ChatHook> on_sending_chat_;
  std::map<std::string, ClientCommandDef> commands_;
  std::optional<OpenForm> open_form_;
  uint64_t form_generation_ = 0;  // tells a form apart from one shown by its own input handler

  struct Delayed {
    double due;
    uint64_t order;
    std::function<void(ClientEnv&)> fn;
  };
  std::vector<Delayed> delayed_;
  double time_ = 0;
  uint64_t next_order_ = 0;

  std::vector<ClientEvent> events_;
  EventSink sink_;
};

}  // namespace qv
