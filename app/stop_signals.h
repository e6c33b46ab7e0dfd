// Stopping on a signal: while a StopSignals lives, SIGINT, SIGTERM and SIGHUP only record that a
// stop was asked for (the session loops read it, save and exit), and SIGPIPE is ignored, so a
// closed output shows up as a failed write instead of ending the process. A second signal while
// the final save runs is recorded the same way and cannot cut the save short. The previous
// dispositions come back when the object goes.
#pragma once

#include <csignal>

namespace qv::app {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that asked for a stop, 0 while none did.
  static int received();
  // Asks for a stop as a signal would (for a closed output).
  static void request();

 private:
  struct sigaction old_int_{}, old_term_{}, old_hup_{}, old_pipe_{};
};

}  // namespace qv::app
