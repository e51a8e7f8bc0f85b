#include "streams/FileDataStream.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/PDFProcessor.h"

namespace {

[[noreturn]] void RaiseSystemError(const std::string& what, const std::string& path) {
  throw EPDFProcessor(what + " \"" + path + "\": " + std::strerror(errno));
}

}  // namespace

TkvFileDataStream::TkvFileDataStream(const std::string& path, TkvFileMode mode) : FPath(path) {
  if (mode == TkvFileMode::fmOpenRead) {
    OpenForReading(path);
  } else {
    FOutput = std::fopen(path.c_str(), "w+b");
    if (!FOutput) RaiseSystemError("Cannot create file", path);
  }
}

void TkvFileDataStream::OpenForReading(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseSystemError("Cannot open file", path);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (errno == 0) errno = EINVAL;
    int saved = errno;
    ::close(fd);
    errno = S_ISDIR(info.st_mode) ? EISDIR : saved;
    RaiseSystemError("Cannot open file", path);
  }
  FSize = info.st_size;
  if (FSize > 0) {
    void* map = ::mmap(nullptr, static_cast<size_t>(FSize), PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      FData = static_cast<const uint8_t*>(map);
      FMapped = true;
    } else {
      FLoaded.resize(static_cast<size_t>(FSize));
      int64_t done = 0;
      while (done < FSize) {
        ssize_t n = ::read(fd, FLoaded.data() + done, static_cast<size_t>(FSize - done));
        if (n <= 0) break;
        done += n;
      }
      FLoaded.resize(static_cast<size_t>(done));
      FSize = done;
      FData = reinterpret_cast<const uint8_t*>(FLoaded.data());
    }
  }
  ::close(fd);
}

TkvFileDataStream::~TkvFileDataStream() {
  if (FMapped) ::munmap(const_cast<uint8_t*>(FData), static_cast<size_t>(FSize));
  if (FOutput) std::fclose(FOutput);
}

int64_t TkvFileDataStream::Read(void* buffer, int64_t count) {
  if (FOutput) {
    std::fseek(FOutput, static_cast<long>(FPosition), SEEK_SET);
    int64_t n = static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(count), FOutput));
    FPosition += n;
    return n;
  }
  return ReadBlock(FData, FSize, buffer, count);
}

int64_t TkvFileDataStream::Write(const void* buffer, int64_t count) {
  if (!FOutput || count <= 0) return 0;
  std::fseek(FOutput, static_cast<long>(FPosition), SEEK_SET);
  int64_t n = static_cast<int64_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), FOutput));
  FPosition += n;
  return n;
}

int64_t TkvFileDataStream::Size() const {
  if (!FOutput) return FSize;
  long here = std::ftell(FOutput);
  std::fseek(FOutput, 0, SEEK_END);
  long size = std::ftell(FOutput);
  std::fseek(FOutput, here, SEEK_SET);
  return size;
}

void TkvFileDataStream::Flush() {
  if (FOutput && std::fflush(FOutput) != 0) RaiseSystemError("Cannot write file", FPath);
}
