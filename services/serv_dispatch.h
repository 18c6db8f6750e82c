// The build dispatcher shared by every dispatcher of the library.
//
// A dispatcher owns one cell. On its first call the cell is empty: the
// processor level picks one of the five builds, which is stored in the cell and
// called. Later calls go straight through the cell. Threads that race on the
// first call store the same pointer, so relaxed loads and stores suffice.
#pragma once

#include <atomic>

#include "services/serv_cpu.h"

namespace bvr {

template <class Fn>
inline Fn* serv_dispatch_pick(std::atomic<Fn*>& cell, Fn* const (&builds)[5]) {
  Fn* fn = cell.load(std::memory_order_relaxed);
  if (fn == nullptr) {
    fn = builds[serv_cpu_type()];
    cell.store(fn, std::memory_order_relaxed);
  }
  return fn;
}

}  // namespace bvr
