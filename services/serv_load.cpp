// Library load and unload (see serv_load.h).
//
// Process attach takes two thread-local slots (the buffer caches' and the load
// records') and creates the private heap with a small record for the loading
// thread. When any of these cannot be had the fatal message is written once
// and the load is refused: the library stays mapped (the system cannot refuse
// it), but serv_library_ready() stays false. A refused load gives back nothing
// it had already taken; the next process detach does.
#include "services/serv_load.h"

#include <atomic>
#include <cstring>

#include "services/serv_mm.h"
#include "services/serv_platform.h"

namespace bvr {

namespace {

std::atomic<uint32_t> serv_cache_slot_index{serv_tls_invalid};
std::atomic<uint32_t> serv_record_slot_index{serv_tls_invalid};
std::atomic<serv_os_heap*> serv_private_heap{nullptr};
std::atomic<bool> serv_loaded{false};

// The load record: a small block that only marks the loading thread.
constexpr std::size_t kLoadRecordSize = 16;

}  // namespace

bool serv_library_ready() { return serv_loaded.load(std::memory_order_acquire); }

uint32_t serv_cache_slot() { return serv_cache_slot_index.load(std::memory_order_acquire); }

void serv_tls_alloc_cache() { serv_cache_slot_index.store(serv_tls_alloc(), std::memory_order_release); }

bool serv_thread_setup() {
  const uint32_t index = serv_tls_alloc();
  if (index == serv_tls_invalid) return false;
  serv_record_slot_index.store(index, std::memory_order_release);
  return serv_thread_record_create();
}

void serv_heap_create() {
  if (serv_private_heap.load(std::memory_order_acquire) == nullptr) {
    serv_private_heap.store(serv_os_heap_create(), std::memory_order_release);
  }
}

bool serv_thread_record_create() {
  if (serv_private_heap.load(std::memory_order_acquire) == nullptr) serv_heap_create();
  serv_os_heap* heap = serv_private_heap.load(std::memory_order_acquire);
  if (heap == nullptr) return false;
  void* record = serv_os_heap_alloc(heap, kLoadRecordSize);
  if (record == nullptr) return false;
  std::memset(record, 0, kLoadRecordSize);
  if (!serv_tls_set(serv_record_slot_index.load(std::memory_order_acquire), record)) {
    serv_heap_free(record);
    return false;
  }
  return true;
}

void serv_heap_free(void* block) { serv_os_heap_free(serv_private_heap.load(std::memory_order_acquire), block); }

void serv_tls_free_cache() {
  const uint32_t index = serv_cache_slot_index.exchange(serv_tls_invalid, std::memory_order_acq_rel);
  if (index != serv_tls_invalid) serv_tls_release(index);
}

void serv_tls_free_record() {
  const uint32_t index = serv_record_slot_index.exchange(serv_tls_invalid, std::memory_order_acq_rel);
  if (index != serv_tls_invalid) serv_tls_release(index);
  serv_heap_destroy();
}

void serv_heap_destroy() {
  serv_os_heap* heap = serv_private_heap.exchange(nullptr, std::memory_order_acq_rel);
  if (heap != nullptr) serv_os_heap_destroy(heap);
}

void serv_fatal_error_box() { serv_fatal_message(); }

namespace {

// The calling thread's load record, if it holds one, goes back to the heap.
void serv_thread_record_release() {
  const uint32_t index = serv_record_slot_index.load(std::memory_order_acquire);
  if (index == serv_tls_invalid) return;
  void* record = serv_tls_get(index);
  if (record != nullptr) serv_heap_free(record);
  serv_tls_set(index, nullptr);
}

bool serv_process_attach() {
  serv_tls_alloc_cache();
  if (serv_cache_slot_index.load(std::memory_order_acquire) == serv_tls_invalid || !serv_thread_setup()) {
    serv_fatal_error_box();
    return false;
  }
  return true;
}

}  // namespace

bool serv_dll_main(void* /*module*/, int32_t reason, void* /*reserved*/) {
  switch (reason) {
    case serv_reason_process_attach: {
      const bool accepted = serv_process_attach();
      serv_loaded.store(accepted, std::memory_order_release);
      return accepted;
    }
    case serv_reason_thread_detach:
      // The thread's idle cached blocks go back now; blocks it still lends
      // out are released when they are freed.
      serv_mm_thread_detach();
      serv_thread_record_release();
      return true;
    case serv_reason_process_detach:
      serv_loaded.store(false, std::memory_order_release);
      serv_tls_free_cache();
      serv_thread_record_release();
      serv_tls_free_record();
      return true;
    case serv_reason_thread_attach:
    default:
      return true;
  }
}

// ---------------------------------------------------------------------------
// Internal test access

uint32_t serv_test_record_slot() { return serv_record_slot_index.load(std::memory_order_acquire); }
serv_os_heap* serv_test_private_heap() { return serv_private_heap.load(std::memory_order_acquire); }
void* serv_test_load_record() { return serv_tls_get(serv_record_slot_index.load(std::memory_order_acquire)); }

}  // namespace bvr
