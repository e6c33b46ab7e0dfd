// PlaySession: one local player on a server, seen through a console client.
//
// The session owns the Server (on the world folder, created when missing), the player's
// ClientEnv with a ServerLink that calls the server's player actions directly, and the native
// shell the client layer talks to. Lines typed by the player go through the client (so "/cmd"
// and chat go to the server and ".cmd" runs a console command, see console_commands.h); after
// each line and each step the session passes what the server sent the player (chat, forms,
// HUD, sounds, death) to the client, whose events are printed one a line as
// "<kind>: <text>" in the order the server sent them (kinds: chat, local, notice, form,
// form-closed, hud, sound, damage, sky, particles, broke, death, respawn;
// a form's text follows its "form:" line as "form| " lines). Errors print as "error: ...".
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/client/client_env.h"
#include "engine/core/settings.h"
#include "engine/inventory/location.h"
#include "engine/server/server.h"
#include "engine/shell/shell.h"

namespace qv::app {

using PrintFn = std::function<void(const std::string& line)>;

struct PlayOptions {
  std::filesystem::path world;
  std::string game;  // may be empty for an existing world
  std::optional<uint64_t> seed;
  std::string player = "singleplayer";
  Settings* settings = nullptr;          // the app's settings; null: an own store
  std::filesystem::path worlds_dir;      // for the shell
  std::function<bool()> stop_requested;  // true: long steps end early (a signal asked to stop)
};

// A list of an inventory as a console command names it: "[LOCATION/]LIST" with LOCATION
// "current_player" (the default), "context" (the node of the open form), "nodemeta:X,Y,Z",
// "detached:NAME" or "player:NAME".
struct ListRef {
  InventoryLocation location;
  std::string list;
};

// A typed line as the console reads it: NUL bytes are dropped, so a local command and a chat
// line read alike whatever NULs the input carries ("\0.pos" and ".p\0os" are ".pos").
std::string console_line(std::string_view raw);

class PlaySession {
 public:
  PlaySession(PlayOptions options, PrintFn print);
  ~PlaySession();
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;

  // Prepares the world, starts the server, generates the first chunks (with progress lines)
  // and joins the player. False with an error line on failure.
  bool start();
  // One typed line. False when it could not be read (an unknown or malformed console command).
  bool handle_line(const std::string& line);
  // Steps the server (and the client) by seconds in steps of at most 0.1 s.
  void step(double seconds);
  // The player leaves and the server saves and stops. Safe to call twice. False when the final
  // save failed (an error line says what was lost).
  bool finish();
  bool quit_requested() const { return quit_; }
  void request_quit() { quit_ = true; }

  // --- for the console commands ---
  Server& server() { return *server_; }
  ClientEnv& client() { return *client_; }
  PlayerObject* player();
  ObjectHandle player_ref() const { return player_ref_; }
  const std::string& player_name() const { return options_.player; }
  void print(const std::string& line) { print_(line); }
  // Prints "error: text" and marks the current line as unreadable.
  void parse_error(const std::string& text);
  // Hands what the server sent the player to the client.
  void pump();
  // nullopt (with a reason) for an unknown location or a "context" without a node form open.
  std::optional<ListRef> resolve_list(const std::string& text, std::string* why) const;
  Inventory* inventory_at(const InventoryLocation& loc);
  // Item strings of a whole list ("" for empty slots); empty when the list is missing.
  std::vector<std::string> list_items(const InventoryLocation& loc, const std::string& list);
  // The open form rendered as text lines.
  std::vector<std::string> render_open_form();
  // The node position a "context" inventory of the open form stands for.
  std::optional<Vec3s> context_node() const;

 private:
  class Link;
  void print_event(const ClientEvent& e);
  // Hands one batch of what the server sent to the client, in the order it was sent.
  void pass_on(const ClientEvents& got);
  // Shows the open node form again when the node's form changed.
  void refresh_node_form();

  PlayOptions options_;
  PrintFn print_;
  std::unique_ptr<Settings> own_settings_;
  Settings* settings_;
  std::unique_ptr<Shell> shell_;  // before the server: the server's bridge refers to it
  std::unique_ptr<Server> server_;
  std::unique_ptr<Link> link_;
  std::unique_ptr<ClientEnv> client_;
  ObjectHandle player_ref_;
  bool form_from_node_ = false;  // the open form is the one its node's metadata gives
  bool line_failed_ = false;
  bool quit_ = false;
  bool finished_ = false;
  bool saved_ = true;  // the final save wrote everything
};

}  // namespace qv::app
