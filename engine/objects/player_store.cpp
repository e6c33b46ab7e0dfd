/*
 * Stores players in SQLite: a row each in player, a row per attribute in player_attribute, and
 * copies of damaged rows in player_damaged. A store either owns its connection (open) or borrows
 * one and adds its file to it (attach); both make sure the tables exist before the store is handed
 * out. Saving and removing touch two tables, so each runs inside a savepoint and takes effect
 * whole or not at all. Loading tells a damaged inventory apart from a database that cannot be
 * read.
 */
#include "engine/objects/player_store.h"

#include <sqlite3.h>

#include "engine/core/numeric.h"
#include "engine/objects/object.h"

namespace qv {

// The counterpart of apply_player_data. A new persistent field has to be added to both, and to the
// columns, save and load_player, or it is lost on reload.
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

// A refused position leaves the object where it is while everything else is applied. Lists the
// object has but d lacks are not touched.
void apply_player_data(PlayerObject& p, const PlayerData& d) {
  if (!d.pos_refused) p.set_pos(d.pos);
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
  // When preparing fails SQLite sets s_ to null, which ok() reports; finalizing null does nothing.
  Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Stmt() { sqlite3_finalize(s_); }
  // A copy would finalize the same statement twice.
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return s_ != nullptr; }
  Stmt& text(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so v may be a temporary. Parameters count
    // from 1, while the columns read below count from 0.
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
    // The text is fetched before its byte count, since fetching may convert the value and change
    // its length. NULL reads as "".
    const unsigned char* t = sqlite3_column_text(s_, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s_, i))) : "";
  }
  double col_real(int i) { return sqlite3_column_double(s_, i); }
  long long col_int(int i) { return sqlite3_column_int64(s_, i); }

 private:
  sqlite3_stmt* s_ = nullptr;
};

constexpr const char* kColumns =
    "(name TEXT PRIMARY KEY, pos_x REAL, pos_y REAL, pos_z REAL, pitch REAL, yaw REAL, hp INTEGER, breath INTEGER,"
    " inventory TEXT, wield_index INTEGER DEFAULT 0)";

}  // namespace

std::unique_ptr<PlayerStore> PlayerStore::open(const std::filesystem::path& path, std::string* error) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.string().c_str(), &db) != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and has to be closed;
    // it is null only when memory ran out.
    if (error) *error = db ? sqlite3_errmsg(db) : "cannot open " + path.string();
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  // From here the store owns db, so the early return below closes it through the destructor.
  std::unique_ptr<PlayerStore> store(new PlayerStore(db, true, "main"));
  if (!store->create_tables()) {
    if (error) *error = store->error_;
    return nullptr;
  }
  return store;
}

std::unique_ptr<PlayerStore> PlayerStore::attach(sqlite3* db, const std::filesystem::path& path, std::string* error) {
  // The connection remains the caller's and must outlive the store, whose destructor still uses
  // it. The schema name is fixed, so a connection can hold one attached store at a time.
  std::unique_ptr<PlayerStore> store(new PlayerStore(db, false, "players"));
  Stmt s(db, "ATTACH DATABASE ?1 AS players");
  if (!s.ok() || s.text(1, path.string()).step() != SQLITE_DONE) {
    // The message is read before returning, because the store's destructor runs another statement
    // on this connection and would replace it.
    if (error) *error = "cannot attach " + path.string() + ": " + sqlite3_errmsg(db);
    return nullptr;
  }
  // The journal mode of the connection's main database decides atomicity; this one must match.
  if (!store->exec("PRAGMA players.journal_mode=DELETE") || !store->create_tables()) {
    if (error) *error = store->error_;
    return nullptr;
  }
  return store;
}

// IF NOT EXISTS leaves an older table as it is, so add_missing_columns has to follow.
// player_damaged has no primary key, which lets one name be kept several times.
bool PlayerStore::create_tables() {
  return exec("CREATE TABLE IF NOT EXISTS " + table("player") + " " + kColumns + ";" +
              "CREATE TABLE IF NOT EXISTS " + table("player_attribute") +
              " (player TEXT, key TEXT, value TEXT, PRIMARY KEY (player, key));" +
              "CREATE TABLE IF NOT EXISTS " + table("player_damaged") +
              " (name TEXT, pos_x REAL, pos_y REAL, pos_z REAL, pitch REAL, yaw REAL, hp INTEGER, breath INTEGER,"
              " inventory TEXT, reason TEXT, wield_index INTEGER DEFAULT 0)") &&
         add_missing_columns();
}

