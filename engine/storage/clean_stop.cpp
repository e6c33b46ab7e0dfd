/*
 * Takes a stamp of each database from its metadata and header, stores the stamps as lines of text,
 * and later compares a fresh stamp with the stored one. A record or stamp that cannot be read
 * answers false, so doubt counts as a change.
 */
#include "engine/storage/clean_stop.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/core/fs.h"

namespace qv {

namespace {

constexpr size_t kMaxRecordBytes = 4096;
constexpr std::streamoff kChangeCounterOffset = 24;

std::string record_line(const std::string& database, const DatabaseFileStamp& s) {
  return database + " " + std::to_string(s.size) + " " + std::to_string(s.mtime_ns) + " " + std::to_string(s.inode) +
         " " + std::to_string(s.change_counter) + "\n";
}

// The stamp the record holds for the database; none when it names it not or the line does not read.
std::optional<DatabaseFileStamp> recorded_stamp(const std::string& record, const std::string& database) {
  std::istringstream lines(record);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name;
    DatabaseFileStamp s;
    std::string rest;
    // A line must hold exactly five fields, and extra text rules it out. Fields split at
    // whitespace, so a database name must contain none.
    if (!(fields >> name >> s.size >> s.mtime_ns >> s.inode >> s.change_counter) || (fields >> rest)) continue;
    if (name == database) return s;
  }
  return std::nullopt;
}

}  // namespace

std::optional<DatabaseFileStamp> stamp_database_file(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  unsigned char counter[4] = {};
  // Fails for a file under 28 bytes (offset 24 plus 4), so an empty database has no stamp.
  if (!in.seekg(kChangeCounterOffset) || !in.read(reinterpret_cast<char*>(counter), sizeof counter))
    return std::nullopt;
  DatabaseFileStamp s;
  s.size = static_cast<uintmax_t>(st.st_size);
  s.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  s.inode = static_cast<uint64_t>(st.st_ino);
  // The counter is stored big-endian: bytes 0, 0, 1, 2 give 258. Widening to unsigned first keeps
  // the shift by 24 out of the sign bit.
  s.change_counter = (uint32_t{counter[0]} << 24) | (uint32_t{counter[1]} << 16) | (uint32_t{counter[2]} << 8) |
                     uint32_t{counter[3]};
  return s;
}

bool write_clean_stop_record(const std::filesystem::path& world, const std::vector<std::string>& databases) {
  std::string record;
  for (const std::string& database : databases) {
    auto stamp = stamp_database_file(world / database);
    // One missing stamp gives up before anything is written, so no partial record appears.
    if (!stamp) return false;
    record += record_line(database, *stamp);
  }
  return atomic_write_file(world / kCleanStopFile, record).ok;
}

bool unchanged_since_clean_stop(const std::filesystem::path& world, const std::string& database) {
  std::error_code ec;
  // An error while looking for the journal counts as if one were there.
  if (std::filesystem::exists(world / (database + "-journal"), ec) || ec) return false;
  auto record = read_file(world / kCleanStopFile, kMaxRecordBytes);
  if (!record) return false;
  auto recorded = recorded_stamp(*record, database);
  auto now = stamp_database_file(world / database);
  return recorded && now && *recorded == *now;
}

bool forget_clean_stop(const std::filesystem::path& world) {
  std::error_code ec;
  std::filesystem::remove(world / kCleanStopFile, ec);
  // Removing a file that is already absent sets no error, so repeated calls succeed.
  return !ec && !std::filesystem::exists(world / kCleanStopFile, ec);
}

}  // namespace qv
