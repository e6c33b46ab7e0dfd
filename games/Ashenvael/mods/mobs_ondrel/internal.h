// What the framework's own files share and other mods do not see.
#pragma once

#include <string>

#include "games/Ashenvael/mods/mobs_ondrel/mobs.h"

namespace ashenvael::mobs {

// Entity callbacks of every kind.
void mob_activate(qv::Server& server, qv::ObjectHandle self, const std::string& staticdata);
std::string mob_staticdata(const Mob& m);
// The creature's block is stored away (players left it) or the server stops: with
// `remove_far_mobs`, an untamed creature of a short life leaves the world instead.
void mob_store_away(Mob& m);
void mob_step(Mob& m, float dtime);
// The creature's health into the object's hit points (only while above 0).
void mirror_health(Mob& m);
// Restores the fields of a saved table onto the record; false when the text is no table.
bool restore_fields(MobEntity& e, const std::string& text);

// Behaviour tick parts.
void replace(Mob& m, qv::Vec3f pos);
void breed(Mob& m);
void follow_flop(Mob& m);
void do_states(Mob& m, float dtime);
void do_attack_state(Mob& m, float dtime);
void monster_attack(Mob& m);
void npc_attack(Mob& m);
// Turns the creature to face the point (the heading rule); answers the yaw.
float face(Mob& m, qv::Vec3f point);
// A yaw drawn as (k − 180) / 180 × π for a whole k from 0 to 360.
float random_yaw(qv::Server& server);
void stop(Mob& m, const char* animation = "stand");

// Whether a node name belongs to a group (aliases resolve; unknown names belong to none).
int node_group(qv::Server& server, const std::string& node, const char* group);
const qv::NodeDef* node_def(qv::Server& server, const std::string& node);
bool is_invisible(qv::Server& server, qv::ObjectHandle player);
std::string player_name(qv::Server& server, qv::ObjectHandle ref);

// The items and recipes of the framework.
void register_crafts(qv::ModContext& ctx);
// The name tag form's input handler.
void register_nametag_form(qv::ModContext& ctx);
// The player events that get riders off.
void register_mount(qv::ModContext& ctx);
void register_spawner(qv::ModContext& ctx);

}  // namespace ashenvael::mobs
