// Memory manager (see serv_mm.h).
//
// Each thread keeps up to five cached blocks in a record stored in its cache
// slot. The thread's own allocations and releases that its slots can serve
// take no lock. A miss in the calling thread's own slots (a slot to fill or
// refill, a block that is not in its slots) takes the registry lock, which
// guards the list of all thread records and every field but the hand-out
// state (`aligned_block`, `in_use`), which the owner writes without the lock.
//
// A block lent out by one thread and released by another goes back to its
// owner's slot (its `in_use` is cleared atomically). When a thread ends its
// idle blocks are released at once; its record stays in the registry until
// the last block it lent out comes back, which is then released too.
//
// Blocks served outside the cache carry their raw address in the word below
// the address handed out.
#include "services/serv_mm.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "services/serv_load.h"
#include "services/serv_platform.h"

namespace bvr {

serv_alloc_cells_rec serv_alloc_cells{nullptr, nullptr, nullptr, nullptr};

namespace {

constexpr int kSlots = serv_mm_slots;
constexpr std::size_t kSwitchBuffer = 16;

std::atomic<int32_t> serv_mm_lock{0};
std::atomic<int32_t> serv_mm_switches_read{-1};
std::atomic<int32_t> serv_mm_cache_off{0};

std::atomic<int32_t> serv_alloc_selected{0};
std::once_flag serv_alloc_once;
void* serv_zmalloc_module = nullptr;  // kept loaded for the life of the process

struct serv_thread_cache_rec {
  void* raw_block[kSlots];
  std::atomic<void*> aligned_block[kSlots];
  uint32_t requested_size[kSlots];
  uint32_t raw_size[kSlots];
  std::atomic<int32_t> in_use[kSlots];
  int32_t slot_count;
  // Registry links and the owner's end, under the registry lock.
  serv_thread_cache_rec* prev;
  serv_thread_cache_rec* next;
  int32_t ended;
};

std::mutex serv_mm_registry_lock;
serv_thread_cache_rec* serv_mm_registry = nullptr;
int32_t serv_mm_registry_count = 0;

void serv_registry_link(serv_thread_cache_rec* rec) {
  rec->prev = nullptr;
  rec->next = serv_mm_registry;
  if (serv_mm_registry != nullptr) serv_mm_registry->prev = rec;
  serv_mm_registry = rec;
  ++serv_mm_registry_count;
}

void serv_registry_unlink(serv_thread_cache_rec* rec) {
  if (rec->prev != nullptr) rec->prev->next = rec->next;
  else serv_mm_registry = rec->next;
  if (rec->next != nullptr) rec->next->prev = rec->prev;
  --serv_mm_registry_count;
}

// Marks a slot of an ended thread empty once its block is released, so that
// nothing can match it again.
void serv_slot_retire(serv_thread_cache_rec* rec, int i) {
  rec->raw_block[i] = nullptr;
  rec->aligned_block[i].store(nullptr, std::memory_order_relaxed);
  rec->raw_size[i] = 0;
  rec->requested_size[i] = 0;
}

bool serv_record_busy(const serv_thread_cache_rec* rec) {
  for (int i = 0; i < rec->slot_count; ++i) {
    if (rec->raw_block[i] != nullptr && rec->in_use[i].load(std::memory_order_acquire) != 0) return true;
  }
  return false;
}

void* serv_align_up(void* block, uint64_t alignment) {
  if (alignment == 0) return block;
  const uintptr_t p = reinterpret_cast<uintptr_t>(block);
  const uintptr_t rem = static_cast<uintptr_t>(p % alignment);
  return rem == 0 ? block : reinterpret_cast<void*>(p + (static_cast<uintptr_t>(alignment) - rem));
}

// Outside the cache: room for the raw address below the handed-out address,
// which is aligned as requested (or as the C library aligns, without a
// request). Sizes are 64-bit: a request that does not fit the address space
// fails instead of wrapping.
constexpr uint64_t kBaseAlign = alignof(std::max_align_t) > sizeof(void*) ? alignof(std::max_align_t) : sizeof(void*);

void* serv_outside_alloc(uint64_t size, uint64_t alignment) {
  const uint64_t align = alignment > kBaseAlign ? alignment : kBaseAlign;
  const uint64_t total = size + align + sizeof(void*);
  if (total > SIZE_MAX) return nullptr;
  void* raw = serv_alloc_cells.allocate(static_cast<std::size_t>(total));
  if (raw == nullptr) return nullptr;
  void* block = serv_align_up(static_cast<char*>(raw) + sizeof(void*), align);
  std::memcpy(static_cast<char*>(block) - sizeof(void*), &raw, sizeof raw);
  return block;
}

void serv_outside_release(void* block) {
  void* raw;
  std::memcpy(&raw, static_cast<char*>(block) - sizeof(void*), sizeof raw);
  serv_alloc_cells.release(raw);
}

// The calling thread's record; with `create`, made and registered when the
// thread has none. Null when the library holds no cache slot or the record
// cannot be had.
serv_thread_cache_rec* serv_own_record(bool create) {
  const uint32_t slot = serv_cache_slot();
  if (slot == serv_tls_invalid) return nullptr;
  auto* rec = static_cast<serv_thread_cache_rec*>(serv_tls_get(slot));
  if (rec != nullptr || !create) return rec;
  void* memory = serv_alloc_cells.allocate(sizeof(serv_thread_cache_rec));
  if (memory == nullptr) return nullptr;
  rec = new (memory) serv_thread_cache_rec();
  {
    std::lock_guard<std::mutex> guard(serv_mm_registry_lock);
    serv_registry_link(rec);
  }
  if (!serv_tls_set(slot, rec)) {
    {
      std::lock_guard<std::mutex> guard(serv_mm_registry_lock);
      serv_registry_unlink(rec);
    }
    serv_alloc_cells.release(memory);
    return nullptr;
  }
  return rec;
}

// A block that the calling thread's slots do not hold: it belongs to another
// thread's slot (which gets it back) or was served outside the cache.
void serv_free_slow(void* block) {
  serv_probe_allocator();  // orders the selection before the release below
  const uintptr_t address = reinterpret_cast<uintptr_t>(block);
  bool cached = false;
  void* release_block = nullptr;
  serv_thread_cache_rec* release_rec = nullptr;
  {
    std::lock_guard<std::mutex> guard(serv_mm_registry_lock);
    for (serv_thread_cache_rec* rec = serv_mm_registry; rec != nullptr && !cached; rec = rec->next) {
      for (int i = 0; i < rec->slot_count; ++i) {
        const uintptr_t raw = reinterpret_cast<uintptr_t>(rec->raw_block[i]);
        if (raw == 0 || address < raw || address - raw >= rec->raw_size[i]) continue;
        cached = true;
        int32_t lent = 1;
        if (rec->aligned_block[i].load(std::memory_order_relaxed) == block &&
            rec->in_use[i].compare_exchange_strong(lent, 0, std::memory_order_acq_rel) && rec->ended != 0) {
          release_block = rec->raw_block[i];
          serv_slot_retire(rec, i);
          if (!serv_record_busy(rec)) {
            serv_registry_unlink(rec);
            release_rec = rec;
          }
        }
        break;
      }
    }
  }
  if (!cached) {
    serv_outside_release(block);
    return;
  }
  if (release_block != nullptr) serv_alloc_cells.release(release_block);
  if (release_rec != nullptr) serv_alloc_cells.release(release_rec);
}

void serv_select_allocator() {
  serv_alloc_cells_rec cells{&std::malloc, &std::calloc, &std::realloc, &std::free};
  if (void* module = serv_module_load_beside_self("libzmalloc.so")) {
    // Each export is a data cell holding a function pointer.
    void* cell_malloc = serv_module_symbol(module, "z_malloc_dll");
    void* cell_calloc = serv_module_symbol(module, "z_calloc_dll");
    void* cell_realloc = serv_module_symbol(module, "z_realloc_dll");
    void* cell_free = serv_module_symbol(module, "z_free_dll");
    serv_alloc_cells_rec found{};
    if (cell_malloc != nullptr) found.allocate = *static_cast<decltype(found.allocate)*>(cell_malloc);
    if (cell_calloc != nullptr) found.allocate_zeroed = *static_cast<decltype(found.allocate_zeroed)*>(cell_calloc);
    if (cell_realloc != nullptr) found.reallocate = *static_cast<decltype(found.reallocate)*>(cell_realloc);
    if (cell_free != nullptr) found.release = *static_cast<decltype(found.release)*>(cell_free);
    if (found.allocate != nullptr && found.allocate_zeroed != nullptr && found.reallocate != nullptr &&
        found.release != nullptr) {
      cells = found;
      serv_zmalloc_module = module;
    } else {
      serv_module_release(module);
    }
  }
  serv_alloc_cells = cells;
  serv_alloc_selected.store(1, std::memory_order_release);
}

}  // namespace

void serv_lock() {
  int32_t expected = 0;
  while (!serv_mm_lock.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
    expected = 0;
  }
}

void serv_unlock() { serv_mm_lock.store(0, std::memory_order_release); }

void serv_read_mm_switch() {
  serv_lock();
  if (serv_mm_switches_read.load(std::memory_order_relaxed) == 1) {
    serv_unlock();
    return;
  }
  // A non-empty value switches the cache off, whatever it says; a value too
  // long for the buffer is non-empty too.
  char buffer[kSwitchBuffer];
  const bool off = serv_env_read("BVR_DISABLE_FAST_MM", buffer, kSwitchBuffer) > 0 ||
                   serv_env_read("BVR_MM_DISABLE", buffer, kSwitchBuffer) > 0;
  serv_mm_cache_off.store(off ? 1 : 0, std::memory_order_relaxed);
  serv_mm_switches_read.store(1, std::memory_order_release);
  serv_unlock();
}

void serv_probe_allocator() {
  if (serv_alloc_selected.load(std::memory_order_acquire) != 0) return;
  std::call_once(serv_alloc_once, serv_select_allocator);
}

const serv_alloc_cells_rec& serv_alloc_functions() {
  serv_probe_allocator();
  return serv_alloc_cells;
}

void* serv_malloc(uint32_t size, int32_t alignment) {
  if (size == 0) return nullptr;
  if (serv_mm_switches_read.load(std::memory_order_acquire) == -1) serv_read_mm_switch();
  serv_probe_allocator();

  const uint64_t align = alignment < 8 ? 0 : static_cast<uint64_t>(alignment);
  if (serv_mm_cache_off.load(std::memory_order_relaxed) != 0 || size > serv_mm_cache_limit) {
    return serv_outside_alloc(size, align);
  }
  // At most 40 MiB plus an alignment below 2^31: fits 32 bits.
  const uint64_t raw64 = size + align;
  if (raw64 > UINT32_MAX || raw64 > SIZE_MAX) return serv_outside_alloc(size, align);
  const uint32_t raw = static_cast<uint32_t>(raw64);

  serv_thread_cache_rec* rec = serv_own_record(true);
  if (rec == nullptr) return serv_outside_alloc(size, align);

  int slot = -1, larger = -1, smaller = -1;
  for (int i = 0; i < rec->slot_count; ++i) {
    if (rec->in_use[i].load(std::memory_order_acquire) != 0) continue;
    if (rec->raw_size[i] == raw) {
      slot = i;
      break;
    }
    if (rec->raw_size[i] > raw) {
      if (larger < 0) larger = i;
    } else if (smaller < 0) {
      smaller = i;
    }
  }

  if (slot < 0 && rec->slot_count < kSlots) {
    // A new slot, even when a larger free one exists.
    void* block = serv_alloc_cells.allocate(raw);
    if (block == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(serv_mm_registry_lock);
    slot = rec->slot_count;
    rec->raw_block[slot] = block;
    rec->requested_size[slot] = size;
    rec->raw_size[slot] = raw;
    rec->slot_count = slot + 1;
  } else if (slot < 0 && larger >= 0) {
    slot = larger;  // its sizes keep describing its block
  } else if (slot < 0 && smaller >= 0) {
    // Refill: the new block is had before the old one goes, so a failure
    // leaves the slot as it was.
    void* block = serv_alloc_cells.allocate(raw);
    if (block == nullptr) return nullptr;
    slot = smaller;
    void* old_block;
    {
      std::lock_guard<std::mutex> guard(serv_mm_registry_lock);
      old_block = rec->raw_block[slot];
      rec->raw_block[slot] = block;
      rec->requested_size[slot] = size;
      rec->raw_size[slot] = raw;
    }
    serv_alloc_cells.release(old_block);
  } else if (slot < 0) {
    return serv_outside_alloc(size, align);  // all five slots lent out
  }

  void* aligned = serv_align_up(rec->raw_block[slot], align);
  rec->aligned_block[slot].store(aligned, std::memory_order_relaxed);
  rec->in_use[slot].store(1, std::memory_order_release);
  return aligned;
}

void serv_free(void* block) {
  if (block == nullptr) return;
  if (serv_mm_switches_read.load(std::memory_order_acquire) == -1) serv_read_mm_switch();
  if (serv_mm_cache_off.load(std::memory_order_relaxed) != 0) {
    serv_probe_allocator();
    serv_outside_release(block);
    return;
  }
  if (serv_thread_cache_rec* rec = serv_own_record(false)) {
    for (int i = 0; i < rec->slot_count; ++i) {
      if (rec->aligned_block[i].load(std::memory_order_relaxed) == block) {
        rec->in_use[i].store(0, std::memory_order_release);  // stays cached for the next request
        return;
      }
    }
  }
  serv_free_slow(block);
}

void serv_mm_thread_detach() {
  const uint32_t slot = serv_cache_slot();
  if (slot == serv_tls_invalid) return;
  auto* rec = static_cast<serv_thread_cache_rec*>(serv_tls_get(slot));
  if (rec == nullptr) return;
  serv_tls_set(slot, nullptr);
  void* idle[kSlots];
  int idle_count = 0;
  bool release_rec = false;
  {
    std::lock_guard<std::mutex> guard(serv_mm_registry_lock);
    rec->ended = 1;
    for (int i = 0; i < rec->slot_count; ++i) {
      if (rec->raw_block[i] == nullptr || rec->in_use[i].load(std::memory_order_acquire) != 0) continue;
      idle[idle_count++] = rec->raw_block[i];
      serv_slot_retire(rec, i);
    }
    if (!serv_record_busy(rec)) {
      serv_registry_unlink(rec);
      release_rec = true;
    }
  }
  for (int i = 0; i < idle_count; ++i) serv_alloc_cells.release(idle[i]);
  if (release_rec) serv_alloc_cells.release(rec);
}

// ---------------------------------------------------------------------------
// Internal test access

serv_thread_cache_view serv_test_thread_cache() {
  serv_thread_cache_view view{};
  const serv_thread_cache_rec* rec = serv_own_record(false);
  if (rec == nullptr) return view;
  view.present = 1;
  view.slot_count = rec->slot_count;
  for (int i = 0; i < kSlots; ++i) {
    view.raw_block[i] = rec->raw_block[i];
    view.aligned_block[i] = rec->aligned_block[i].load(std::memory_order_relaxed);
    view.requested_size[i] = rec->requested_size[i];
    view.raw_size[i] = rec->raw_size[i];
    view.in_use[i] = rec->in_use[i].load(std::memory_order_acquire);
  }
  return view;
}

int32_t serv_test_switches_read() { return serv_mm_switches_read.load(std::memory_order_acquire); }
int32_t serv_test_cache_off() { return serv_mm_cache_off.load(std::memory_order_relaxed); }

int32_t serv_test_cache_records() {
  std::lock_guard<std::mutex> guard(serv_mm_registry_lock);
  return serv_mm_registry_count;
}

}  // namespace bvr
