/*
 * Carries one local player's session between a server and a console client that live in the same
 * process. Typed lines go to the client, whose link calls the server directly; what the server
 * queues for the player comes back through pump, which hands it to the client in order, and the
 * client's event sink prints it. Lines and steps need a start that succeeded, because they use the
 * server and the client unchecked. The quit flag, set from outside or by a server shutdown seen in
 * pump, ends a running step early. Console commands share the list and form lookups with the
 * drawing of the open form, so both read a location alike.
 */
#include "app/session.h"

#include <algorithm>

#include "app/console_commands.h"
#include "app/games.h"
#include "engine/core/text.h"
#include "engine/forms/render.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/world/map.h"
#include "engine/world/node_meta.h"

namespace qv::app {

namespace {

// Longest piece of time, in seconds, that step gives the server and the client at once: 0.25 s
// runs as 0.1, 0.1 and about 0.05.
constexpr float kMaxStep = 0.1f;

std::string describe_hud(const HudEvent& h) {
  switch (h.kind) {
    case HudEvent::Kind::Add: {
      std::string s = "add #" + std::to_string(h.id) + " " + h.element.type;
      if (!h.element.name.empty()) s += " name=" + h.element.name;
      if (!h.element.text.empty()) s += " text=" + h.element.text;
      // A statbar tells its number even at 0, where an empty bar still means something; other
      // elements tell it only when it is not 0.
      if (h.element.type == "statbar" || h.element.number != 0) s += " number=" + std::to_string(h.element.number);
      return s;
    }
    case HudEvent::Kind::Change: {
      std::string value = h.value.is_string()   ? h.value.as_string()
                          : h.value.is_number() ? format_number(h.value.as_number())
                                                : "(table)";
      return "change #" + std::to_string(h.id) + " " + h.field + "=" + value;
    }
    case HudEvent::Kind::Remove: return "remove #" + std::to_string(h.id);
  }
  return "?";
}

// A stack as an inventory shows it: name, count and wear, and the description its metadata
// gives it ("Diary by singleplayer"), never the raw metadata.
std::string stack_label(const ItemStack& stack) {
  // The metadata is cleared on a copy, so the inventory's own stack keeps it and the description
  // can still be read from there.
  ItemStack plain = stack;
  plain.meta.clear();
  std::string out = plain.to_string();
  const std::string& description = stack.meta.get(ItemMeta::kDescription);
  // Only the first line of the description is kept, because a label has to fit in one printed
  // line: "Diary\nvolume 2" adds "Diary".
  if (!description.empty()) out += " \"" + split(strip_escapes(description), '\n').front() + "\"";
  return out;
}

std::string describe_sound(const SoundEvent& s) {
  switch (s.kind) {
    case SoundEvent::Kind::Play: {
      std::string out = "play " + s.spec.name;
      if (s.params.pos) out += " at " + to_string(round_to_node(*s.params.pos));
      if (s.params.loop) out += " (looped)";
      return out;
    }
    case SoundEvent::Kind::Stop: return "stop #" + std::to_string(s.handle);
    case SoundEvent::Kind::Fade: return "fade #" + std::to_string(s.handle);
  }
  return "?";
}

}  // namespace

std::string console_line(std::string_view raw) {
  std::string line(raw);
  std::erase(line, '\0');
  return line;
}

// What the console client sends: straight calls of the server's player actions.
class PlaySession::Link final : public ServerLink {
 public:
  explicit Link(PlaySession& s) : s_(s) {}
  void send_chat(const std::string& text) override { s_.server().handle_chat(s_.player_name(), text); }
  void send_fields(const std::string& formname, const FormFields& fields) override {
    // A refusal is printed but does not mark the line as failed, so handle_line still returns true
    // for it.
    auto r = s_.server().send_fields(s_.player_ref(), formname, fields);
    if (!r) s_.print("local: the form was refused: " + r.reason);
  }
  void send_respawn(int mode) override {
    auto r = s_.server().respawn(s_.player_ref(), mode);
    if (!r) s_.print("local: respawn refused: " + r.reason);
  }

