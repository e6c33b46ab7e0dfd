// The log: levels, sinks, and the console print.
//
// A Log belongs to its owner (the server, the menu, a test); there is no global log.
// Levels in order: none < error < warning < action < info < verbose. A sink receives
// every line at or below its own level, so lines of level none reach every sink. Writing is
// thread-safe: sinks are called one line at a time under the log's lock.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"

namespace qv {

enum class LogLevel { None, Error, Warning, Action, Info, Verbose };

// "none", "error", "warning", "action", "info", "verbose"; "" counts as "none" (the engine's plain log).
std::optional<LogLevel> parse_log_level(std::string_view name);
const char* log_level_name(LogLevel level);

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view text) = 0;
  LogLevel max_level = LogLevel::Action;
};

// Lines to standard error as "LEVEL[server]: text" ("text" alone for the plain level none).
class ConsoleSink final : public LogSink {
 public:
  void write(LogLevel level, std::string_view text) override;
};

// Appends "YYYY-MM-DD hh:mm:ss: LEVEL: text" lines (local time) to a file (debug.txt in the
// user folder), flushed line by line so a crash keeps the last lines. The time comes from the
// given clock, or the system clock when none is given; the clock must outlive the sink.
class FileSink final : public LogSink {
 public:
  explicit FileSink(std::string path, const Clock* clock = nullptr);
  ~FileSink() override;
  void write(LogLevel level, std::string_view text) override;
  bool ok() const { return file_ != nullptr; }

 private:
  std::string path_;
  const Clock* clock_;
  SystemClock system_clock_;
  std::FILE* file_ = nullptr;
};

// Keeps lines in memory, for tests and for the console client's log view.
class MemorySink final : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  MemorySink() { max_level = LogLevel::Verbose; }
  void write(LogLevel level, std::string_view text) override;
  std::vector<Line> lines() const;
  // True when some line at this level contains the text.
  bool contains(LogLevel level, std::string_view text) const;
  void clear();

 private:
  mutable std::mutex mu_;
  std::vector<Line> lines_;
};

class Log {
 public:
  void add_sink(std::shared_ptr<LogSink> sink);
  void remove_sink(const std::shared_ptr<LogSink>& sink);
  void write(LogLevel level, std::string_view text);
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void action(std::string_view text) { write(LogLevel::Action, text); }
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void verbose(std::string_view text) { write(LogLevel::Verbose, text); }

 private:
  std::mutex mu_;
  std::vector<std::shared_ptr<LogSink>> sinks_;
};

// The console print of the script layer: the arguments joined with tab characters.
std::string print_line(const std::vector<std::string>& args);

}  // namespace qv
