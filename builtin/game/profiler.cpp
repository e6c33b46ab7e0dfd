/*
 * Times event callbacks by replacing each one with a wrapper that runs it and adds the elapsed
 * microseconds to its mod's row. init_profiler registers the chat command and defers the wrapping
 * to on_mods_loaded, when the mods' callbacks are in the lists. The wrappers, the report and the
 * reset share the server's one ProfilerState.
 */
#include "builtin/game/profiler.h"

#include <cstdio>
#include <type_traits>

namespace qv::builtin {

namespace {

constexpr const char* kNoData = "Profiler: no data.";
constexpr const char* kReset = "Profiler: reset.";
constexpr const char* kUsage = "Usage: /profiler [print|reset]";

// The wrapper keeps raw pointers to the state and the clock, so both must outlive the callback
// lists. Time spent in another wrapped callback that fn sets off counts in both rows.
template <class R, class... A>
std::function<R(A...)> timed(std::function<R(A...)> fn, std::string mod, ProfilerState* st, const Clock* clock) {
  return [fn = std::move(fn), mod = std::move(mod), st, clock](A... args) -> R {
    const int64_t t0 = clock->microseconds();
    // The row is looked up after fn has returned, so clearing the table while fn runs leaves no
    // dangling reference. If fn throws, nothing is recorded.
    auto record = [&] {
      ProfilerStat& s = st->by_mod[mod];
      ++s.calls;
      s.micros += clock->microseconds() - t0;
    };
    if constexpr (std::is_void_v<R>) {
      fn(std::forward<A>(args)...);
      record();
    } else {
      R r = fn(std::forward<A>(args)...);
      record();
      return r;
    }
  };
}

template <class Fn>
void wrap_list(CallbackList<Fn>& list, ProfilerState& st, const Clock& clock) {
  CallbackList<Fn> wrapped;
  // An empty function is passed on as it is: wrapped, it would look callable and then throw.
  list.for_each([&](const auto& e) { wrapped.add(e.fn ? timed(e.fn, e.mod, &st, &clock) : e.fn, e.mod); });
  list = std::move(wrapped);
}

std::pair<bool, std::string> profiler_command(Server& server, const std::string&, const std::string& param) {
  auto& st = server.state<ProfilerState>();
  if (param.empty() || param == "print") {
    std::string report = profiler_report(st);
    return {true, report.empty() ? kNoData : report};
  }
  if (param == "reset") {
    st.by_mod.clear();
    return {true, kReset};
  }
  return {false, kUsage};
}

}  // namespace

std::string profiler_report(const ProfilerState& st) {
  std::string out;
  for (const auto& [mod, s] : st.by_mod) {
    char line[160];
    // 1500 microseconds print as "1.500 ms"; a line longer than 159 characters is cut off.
    std::snprintf(line, sizeof line, "%s: %llu calls, %.3f ms", mod.empty() ? "__builtin" : mod.c_str(),
                  static_cast<unsigned long long>(s.calls), static_cast<double>(s.micros) / 1000.0);
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

// A second run would wrap the wrappers and count each call twice. Callbacks added afterwards are
// not measured.
void instrument_callbacks(Server& server) {
  auto& st = server.state<ProfilerState>();
  const Clock& clock = server.clock();
  ServerEvents& ev = server.events();
  wrap_list(ev.on_step, st, clock);
  wrap_list(ev.on_joinplayer, st, clock);
  wrap_list(ev.on_leaveplayer, st, clock);
  wrap_list(ev.on_newplayer, st, clock);
  wrap_list(ev.on_dieplayer, st, clock);
  wrap_list(ev.on_respawnplayer, st, clock);
  wrap_list(ev.on_dignode, st, clock);
  wrap_list(ev.on_placenode, st, clock);
  wrap_list(ev.on_punchnode, st, clock);
  wrap_list(ev.on_chat_message, st, clock);
  wrap_list(ev.on_player_receive_fields, st, clock);
  wrap_list(ev.on_craft, st, clock);
}

void init_profiler(ModContext& ctx) {
  Server& s = ctx.server();
  s.state<ProfilerState>().enabled = true;
  ctx.on(s.events().on_mods_loaded, [](Server& srv) { instrument_callbacks(srv); });
  s.registry().register_chatcommand("profiler", ChatCommandDef{.params = "[print|reset]",
                                                               .description = "Show or reset the profiler's table",
                                                               .privs = {"server"},
                                                               .func = profiler_command});
}

}  // namespace qv::builtin
