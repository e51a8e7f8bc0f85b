#include "base/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace SecureRandom {

std::string Bytes(size_t count) {
  std::string bytes(count, '\0');
  size_t filled = 0;
  while (filled < count) {
    ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no secure random source");
    }
    filled += static_cast<size_t>(got);
  }
  return bytes;
}

}  // namespace SecureRandom
