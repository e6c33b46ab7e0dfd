#include "engine/storage/sqlite_store.h"

#include <sqlite3.h>
#include <zlib.h>

#include <cstring>

namespace qv {

namespace {
constexpr uint8_t kRowFormat = 1;
constexpr uint32_t kMaxBlockBytes = 64u << 20;
}  // namespace

int64_t pack_db_pos(BlockPos b) {
  return (static_cast<int64_t>(b.p.x + 2048) << 24) | (static_cast<int64_t>(b.p.y + 2048) << 12) |
         static_cast<int64_t>(b.p.z + 2048);
}

BlockPos unpack_db_pos(int64_t packed) {
  return {{static_cast<int>((packed >> 24) & 0xfff) - 2048, static_cast<int>((packed >> 12) & 0xfff) - 2048,
           static_cast<int>(packed & 0xfff) - 2048}};
}

std::string compress_block_data(std::string_view data, int level) {
  uLongf bound = compressBound(static_cast<uLong>(data.size()));
  std::string out(5 + bound, '\0');
  out[0] = static_cast<char>(kRowFormat);
  auto size = static_cast<uint32_t>(data.size());
  for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<char>((size >> (8 * i)) & 0xff);
  if (compress2(reinterpret_cast<Bytef*>(out.data() + 5), &bound, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), level) != Z_OK)
    return {};
  out.resize(5 + bound);
  return out;
}

std::optional<std::string> decompress_block_data(std::string_view row) {
  if (row.size() < 5 || static_cast<uint8_t>(row[0]) != kRowFormat) return std::nullopt;
  uint32_t size = 0;
  for (int i = 0; i < 4; ++i) size |= static_cast<uint32_t>(static_cast<uint8_t>(row[1 + i])) << (8 * i);
  if (size > kMaxBlockBytes) return std::nullopt;
  std::string out(size, '\0');
  uLongf out_len = size;
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &out_len, reinterpret_cast<const Bytef*>(row.data() + 5),
                 static_cast<uLong>(row.size() - 5)) != Z_OK ||
      out_len != size)
    return std::nullopt;
  return out;
}

SqliteBlockStore::Open SqliteBlockStore::open(const std::filesystem::path& path) {
  std::unique_ptr<SqliteBlockStore> s(new SqliteBlockStore());
  if (sqlite3_open_v2(path.string().c_str(), &s->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    std::string error = s->db_ ? sqlite3_errmsg(s->db_) : "cannot open";
    return {nullptr, "cannot open " + path.string() + ": " + error};
  }
  sqlite3_busy_timeout(s->db_, 5000);
  // A rollback journal: with WAL, a commit over attached databases is atomic per file only.
  if (!s->exec("PRAGMA journal_mode=DELETE") || !s->exec("PRAGMA synchronous=NORMAL") ||
      !s->exec("CREATE TABLE IF NOT EXISTS blocks (pos INTEGER PRIMARY KEY, data BLOB)"))
    return {nullptr, s->error_};
  if (sqlite3_prepare_v2(s->db_, "SELECT data FROM blocks WHERE pos = ?", -1, &s->load_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(s->db_, "INSERT OR REPLACE INTO blocks (pos, data) VALUES (?, ?)", -1, &s->save_,
                         nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(s->db_, "SELECT pos FROM blocks", -1, &s->list_, nullptr) != SQLITE_OK) {
    s->fail("prepare");
    return {nullptr, s->error_};
  }
  return {std::move(s), {}};
}

SqliteBlockStore::~SqliteBlockStore() {
  sqlite3_finalize(load_);
  sqlite3_finalize(save_);
  sqlite3_finalize(list_);
  if (db_) sqlite3_close(db_);
}

bool SqliteBlockStore::exec(const char* sql) {
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  error_ = std::string(sql) + ": " + (msg ? msg : "error");
  sqlite3_free(msg);
  return false;
}

bool SqliteBlockStore::fail(const char* what) {
  error_ = std::string(what) + ": " + sqlite3_errmsg(db_);
  return false;
}

StoreLoad SqliteBlockStore::load(BlockPos pos) {
  StoreLoad out;
  sqlite3_reset(load_);
  sqlite3_bind_int64(load_, 1, pack_db_pos(pos));
  int rc = sqlite3_step(load_);
  if (rc == SQLITE_DONE) return out;
  if (rc != SQLITE_ROW) {
    fail("load");
    return {StoreStatus::Error, {}, error_};
  }
  const void* blob = sqlite3_column_blob(load_, 0);
  int size = sqlite3_column_bytes(load_, 0);
  std::string_view row(static_cast<const char*>(blob), blob ? static_cast<size_t>(size) : 0);
  auto data = decompress_block_data(row);
  sqlite3_reset(load_);
  if (!data) return {StoreStatus::Corrupt, {}, "the stored data does not decompress"};
  out.status = StoreStatus::Ok;
  out.data = std::move(*data);
  return out;
}

bool SqliteBlockStore::begin() { return exec("BEGIN IMMEDIATE"); }
bool SqliteBlockStore::commit() { return exec("COMMIT"); }
void SqliteBlockStore::rollback() { exec("ROLLBACK"); }

bool SqliteBlockStore::put(BlockPos pos, std::string_view serialized) {
  std::string row = compress_block_data(serialized);
  if (row.empty()) {
    error_ = "compression failed";
    return false;
  }
  sqlite3_reset(save_);
  sqlite3_bind_int64(save_, 1, pack_db_pos(pos));
  sqlite3_bind_blob(save_, 2, row.data(), static_cast<int>(row.size()), SQLITE_TRANSIENT);
  bool ok = sqlite3_step(save_) == SQLITE_DONE;
  sqlite3_reset(save_);
  return ok || fail("save");
}

StoreSave SqliteBlockStore::save_batch(const std::vector<std::pair<BlockPos, std::string>>& blocks) {
  if (!begin()) return {false, error_};
  for (const auto& [pos, data] : blocks) {
    if (!put(pos, data)) {
      std::string error = error_;
      rollback();
      return {false, error};
    }
  }
  if (before_commit_) {
    std::string error;
    if (!before_commit_(error)) {
      rollback();
      return {false, error};
    }
  }
  if (!commit()) {
    std::string error = error_;
    rollback();
    return {false, error};
  }
  return {};
}

std::vector<BlockPos> SqliteBlockStore::list_blocks() {
  std::vector<BlockPos> out;
  sqlite3_reset(list_);
  while (sqlite3_step(list_) == SQLITE_ROW) out.push_back(unpack_db_pos(sqlite3_column_int64(list_, 0)));
  sqlite3_reset(list_);
  return out;
}

}  // namespace qv
