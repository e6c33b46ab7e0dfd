// The Ashenvael mod `bows`: bows that load the arrow lying in the slot before them and shoot
// it on the next use, the arrow kinds and their impact effects, the target block, and the
// flying arrow `bows:arrow`, which sticks in what it hits and is collected again.
//
// Order of an arrow's step: the timer; a stuck arrow is pulled to and collected by players;
// a flying one first tests a node impact (no shooter, 4 s of flight or a walkable node), then
// runs its kind's step handler, then tests an object impact. Handlers act for the shooter; with
// the shooter gone the next step is a node impact, and the kind's node handler acts for nobody
// (protection asked for ""; the Build arrow has no inventory to build from). The Toxic arrow's
// poison stops once its shooter has gone, as nobody is left to punch. Arrows are never saved.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/server.h"

namespace ashenvael::bows {

inline constexpr const char* kArrowEntity = "bows:arrow";

// Handler forms; what they answer is not read.
using NodeHitFn = std::function<void(qv::Server&, qv::ObjectHandle arrow, qv::Vec3f pos, qv::ObjectHandle user,
                                     qv::Vec3f last)>;
using ObjectHitFn = std::function<void(qv::Server&, qv::ObjectHandle arrow, qv::ObjectHandle target, int damage,
                                       qv::ObjectHandle user, qv::Vec3f last)>;
using ArrowStepFn = std::function<void(qv::Server&, qv::ObjectHandle arrow, float dtime, qv::ObjectHandle user,
                                       qv::Vec3f pos, qv::Vec3f last)>;

struct ArrowDefinition {
  std::string name;  // set by the registry: "bows:" + the given name
  std::string description;
  std::string texture = "bows_arrow_wooden.png";
  int damage = 0;
  std::vector<std::vector<std::string>> craft;  // empty: not craftable
  int craft_count = 4;
  bool hidden = false;  // kept out of the creative inventory
  NodeHitFn on_hit_node;      // unset: stick in the node
  ObjectHitFn on_hit_object;  // unset: nothing beyond the common hit
  ArrowStepFn on_step;        // unset: nothing
  std::string on_hit_sound = "default_dig_dig_immediate";
};

struct BowDefinition {
  std::string name;     // set by the registry: "bows:" + the given name
  std::string replace;  // set by the registry: name + "_loaded"
  std::string description;
  std::string texture = "bows_bow.png";
  std::string texture_loaded = "bows_bow_loaded.png";
  int uses = 0;  // stored less one; a stored value of 0 or less wears nothing
  int level = 0;
  std::vector<std::vector<std::string>> craft;
};

// What a shot hands to the arrow it makes.
struct Handoff {
  std::string arrow;  // the item the arrow shows
  std::string name;   // the arrow kind
  qv::ObjectHandle user;
};

// The live record of a `bows:arrow`.
struct Arrow {
  std::string arrow, name;
  qv::ObjectHandle user;
  int dmg = 0;
  float timer = 20;
  bool stuck = false;
  qv::Vec3f last;
  qv::ObjectHandle target;  // a captive the arrow carries
  std::optional<int> hp;    // the captive's health when last seen
  bool released = false;    // later punches are ignored
};

struct State {
  bool pvp = false;
  bool tnt = false;
  bool creative = false;
  std::map<std::string, ArrowDefinition, std::less<>> registered_arrows;
  std::map<std::string, BowDefinition, std::less<>> registered_bows;  // by the loaded name
  std::optional<Handoff> tmp;
  // Draws lo..hi inclusive (collection, poison, capture); unset: the server's generator.
  std::function<int(int lo, int hi)> random;
};

bool register_arrow(qv::Server& server, const std::string& name, ArrowDefinition def);
bool register_bow(qv::Server& server, const std::string& name, BowDefinition def);

// The two use handlers: each answers the stack that replaces the wielded one.
std::optional<qv::ItemStack> load(qv::Server& server, qv::ItemStack bow, qv::ObjectHandle user, const qv::PointedThing&);
std::optional<qv::ItemStack> shoot(qv::Server& server, qv::ItemStack bow, qv::ObjectHandle user, const qv::PointedThing&);

// Shared handlers.
void nothing(qv::Server&, qv::ObjectHandle, qv::Vec3f, qv::ObjectHandle, qv::Vec3f);
void on_hit_node(qv::Server& server, qv::ObjectHandle arrow, qv::Vec3f pos, qv::ObjectHandle user, qv::Vec3f last);
void on_hit_object(qv::Server& server, qv::ObjectHandle arrow, qv::ObjectHandle target, int damage,
                   qv::ObjectHandle user, qv::Vec3f last);
void arrow_remove(qv::Server& server, qv::ObjectHandle arrow);
float round(float v);  // floor(v + 0.5)

// Effect handlers of the catalogue.
void arrow_dig(qv::Server&, qv::ObjectHandle, qv::Vec3f, qv::ObjectHandle, qv::Vec3f);
void arrow_fire(qv::Server&, qv::ObjectHandle, qv::Vec3f, qv::ObjectHandle, qv::Vec3f);
void arrow_fire_object(qv::Server&, qv::ObjectHandle, qv::ObjectHandle, int, qv::ObjectHandle, qv::Vec3f);
void arrow_build(qv::Server&, qv::ObjectHandle, qv::Vec3f, qv::ObjectHandle, qv::Vec3f);
void arrow_toxic(qv::Server&, qv::ObjectHandle, qv::ObjectHandle, int, qv::ObjectHandle, qv::Vec3f);
void arrow_tetanus(qv::Server&, qv::ObjectHandle, qv::ObjectHandle, int, qv::ObjectHandle, qv::Vec3f);
void arrow_admin_object(qv::Server&, qv::ObjectHandle, qv::ObjectHandle, int, qv::ObjectHandle, qv::Vec3f);
void arrow_tnt_node(qv::Server&, qv::ObjectHandle, qv::Vec3f, qv::ObjectHandle, qv::Vec3f);
void arrow_tnt_object(qv::Server&, qv::ObjectHandle, qv::ObjectHandle, int, qv::ObjectHandle, qv::Vec3f);
void arrow_rainbow_step(qv::Server&, qv::ObjectHandle, float, qv::ObjectHandle, qv::Vec3f, qv::Vec3f);
void arrow_rainbow_object(qv::Server&, qv::ObjectHandle, qv::ObjectHandle, int, qv::ObjectHandle, qv::Vec3f);

// The module registrations, in load order.
void register_arrow_entity(qv::ModContext& ctx);
void register_catalogue(qv::ModContext& ctx);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::bows
