// The Fernholt blocks mod `braxblocks`: wooden sets and chairs, rope and instruments, beds with
// night skip, decor, race chests and the lockpick, lamps, banners, race doors, teleport stones,
// the dual furnace and the guide books.
//
// Its state object (`braxblocks(server)`) is made before any module runs and holds the beds'
// per-player tables: `player` (name -> 1 while lying in a bed) and `pos` (name -> where the
// player stood before lying down, kept after standing up); the teleport networks; and whose
// chest form is open at which chest.
//
// A seated or lying player is held still by one physics source (kAttachedSource, all factors
// 0), removed when they stand up; death and leaving stand them up.
//
// Race chests have no inventory rules of their own: the player the chest showed its form (by
// race or a picked lock) moves items freely until closing it or leaving, as does anybody at an
// older chest that still stores a form (a punch clears it); everybody else is refused.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/core/pos.h"
#include "engine/server/server.h"

namespace qv {
class NodeMeta;
}

namespace fernholt::braxblocks {

// A teleport network: its creator, the races allowed ("true"/"false" by race key) and its stones.
struct Network {
  std::string owner;
  std::map<std::string, std::string> options;
  std::map<std::string, qv::Vec3s> stones;
};

struct State {
  std::map<std::string, int> player;
  std::map<std::string, qv::Vec3f> pos;
  std::map<std::string, Network> palantiri;
  bool palantiri_damaged = false;  // a damaged networks file that could not be set aside
  // The chest whose form the chest showed each player (by their race or a picked lock), until
  // the player closes it or leaves.
  std::map<std::string, qv::Vec3s> open_chests;
};

inline State& braxblocks(qv::Server& server) { return server.state<State>(); }

// The physics source that holds a seated or lying player still (all factors 0).
inline constexpr const char* kAttachedSource = "braxblocks:attached";

// Registers the wooden set of kind `name` (door, trapdoor, fence, ladder, table, chair) from the
// wood node `wood_name`, which must be registered already: its groups are read at once.
void register_wooden_stuff(qv::ModContext& ctx, const std::string& name, const std::string& description,
                           const std::string& texture, const std::string& wood_name);

// Lays the player down in the bed whose foot is at bed_pos (pos: where they stand now), or,
// with state false, stands them up; with skip, standing up only does the bookkeeping.
void lay_down(qv::Server& server, qv::ObjectHandle player, qv::Vec3f pos, qv::Vec3s bed_pos,
              std::optional<bool> state = std::nullopt, bool skip = false);
// Sets the time of day to the morning (0.23).
void skip_night(qv::Server& server);
// Stands a seated or lying player up at once: flag, physics source, eye offsets, wielded item, pose.
void release(qv::Server& server, qv::ObjectHandle player);

// Registers the four nodes of a lamp set and, for the race words "elf" and "orc", its recipes.
void register_lamp(qv::ModContext& ctx, const std::string& material, const std::string& description,
                   const std::string& inv_texture, const std::string& post1_texture, const std::string& post2_texture,
                   const std::string& top_texture, const std::string& texture, const std::string& material_code_name,
                   const std::string& race);

// A guide book's stored record (kept in its item definition's ext); the page is the copy's.
struct GuideRecord {
  std::string title, owner, text;
  int page_max = 1;
  int text_len = 0;
  std::string background;  // "" = the elven background
};
// A stored guide text read by the data-only reader; nothing when it is not a table.
std::optional<GuideRecord> read_guide(const std::string& text);

// Teleport stones: whether the 5 × 5 × 5 cube around pos holds 6 tilkal and 16 mithril blocks
// at least; the networks file (written atomically; a damaged one is reported and set aside).
bool check_blocks(qv::Server& server, qv::Vec3s pos);
bool save_palantiri(qv::Server& server);
void load_palantiri(qv::Server& server);
std::string formspec_update(qv::Server& server, const qv::NodeMeta& meta);
std::string options_form(qv::Server& server, const std::string& network);

void init(qv::ModContext& ctx);

}  // namespace fernholt::braxblocks
