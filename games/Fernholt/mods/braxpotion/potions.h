// Inside the mod: what a potion item carries, for drinking and its arrow.
#pragma once

#include <string>

#include "games/Fernholt/mods/braxpotion/braxpotion.h"

namespace fernholt::braxpotion {

struct PotionInfo {
  EffectKind kind = EffectKind::Physics;
  std::string display_name;
  bool corruption = false;
  double duration = 0;  // physics: seconds
  double rate = 0;      // health or breath per second, sign applied
  double time = 0;      // health or breath: seconds
};

const PotionInfo* potion_info(qv::Server& server, const std::string& item);

void register_cauldron(qv::ModContext& ctx);
void register_families(qv::ModContext& ctx);

}  // namespace fernholt::braxpotion
