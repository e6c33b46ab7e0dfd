/*
 * Passes a log line to the sinks whose level admits it, which format it for standard error, a file
 * or memory. Log::write calls them one after another while holding its lock, so a slow sink delays
 * other writers. The numeric value of a level serves both as the filter's order and as the index
 * into the name and tag tables.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <ctime>

namespace qv {

namespace {
// Both tables are indexed by LogLevel's value, so a new level needs an entry at the same position
// in each.
constexpr const char* kLevelNames[] = {"none", "error", "warning", "action", "info", "verbose"};
constexpr const char* kLevelTags[] = {"", "ERROR", "WARNING", "ACTION", "INFO", "VERBOSE"};

const char* level_tag(LogLevel level) { return kLevelTags[static_cast<int>(level)]; }
}  // namespace

std::optional<LogLevel> parse_log_level(std::string_view name) {
  if (name.empty()) return LogLevel::None;
  for (int i = 0; i <= static_cast<int>(LogLevel::Verbose); ++i) {
    if (name == kLevelNames[i]) return static_cast<LogLevel>(i);
  }
  return std::nullopt;
}

const char* log_level_name(LogLevel level) { return kLevelNames[static_cast<int>(level)]; }

void ConsoleSink::write(LogLevel level, std::string_view text) {
  std::string line;
  if (level != LogLevel::None) {
    line += level_tag(level);
    line += "[server]: ";
  }
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// path_ is declared before file_, so it is filled before fopen reads it. If the open fails, file_
// is null and write does nothing.
FileSink::FileSink(std::string path, const Clock* clock)
    : path_(std::move(path)), clock_(clock ? clock : &system_clock_), file_(std::fopen(path_.c_str(), "ab")) {}

FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}

void FileSink::write(LogLevel level, std::string_view text) {
  if (!file_) return;
  std::time_t t = static_cast<std::time_t>(clock_->seconds());
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S: ", &tm);
  std::string line(stamp, n);
  if (level != LogLevel::None) {
    line += level_tag(level);
    line += ": ";
  }
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

void MemorySink::write(LogLevel level, std::string_view text) {
  // Readers call lines() and contains() without holding Log's lock, so the sink guards its lines
  // with its own.
  std::lock_guard lock(mu_);
  lines_.push_back({level, std::string(text)});
}

std::vector<MemorySink::Line> MemorySink::lines() const {
  std::lock_guard lock(mu_);
  return lines_;
}

bool MemorySink::contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mu_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.level == level && l.text.find(text) != std::string::npos; });
}

void MemorySink::clear() {
  std::lock_guard lock(mu_);
  lines_.clear();
}

void Log::add_sink(std::shared_ptr<LogSink> sink) {
  // Log::write dereferences each sink unchecked, so null is kept out here.
  if (!sink) return;
  std::lock_guard lock(mu_);
  sinks_.push_back(std::move(sink));
}

void Log::remove_sink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(mu_);
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void Log::write(LogLevel level, std::string_view text) {
  // The mutex is not recursive, so a sink must not write to the same Log from its own write.
  std::lock_guard lock(mu_);
  for (const auto& sink : sinks_) {
    if (level <= sink->max_level) sink->write(level, text);
  }
}

std::string print_line(const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += '\t';
    out += args[i];
  }
  return out;
}

}  // namespace qv
