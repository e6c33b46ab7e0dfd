// `quorvane play`: a server on a world with one local player and the console client, fed from
// a script file, standard input ("-") or the terminal.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/commands.h"
#include "app/paths.h"
#include "app/session.h"
#include "app/stop_signals.h"

namespace qv::app {

namespace {

// Nobody reads a closed output: the session then stops and saves as on a signal.
void print_line(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  if (std::fflush(stdout) != 0 && errno == EPIPE) StopSignals::request();
}

// Feeds lines to the session until the input ends or the player quits; answers whether every
// line could be read.
bool feed(PlaySession& session, std::istream& in, bool echo, bool prompt) {
  bool all_read = true;
  std::string line;
  while (!session.quit_requested() && !StopSignals::received()) {
    if (prompt) {
      std::fputs("> ", stdout);
      std::fflush(stdout);
    }
    if (!std::getline(in, line)) break;
    line = console_line(line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (echo && !line.empty() && line[0] != '#') print_line("> " + line);
    if (!session.handle_line(line)) all_read = false;
  }
  return all_read;
}

}  // namespace

int play_session(const PlayOptions& options, const std::string& script) {
  PlaySession session(options, print_line);
  if (!session.start()) return 1;
  bool all_read = true;
  if (script.empty()) {
    const bool tty = ::isatty(STDIN_FILENO);
    if (tty) print_line("local: type .help for the console commands, .quit to leave");
    all_read = feed(session, std::cin, false, tty);
  } else if (script == "-") {
    all_read = feed(session, std::cin, true, false);
  } else {
    std::ifstream file(script);
    if (!file) {
      print_line("error: cannot read the script " + script);
      return 1;
    }
    all_read = feed(session, file, true, false);
  }
  const bool saved = session.finish();
  if (const int sig = StopSignals::received(); sig != 0 && sig != SIGPIPE)
    print_line("local: stopped by signal " + std::to_string(sig) + (saved ? "; the world is saved" : ""));
  if (!saved) return 1;
  // Only scripts answer with the lines' outcome; a person at the terminal saw each answer.
  return script.empty() || all_read ? 0 : 1;
}

int run_play(PlayOptions opts, const std::string& script) {
  StopSignals stop;
  opts.stop_requested = [] { return StopSignals::received() != 0; };
  Settings settings;
  load_user_settings(settings);
  opts.settings = &settings;
  opts.worlds_dir = worlds_dir(settings);
  return play_session(opts, script);
}

}  // namespace qv::app
