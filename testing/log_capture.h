// qv::testing::LogCapture: a Log with an in-memory sink attached, for asserting on log lines.
//
//   LogCapture cap;
//   thing_that_logs(cap.log);
//   EXPECT_TRUE(cap.contains(qv::LogLevel::Error, "cannot parse"));
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace qv::testing {

struct LogCapture {
  Log log;
  std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();

  LogCapture() { log.add_sink(sink); }

  bool contains(LogLevel level, std::string_view text) const { return sink->contains(level, text); }
  std::vector<MemorySink::Line> lines() const { return sink->lines(); }
  // The texts of all lines, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& l : sink->lines()) out.push_back(l.text);
    return out;
  }
  void clear() { sink->clear(); }
};

}  // namespace qv::testing
