// PlayerStore: the players' saved data in the world folder's "players.db": position, look,
// health, breath, the wielded slot, inventory lists and attributes. Each save is one transaction, so a crash
// keeps either the old or the new record of a player, never a mix.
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
  float pitch = 0, yaw = 0;
  int hp = 20;
  int breath = 10;
  int wield_index = 0;  // the wielded slot of the wield list, from 0
  Inventory inventory;
  std::map<std::string, std::string, std::less<>> attributes;
};

PlayerData player_data_of(const PlayerObject& p);
// Puts saved data onto a joining player (inventory lists replace the defaults of the same name).
void apply_player_data(PlayerObject& p, const PlayerData& d);

class PlayerStore {
 public:
  // Opens (creating when missing) the database; null with a reason in *error on failure.
  static std::unique_ptr<PlayerStore> open(const std::filesystem::path& path, std::string* error = nullptr);
  ~PlayerStore();
  PlayerStore(const PlayerStore&) = delete;
  PlayerStore& operator=(const PlayerStore&) = delete;

  bool save(const PlayerData& d);
  std::optional<PlayerData> load(const std::string& name);
  bool exists(const std::string& name);
  bool remove(const std::string& name);
  std::vector<std::string> list();
  const std::string& last_error() const { return error_; }

 private:
  explicit PlayerStore(sqlite3* db) : db_(db) {}
  bool exec(const char* sql);
  // Adds the columns that databases of older versions lack.
  bool add_missing_columns();
  sqlite3* db_;
  std::string error_;
};

}  // namespace qv
