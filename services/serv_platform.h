// The platform layer: the few operating-system services the runtime needs
// (environment, thread-local slots, a private heap, module loading, the fatal
// message), behind one small interface of our own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bvr {

// Reads environment variable `name` into `buffer` of `size` characters.
// Returns -1 when the variable does not exist. When the value and its
// terminator fit, copies them and returns the value's length; otherwise leaves
// the buffer alone and returns the size it would need (length + 1).
int32_t serv_env_read(const char* name, char* buffer, uint32_t size);

}  // namespace bvr
