/*
 * Checks level names, the routing of lines from a Log to its sinks, and the text that FileSink
 * puts on disk. A line passes from the Log to each added sink, which keeps it or drops it by its
 * own max_level. MemorySink and LogCapture hold lines in memory for inspection.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/clock.h"
#include "testing/log_capture.h"
#include "testing/temp_dir.h"

namespace qv {
namespace {

TEST(LogTest, LevelNamesParseBothWays) {
  for (auto level :
       {LogLevel::None, LogLevel::Error, LogLevel::Warning, LogLevel::Action, LogLevel::Info, LogLevel::Verbose}) {
    EXPECT_EQ(parse_log_level(log_level_name(level)), level);
  }
  // The empty name stands for LogLevel::None, while an unknown name gives no level; names are
  // matched in lower case only.
  EXPECT_EQ(parse_log_level(""), LogLevel::None);
  EXPECT_FALSE(parse_log_level("Error"));
  EXPECT_FALSE(parse_log_level("debug"));
}

TEST(LogTest, SinksGetLinesUpToTheirLevel) {
  Log log;
  auto all = std::make_shared<MemorySink>();
  auto errors = std::make_shared<MemorySink>();
  // Set on this sink alone; the other keeps its default, which lets even Verbose through.
  errors->max_level = LogLevel::Error;
  log.add_sink(all);
  log.add_sink(errors);
  log.write(LogLevel::None, "plain");
  log.error("broken");
  log.action("did");
  log.verbose("chatter");
  EXPECT_EQ(all->lines().size(), 4u);
  ASSERT_EQ(errors->lines().size(), 2u);  // "none" lines reach every sink
  EXPECT_EQ(errors->lines()[1].text, "broken");
  EXPECT_TRUE(all->contains(LogLevel::Action, "di"));
  // The text "did" was logged, but as an action: contains() needs both level and text to match.
  EXPECT_FALSE(all->contains(LogLevel::Error, "did"));

  log.remove_sink(all);
  log.info("after");
  // Still 4, because the sink was removed before "after" was logged.
  EXPECT_EQ(all->lines().size(), 4u);
}

TEST(LogTest, FileSinkAppendsStampedLines) {
  testing::TempDir dir;
  ManualClock clock(0);
  {
    // The inner block destroys this sink before another opens the same path. The second must
    // append: truncating would leave one line, not the three counted below.
    FileSink sink(dir.file("debug.txt").string(), &clock);
    ASSERT_TRUE(sink.ok());
    sink.write(LogLevel::Action, "player joined");
    sink.write(LogLevel::None, "plain");
  }
  {
    FileSink again(dir.file("debug.txt").string(), &clock);
    again.write(LogLevel::Error, "second run");
  }
  std::string text = dir.read("debug.txt");
  // Local time, so only the shape of the stamp is fixed.
  ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  EXPECT_NE(text.find(": ACTION: player joined\n"), std::string::npos);
  EXPECT_NE(text.find(": ERROR: second run\n"), std::string::npos);
  // The second line was written with LogLevel::None, so no level name follows the stamp. The stamp
  // takes 19 characters, and ": plain" with its line break takes the next 8.
  std::string second = text.substr(text.find('\n') + 1);
  // "YYYY-MM-DD hh:mm:ss: plain"
  EXPECT_EQ(second.substr(19, 8), ": plain\n");
  EXPECT_EQ(second[4], '-');
  EXPECT_EQ(second[10], ' ');
  EXPECT_EQ(second[16], ':');
  // The sink does not create missing parent directories; the failure shows in ok().
  EXPECT_FALSE(FileSink((dir.path() / "no_such_dir" / "debug.txt").string()).ok());
}

TEST(LogTest, LogCaptureFixture) {
  testing::LogCapture cap;
  cap.log.warning("[mod] careful");
  EXPECT_TRUE(cap.contains(LogLevel::Warning, "careful"));
  EXPECT_EQ(cap.texts(), (std::vector<std::string>{"[mod] careful"}));
  cap.clear();
  EXPECT_TRUE(cap.lines().empty());
}

TEST(LogTest, PrintLineJoinsWithTabs) {
  // An empty argument still gets its separators, hence two tabs in a row.
  EXPECT_EQ(print_line({"a", "", "b c"}), "a\t\tb c");
  EXPECT_EQ(print_line({}), "");
}

}  // namespace
}  // namespace qv
