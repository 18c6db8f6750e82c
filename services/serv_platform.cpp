// Platform layer on POSIX (see serv_platform.h).
#include "services/serv_platform.h"

#include <cstdlib>
#include <cstring>

namespace bvr {

int32_t serv_env_read(const char* name, char* buffer, uint32_t size) {
  const char* value = std::getenv(name);
  if (value == nullptr) return -1;
  const std::size_t length = std::strlen(value);
  if (length >= size || buffer == nullptr) {
    return length >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(length + 1);
  }
  std::memcpy(buffer, value, length + 1);
  return static_cast<int32_t>(length);
}

}  // namespace bvr
