// NodeTimerRef: the node timer of one position as the server layer hands it to mods.
#pragma once

#include "engine/world/map.h"

namespace qv {

class NodeTimerRef {
 public:
  NodeTimerRef(Map& map, Vec3s pos) : map_(map), pos_(pos) {}
  void start(float timeout) { map_.start_timer(pos_, timeout); }
  void set(float timeout, float elapsed) { map_.set_timer(pos_, timeout, elapsed); }
  void stop() { map_.stop_timer(pos_); }
  float get_timeout() const { return map_.timer(pos_).timeout; }
  float get_elapsed() const { return map_.timer(pos_).elapsed; }
  bool is_started() const { return map_.timer(pos_).is_started(); }

 private:
  Map& map_;
  Vec3s pos_;
};

}  // namespace qv
