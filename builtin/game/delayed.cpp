/*
 * Hands one-off calls to the server's queue and builds repeating ones from them, queuing the next
 * run after the current one answers true.
 */
#include "builtin/game/delayed.h"

#include <memory>

namespace qv::builtin {

DelayedHandle after(Server& server, double seconds, DelayedCalls::Fn fn) { return server.after(seconds, std::move(fn)); }

void every(Server& server, double interval, std::function<bool(Server&)> fn) {
  server.after(interval, [interval, fn = std::move(fn)](Server& s) mutable {
    // Moving fn on carries its captured state into the next run.
    if (fn(s)) every(s, interval, std::move(fn));
  });
}

}  // namespace qv::builtin