 private:
  // The session owns this link, so the reference stays valid as long as the link exists.
  PlaySession& s_;
};

PlaySession::PlaySession(PlayOptions options, PrintFn print) : options_(std::move(options)), print_(std::move(print)) {
  // settings_ points at the caller's store or at this own one, so it is never null; a caller's
  // store must outlive the session.
  if (!options_.settings) own_settings_ = std::make_unique<Settings>();
  settings_ = options_.settings ? options_.settings : own_settings_.get();
}

// Leaves and saves even when the owner never called finish; after an earlier call this does
// nothing more.
PlaySession::~PlaySession() { finish(); }

// Looked up anew on each call and null before the server exists, so callers test the result.
PlayerObject* PlaySession::player() { return server_ ? server_->player(player_ref_) : nullptr; }

void PlaySession::parse_error(const std::string& text) {
  print_("error: " + text);
  line_failed_ = true;
}

// The order matters: shell, server, first chunks, link, client, join, then the first pump. A false
// return can leave the server running, and finish or the destructor then stops it.
bool PlaySession::start() {
  ShellConfig sc{.settings = settings_, .worlds_dir = options_.worlds_dir};
  for (const auto& g : known_games()) sc.games.push_back(g.id);
  sc.print = [this](const std::string& line) {
    // The two markers take four characters each, so a size above 8 leaves at least one between
    // them. "*** Hire success ***" has 20 characters, and the 12 from index 4 on are printed as a
    // notice.
    if (line.size() > 8 && starts_with(line, "*** ") && line.compare(line.size() - 4, 4, " ***") == 0)
      print_("notice: " + line.substr(4, line.size() - 8));
    else
      print_("shell: " + line);
  };
  shell_ = std::make_unique<Shell>(std::move(sc));
  ServerStart st =
      start_server(options_.world, options_.game, options_.seed, *settings_, true, options_.player, shell_.get());
  // server_ is still null here, so a later finish returns at once and saves nothing.
  if (!st.server) {
    print_("error: " + st.error);
    return false;
  }
  server_ = std::move(st.server);
  const GameEntry* game = st.game;
  if (!st.world.created && options_.seed) print_("local: the world exists; its own seed is kept (--seed ignored)");
  print_("local: " + game->title + " on " + options_.world.string() + " (seed " + std::to_string(server_->seed()) +
         ")");

  // The first chunks around the spawn search, made before the player arrives.
  const ChunkPos first[] = {{{0, -1, 0}}, {{0, 0, 0}}};
  int todo = 0;
  // Counted before any chunk is made, so that the progress lines know their total: with one of the
  // two already generated, the other is "chunk 1 of 1".
  for (auto c : first) todo += server_->generation_queue().is_generated(c) ? 0 : 1;
  int done = 0;
  for (auto c : first) {
    if (server_->generation_queue().is_generated(c)) continue;
    print_("progress: generating the world, chunk " + std::to_string(++done) + " of " + std::to_string(todo));
    server_->generation_queue().generate_chunk(*server_, c);
  }
  if (todo > 0) print_("progress: the world is ready");

  link_ = std::make_unique<Link>(*this);
  client_ = std::make_unique<ClientEnv>(*link_, options_.player, settings_);
  // Set before the first pump, so that what the server sends at the join gets printed.
  client_->set_event_sink([this](const ClientEvent& e) { print_event(e); });
  setup_client_layer(*client_, *shell_, *settings_);
  register_console_commands(*this);

  std::string why;
  player_ref_ = server_->join(options_.player, &why);
  // Without a player handle, finish skips the leave but still shuts the server down and saves.
  if (!player_ref_) {
    print_("error: cannot join as " + options_.player + ": " + why);
    return false;
  }
  if (auto* p = player()) {
    // The blocks around the player are there from the first command on, as a client waits for them.
    const Vec3s at = round_to_node(p->get_pos());
    // Nodes in each direction: a player at (0,9,0) gets the area from (-16,-7,-16) to (16,25,16).
    const Vec3s reach{16, 16, 16};
    server_->load_area(at - reach, at + reach);
  }
  pump();
  return true;
}

bool PlaySession::handle_line(const std::string& raw) {
  line_failed_ = false;
  // The NUL bytes go before the tests on the first character; otherwise "\0.pos" would not start
  // with a dot and would go out as chat.
  std::string line(trim(console_line(raw)));
  if (line.empty() || line[0] == '#') return true;  // blank lines and comments in scripts
  // A line that starts with two dots is not looked up as a command and so cannot fail here.
  if (line[0] == '.' && !starts_with(line, "..")) {
    // The name ends at the first space: in ".dig 1 2" the space is at index 4, so three characters
    // from index 1 give "dig". Without a space the rest of the line is the name.
    std::string name = line.substr(1, line.find(' ') == std::string::npos ? std::string::npos : line.find(' ') - 1);
    if (!client_->chatcommands().count(name)) line_failed_ = true;  // the client answers it
  }
  client_->send_chat_message(line);
  pump();
  // A command that called parse_error while the line was handled makes this false too.
  return !line_failed_;
}

void PlaySession::step(double seconds) {
  double left = seconds;
  // Quit and stop are tested between pieces, so a long step ends within one piece of the request.
  // The small bound keeps a remainder from floating-point subtraction from running as another
  // step; zero or negative seconds run nothing.
  while (left > 1e-9 && !quit_ && !(options_.stop_requested && options_.stop_requested())) {
    float dt = static_cast<float>(std::min<double>(left, kMaxStep));
    server_->step(dt);
    client_->step(dt);
    left -= dt;
    // Pumped after each piece, so events print as time passes and a shutdown during one piece
    // stops the next.
    pump();
  }
}

void PlaySession::pump() {
  if (!server_ || !client_) return;
  // Handing events on can make the server send more (a form's input answered by a new form).
  for (int round = 0; round < 8; ++round) {
    // Asked for again in each round, because the round before may have queued more. After eight
    // rounds the rest waits for the next pump, so forms that keep answering each other cannot hold
    // the session here.
    ClientEvents* ev = server_->objects().events_for(options_.player);
    if (!ev) break;
    // The batch is taken out before it is handed on, since the client's reactions can add to the
    // same queue. A moved-from object need not be empty, hence the clear.
    ClientEvents got = std::move(*ev);
    ev->clear();
    if (got.empty()) break;
    pass_on(got);
  }
  // Comes after the events, so that it looks at the form they left open, and before the shutdown
  // check, because it reads the server's map.
  refresh_node_form();
  // A shutdown (/shutdown) stops the server and ends the session.
  if (!quit_ && (server_->shutdown_requested() || !server_->running())) {
    // Runs at most once, because quit_ is set below. A session that is already quitting leaves the
    // shutdown to finish.
    saved_ = server_->shutdown();
    print_("local: the server has shut down");
    if (!saved_) print_("error: the world could not be saved: " + server_->save_failure());
    quit_ = true;
  }
}

namespace {

// The order of every event: as sent, then any pushed straight into a list (no order entry).
std::vector<ClientEventOrder> events_in_order(const ClientEvents& got) {
  std::vector<ClientEventOrder> order = got.order;
  auto add_rest = [&](ClientEventType type, size_t size) {
    // Assumes that the listed entries of a type are the first ones in its list: with three chat
    // lines and one chat entry in the order, indices 1 and 2 are added.
    size_t listed =
        static_cast<size_t>(std::count_if(order.begin(), order.end(), [&](const auto& o) { return o.type == type; }));
    for (size_t i = listed; i < size; ++i) order.push_back({type, i});
  };
  // The sequence of these calls is the order in which unlisted events are told. An event type
  // without a call here is passed on only if the order names it.
  add_rest(ClientEventType::Chat, got.chat.size());
  add_rest(ClientEventType::Form, got.forms.size());
  add_rest(ClientEventType::Hud, got.hud.size());
  add_rest(ClientEventType::Sound, got.sounds.size());
  add_rest(ClientEventType::Particle, got.particles.size());
  add_rest(ClientEventType::Health, got.health.size());
  add_rest(ClientEventType::Sky, got.sky.size());
  add_rest(ClientEventType::ToolBroke, got.tools_broken.size());
  return order;
}

std::string describe_health(const HealthEvent& h) {
  return "hp " + std::to_string(h.old_hp) + " -> " + std::to_string(h.new_hp) + " (" + h.reason + ")";
}

}  // namespace

void PlaySession::pass_on(const ClientEvents& got) {
  // Single particles are many and short-lived: per batch, one line for each texture.
  std::vector<std::pair<std::string, int>> single_particles;
  // Each index points into the list of its own type, so got must stay unchanged during the loop.
  for (const ClientEventOrder& o : events_in_order(got)) {
    switch (o.type) {
      case ClientEventType::Chat: client_->on_chat_message(got.chat[o.index].text); break;
      case ClientEventType::Hud: client_->on_hud(describe_hud(got.hud[o.index])); break;
      case ClientEventType::Sound: client_->on_sound(describe_sound(got.sounds[o.index])); break;
      case ClientEventType::Health: client_->on_damage(describe_health(got.health[o.index])); break;
      case ClientEventType::Sky: client_->on_sky(got.sky[o.index].text); break;
      case ClientEventType::ToolBroke: client_->on_tool_broke(got.tools_broken[o.index].item); break;
      case ClientEventType::Form: {
        const FormEvent& f = got.forms[o.index];
        // A form just shown or closed is not yet known to be the node's own; refresh_node_form
        // sets the flag again once the text matches the metadata.
        form_from_node_ = false;
        if (f.formspec.empty())
          client_->on_close_form(f.formname);
        else
          client_->on_show_form(f.formname, f.formspec);
        break;
      }
      case ClientEventType::Particle: {
        const ParticleEvent& pe = got.particles[o.index];
        if (pe.kind == ParticleEvent::Kind::Particle) {
          // A linear search keeps the textures in the order they were first seen. Their counts
          // print after the loop, behind the batch's other events.
          auto it = std::find_if(single_particles.begin(), single_particles.end(),
                                 [&](const auto& e) { return e.first == pe.particle.texture; });
          if (it == single_particles.end())
            single_particles.push_back({pe.particle.texture, 1});
          else
            ++it->second;
        } else if (pe.kind == ParticleEvent::Kind::AddSpawner) {
          client_->on_particles("spawner #" + std::to_string(pe.spawner_id) +
                                " added: " + std::to_string(pe.spawner.amount) + " of " + pe.spawner.texture);
        } else {
          client_->on_particles("spawner #" + std::to_string(pe.spawner_id) + " removed");
        }
        break;
      }
    }
  }
  for (const auto& [texture, n] : single_particles)
    client_->on_particles(std::to_string(n) + " single particle" + (n == 1 ? "" : "s") +
                          (texture.empty() ? "" : " of " + texture));
  // A death is told after what led to it.
  for (int i = 0; i < got.deaths; ++i) client_->on_death();
}

void PlaySession::print_event(const ClientEvent& e) {
  const std::string kind = client_event_name(e.kind);
  // The player's inventory page is the form without a name.
  const std::string form = e.formname.empty() ? "(inventory)" : e.formname;
  switch (e.kind) {
    case ClientEventKind::FormShown: {
      // The body is drawn from the client's open form and not from the event, so the client must
      // have the form open before it reports it. With none open, only this heading prints.
      print_("form: " + form);
      for (const auto& l : render_open_form()) print_("form| " + l);
      return;
    }
    case ClientEventKind::FormClosed: print_(kind + ": " + form); return;
    case ClientEventKind::Death: print_("death: " + player_name() + " died"); return;
    default:
      // Each line of a longer text gets the prefix: "a\nb" as chat prints "chat: a" and "chat: b".
      for (const auto& l : split(strip_escapes(e.text), '\n')) print_(kind + ": " + l);
  }
}

// A client draws a node's form from the node's metadata, so a form that changes while it is open
// (the enchantment table gaining its buttons) is shown again.
// Only a form the node's metadata gave is redrawn, not one shown under the node's form name by
// other code.
void PlaySession::refresh_node_form() {
  const auto pos = context_node();
  // A node that is not loaded counts as one without metadata, and the open form then stays as it
  // is.
  const NodeMeta* meta = pos && server_->map().is_loaded(*pos) ? server_->map().find_meta(*pos) : nullptr;
  if (!meta || meta->get_string("formspec").empty()) return;
  const std::string now = expand_form(*meta, meta->get_string("formspec"));
  // Not null here: context_node gives a position only while a form is open.
  const OpenForm* f = client_->open_form();
  // A match proves that the form came from the metadata, and only after one does a difference
  // redraw it. A form that never matched is left alone, even if it is shown for the same node.
  if (f->text == now)
    form_from_node_ = true;
  else if (form_from_node_)
    client_->refresh_open_form(now);
}

// A form is shown for a node when it is the node's own (named "nodemeta:X,Y,Z"), or when the
// node lists of a form shown by other code (a race chest's) all name one node.
std::optional<Vec3s> PlaySession::context_node() const {
  const OpenForm* f = client_ ? client_->open_form() : nullptr;
  if (!f) return std::nullopt;
  auto node_of = [](const std::string& where) -> std::optional<Vec3s> {
    if (!starts_with(where, "nodemeta:")) return std::nullopt;
    auto loc = InventoryLocation::parse(where);
    if (!loc || loc->type != InventoryLocation::Type::NodeMeta) return std::nullopt;
    return loc->pos;
  };
  // With such a name the lists are not consulted, even when the position in it cannot be parsed.
  if (starts_with(f->formname, "nodemeta:")) return node_of(f->formname);
  std::optional<Vec3s> shown;
  for (const FormElement* el : f->form.all("list")) {
    auto pos = node_of(el->get("location"));
    if (!pos) continue;
    // Lists at other kinds of location were skipped above. Two lists at nodemeta:2,9,0 beside a
    // player list give (2,9,0); one more at nodemeta:3,9,0 makes the node ambiguous, and there is
    // none.
    if (shown && *shown != *pos) return std::nullopt;
    shown = pos;
  }
  return shown;
}

std::optional<ListRef> PlaySession::resolve_list(const std::string& text, std::string* why) const {
  // The last slash divides location and list: "nodemeta:0,9,-2/dst" gives that node and "dst",
  // while a plain "main" keeps the current player.
  size_t slash = text.rfind('/');
  ListRef out{InventoryLocation::current_player(), text};
  if (slash != std::string::npos) {
    std::string where = text.substr(0, slash);
    out.list = text.substr(slash + 1);
    if (where == "context" || where == "current_name") {
      auto pos = context_node();
      if (!pos) {
        if (why) *why = "no node form is open, so there is no 'context' inventory";
        return std::nullopt;
      }
      out.location = InventoryLocation::node(*pos);
    } else if (auto loc = InventoryLocation::parse(where)) {
      out.location = *loc;
    } else {
      if (why) *why = "unknown inventory location '" + where + "'";
      return std::nullopt;
    }
  }
  // Catches an empty text as well as one that ends in a slash, such as "context/".
  if (out.list.empty()) {
    if (why) *why = "no list named";
    return std::nullopt;
  }
  return out;
}

// The pointer leads into an inventory the server side owns, so the caller must not delete it. Null
// means there is none to reach, which list_items turns into an empty result.
Inventory* PlaySession::inventory_at(const InventoryLocation& loc) {
  switch (loc.type) {
    case InventoryLocation::Type::CurrentPlayer: {
      auto* p = player();
      return p ? &p->inventory() : nullptr;
    }
    case InventoryLocation::Type::Player: {
      auto* p = server_->player(loc.name);
      return p ? &p->inventory() : nullptr;
    }
    case InventoryLocation::Type::NodeMeta: {
      NodeMeta* m = server_->map().is_loaded(loc.pos) ? server_->map().meta(loc.pos) : nullptr;
      return m ? &m->inventory() : nullptr;
    }
    case InventoryLocation::Type::Detached: {
      auto* d = server_->detached().get(loc.name);
      // A detached inventory hidden from this player gives the same null as a missing one.
      return d && d->visible_to(player_name()) ? &d->inventory : nullptr;
    }
    case InventoryLocation::Type::Undefined: break;
  }
  return nullptr;
}

std::vector<std::string> PlaySession::list_items(const InventoryLocation& loc, const std::string& list) {
  std::vector<std::string> out;
  Inventory* inv = inventory_at(loc);
  const InventoryList* l = inv ? inv->get_list(list) : nullptr;
  if (!l) return out;
  // Empty slots keep their place, so index 0 is always slot 1.
  for (const auto& s : l->stacks()) out.push_back(s.empty() ? "" : stack_label(s));
  return out;
}

std::vector<std::string> PlaySession::render_open_form() {
  const OpenForm* f = client_->open_form();
  if (!f) return {};
  RenderOptions opts;
  opts.values = f->edited;
  opts.list_contents = [this](const FormListRef& ref) {
    std::string where = ref.location;
    if (where == "current_name") where = "context";
    std::string why;
    // Joined into the text a command would use, so a form's lists follow the same rules as typed
    // ones. A list that cannot be resolved is drawn without contents and its reason is dropped.
    auto resolved = resolve_list(where + "/" + ref.list, &why);
    return resolved ? list_items(resolved->location, resolved->list) : std::vector<std::string>{};
  };
  return render_form_lines(f->form, opts);
}

bool PlaySession::finish() {
  // A repeated call returns the first call's result; a session that never got a server returns
  // true, as there was nothing to save.
  if (finished_ || !server_) return saved_;
  finished_ = true;
  // The player leaves while the server still runs, and only if the join succeeded.
  if (player_ref_) server_->leave(options_.player);
  saved_ = server_->shutdown();
  if (!saved_) print_("error: the world could not be saved: " + server_->save_failure());
  return saved_;
}

}  // namespace qv::app
