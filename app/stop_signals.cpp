#include "app/stop_signals.h"

namespace qv::app {

namespace {

// A signal handler can reach nothing but a lock-free flag.
volatile std::sig_atomic_t g_received = 0;

void on_stop_signal(int sig) { g_received = sig; }

void install(int sig, void (*handler)(int), struct sigaction* old) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocking read of the console returns, so the loop sees the stop
  sigaction(sig, &sa, old);
}

}  // namespace

StopSignals::StopSignals() {
  g_received = 0;
  install(SIGINT, on_stop_signal, &old_int_);
  install(SIGTERM, on_stop_signal, &old_term_);
  install(SIGHUP, on_stop_signal, &old_hup_);
  install(SIGPIPE, SIG_IGN, &old_pipe_);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &old_int_, nullptr);
  sigaction(SIGTERM, &old_term_, nullptr);
  sigaction(SIGHUP, &old_hup_, nullptr);
  sigaction(SIGPIPE, &old_pipe_, nullptr);
}

int StopSignals::received() { return g_received; }

void StopSignals::request() {
  if (g_received == 0) g_received = SIGPIPE;
}

}  // namespace qv::app
