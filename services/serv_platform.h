// The platform layer: the few operating-system services the runtime needs
// (environment, thread-local slots, a private heap, module loading, the fatal
// message), behind one small interface of our own.
//
// Load and unload notifications come from here too: an ELF constructor and
// destructor report process attach and detach to serv_dll_main, and the
// destructors of the thread-local keys report thread detach for every thread
// that holds a value in one of them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bvr {

// ---------------------------------------------------------------------------
// Environment

// Reads environment variable `name` into `buffer` of `size` characters.
// Returns -1 when the variable does not exist. When the value and its
// terminator fit, copies them and returns the value's length; otherwise leaves
// the buffer alone and returns the size it would need (length + 1).
int32_t serv_env_read(const char* name, char* buffer, uint32_t size);

// ---------------------------------------------------------------------------
// Thread-local slots

// The index that no slot ever has.
inline constexpr uint32_t serv_tls_invalid = 0xFFFFFFFFu;

// Takes a thread-local slot; serv_tls_invalid (with errno set) when the system
// has none left. Every thread's value starts null. When a thread that holds a
// non-null value in the slot ends, the library receives a thread detach for it
// (with the value still in place).
uint32_t serv_tls_alloc();
// Gives a slot back; its values are forgotten, no thread detach is reported.
bool serv_tls_release(uint32_t index);
void* serv_tls_get(uint32_t index);
// False (errno set) when the value cannot be stored.
bool serv_tls_set(uint32_t index, void* value);

// ---------------------------------------------------------------------------
// Private heap: a heap of our own whose destruction releases every block it
// handed out. Thread-safe; grows as needed.

struct serv_os_heap;
// Null (errno set) when the heap cannot be created.
serv_os_heap* serv_os_heap_create();
// Null (errno set) when the block cannot be allocated.
void* serv_os_heap_alloc(serv_os_heap* heap, std::size_t size);
// Gives a block back to the heap that handed it out; null is ignored.
void serv_os_heap_free(serv_os_heap* heap, void* block);
// Releases the heap and every block still allocated from it.
void serv_os_heap_destroy(serv_os_heap* heap);
// Number of blocks currently allocated from the heap.
int32_t serv_os_heap_block_count(serv_os_heap* heap);

// ---------------------------------------------------------------------------
// Modules

// Handle of the module (shared library or program) that holds this code.
void* serv_module_self();
// Writes the absolute directory of the module holding this code (no trailing
// slash) into `buffer`; false when it cannot be had or does not fit.
bool serv_module_self_dir(char* buffer, std::size_t size);
// Loads `file_name` (a bare file name) from the directory of the module that
// holds this code or, failing that, through the system's standard library
// search by bare name. Never from a relative path. Null when neither loads.
void* serv_module_load_beside_self(const char* file_name);
// Address of the exported symbol `name` of a loaded module, or null.
void* serv_module_symbol(void* module, const char* name);
void serv_module_release(void* module);

// ---------------------------------------------------------------------------
// Fatal message: one line on standard error, "<caption>: <text>".

// Caption: the file name of the process's main program (260 characters at
// most, a longer name is cut); false when it cannot be had.
bool serv_main_program_name(char* buffer, std::size_t size);
// Builds the message line (with its newline) for a caption (null when the
// program's name cannot be had: "error") and an error code (the system's
// message for it, or "Error occured" for 0 or a code the system has no
// message for). Returns the line's length; the line is always terminated.
std::size_t serv_fatal_line(char* buffer, std::size_t size, const char* caption, int error_code);
// Writes the line for the main program and the calling thread's errno.
void serv_fatal_message();

// ---------------------------------------------------------------------------
// Internal test hooks (not for library code).

// The nth serv_tls_alloc from now fails (1: the next one); 0 switches off.
void serv_test_fail_tls_alloc(int32_t nth);
// The nth private-heap creation or allocation from now fails; 0 switches off.
void serv_test_fail_heap(int32_t nth);
// Number of fatal messages written so far.
int32_t serv_test_fatal_count();

}  // namespace bvr
