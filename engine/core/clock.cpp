/*
 * Reads the system clock in microseconds; seconds are that count divided down, with the fraction
 * dropped.
 */
#include "engine/core/clock.h"

#include <chrono>

namespace qv {

int64_t SystemClock::seconds() const { return microseconds() / 1'000'000; }

int64_t SystemClock::microseconds() const {
  using namespace std::chrono;
  return duration_cast<std::chrono::microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace qv
