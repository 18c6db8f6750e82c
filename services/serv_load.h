// Library load and unload, and the state the exports consult.
#pragma once

namespace bvr {

// True once the library has been loaded successfully: its thread-local slots
// and private heap exist. When loading failed every descriptor export
// returns status 1 (memory error).
bool serv_library_ready();

}  // namespace bvr
