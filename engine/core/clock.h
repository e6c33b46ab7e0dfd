// The clock game code reads wall time from. Only Server::step moves game time; this is the
// wall clock (seeds, timestamps in saves, "last login"), injectable so tests are deterministic.
#pragma once

#include <cstdint>

namespace qv {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the Unix epoch.
  virtual int64_t seconds() const = 0;
  // Microseconds since the Unix epoch.
  virtual int64_t microseconds() const = 0;
};

class SystemClock final : public Clock {
 public:
  int64_t seconds() const override;
  int64_t microseconds() const override;
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t start_us = 1'700'000'000'000'000) : now_us_(start_us) {}
  int64_t seconds() const override { return now_us_ / 1'000'000; }
  int64_t microseconds() const override { return now_us_; }
  void advance_seconds(double s) { now_us_ += static_cast<int64_t>(s * 1e6); }
  void set_microseconds(int64_t us) { now_us_ = us; }

 private:
  int64_t now_us_;
};

}  // namespace qv
