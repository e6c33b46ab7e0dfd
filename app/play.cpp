// `quorvane play`: a server on a world with one local player and the console client, fed from
// a script file, standard input ("-") or the terminal.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/commands.h"
#include "app/paths.h"
#include "app/session.h"

namespace qv::app {

namespace {

void print_line(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Feeds lines to the session until the input ends or the player quits; answers whether every
// line could be read.
bool feed(PlaySession& session, std::istream& in, bool echo, bool prompt) {
  bool all_read = true;
  std::string line;
  while (!session.quit_requested()) {
    if (prompt) {
      std::fputs("> ", stdout);
      std::fflush(stdout);
    }
    if (!std::getline(in, line)) break;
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
  session.finish();
  // Only scripts answer with the lines' outcome; a person at the terminal saw each answer.
  return script.empty() || all_read ? 0 : 1;
}

int run_play(PlayOptions opts, const std::string& script) {
  Settings settings;
  load_user_settings(settings);
  opts.settings = &settings;
  opts.worlds_dir = worlds_dir(settings);
  return play_session(opts, script);
}

}  // namespace qv::app
