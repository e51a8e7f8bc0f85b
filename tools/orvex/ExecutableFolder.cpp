/*
 * Finds the running program's folder through Linux's /proc/self/exe link, giving an empty path on
 * failure.
 */
#include "ExecutableFolder.h"

#include <system_error>

namespace CommandSupport {

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

}  // namespace CommandSupport
