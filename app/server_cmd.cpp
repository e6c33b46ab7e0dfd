// `quorvane server`: a headless server at real-time pace with an operator console on standard
// input. A console line "/cmd params" runs a chat command as the administrator (without a
// privilege check: the operator is the administrator), any other line is sent to everybody as
// "<name> text"; "quit" stops the server. It saves and stops on SIGINT, SIGTERM and SIGHUP too
// (see stop_signals.h). A final save that fails is told with what was lost, and the exit status is 1.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "app/commands.h"
#include "app/games.h"
#include "app/paths.h"
#include "app/stop_signals.h"
#include "engine/core/text.h"

namespace qv::app {

namespace {

constexpr float kStep = 0.1f;

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Runs one console line; false when it asks the server to stop.
bool console_line(Server& server, const std::string& admin, const std::string& raw) {
  std::string line(trim(raw));
  if (line.empty()) return true;
  if (line == "quit") return false;
  if (line[0] != '/') {
    server.chat_send_all("<" + admin + "> " + line);
    say("chat: <" + admin + "> " + line);
    return true;
  }
  std::string_view rest = std::string_view(line).substr(1);
  size_t sp = rest.find(' ');
  std::string cmd(rest.substr(0, sp));
  std::string param = sp == std::string_view::npos ? "" : std::string(trim(rest.substr(sp + 1)));
  const ChatCommandDef* def = server.registry().chatcommand(cmd);
  if (!def || !def->func) {
    say("server: Invalid command: /" + cmd);
    return true;
  }
  server.log().action(admin + " runs command /" + escape_for_log(cmd) + " from the console");
  auto [success, answer] = def->func(server, admin, param);
  for (const auto& l : split(answer.empty() ? std::string(success ? "done" : "failed") : answer, '\n'))
    say("server: " + l);
  return true;
}

// Reads what standard input holds within the timeout; whole lines go to the console.
class ConsoleReader {
 public:
  // False once the input has ended.
  bool poll_lines(int timeout_ms, std::vector<std::string>& out) {
    if (eof_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
      return false;
    }
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    if (::poll(&pfd, 1, timeout_ms) <= 0) return true;
    char buf[4096];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
      eof_ = true;
      if (!pending_.empty()) out.push_back(std::move(pending_));
      return false;
    }
    pending_.append(buf, static_cast<size_t>(n));
    for (size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
      out.push_back(pending_.substr(0, nl));
      pending_.erase(0, nl + 1);
    }
    return true;
  }

 private:
  std::string pending_;
  bool eof_ = false;
};

}  // namespace

int run_server(const ServerOptions& options) {
  const std::optional<long long> steps = options.steps;
  StopSignals stop;  // until the final save is done
  Settings settings;
  load_user_settings(settings);
  const std::string admin = settings.get("name").value_or("admin");
  ServerStart st = start_server(options.world, options.game, std::nullopt, settings, false, admin);
  if (!st.server) {
    std::fprintf(stderr, "quorvane server: %s\n", st.error.c_str());
    return 1;
  }
  Server& server = *st.server;
  say("server: " + st.game->title + " on " + options.world + " (seed " + std::to_string(server.seed()) +
      "); console commands run as " + admin + ", \"quit\" stops");

  ConsoleReader console;
  bool running = true;
  auto next = std::chrono::steady_clock::now();
  // A shutdown asked for by a command (/shutdown) ends the loop like "quit".
  auto serving = [&] { return running && !StopSignals::received() && server.running() && !server.shutdown_requested(); };
  for (long long done = 0; serving() && (!steps || done < *steps); ++done) {
    server.step(kStep);
    next += std::chrono::milliseconds(static_cast<int>(kStep * 1000));
    // Wait for the next step while serving the console. A server running behind still reads
    // what is waiting once a step, so commands are never starved by slow steps.
    for (bool first = true; serving(); first = false) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now()).count();
      if (left <= 0 && !first) break;
      std::vector<std::string> lines;
      console.poll_lines(static_cast<int>(std::max<long long>(left, 0)), lines);
      for (const auto& l : lines) {
        if (!serving()) break;  // lines after "quit" or /shutdown are not run
        if (!console_line(server, admin, l)) running = false;
      }
      if (left <= 0) break;
    }
  }
  if (StopSignals::received()) say("server: stopping on a signal");
  if (server.shutdown_requested() || !server.running()) say("server: stopping on a shutdown request");
  if (!server.shutdown()) {
    say("server: stopped, but the final save failed: " + server.save_failure());
    return 1;
  }
  say("server: saved and stopped at game time " + format_number(std::round(server.game_time() * 10) / 10) + " s");
  return 0;
}

}  // namespace qv::app
