/*
 * Keeps serialized blocks as compressed rows of one SQLite table, keyed by the packed position. A
 * save encodes its blocks, then write_rows runs BEGIN IMMEDIATE, put_row for the rows, the
 * optional hook and COMMIT, and rolls back when a step after BEGIN fails. A load steps a prepared
 * select and decodes the blob it finds. Codecs come from a mutex-guarded pool, so compression can
 * run on several threads, while the connection, its statements and error_ have no lock and are
 * touched only by the calling thread.
 */
#include "engine/storage/sqlite_store.h"

#include <sqlite3.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/parallel.h"

namespace qv {

namespace {

constexpr uint8_t kZlibRow = 1;  // older saves
constexpr uint8_t kZstdRow = 2;
constexpr size_t kRowHeader = 5;  // format byte, u32 serialized size
constexpr uint32_t kMaxBlockBytes = 64u << 20;

// Stores the size lowest byte first whatever the host's order: 300 is 0x012C, so bytes 1 to 4
// become 2C 01 00 00. `out` must already hold kRowHeader bytes.
void write_row_header(std::string& out, uint8_t format, size_t size) {
  out[0] = static_cast<char>(format);
  for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<char>((size >> (8 * i)) & 0xff);
}

// The inner cast to uint8_t matters where char is signed: a byte of 0x80 or more would otherwise
// sign-extend over the higher bytes. The caller checks that the row has its header.
uint32_t row_size(std::string_view row) {
  uint32_t size = 0;
  for (int i = 0; i < 4; ++i) size |= static_cast<uint32_t>(static_cast<uint8_t>(row[1 + i])) << (8 * i);
  return size;
}

// uncompress takes the room in out_len and leaves the written length there, so a stream shorter
// than the header says is refused too; a longer one fails for lack of room.
bool inflate_zlib(std::string_view body, uint32_t size, std::string& out) {
  out.resize(size);
  uLongf out_len = size;
  return uncompress(reinterpret_cast<Bytef*>(out.data()), &out_len, reinterpret_cast<const Bytef*>(body.data()),
                    static_cast<uLong>(body.size())) == Z_OK &&
         out_len == size;
}

// While another connection commits (the background writer's), try again every 0.1 ms for up to
// 5 s: a commit holds the file for a few milliseconds, and SQLite's own timeout waits in
// growing steps of up to 100 ms.
int wait_while_busy(void*, int tries) {
  constexpr int kTries = 50'000;
  // Returning 0 makes SQLite give up, and the waiting call ends with SQLITE_BUSY; nonzero makes it
  // try the lock again.
  if (tries >= kTries) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(100));
  return 1;
}

}  // namespace

// Each axis is moved from -2048..2047 to 0..4095 and takes 12 bits, x highest: (0, 0, 0) packs to
// 0x800800800 and (1, 0, 0) to 0x801800800. Beyond that range y or z would carry into the next
// axis, and two positions could share a key.
int64_t pack_db_pos(BlockPos b) {
  return (static_cast<int64_t>(b.p.x + 2048) << 24) | (static_cast<int64_t>(b.p.y + 2048) << 12) |
         static_cast<int64_t>(b.p.z + 2048);
}

// Masking comes before the subtraction, so a field of 0x7FF comes back as -1.
BlockPos unpack_db_pos(int64_t packed) {
  return {{static_cast<int>((packed >> 24) & 0xfff) - 2048, static_cast<int>((packed >> 12) & 0xfff) - 2048,
           static_cast<int>(packed & 0xfff) - 2048}};
}

BlockRowCodec::BlockRowCodec(int level) : cctx_(ZSTD_createCCtx()), dctx_(ZSTD_createDCtx()), level_(level) {}

BlockRowCodec::~BlockRowCodec() {
  ZSTD_freeCCtx(cctx_);
  ZSTD_freeDCtx(dctx_);
}

