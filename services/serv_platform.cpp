// Platform layer on Linux (see serv_platform.h).
#include "services/serv_platform.h"

#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <link.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "services/serv_load.h"

namespace bvr {

namespace {

// A countdown for the test hooks: 0 idle, n > 0 fires when it reaches 1.
bool serv_countdown_fires(std::atomic<int32_t>& countdown) {
  int32_t value = countdown.load(std::memory_order_relaxed);
  while (value > 0) {
    if (countdown.compare_exchange_weak(value, value - 1, std::memory_order_relaxed)) {
      return value == 1;
    }
  }
  return false;
}

std::atomic<int32_t> serv_tls_fail_countdown{0};
std::atomic<int32_t> serv_heap_fail_countdown{0};
std::atomic<int32_t> serv_fatal_count{0};

}  // namespace

// ---------------------------------------------------------------------------
// Environment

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

// ---------------------------------------------------------------------------
// Thread-local slots
//
// A pthread key's destructor receives the thread's value but not the key, and
// the value is already cleared when it runs. Each slot therefore has its own
// destructor (one per table entry) that puts the value back and reports a
// thread detach, so the library finds the thread's state in its slots as it
// would while the thread runs.

namespace {

static_assert(sizeof(pthread_key_t) <= sizeof(uint32_t), "pthread keys must fit an index");

constexpr int kTlsEntries = 8;

struct serv_tls_entry {
  std::atomic<int32_t> used{0};
  std::atomic<uint32_t> key{serv_tls_invalid};
};
serv_tls_entry serv_tls_table[kTlsEntries];

template <int I>
void serv_tls_thread_exit(void* value) {
  const pthread_key_t key = static_cast<pthread_key_t>(serv_tls_table[I].key.load(std::memory_order_acquire));
  if (pthread_setspecific(key, value) != 0) return;
  serv_dll_main(serv_module_self(), serv_reason_thread_detach, nullptr);
  // A value that the detach left in place (a slot the library does not own)
  // is dropped here, so the destructor does not come round again.
  if (pthread_getspecific(key) != nullptr) pthread_setspecific(key, nullptr);
}

template <std::size_t... I>
constexpr auto serv_tls_exit_table(std::index_sequence<I...>) {
  using exit_fn = void (*)(void*);
  return std::array<exit_fn, sizeof...(I)>{&serv_tls_thread_exit<static_cast<int>(I)>...};
}

constexpr auto serv_tls_exits = serv_tls_exit_table(std::make_index_sequence<kTlsEntries>{});
}  // namespace

uint32_t serv_tls_alloc() {
  if (serv_countdown_fires(serv_tls_fail_countdown)) {
    errno = EAGAIN;
    return serv_tls_invalid;
  }
  for (int i = 0; i < kTlsEntries; ++i) {
    int32_t expected = 0;
    if (!serv_tls_table[i].used.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) continue;
    pthread_key_t key;
    const int rc = pthread_key_create(&key, serv_tls_exits[i]);
    if (rc != 0) {
      serv_tls_table[i].used.store(0, std::memory_order_release);
      errno = rc;
      return serv_tls_invalid;
    }
    serv_tls_table[i].key.store(static_cast<uint32_t>(key), std::memory_order_release);
    return static_cast<uint32_t>(key);
  }
  errno = EAGAIN;
  return serv_tls_invalid;
}

bool serv_tls_release(uint32_t index) {
  if (index == serv_tls_invalid) return false;
  for (int i = 0; i < kTlsEntries; ++i) {
    if (serv_tls_table[i].used.load(std::memory_order_acquire) == 1 &&
        serv_tls_table[i].key.load(std::memory_order_acquire) == index) {
      const int rc = pthread_key_delete(static_cast<pthread_key_t>(index));
      serv_tls_table[i].key.store(serv_tls_invalid, std::memory_order_release);
      serv_tls_table[i].used.store(0, std::memory_order_release);
      if (rc != 0) errno = rc;
      return rc == 0;
    }
  }
  errno = EINVAL;
  return false;
}

void* serv_tls_get(uint32_t index) {
  if (index == serv_tls_invalid) return nullptr;
  return pthread_getspecific(static_cast<pthread_key_t>(index));
}

bool serv_tls_set(uint32_t index, void* value) {
  if (index == serv_tls_invalid) {
    errno = EINVAL;
    return false;
  }
  const int rc = pthread_setspecific(static_cast<pthread_key_t>(index), value);
  if (rc != 0) errno = rc;
  return rc == 0;
}

// ---------------------------------------------------------------------------
// Private heap: every block carries a header that links it into the heap's
// list, so destroying the heap can release what is still allocated.

struct alignas(alignof(std::max_align_t)) serv_heap_block {
  serv_heap_block* prev;
  serv_heap_block* next;
};

struct serv_os_heap {
  std::mutex lock;
  serv_heap_block head;  // circular list sentinel
  int32_t count;
};

serv_os_heap* serv_os_heap_create() {
  if (serv_countdown_fires(serv_heap_fail_countdown)) {
    errno = ENOMEM;
    return nullptr;
  }
  void* memory = std::malloc(sizeof(serv_os_heap));
  if (memory == nullptr) return nullptr;
  serv_os_heap* heap = new (memory) serv_os_heap;
  heap->head.prev = heap->head.next = &heap->head;
  heap->count = 0;
  return heap;
}

void* serv_os_heap_alloc(serv_os_heap* heap, std::size_t size) {
  if (heap == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  if (serv_countdown_fires(serv_heap_fail_countdown) || size > SIZE_MAX - sizeof(serv_heap_block)) {
    errno = ENOMEM;
    return nullptr;
  }
  auto* block = static_cast<serv_heap_block*>(std::malloc(sizeof(serv_heap_block) + size));
  if (block == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(heap->lock);
  block->next = heap->head.next;
  block->prev = &heap->head;
  heap->head.next->prev = block;
  heap->head.next = block;
  ++heap->count;
  return block + 1;
}

void serv_os_heap_free(serv_os_heap* heap, void* memory) {
  if (heap == nullptr || memory == nullptr) return;
  serv_heap_block* block = static_cast<serv_heap_block*>(memory) - 1;
  {
    std::lock_guard<std::mutex> guard(heap->lock);
    block->prev->next = block->next;
    block->next->prev = block->prev;
    --heap->count;
  }
  std::free(block);
}

void serv_os_heap_destroy(serv_os_heap* heap) {
  if (heap == nullptr) return;
  serv_heap_block* block = heap->head.next;
  while (block != &heap->head) {
    serv_heap_block* next = block->next;
    std::free(block);
    block = next;
  }
  heap->~serv_os_heap();
  std::free(heap);
}

int32_t serv_os_heap_block_count(serv_os_heap* heap) {
  if (heap == nullptr) return 0;
  std::lock_guard<std::mutex> guard(heap->lock);
  return heap->count;
}

// ---------------------------------------------------------------------------
// Modules

void* serv_module_self() {
  static void* const self = [] {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&serv_module_self), &info) == 0) return static_cast<void*>(nullptr);
    return info.dli_fbase;
  }();
  return self;
}

