#include "writer/PDSaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "streams/FileDataStream.h"
#include "writer/PDWriterExceptions.h"

namespace {

std::filesystem::path FolderOf(const std::string& file) {
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

std::string ResolvedTarget(const std::string& target) {
  std::error_code error;
  if (!std::filesystem::is_symlink(target, error)) return target;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
  return error ? target : resolved.string();
}

// The process's file-creation mask, read without changing it (other threads may be
// creating files).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
  }
  return 022;
}

// What the saved file's mode should be: the replaced file's, or what a new file gets.
mode_t TargetMode(const std::string& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
  return 0666 & ~CurrentUmask();
}

void SyncFile(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return;
  int result = ::fsync(fd);
  int saved = errno;
  ::close(fd);
  if (result != 0 && !(flags & O_DIRECTORY)) throw ExWriteFailed(std::strerror(saved));
}

}  // namespace

TkvPDSaveFile::TkvPDSaveFile(const std::string& target) : FTarget(ResolvedTarget(target)) {
  // The rename would replace what the file system would not let a write replace: a folder,
  // or a file the user may not write to.
  std::error_code error;
  if (std::filesystem::is_directory(FTarget, error)) throw ExCannotCreateFile();
  if (std::filesystem::exists(FTarget, error) && ::access(FTarget.c_str(), W_OK) != 0) {
    throw ExCannotCreateFile();
  }
  std::string name = std::filesystem::path(FTarget).filename().string();
  std::string pattern = (FolderOf(FTarget) / ("." + name + ".XXXXXX")).string();
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) throw ExCannotCreateFile();
  ::close(fd);
  FTemporary = temporary.data();
  try {
    FData =
        std::make_unique<TkvFileDataStream>(FTemporary, TkvFileDataStream::TkvFileMode::fmCreate);
  } catch (...) {
    Discard();
    throw ExCannotCreateFile();
  }
}

TkvPDSaveFile::~TkvPDSaveFile() {
  if (!FCommitted) Discard();
}

TkvDataStream& TkvPDSaveFile::Data() {
  return *FData;
}

void TkvPDSaveFile::Commit() {
  try {
    FData->Flush();
  } catch (const std::exception& error) {
    throw ExWriteFailed(error.what());
  }
  FData.reset();
  SyncFile(FTemporary, O_RDONLY);
  ::chmod(FTemporary.c_str(), TargetMode(FTarget));
  if (std::rename(FTemporary.c_str(), FTarget.c_str()) != 0) throw ExCannotCreateFile();
  FCommitted = true;
  // The new name is durable once the folder is synced too.
  SyncFile(FolderOf(FTarget).string(), O_RDONLY | O_DIRECTORY);
}

void TkvPDSaveFile::Discard() {
  FData.reset();
  if (!FTemporary.empty()) std::remove(FTemporary.c_str());
}
