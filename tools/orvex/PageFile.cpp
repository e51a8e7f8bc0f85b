#include "PageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Temporary names differ between threads and between tries.
std::atomic<unsigned> gNextName{0};
constexpr int kNameTries = 100;

}  // namespace

PageFile::~PageFile() {
  Discard();
}

bool PageFile::Open(std::string& error) {
  for (int i = 0; i < kNameTries; ++i) {
    FTemporary =
        FTarget + "." + std::to_string(getpid()) + "-" + std::to_string(gNextName++) + ".part";
    // 0666 less the umask, as a file created in place would be.
    FDescriptor = open(FTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (FDescriptor >= 0) return true;
    if (errno != EEXIST) break;
  }
  error = std::strerror(errno);
  FTemporary.clear();
  return false;
}

bool PageFile::Write(const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t written = write(FDescriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool PageFile::Commit(std::string& error) {
  int closed = close(FDescriptor);
  FDescriptor = -1;
  if (closed != 0 || !Replace()) {
    error = std::strerror(errno);
    Discard();
    return false;
  }
  FTemporary.clear();
  return true;
}

bool PageFile::Replace() {
  // A page rendered again replaces the last one. Renaming over a file makes ext4 write the new
  // data out there and then (its guard for files replaced by rename), which cost more than the
  // rendering when a folder of pages was rendered again; swapping the two names does not, and
  // the target still never lacks a whole file. Only a file or a link is swapped: anything else
  // in the way (a folder) makes the plain rename fail as it should.
  struct stat target;
  if (lstat(FTarget.c_str(), &target) == 0 &&
      (S_ISREG(target.st_mode) || S_ISLNK(target.st_mode)) &&
      renameat2(AT_FDCWD, FTemporary.c_str(), AT_FDCWD, FTarget.c_str(), RENAME_EXCHANGE) == 0) {
    // The temporary name now holds the old page.
    unlink(FTemporary.c_str());
    return true;
  }
  return std::rename(FTemporary.c_str(), FTarget.c_str()) == 0;
}

void PageFile::Discard() {
  if (FDescriptor >= 0) close(FDescriptor);
  FDescriptor = -1;
  if (!FTemporary.empty()) unlink(FTemporary.c_str());
  FTemporary.clear();
}
