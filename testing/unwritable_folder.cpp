#include "testing/unwritable_folder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <system_error>

namespace qv::testing {
namespace {

// Whether a new file can be made in the folder now (the probe is removed at once).
bool takes_new_files(const std::filesystem::path& folder) {
  std::string probe = (folder / ".probe-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

// Sets or clears the folder's immutable attribute; false when the system refuses.
bool set_immutable(const std::filesystem::path& folder, bool on) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

}  // namespace

UnwritableFolder::UnwritableFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::error_code ec;
  perms_ = std::filesystem::status(folder_, ec).permissions();
  if (ec) return;
  using std::filesystem::perms;
  std::filesystem::permissions(folder_, perms::owner_write | perms::group_write | perms::others_write,
                               std::filesystem::perm_options::remove, ec);
  if (!takes_new_files(folder_)) {
    ok_ = true;
    return;
  }
  immutable_ = set_immutable(folder_, true);
  ok_ = immutable_ && !takes_new_files(folder_);
}

UnwritableFolder::~UnwritableFolder() {
  if (immutable_) set_immutable(folder_, false);
  std::error_code ec;
  std::filesystem::permissions(folder_, perms_, ec);
}

}  // namespace qv::testing