bool serv_module_self_dir(char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return false;
  Dl_info info;
  struct link_map* map = nullptr;
  if (dladdr1(reinterpret_cast<void*>(&serv_module_self_dir), &info, reinterpret_cast<void**>(&map),
              RTLD_DL_LINKMAP) == 0 ||
      map == nullptr) {
    return false;
  }
  char path[PATH_MAX];
  const char* name = map->l_name;
  if (name == nullptr || name[0] == '\0') {
    // The main program: its link-map name is empty, and the name dladdr
    // reports for it is the command line's, which may be relative.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path - 1) return false;
    path[n] = '\0';
  } else if (name[0] == '/') {
    const std::size_t n = std::strlen(name);
    if (n >= sizeof path) return false;
    std::memcpy(path, name, n + 1);
  } else {
    return false;  // a relative name would depend on the current directory
  }
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return false;
  if (slash == path) ++slash;  // the root directory keeps its slash
  *slash = '\0';
  const std::size_t n = std::strlen(path);
  if (n >= size) return false;
  std::memcpy(buffer, path, n + 1);
  return true;
}

void* serv_module_load_beside_self(const char* file_name) {
  if (file_name == nullptr || file_name[0] == '\0' || std::strchr(file_name, '/') != nullptr) return nullptr;
  char dir[PATH_MAX];
  if (serv_module_self_dir(dir, sizeof dir)) {
    char path[PATH_MAX];
    const char* separator = dir[std::strlen(dir) - 1] == '/' ? "" : "/";
    const int n = std::snprintf(path, sizeof path, "%s%s%s", dir, separator, file_name);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof path) {
      if (void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL)) return module;
    }
  }
  // The bare name goes through the loader's search (LD_LIBRARY_PATH, the
  // cache, the system directories), never the current directory by default.
  return dlopen(file_name, RTLD_NOW | RTLD_LOCAL);
}