bool PlayerStore::add_missing_columns() {
  for (const char* table_name : {"player", "player_damaged"}) {
    // Yields a row exactly when the column is there, so SQLITE_DONE means it is missing. Rows that
    // already exist then read as wield index 0.
    Stmt s(db_, ("SELECT 1 FROM pragma_table_info('" + std::string(table_name) + "', '" + schema_ +
                 "') WHERE name = 'wield_index'").c_str());
    const int rc = s.ok() ? s.step() : sqlite3_errcode(db_);
    if (rc == SQLITE_ROW) continue;
    // Only a table known to lack the column gets it: a read that failed (an I/O error) is told as such.
    if (rc != SQLITE_DONE) {
      error_ = std::string("reading the columns of ") + table_name + ": " + sqlite3_errmsg(db_);
      return false;
    }
    if (!exec("ALTER TABLE " + table(table_name) + " ADD COLUMN wield_index INTEGER DEFAULT 0")) return false;
  }
  return true;
}

PlayerStore::~PlayerStore() {
  // sqlite3_close refuses while statements are open; each Stmt is local to a method, so none is
  // left by now.
  if (owned_)
    sqlite3_close(db_);
  else
    exec("DETACH DATABASE " + schema_);
}

// error_ is written only on failure and keeps its old text after a success, so read it only after
// a false result.
bool PlayerStore::exec(const std::string& sql) {
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) == SQLITE_OK) return true;
  error_ = msg ? msg : "sqlite error";
  sqlite3_free(msg);
  return false;
}

