// players.db on a disk whose reads fail: whatever read fails, the store says it was a read.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>

#include "engine/core/fs.h"
#include "engine/objects/player_store.h"
#include "testing/temp_dir.h"

namespace qv {
namespace {

// An SQLite file system over the default one whose reads fail once `reads_left` is used up.
class FailingReads {
 public:
  // The default file system is copied whole, so each entry not replaced here stays the default's
  // own.
  FailingReads() : real_(sqlite3_vfs_find(nullptr)) {
    vfs_ = *real_;
    vfs_.zName = "failing_reads";
    // SQLite allocates this many bytes per open file: the File header first, the default system's
    // own file object straight after it.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &FailingReads::open;
    // Version 1 has no memory-mapping methods, so SQLite cannot fetch pages by a way that bypasses
    // xRead and its count.
    methods_.iVersion = 1;
    methods_.xClose = [](sqlite3_file* f) {
      const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
      return rc;
    };
    methods_.xRead = [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
      FailingReads& self = *reinterpret_cast<File*>(f)->owner;
      // With reads_left at 2, two reads go through and the third fails, as does each one after it
      // until the count is set again.
      if (self.reads_left <= 0) return SQLITE_IOERR_READ;
      --self.reads_left;
      return real(f)->pMethods->xRead(real(f), out, n, at);
    };
    methods_.xWrite = [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
      return real(f)->pMethods->xWrite(real(f), in, n, at);
    };
    methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); };
    methods_.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
    methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); };
    methods_.xLock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); };
    methods_.xUnlock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); };
    methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return real(f)->pMethods->xCheckReservedLock(real(f), out);
    };
    methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return real(f)->pMethods->xFileControl(real(f), op, arg);
    };
    methods_.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
    methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
      return real(f)->pMethods->xDeviceCharacteristics(real(f));
    };
    // Registered as the default, so a database opened without naming a file system lands here.
    sqlite3_vfs_register(&vfs_, 1);
  }
  // Files opened through this object hold pointers into methods_, so they must be closed before it
  // goes.
  ~FailingReads() { sqlite3_vfs_register(real_, 1); sqlite3_vfs_unregister(&vfs_); }
  // SQLite keeps the address of vfs_, and pAppData points back at this object, so it must stay
  // where it was built.
  FailingReads(const FailingReads&) = delete;
  FailingReads& operator=(const FailingReads&) = delete;

  int reads_left = 0;

 private:
  struct File {
    // Must come first: SQLite sees a File only as a sqlite3_file pointer.
    sqlite3_file base;
    FailingReads* owner;
  };
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(f) + 1); }
  static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out_flags) {
    auto* self = static_cast<FailingReads*>(vfs->pAppData);
    auto* file = reinterpret_cast<File*>(f);
    std::memset(file, 0, sizeof(File));
    file->owner = self;
    const int rc = self->real_->xOpen(self->real_, name, real(f), flags, out_flags);
    // Null methods tell SQLite that the open failed and that there is nothing to close.
    file->base.pMethods = rc == SQLITE_OK ? &self->methods_ : nullptr;
    return rc;
  }

  sqlite3_vfs* real_;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
};

// Every read of the opening, failed in turn: the opening is refused as an I/O error, never as
// something it is not (a column said to be there twice).
TEST(PlayerStoreIo, AReadThatFailsWhileOpeningIsToldAsAnIoError) {
  testing::TempDir dir("players_io");
  const std::filesystem::path path = dir.file("players.db");
  ASSERT_TRUE(PlayerStore::open(path));
  const std::string whole = read_file(path).value_or("");
  ASSERT_FALSE(whole.empty());
  // Installed only now, so that the database above is created with reads that work.
  FailingReads disk;
  int refused = 0;
  for (int reads = 0; reads < 200; ++reads) {
    SCOPED_TRACE("reads that succeed: " + std::to_string(reads));
    // Each round starts from the same bytes, whatever the refused opening before it did to the
    // file.
    ASSERT_TRUE(atomic_write_file(path, whole));
    disk.reads_left = reads;
    std::string error;
    const bool opened = PlayerStore::open(path, &error) != nullptr;
    // The first count that suffices ends the loop: if opening takes 5 reads, counts 0 to 4 are
    // refused and 5 opens.
    if (opened) break;
    ++refused;
    EXPECT_NE(error.find("I/O error"), std::string::npos) << error;
  }
  // Without this, the test would pass even if the reads never went through the failing file
  // system.
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace qv
