#include "engine/objects/player_store.h"

#include <sqlite3.h>

#include "engine/objects/object.h"

namespace qv {

PlayerData player_data_of(const PlayerObject& p) {
  PlayerData d;
  d.name = p.name();
  d.pos = p.get_pos();
  d.pitch = p.get_look_pitch();
  d.yaw = p.get_look_yaw();
  d.hp = p.get_hp();
  d.breath = p.get_breath();
  d.wield_index = p.get_wield_index();
  d.inventory = p.inventory();
  d.attributes = p.get_meta().fields();
  return d;
}

void apply_player_data(PlayerObject& p, const PlayerData& d) {
  p.set_pos(d.pos);
  p.set_look_vertical(d.pitch);
  p.set_look_yaw(d.yaw);
  p.set_hp_loaded(d.hp);
  p.set_breath_raw(d.breath);
  for (const InventoryList& list : d.inventory.lists()) {
    p.inventory().set_list(list.name(), list.stacks());
    p.inventory().set_width(list.name(), list.width());
  }
  p.set_wield_index(d.wield_index);  // after the lists: the index is kept within the wield list
  p.get_meta().set_fields(d.attributes);
}

namespace {

// A prepared statement that finalizes itself.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return s_ != nullptr; }
  Stmt& text(int i, const std::string& v) {
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& real(int i, double v) {
    sqlite3_bind_double(s_, i, v);
    return *this;
  }
  Stmt& integer(int i, long long v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  int step() { return sqlite3_step(s_); }
  std::string col_text(int i) {
    const unsigned char* t = sqlite3_column_text(s_, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s_, i))) : "";
  }
  double col_real(int i) { return sqlite3_column_double(s_, i); }
  long long col_int(int i) { return sqlite3_column_int64(s_, i); }

 private:
  sqlite3_stmt* s_ = nullptr;
};

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS player (name TEXT PRIMARY KEY, pos_x REAL, pos_y REAL, pos_z REAL,"
    " pitch REAL, yaw REAL, hp INTEGER, breath INTEGER, inventory TEXT, wield_index INTEGER DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS player_attribute (player TEXT, key TEXT, value TEXT, PRIMARY KEY (player, key));";

}  // namespace

std::unique_ptr<PlayerStore> PlayerStore::open(const std::filesystem::path& path, std::string* error) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.string().c_str(), &db) != SQLITE_OK) {
    if (error) *error = db ? sqlite3_errmsg(db) : "cannot open " + path.string();
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  std::unique_ptr<PlayerStore> store(new PlayerStore(db));
  if (!store->exec(kSchema) || !store->add_missing_columns()) {
    if (error) *error = store->error_;
    return nullptr;
  }
  return store;
}

PlayerStore::~PlayerStore() { sqlite3_close(db_); }

bool PlayerStore::exec(const char* sql) {
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  error_ = msg ? msg : "sqlite error";
  sqlite3_free(msg);
  return false;
}

bool PlayerStore::add_missing_columns() {
  Stmt s(db_, "SELECT 1 FROM pragma_table_info('player') WHERE name = 'wield_index'");
  if (s.ok() && s.step() == SQLITE_ROW) return true;
  return exec("ALTER TABLE player ADD COLUMN wield_index INTEGER DEFAULT 0");
}

bool PlayerStore::save(const PlayerData& d) {
  if (!exec("BEGIN IMMEDIATE")) return false;
  bool ok = true;
  {
    Stmt s(db_,
           "INSERT OR REPLACE INTO player (name, pos_x, pos_y, pos_z, pitch, yaw, hp, breath, inventory, wield_index)"
           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    ok = s.ok() && s.text(1, d.name)
                           .real(2, d.pos.x)
                           .real(3, d.pos.y)
                           .real(4, d.pos.z)
                           .real(5, d.pitch)
                           .real(6, d.yaw)
                           .integer(7, d.hp)
                           .integer(8, d.breath)
                           .text(9, d.inventory.serialize())
                           .integer(10, d.wield_index)
                           .step() == SQLITE_DONE;
  }
  if (ok) {
    Stmt del(db_, "DELETE FROM player_attribute WHERE player = ?1");
    ok = del.ok() && del.text(1, d.name).step() == SQLITE_DONE;
  }
  for (auto it = d.attributes.begin(); ok && it != d.attributes.end(); ++it) {
    Stmt ins(db_, "INSERT INTO player_attribute VALUES (?1, ?2, ?3)");
    ok = ins.ok() && ins.text(1, d.name).text(2, it->first).text(3, it->second).step() == SQLITE_DONE;
  }
  if (!ok) {
    error_ = sqlite3_errmsg(db_);
    exec("ROLLBACK");
    return false;
  }
  return exec("COMMIT");
}

std::optional<PlayerData> PlayerStore::load(const std::string& name) {
  Stmt s(db_,
         "SELECT pos_x, pos_y, pos_z, pitch, yaw, hp, breath, inventory, wield_index FROM player WHERE name = ?1");
  if (!s.ok() || s.text(1, name).step() != SQLITE_ROW) return std::nullopt;
  PlayerData d;
  d.name = name;
  d.pos = {static_cast<float>(s.col_real(0)), static_cast<float>(s.col_real(1)), static_cast<float>(s.col_real(2))};
  d.pitch = static_cast<float>(s.col_real(3));
  d.yaw = static_cast<float>(s.col_real(4));
  d.hp = static_cast<int>(s.col_int(5));
  d.breath = static_cast<int>(s.col_int(6));
  d.wield_index = static_cast<int>(s.col_int(8));
  InventoryParse inv = deserialize_inventory(s.col_text(7));
  if (!inv.inventory) {
    error_ = "inventory of " + name + ": " + inv.error;
    return std::nullopt;
  }
  d.inventory = std::move(*inv.inventory);
  Stmt a(db_, "SELECT key, value FROM player_attribute WHERE player = ?1");
  a.text(1, name);
  while (a.ok() && a.step() == SQLITE_ROW) d.attributes[a.col_text(0)] = a.col_text(1);
  return d;
}

bool PlayerStore::exists(const std::string& name) {
  Stmt s(db_, "SELECT 1 FROM player WHERE name = ?1");
  return s.ok() && s.text(1, name).step() == SQLITE_ROW;
}

bool PlayerStore::remove(const std::string& name) {
  if (!exec("BEGIN IMMEDIATE")) return false;
  Stmt a(db_, "DELETE FROM player_attribute WHERE player = ?1");
  Stmt p(db_, "DELETE FROM player WHERE name = ?1");
  bool ok = a.ok() && p.ok() && a.text(1, name).step() == SQLITE_DONE && p.text(1, name).step() == SQLITE_DONE;
  if (!ok) {
    exec("ROLLBACK");
    return false;
  }
  return exec("COMMIT") && sqlite3_changes(db_) >= 0;
}

std::vector<std::string> PlayerStore::list() {
  std::vector<std::string> out;
  Stmt s(db_, "SELECT name FROM player ORDER BY name");
  while (s.ok() && s.step() == SQLITE_ROW) out.push_back(s.col_text(0));
  return out;
}

}  // namespace qv
