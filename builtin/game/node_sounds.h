// Filling a node's sound set: the caller's entries stay, each later layer fills only the events
// still missing. Both games' sound-set functions are a kind's layer over the base layer.
#pragma once

#include <initializer_list>

#include "engine/content/defs.h"

namespace qv::builtin {

inline NodeSounds fill_sound_set(NodeSounds table, std::initializer_list<const NodeSounds*> layers) {
  for (const NodeSounds* layer : layers)
    for (const auto& [event, spec] : *layer) table.try_emplace(event, spec);
  return table;
}

}  // namespace qv::builtin
