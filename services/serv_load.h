// Library load and unload, and the state the exports consult.
#pragma once

#include <cstdint>

namespace bvr {

// True once the library has been loaded successfully: its thread-local slots
// and private heap exist. When loading failed every descriptor export
// returns status 1 (memory error).
bool serv_library_ready();

// Load and unload notifications.
enum serv_load_reason : int32_t {
  serv_reason_process_detach = 0,
  serv_reason_process_attach = 1,
  serv_reason_thread_attach = 2,
  serv_reason_thread_detach = 3,
};

// Entry point for load and unload notifications. Returns false only when a
// process attach cannot take what the library needs (the fatal message has
// then been written); true otherwise.
bool serv_dll_main(void* module, int32_t reason, void* reserved);

// Index of the thread-local slot that holds each thread's buffer cache;
// serv_tls_invalid while the library is not loaded.
uint32_t serv_cache_slot();

// The steps of loading and unloading.
void serv_tls_alloc_cache();
bool serv_thread_setup();
bool serv_thread_record_create();
void serv_heap_create();
void serv_heap_free(void* block);
void serv_tls_free_cache();
void serv_tls_free_record();
void serv_heap_destroy();
void serv_fatal_error_box();

// ---------------------------------------------------------------------------
// Internal test access (not for library code).
struct serv_os_heap;
uint32_t serv_test_record_slot();
serv_os_heap* serv_test_private_heap();
// The calling thread's load record, or null.
void* serv_test_load_record();

}  // namespace bvr