bool PlayerStore::save(const PlayerData& d) {
  // A savepoint nests inside a transaction the connection holds, and is one of its own otherwise.
  if (!exec("SAVEPOINT player_save")) return false;
  bool ok = true;
  {
    // REPLACE drops the row with the same name and inserts a new one, so a column left out here
    // would fall back to its default on each save.
    Stmt s(db_, ("INSERT OR REPLACE INTO " + table("player") +
                 " (name, pos_x, pos_y, pos_z, pitch, yaw, hp, breath, inventory, wield_index)"
                 " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
                    .c_str());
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
    // The old attributes go first, so a key the player no longer has does not survive the save.
    Stmt del(db_, ("DELETE FROM " + table("player_attribute") + " WHERE player = ?1").c_str());
    ok = del.ok() && del.text(1, d.name).step() == SQLITE_DONE;
  }
  const std::string insert = "INSERT INTO " + table("player_attribute") + " VALUES (?1, ?2, ?3)";
  for (auto it = d.attributes.begin(); ok && it != d.attributes.end(); ++it) {
    Stmt ins(db_, insert.c_str());
    ok = ins.ok() && ins.text(1, d.name).text(2, it->first).text(3, it->second).step() == SQLITE_DONE;
  }
  if (!ok) {
    // Taken before the rollback, which would overwrite the connection's message.
    error_ = sqlite3_errmsg(db_);
    exec("ROLLBACK TO player_save");
    // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE ends it.
    exec("RELEASE player_save");
    return false;
  }
  return exec("RELEASE player_save");
}

PlayerLoad PlayerStore::load_player(const std::string& name) {
  PlayerLoad out;
  auto unreadable = [&] {
    error_ = sqlite3_errmsg(db_);
    // Returns empty data, so a player read halfway is never passed on.
    return PlayerLoad{PlayerLoad::Status::Unreadable, {}, error_};
  };
  Stmt s(db_, ("SELECT pos_x, pos_y, pos_z, pitch, yaw, hp, breath, inventory, wield_index FROM " + table("player") +
               " WHERE name = ?1").c_str());
  if (!s.ok()) return unreadable();
  const int found = s.text(1, name).step();
  if (found == SQLITE_DONE) return out;
  if (found != SQLITE_ROW) return unreadable();
  PlayerData& d = out.data;
  d.name = name;
  const Vec3d pos{s.col_real(0), s.col_real(1), s.col_real(2)};
  // The limits are checked on the stored doubles, before narrowing to float. A position outside
  // them does not fail the load: the flag is set and d.pos keeps its default.
  d.pos_refused = !within_position_limits(pos);
  if (!d.pos_refused) d.pos = pos.to_f();
  d.pitch = clamp_to_float(s.col_real(3));
  d.yaw = clamp_to_float(s.col_real(4));
  d.hp = static_cast<int>(s.col_int(5));
  d.breath = static_cast<int>(s.col_int(6));
  d.wield_index = static_cast<int>(s.col_int(8));
  InventoryParse inv = deserialize_inventory(s.col_text(7));
  if (inv.inventory) {
    d.inventory = std::move(*inv.inventory);
    out.status = PlayerLoad::Status::Ok;
  } else {
    // Reading goes on, so a damaged result still carries the attributes and all other fields but
    // the inventory.
    out.status = PlayerLoad::Status::Damaged;
    out.error = "the inventory does not parse: " + inv.error;
    error_ = "inventory of " + name + ": " + inv.error;
  }
  Stmt a(db_, ("SELECT key, value FROM " + table("player_attribute") + " WHERE player = ?1").c_str());
  if (!a.ok()) return unreadable();
  a.text(1, name);
  int rc;
  while ((rc = a.step()) == SQLITE_ROW) d.attributes[a.col_text(0)] = a.col_text(1);
  // The loop stops at any code other than a row; only SQLITE_DONE proves that all attributes were
  // read.
  if (rc != SQLITE_DONE) return unreadable();
  return out;
}

// Absent, damaged and unreadable all become nullopt; use load_player to tell them apart. A player
// with a refused position is still returned.
std::optional<PlayerData> PlayerStore::load(const std::string& name) {
  PlayerLoad l = load_player(name);
  if (l.status != PlayerLoad::Status::Ok) return std::nullopt;
  return std::move(l.data);
}

// The row is copied within SQL, so inventory text that does not parse is kept exactly as stored.
// The original row stays in player, and attributes are not copied.
bool PlayerStore::keep_damaged(const std::string& name, const std::string& reason) {
  Stmt s(db_, ("INSERT INTO " + table("player_damaged") +
               " (name, pos_x, pos_y, pos_z, pitch, yaw, hp, breath, inventory, reason, wield_index)"
               " SELECT name, pos_x, pos_y, pos_z, pitch, yaw, hp, breath, inventory, ?2, wield_index FROM " +
               table("player") +
               " WHERE name = ?1").c_str());
  // With no such player the insert also ends in SQLITE_DONE, but changes 0 rows; the count tells
  // the two apart.
  if (s.ok() && s.text(1, name).text(2, reason).step() == SQLITE_DONE && sqlite3_changes(db_) == 1) return true;
  error_ = sqlite3_errmsg(db_);
  return false;
}

bool PlayerStore::exists(const std::string& name) {
  Stmt s(db_, ("SELECT 1 FROM " + table("player") + " WHERE name = ?1").c_str());
  return s.ok() && s.text(1, name).step() == SQLITE_ROW;
}

// Removing an unknown name succeeds, as a DELETE that matches nothing is no error. Copies in
// player_damaged remain.
bool PlayerStore::remove(const std::string& name) {
  if (!exec("SAVEPOINT player_remove")) return false;
  Stmt a(db_, ("DELETE FROM " + table("player_attribute") + " WHERE player = ?1").c_str());
  Stmt p(db_, ("DELETE FROM " + table("player") + " WHERE name = ?1").c_str());
  bool ok = a.ok() && p.ok() && a.text(1, name).step() == SQLITE_DONE && p.text(1, name).step() == SQLITE_DONE;
  if (!ok) {
    exec("ROLLBACK TO player_remove");
    exec("RELEASE player_remove");
    return false;
  }
  return exec("RELEASE player_remove");
}

std::vector<std::string> PlayerStore::list() {
  std::vector<std::string> out;
  // SQLite's default order compares bytes, so "Zed" comes before "adam".
  Stmt s(db_, ("SELECT name FROM " + table("player") + " ORDER BY name").c_str());
  while (s.ok() && s.step() == SQLITE_ROW) out.push_back(s.col_text(0));
  return out;
}

}  // namespace qv
