// The profiler (loaded only when the setting `profiler.load` is true): once the mods are loaded
// it wraps the callbacks of the main event lists and counts, per mod, how often they ran and
// how long they took (the server clock's microseconds). The chat command "/profiler" (privilege
// `server`) shows the table ("print", the default) or clears it ("reset").
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/server/server.h"

namespace qv::builtin {

struct ProfilerStat {
  uint64_t calls = 0;
  int64_t micros = 0;
};

struct ProfilerState {
  bool enabled = false;
  std::map<std::string, ProfilerStat> by_mod;  // "" = the server layer
};

// One line per mod, in name order: "<mod>: <calls> calls, <ms> ms".
std::string profiler_report(const ProfilerState& st);
// Wraps the event lists' callbacks (done once, after the mods loaded).
void instrument_callbacks(Server& server);

void init_profiler(ModContext& ctx);

}  // namespace qv::builtin
