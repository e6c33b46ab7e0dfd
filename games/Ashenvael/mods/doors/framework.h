// What the mod's own files share: the toggles, the key answer and the pieces of registration.
#pragma once

#include <optional>
#include <string>

#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/doors/doors.h"

namespace ashenvael::doors {

// The door toggle: access rule, sound, swap to the next state. false when refused.
bool door_toggle(Server& s, Vec3s pos, std::optional<qv::NodeInfo> node, ObjectHandle player);
// The trapdoor toggle: access rule, sound, swap between `name` and `name_open`.
bool trapdoor_toggle(Server& s, Vec3s pos, std::optional<qv::NodeInfo> node, ObjectHandle player);
// The skeleton key's question to a protected door or trapdoor: the owner gets the lock (its
// secret set on first use); anybody else the refusal line and a violation record.
std::optional<default_::KeyLock> skeleton_key_use(Server& s, Vec3s pos, ObjectHandle player,
                                                  const std::string& new_secret, const std::string& refusal,
                                                  const std::string& phrase);
// The block-load conversion of one older-layout lower node of the door `name`.
void convert_legacy_door(Server& s, Vec3s pos, const qv::NodeInfo& node, const std::string& name);
qv::NodeDef hidden_def();
// Only the owner or a holder of protection_bypass digs a protected door or trapdoor.
bool can_dig_door(Server& s, Vec3s pos, ObjectHandle digger);
// What a protected door or trapdoor carries: can_dig, blast-proofing and the key hooks, the
// skeleton key answered with the refusal line or the lock's phrase.
void attach_protection(qv::NodeDef& node, std::string refusal, std::string phrase);

}  // namespace ashenvael::doors
