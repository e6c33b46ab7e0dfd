// PlayerStore: the players' saved data in the world folder's "players.db": position, look,
// health, breath, the wielded slot, inventory lists and attributes. Each save of a player is all-or-nothing (a
// savepoint), so a crash keeps either the old or the new record, never a mix. Attached to the
// map database's connection (attach()), a save made inside that connection's transaction
// commits together with the blocks.
//
// A row whose inventory does not parse is answered Damaged with the fields that did read; the
// caller copies it aside (keep_damaged) into the table player_damaged before the player's
// record is saved over.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/pos.h"
#include "engine/inventory/inventory.h"

struct sqlite3;

namespace qv {

class PlayerObject;

struct PlayerData {
  std::string name;
  Vec3f pos;
  // The saved position was not finite or lay outside the position limits: pos is not used.
  bool pos_refused = false;
  float pitch = 0, yaw = 0;
  int hp = 20;
  int breath = 10;
  int wield_index = 0;  // the wielded slot of the wield list, from 0
  Inventory inventory;
  std::map<std::string, std::string, std::less<>> attributes;
};

PlayerData player_data_of(const PlayerObject& p);
// Puts saved data onto a joining player (inventory lists replace the defaults of the same name;
// a refused position leaves the player where it is).
void apply_player_data(PlayerObject& p, const PlayerData& d);

struct PlayerLoad {
  // Missing: the database answered that there is no such player; Unreadable: it could not
  // answer (a damaged page, an I/O error, a busy file), so whether there is one is not known.
  enum class Status { Missing, Ok, Damaged, Unreadable };
  Status status = Status::Missing;
  PlayerData data;    // Ok: the record; Damaged: every field but the inventory
  std::string error;  // Damaged: what does not parse; Unreadable: what SQLite said
};

class PlayerStore {
 public:
  // Opens (creating when missing) the database; null with a reason in *error on failure.
  static std::unique_ptr<PlayerStore> open(const std::filesystem::path& path, std::string* error = nullptr);
  // Attaches the database file to an open connection (as schema "players"); the connection
  // stays the caller's and must outlive the store.
  static std::unique_ptr<PlayerStore> attach(sqlite3* db, const std::filesystem::path& path,
                                             std::string* error = nullptr);
  ~PlayerStore();
  PlayerStore(const PlayerStore&) = delete;
  PlayerStore& operator=(const PlayerStore&) = delete;

  bool save(const PlayerData& d);
  PlayerLoad load_player(const std::string& name);
  // The record when it reads whole.
  std::optional<PlayerData> load(const std::string& name);
  // Copies the player's row into player_damaged with the reason, so a later save of the player
  // loses nothing.
  bool keep_damaged(const std::string& name, const std::string& reason);
  bool exists(const std::string& name);
  bool remove(const std::string& name);
  std::vector<std::string> list();
  const std::string& last_error() const { return error_; }

 private:
  PlayerStore(sqlite3* db, bool owned, std::string schema) : db_(db), owned_(owned), schema_(std::move(schema)) {}
  bool exec(const std::string& sql);
  bool create_tables();
  // Adds the columns that databases of older versions lack.
  bool add_missing_columns();
  // "<schema>.<table>".
  std::string table(const char* name) const { return schema_ + "." + name; }
  sqlite3* db_;
  bool owned_;
  std::string schema_;
  std::string error_;
};

}  // namespace qv