std::string BlockRowCodec::encode(std::string_view serialized) {
  // An empty string can stand for failure because a real row has at least its five header bytes;
  // put_row relies on this.
  if (!cctx_ || serialized.size() > kMaxBlockBytes) return {};
  // Compressed into the codec's room, then copied out at its size: a row made at the bound's
  // size would keep that much memory (a block's whole size) for a few hundred bytes.
  room_.resize(kRowHeader + ZSTD_compressBound(serialized.size()));
  write_row_header(room_, kZstdRow, serialized.size());
  const size_t n = ZSTD_compressCCtx(cctx_, room_.data() + kRowHeader, room_.size() - kRowHeader, serialized.data(),
                                     serialized.size(), level_);
  if (ZSTD_isError(n)) return {};
  return room_.substr(0, kRowHeader + n);
}

std::optional<std::string> BlockRowCodec::decode(std::string_view row) {
  std::string out;
  if (!decode_into(row, out)) return std::nullopt;
  return out;
}

// After false, `out` may hold leftover or partial bytes, so callers must not use it.
bool BlockRowCodec::decode_into(std::string_view row, std::string& out) {
  if (row.size() < kRowHeader) return false;
  const uint32_t size = row_size(row);
  // The size comes from the row itself, so it is bounded before `out` is resized to it; four
  // damaged bytes could otherwise ask for almost 4 GiB.
  if (size > kMaxBlockBytes) return false;
  const std::string_view body = row.substr(kRowHeader);
  switch (static_cast<uint8_t>(row[0])) {
    case kZlibRow: return inflate_zlib(body, size, out);
    case kZstdRow: {
      if (!dctx_) return false;
      out.resize(size);
      const size_t n = ZSTD_decompressDCtx(dctx_, out.data(), out.size(), body.data(), body.size());
      return !ZSTD_isError(n) && n == size;
    }
    default: return false;
  }
}

std::string compress_block_data(std::string_view data, int level) { return BlockRowCodec(level).encode(data); }

std::optional<std::string> decompress_block_data(std::string_view row) { return BlockRowCodec().decode(row); }