void* serv_module_symbol(void* module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  return dlsym(module, name);
}

void serv_module_release(void* module) {
  if (module != nullptr) dlclose(module);
}

// ---------------------------------------------------------------------------
// Fatal message

namespace {
constexpr std::size_t kCaptionBuffer = 260;
constexpr std::size_t kTextBuffer = 256;
constexpr char kDefaultCaption[] = "error";
constexpr char kDefaultText[] = "Error occured";
}  // namespace

bool serv_main_program_name(char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return false;
  char path[kCaptionBuffer];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';  // a longer name is cut to the buffer
  const std::size_t length = static_cast<std::size_t>(n) < size ? static_cast<std::size_t>(n) : size - 1;
  std::memcpy(buffer, path, length);
  buffer[length] = '\0';
  return true;
}

std::size_t serv_fatal_line(char* buffer, std::size_t size, const char* caption, int error_code) {
  if (buffer == nullptr || size == 0) return 0;
  const char* text = error_code != 0 ? strerrordesc_np(error_code) : nullptr;
  if (text == nullptr) text = kDefaultText;
  if (caption == nullptr) caption = kDefaultCaption;
  const int n = std::snprintf(buffer, size, "%.*s: %.*s\n", static_cast<int>(kCaptionBuffer - 1), caption,
                              static_cast<int>(kTextBuffer - 1), text);
  if (n < 0) {
    buffer[0] = '\0';
    return 0;
  }
  return static_cast<std::size_t>(n) < size ? static_cast<std::size_t>(n) : size - 1;
}

void serv_fatal_message() {
  const int error_code = errno;  // before anything below can change it
  char caption[kCaptionBuffer];
  const bool have_caption = serv_main_program_name(caption, sizeof caption);
  char line[kCaptionBuffer + kTextBuffer + 4];
  const std::size_t length = serv_fatal_line(line, sizeof line, have_caption ? caption : nullptr, error_code);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = write(STDERR_FILENO, line + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  serv_fatal_count.fetch_add(1, std::memory_order_relaxed);
  errno = error_code;
}

// ---------------------------------------------------------------------------
// Load and unload notifications

namespace {

__attribute__((constructor)) void serv_platform_on_load() {
  serv_dll_main(serv_module_self(), serv_reason_process_attach, nullptr);
}

__attribute__((destructor)) void serv_platform_on_unload() {
  serv_dll_main(serv_module_self(), serv_reason_process_detach, nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// Internal test hooks

void serv_test_fail_tls_alloc(int32_t nth) { serv_tls_fail_countdown.store(nth > 0 ? nth : 0); }
void serv_test_fail_heap(int32_t nth) { serv_heap_fail_countdown.store(nth > 0 ? nth : 0); }
int32_t serv_test_fatal_count() { return serv_fatal_count.load(); }

}  // namespace bvr
