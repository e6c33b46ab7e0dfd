// Delayed calls of the server layer over the server's own queue: one-off calls after a number
// of game seconds, and repeating calls that run every interval until they answer false.
#pragma once

#include <functional>

#include "engine/server/server.h"

namespace qv::builtin {

DelayedHandle after(Server& server, double seconds, DelayedCalls::Fn fn);
// Runs fn after `interval` seconds and again every interval while it answers true.
void every(Server& server, double interval, std::function<bool(Server&)> fn);

}  // namespace qv::builtin
