#pragma once

#include <cstddef>
#include <string>

namespace SecureRandom {

// count bytes from the operating system's cryptographically secure source.
std::string Bytes(size_t count);

}  // namespace SecureRandom
