/*
 * Replaces, reads, sets aside and cleans up files, and checks names that come from outside. A
 * write goes to a temporary file beside the target, which is then renamed over it. A separate
 * sweep recognises such leftovers by their name alone, so the template in atomic_write_file and
 * the test in is_interrupted_write must agree. move_aside and copy_aside share one search for a
 * free numbered name and differ in the step that claims it.
 */
#include "engine/core/fs.h"

#include <cctype>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace qv {

namespace fs = std::filesystem;

namespace {
constexpr size_t kMaxNameBytes = 255;
constexpr int kMaxAsideTries = 10000;
constexpr size_t kMaxPlayerName = 20;

// write may take fewer bytes than asked, so the loop drops what was taken and goes on until
// nothing is left. A call interrupted by a signal (EINTR) is repeated. On false, errno still holds
// the cause for the caller to report.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Makes the rename durable: fsync the folder that holds the entry.
void sync_dir(const fs::path& dir) {
  // An empty dir means the path had no folder part, so the current folder is synced.
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Renames without replacing an existing target; false with errno EEXIST when it exists.
bool rename_no_replace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL and ENOSYS mean that the file system or kernel lacks this operation, so the hard link
  // below is tried. Any other error, EEXIST included, is final and stays in errno for move_aside.
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // Fallback for file systems without renameat2: a hard link fails on an existing name.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}
}  // namespace

WriteResult atomic_write_file(const fs::path& path, std::string_view bytes) {
  // The system's reason for the last failing call, taken before anything else can change errno.
  auto failed = [] { return WriteResult{false, std::generic_category().message(errno)}; };
  fs::path dir = path.parent_path();
  std::string tmpl = (dir / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  // mkstemp fills in the X characters of tmpl and creates the file. Being in the target's folder
  // keeps the later rename within one file system, where it is atomic.
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return failed();
  mode_t mode = 0644;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  WriteResult result{true, ""};
  // The data is synced before the rename; otherwise a crash could leave the new name on a file
  // whose bytes never reached the disk. The chain stops at the first failure, so failed() reads
  // that call's errno before close can change it.
  if (::fchmod(fd, mode) != 0 || !write_all(fd, bytes) || ::fsync(fd) != 0) result = failed();
  if (::close(fd) != 0 && result.ok) result = failed();
  if (result.ok && ::rename(tmpl.c_str(), path.c_str()) != 0) result = failed();
  if (!result.ok) {
    ::unlink(tmpl.c_str());
    return result;
  }
  sync_dir(dir);
  return result;
}

namespace {

// ".<name>.tmp-" and the six characters mkstemp puts in place of "XXXXXX".
bool is_interrupted_write(const std::string& name) {
  constexpr std::string_view kMark = ".tmp-";
  constexpr size_t kRandom = 6;
  // The shortest match is like ".a.tmp-Ab12Cd": 1 + 1 + 5 + 6 = 13 characters, with the mark at 13
  // - 6 - 5 = 2. Refusing shorter names keeps the subtractions below from wrapping.
  if (name.size() < 1 + 1 + kMark.size() + kRandom || name[0] != '.') return false;
  const size_t mark = name.size() - kRandom - kMark.size();
  if (name.compare(mark, kMark.size(), kMark) != 0) return false;
  for (size_t i = name.size() - kRandom; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

}  // namespace

std::vector<fs::path> remove_interrupted_writes(const fs::path& dir) {
  std::vector<fs::path> found, removed;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (!it->is_symlink(ec) && it->is_regular_file(ec) && is_interrupted_write(it->path().filename().string()))
      found.push_back(it->path());
  // Deletion waits until the walk is over, so the iterator does not step through folders this loop
  // is changing.
  for (const auto& p : found)
    if (std::error_code rm; fs::remove(p, rm)) removed.push_back(p);
  return removed;
}

std::optional<std::string> read_file(const fs::path& path, size_t max_bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buf[65536];
  bool ok = true;
  for (;;) {
    size_t n = std::fread(buf, 1, sizeof buf, f);
    // out never grows past max_bytes, so the subtraction cannot wrap. With max_bytes 100000, a
    // full first read of 65536 leaves room for 34464; a second read of 34465 fails.
    if (n > max_bytes - out.size()) {
      ok = false;
      break;
    }
    out.append(buf, n);
    if (n < sizeof buf) {
      ok = !std::ferror(f);
      break;
    }
  }
  std::fclose(f);
  if (!ok) return std::nullopt;
  return out;
}

bool make_dirs(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

std::optional<fs::path> safe_path_join(const fs::path& base, std::string_view part) {
  if (part.empty() || part == "." || part == ".." || part.size() > kMaxNameBytes) return std::nullopt;
  for (char c : part) {
    // As unsigned, bytes from 128 up (UTF-8 names) pass; a signed char would make them negative
    // and so below 32.
    auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 32 || u == 127) return std::nullopt;
  }
  return base / fs::path(std::string(part));
}

namespace {
enum class AsideTry { Made, NameTaken, Failed };

// Tries "<name>.corrupt-1", "-2", ... until make(target) makes one or fails for another reason
// than the name being taken.
template <class Make>
std::optional<fs::path> to_free_aside_name(const fs::path& path, Make make) {
  for (int n = 1; n <= kMaxAsideTries; ++n) {
    fs::path target = path;
    target += ".corrupt-" + std::to_string(n);
    const AsideTry tried = make(target);
    if (tried == AsideTry::Made) return target;
    if (tried == AsideTry::Failed) return std::nullopt;
  }
  return std::nullopt;
}
}  // namespace

std::optional<fs::path> move_aside(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return std::nullopt;
  return to_free_aside_name(path, [&](const fs::path& target) {
    // The rename itself settles whether the name is free, so a file that appears just before it is
    // not replaced.
    if (rename_no_replace(path, target)) return AsideTry::Made;
    return errno == EEXIST ? AsideTry::NameTaken : AsideTry::Failed;
  });
}

std::optional<fs::path> copy_aside(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(path, ec))) return std::nullopt;
  return to_free_aside_name(path, [&](const fs::path& target) {
    // copy_file without options refuses an existing target, so no copy is replaced.
    if (fs::copy_file(path, target, ec)) return AsideTry::Made;
    return ec == std::errc::file_exists ? AsideTry::NameTaken : AsideTry::Failed;
  });
}

bool is_valid_player_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxPlayerName) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace qv