// An early return destroys `s`, and its destructor finalizes what was prepared and closes the
// handle, so the error text is copied out first.
SqliteBlockStore::Open SqliteBlockStore::open(const std::filesystem::path& path) {
  std::unique_ptr<SqliteBlockStore> s(new SqliteBlockStore());
  s->path_ = path;
  if (sqlite3_open_v2(path.string().c_str(), &s->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    std::string error = s->db_ ? sqlite3_errmsg(s->db_) : "cannot open";
    return {nullptr, "cannot open " + path.string() + ": " + error};
  }
  // Installed before the first statements run, so that these also wait for another connection's
  // lock.
  sqlite3_busy_handler(s->db_, wait_while_busy, nullptr);
  // A rollback journal: with WAL, a commit over attached databases is atomic per file only.
  if (!s->exec("PRAGMA journal_mode=DELETE") || !s->exec("PRAGMA synchronous=NORMAL") ||
      !s->exec("CREATE TABLE IF NOT EXISTS blocks (pos INTEGER PRIMARY KEY, data BLOB)"))
    return {nullptr, s->error_};
  // The table has to exist by now, because preparing a statement resolves its table and column
  // names.
  if (sqlite3_prepare_v2(s->db_, "SELECT data FROM blocks WHERE pos = ?", -1, &s->load_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(s->db_, "INSERT OR REPLACE INTO blocks (pos, data) VALUES (?, ?)", -1, &s->save_, nullptr) !=
          SQLITE_OK ||
      sqlite3_prepare_v2(s->db_, "SELECT pos FROM blocks", -1, &s->list_, nullptr) != SQLITE_OK) {
    s->fail("prepare");
    return {nullptr, s->error_};
  }
  return {std::move(s), {}};
}

// Statements go before the connection: sqlite3_close refuses to close while any is left.
// Finalizing null does nothing, so a store that failed halfway through open can pass here.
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

// Must be called before another call on the connection replaces SQLite's message. It returns false
// so that it can end a bool expression, as in put_row.
bool SqliteBlockStore::fail(const char* what) {
  error_ = std::string(what) + ": " + sqlite3_errmsg(db_);
  return false;
}

StoreLoad SqliteBlockStore::load(BlockPos pos) {
  StoreLoad out;
  // A statement that has been stepped takes new bindings only after a reset.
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
  auto data = load_codec_.decode(row);
  // The blob lives in the statement's memory, so decoding comes before this reset. The reset also
  // ends the read, whose shared lock would hold up another connection's commit.
  sqlite3_reset(load_);
  if (!data) return {StoreStatus::Corrupt, {}, "the stored data does not decompress"};
  out.status = StoreStatus::Ok;
  out.data = std::move(*data);
  return out;
}

// Answers line up with `positions` by index. Rows are first copied out one after another on this
// thread; the read transaction, if opened here, ends before the slower decompression starts, so
// writers don't wait for that.
std::vector<StoreLoad> SqliteBlockStore::load_batch(const std::vector<BlockPos>& positions, const BatchRead& each) {
  std::vector<StoreLoad> out(positions.size());
  if (positions.empty()) return out;
  // One read transaction for all the rows (not one a row), unless a save is open on the connection.
  const bool own_transaction = sqlite3_get_autocommit(db_) != 0;
  if (own_transaction && !exec("BEGIN")) {
    for (StoreLoad& l : out) l = {StoreStatus::Error, {}, error_};
    return out;
  }
  std::vector<std::string> rows(positions.size());
  std::vector<size_t> found;
  for (size_t i = 0; i < positions.size(); ++i) {
    sqlite3_reset(load_);
    sqlite3_bind_int64(load_, 1, pack_db_pos(positions[i]));
    const int rc = sqlite3_step(load_);
    if (rc == SQLITE_DONE) continue;
    if (rc != SQLITE_ROW) {
      fail("load");
      out[i] = {StoreStatus::Error, {}, error_};
      continue;
    }
    const void* blob = sqlite3_column_blob(load_, 0);
    const int size = sqlite3_column_bytes(load_, 0);
    out[i].status = StoreStatus::Ok;
    // Copied, since the blob is gone at the next reset. The Ok set above is provisional: a row
    // that fails to decompress turns Corrupt below.
    rows[i].assign(static_cast<const char*>(blob), blob ? static_cast<size_t>(size) : 0);
    found.push_back(i);
  }
  sqlite3_reset(load_);
  // If the commit fails the transaction may still be open, and a later BEGIN would fail inside it.
  if (own_transaction && !exec("COMMIT")) exec("ROLLBACK");
  // Slices of the rows found, each decompressed with one borrowed codec; with `each`, into one
  // buffer handed on.
  constexpr size_t kSlice = 16;
  // The count rounds up: 42 rows make (42 + 15) / 16 = 3 slices of 16, 16 and 10. Slices touch
  // different elements of `out`, so they need no lock, but `each` can be called from several
  // threads at once.
  parallel_for((found.size() + kSlice - 1) / kSlice, hardware_threads(),
               [&](size_t s) {
                 std::unique_ptr<BlockRowCodec> codec = borrow_codec();
                 std::string buffer;
                 for (size_t k = s * kSlice, end = std::min(found.size(), k + kSlice); k < end; ++k) {
                   const size_t i = found[k];
                   std::string& into = each ? buffer : out[i].data;
                   if (!codec->decode_into(rows[i], into)) {
                     out[i] = {StoreStatus::Corrupt, {}, "the stored data does not decompress"};
                     continue;
                   }
                   // The next row overwrites the buffer, so `each` has to copy whatever it keeps.
                   if (each) each(i, buffer);
                 }
                 return_codec(std::move(codec));
               },
               1);
  return out;
}

// IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not after
// some rows are written.
bool SqliteBlockStore::begin() { return exec("BEGIN IMMEDIATE"); }
bool SqliteBlockStore::commit() { return exec("COMMIT"); }
void SqliteBlockStore::rollback() { exec("ROLLBACK"); }

// The lock covers only the pop; with the pool empty a new codec is made outside it. The pool thus
// grows to the largest number of codecs out at one time.
std::unique_ptr<BlockRowCodec> SqliteBlockStore::borrow_codec() const {
  {
    std::lock_guard lock(codecs_mutex_);
    if (!codecs_.empty()) {
      std::unique_ptr<BlockRowCodec> codec = std::move(codecs_.back());
      codecs_.pop_back();
      return codec;
    }
  }
  return std::make_unique<BlockRowCodec>();
}

void SqliteBlockStore::return_codec(std::unique_ptr<BlockRowCodec> codec) const {
  std::lock_guard lock(codecs_mutex_);
  codecs_.push_back(std::move(codec));
}

std::string SqliteBlockStore::encode(std::string_view serialized) const {
  std::unique_ptr<BlockRowCodec> codec = borrow_codec();
  std::string row = codec->encode(serialized);
  return_codec(std::move(codec));
  return row;
}

// encode has the same limit but answers with an empty row, which makes write_rows roll back the
// whole batch; asking here first lets a caller leave out the one block.
std::optional<std::string> SqliteBlockStore::refuses_block(std::string_view serialized) const {
  if (serialized.size() <= kMaxBlockBytes) return std::nullopt;
  return "its data takes " + std::to_string(serialized.size()) + " bytes, more than the " +
         std::to_string(kMaxBlockBytes) + " a block may";
}

std::optional<std::string> SqliteBlockStore::decode_row(std::string_view row) const {
  std::unique_ptr<BlockRowCodec> codec = borrow_codec();
  std::optional<std::string> data = codec->decode(row);
  return_codec(std::move(codec));
  return data;
}

StoreSave SqliteBlockStore::save_rows_only(const std::vector<std::pair<BlockPos, std::string>>& rows) {
  return write_rows(rows, nullptr);
}

StoreSave SqliteBlockStore::save_rows(const std::vector<std::pair<BlockPos, std::string>>& rows,
                                      const BeforeCommit& before_commit) {
  return write_rows(rows, before_commit ? &before_commit : nullptr);
}

bool SqliteBlockStore::put_row(BlockPos pos, std::string_view row) {
  if (row.empty()) {
    error_ = "compression failed";
    return false;
  }
  sqlite3_reset(save_);
  sqlite3_bind_int64(save_, 1, pack_db_pos(pos));
  // SQLITE_STATIC makes SQLite use the caller's bytes without a copy; they stay alive through the
  // step below, and the next call binds anew before stepping.
  sqlite3_bind_blob(save_, 2, row.data(), static_cast<int>(row.size()), SQLITE_STATIC);
  bool ok = sqlite3_step(save_) == SQLITE_DONE;
  sqlite3_reset(save_);
  return ok || fail("save");
}

// Each task writes only its own element of the presized vector, so no lock is needed. All encoding
// is done before the transaction opens, which keeps the write lock short.
StoreSave SqliteBlockStore::save_batch(const std::vector<std::pair<BlockPos, std::string>>& blocks) {
  std::vector<std::pair<BlockPos, std::string>> rows(blocks.size());
  parallel_for(blocks.size(), hardware_threads(), [&](size_t i) {
    rows[i] = {blocks[i].first, encode(blocks[i].second)};
  });
  return write_rows(rows, before_commit_ ? &before_commit_ : nullptr);
}

StoreSave SqliteBlockStore::write_rows(const std::vector<std::pair<BlockPos, std::string>>& rows,
                                       const BeforeCommit* before_commit) {
  if (!begin()) return {false, error_};
  for (const auto& [pos, row] : rows) {
    if (!put_row(pos, row)) {
      // Copied before the rollback, which would overwrite error_ if it failed itself.
      std::string error = error_;
      rollback();
      return {false, error};
    }
  }
  if (before_commit) {
    std::string error;
    if (!(*before_commit)(error)) {
      rollback();
      return {false, error};
    }
  }
  // A failed COMMIT can leave the transaction open, so it is rolled back to let the next begin()
  // work.
  if (!commit()) {
    std::string error = error_;
    rollback();
    return {false, error};
  }
  return {};
}

// Null when the file can't be opened; the error text is not passed on.
std::unique_ptr<BlockStore> SqliteBlockStore::open_writer() { return open(path_).store; }

std::vector<BlockPos> SqliteBlockStore::list_blocks() {
  std::vector<BlockPos> out;
  sqlite3_reset(list_);
  while (sqlite3_step(list_) == SQLITE_ROW) out.push_back(unpack_db_pos(sqlite3_column_int64(list_, 0)));
  sqlite3_reset(list_);
  return out;
}

}  // namespace qv
