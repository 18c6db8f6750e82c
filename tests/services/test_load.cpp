// Library load and unload, and the platform layer beneath: thread-local
// slots, the private heap, module lookup and the fatal message.
//
// The library was loaded when this program started (the ELF constructor's
// process attach, in the main thread). Tests that unload and reload call the
// entry point directly and leave the library loaded again.
#include <errno.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "services/serv_load.h"
#include "services/serv_mm.h"
#include "services/serv_platform.h"
#include "tests/services/mm_test_util.h"

namespace {

using bvr::serv_dll_main;
using bvr::serv_tls_invalid;

void* module() { return bvr::serv_module_self(); }

class Load : public testing::Test {
 protected:
  void TearDown() override {
    bvr::serv_test_fail_tls_alloc(0);
    bvr::serv_test_fail_heap(0);
    if (!bvr::serv_library_ready()) {
      serv_dll_main(module(), bvr::serv_reason_process_detach, nullptr);
      serv_dll_main(module(), bvr::serv_reason_process_attach, nullptr);
    }
    ASSERT_TRUE(bvr::serv_library_ready());
  }
};

void expect_loaded() {
  EXPECT_TRUE(bvr::serv_library_ready());
  EXPECT_NE(bvr::serv_cache_slot(), serv_tls_invalid);
  EXPECT_NE(bvr::serv_test_record_slot(), serv_tls_invalid);
  EXPECT_NE(bvr::serv_cache_slot(), bvr::serv_test_record_slot());
  ASSERT_NE(bvr::serv_test_private_heap(), nullptr);
  // The loading thread's record is the heap's only block.
  EXPECT_NE(bvr::serv_test_load_record(), nullptr);
  EXPECT_EQ(bvr::serv_os_heap_block_count(bvr::serv_test_private_heap()), 1);
}

TEST_F(Load, LoadedAtStart) { expect_loaded(); }

TEST_F(Load, OtherThreadsHoldNoRecordAndDetachWithoutEffect) {
  void* main_record = bvr::serv_test_load_record();
  std::thread([] {
    EXPECT_TRUE(serv_dll_main(module(), bvr::serv_reason_thread_attach, nullptr));
    EXPECT_EQ(bvr::serv_test_load_record(), nullptr);
    EXPECT_TRUE(serv_dll_main(module(), bvr::serv_reason_thread_detach, nullptr));
    EXPECT_EQ(bvr::serv_test_load_record(), nullptr);
  }).join();
  std::thread([] {}).join();
  EXPECT_EQ(bvr::serv_test_load_record(), main_record);
  expect_loaded();
}

TEST_F(Load, ThreadEndReleasesLoadRecord) {
  // A thread that holds a record gets its thread detach from the slot's key
  // destructor when it ends.
  std::thread([] {
    ASSERT_TRUE(bvr::serv_thread_record_create());
    EXPECT_EQ(bvr::serv_os_heap_block_count(bvr::serv_test_private_heap()), 2);
  }).join();
  expect_loaded();
}

TEST_F(Load, ProcessDetachGivesEverythingBack) {
  ASSERT_TRUE(serv_dll_main(module(), bvr::serv_reason_process_detach, nullptr));
  EXPECT_FALSE(bvr::serv_library_ready());
  EXPECT_EQ(bvr::serv_cache_slot(), serv_tls_invalid);
  EXPECT_EQ(bvr::serv_test_record_slot(), serv_tls_invalid);
  EXPECT_EQ(bvr::serv_test_private_heap(), nullptr);
  EXPECT_EQ(bvr::serv_test_load_record(), nullptr);

  // Without a cache slot the memory manager still serves requests.
  void* p = bvr::serv_malloc(100, 64);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(bvr_test::addr(p) % 64, 0u);
  std::memset(p, 0, 100);

  ASSERT_TRUE(serv_dll_main(module(), bvr::serv_reason_process_attach, nullptr));
  expect_loaded();
  bvr::serv_free(p);
}

struct RefusedCase {
  const char* what;
  int32_t fail_tls;   // nth slot allocation that fails
  int32_t fail_heap;  // nth heap creation or allocation that fails
  int error_code;
  bool cache_slot_valid;
  bool record_slot_valid;
  bool heap_present;
};

TEST_F(Load, RefusedLoadWritesOneMessage) {
  const RefusedCase cases[] = {
      {"no cache slot", 1, 0, EAGAIN, false, false, false},
      {"no record slot", 2, 0, EAGAIN, true, false, false},
      {"no private heap", 0, 1, ENOMEM, true, true, false},
      {"no load record", 0, 2, ENOMEM, true, true, true},
  };
  const std::string caption = bvr_test::program_path();
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(serv_dll_main(module(), bvr::serv_reason_process_detach, nullptr));
    bvr::serv_test_fail_tls_alloc(c.fail_tls);
    bvr::serv_test_fail_heap(c.fail_heap);
    const int32_t messages = bvr::serv_test_fatal_count();
    testing::internal::CaptureStderr();
    const bool accepted = serv_dll_main(module(), bvr::serv_reason_process_attach, nullptr);
    const std::string written = testing::internal::GetCapturedStderr();
    bvr::serv_test_fail_tls_alloc(0);
    bvr::serv_test_fail_heap(0);

    EXPECT_FALSE(accepted);
    EXPECT_FALSE(bvr::serv_library_ready());
    EXPECT_EQ(bvr::serv_test_fatal_count(), messages + 1);
    char line[600];
    bvr::serv_fatal_line(line, sizeof line, caption.c_str(), c.error_code);
    EXPECT_EQ(written, line);
    // A refused load keeps what it had taken, until the next detach.
    EXPECT_EQ(bvr::serv_cache_slot() != serv_tls_invalid, c.cache_slot_valid);
    EXPECT_EQ(bvr::serv_test_record_slot() != serv_tls_invalid, c.record_slot_valid);
    EXPECT_EQ(bvr::serv_test_private_heap() != nullptr, c.heap_present);
    EXPECT_EQ(bvr::serv_test_load_record(), nullptr);

    ASSERT_TRUE(serv_dll_main(module(), bvr::serv_reason_process_detach, nullptr));
    ASSERT_TRUE(serv_dll_main(module(), bvr::serv_reason_process_attach, nullptr));
    expect_loaded();
  }
}

struct LineCase {
  const char* caption;
  int error_code;
  const char* expected;
};

TEST(FatalMessage, CaptionAndTextFallbacks) {
  const LineCase cases[] = {
      {nullptr, 0, "error: Error occured\n"},
      {nullptr, 999999, "error: Error occured\n"},
      {nullptr, -3, "error: Error occured\n"},
      {"/opt/app/prog", 0, "/opt/app/prog: Error occured\n"},
      {"/opt/app/prog", ENOMEM, "/opt/app/prog: Cannot allocate memory\n"},
      {nullptr, EAGAIN, "error: Resource temporarily unavailable\n"},
  };
  for (const LineCase& c : cases) {
    char line[600];
    const std::size_t n = bvr::serv_fatal_line(line, sizeof line, c.caption, c.error_code);
    EXPECT_STREQ(line, c.expected);
    EXPECT_EQ(n, std::strlen(c.expected));
  }
  // A caption beyond the 260-character buffer is cut; a small line buffer
  // truncates and stays terminated.
  const std::string long_caption(400, 'c');
  char line[600];
  bvr::serv_fatal_line(line, sizeof line, long_caption.c_str(), 0);
  std::string want(259, 'c');
  want += ": Error occured\n";
  EXPECT_EQ(std::string(line), want);
  char small[8];
  EXPECT_EQ(bvr::serv_fatal_line(small, sizeof small, nullptr, 0), 7u);
  EXPECT_STREQ(small, "error: ");
}

TEST(FatalMessage, CaptionIsMainProgramPath) {
  char name[260];
  ASSERT_TRUE(bvr::serv_main_program_name(name, sizeof name));
  EXPECT_EQ(std::string(name), bvr_test::program_path().substr(0, 259));
}

TEST(Platform, PrivateHeapReleasesWhatItHandedOut) {
  bvr::serv_os_heap* heap = bvr::serv_os_heap_create();
  ASSERT_NE(heap, nullptr);
  const std::size_t sizes[] = {1, 16, 1000, 0};
  void* blocks[4];
  for (int i = 0; i < 4; ++i) {
    blocks[i] = bvr::serv_os_heap_alloc(heap, sizes[i]);
    ASSERT_NE(blocks[i], nullptr);
    EXPECT_EQ(bvr_test::addr(blocks[i]) % alignof(std::max_align_t), 0u);
    std::memset(blocks[i], 0xee, sizes[i]);
  }
  EXPECT_EQ(bvr::serv_os_heap_block_count(heap), 4);
  bvr::serv_os_heap_free(heap, blocks[1]);
  bvr::serv_os_heap_free(heap, nullptr);
  EXPECT_EQ(bvr::serv_os_heap_block_count(heap), 3);
  bvr::serv_test_fail_heap(1);
  errno = 0;
  EXPECT_EQ(bvr::serv_os_heap_alloc(heap, 8), nullptr);
  EXPECT_EQ(errno, ENOMEM);
  EXPECT_EQ(bvr::serv_os_heap_block_count(heap), 3);
  bvr::serv_os_heap_destroy(heap);  // the other three go with it (LeakSanitizer)
}

TEST(Platform, ThreadLocalSlots) {
  bvr::serv_test_fail_tls_alloc(2);
  const uint32_t a = bvr::serv_tls_alloc();
  errno = 0;
  const uint32_t failed = bvr::serv_tls_alloc();
  const int failed_errno = errno;
  const uint32_t b = bvr::serv_tls_alloc();
  ASSERT_NE(a, serv_tls_invalid);
  EXPECT_EQ(failed, serv_tls_invalid);
  EXPECT_EQ(failed_errno, EAGAIN);
  ASSERT_NE(b, serv_tls_invalid);

  int value = 0;
  EXPECT_TRUE(bvr::serv_tls_set(a, &value));
  EXPECT_EQ(bvr::serv_tls_get(a), &value);
  EXPECT_EQ(bvr::serv_tls_get(b), nullptr);
  // Another thread starts empty; its value (a slot the library does not own)
  // is dropped when it ends.
  std::thread([a, b] {
    EXPECT_EQ(bvr::serv_tls_get(a), nullptr);
    static int other = 0;
    EXPECT_TRUE(bvr::serv_tls_set(b, &other));
  }).join();
  EXPECT_EQ(bvr::serv_tls_get(a), &value);
  EXPECT_TRUE(bvr::serv_tls_release(a));
  EXPECT_TRUE(bvr::serv_tls_release(b));
  EXPECT_FALSE(bvr::serv_tls_release(serv_tls_invalid));
  EXPECT_EQ(bvr::serv_tls_get(serv_tls_invalid), nullptr);
  EXPECT_FALSE(bvr::serv_tls_set(serv_tls_invalid, &value));
}

TEST(Platform, ModuleDirectoryIsTheProgramsForStaticLinks) {
  char dir[4096];
  ASSERT_TRUE(bvr::serv_module_self_dir(dir, sizeof dir));
  EXPECT_EQ(std::string(dir), bvr_test::program_dir());
  EXPECT_EQ(dir[0], '/');
  char tiny[2];
  EXPECT_FALSE(bvr::serv_module_self_dir(tiny, sizeof tiny));
  // Names with a directory part are refused: the library never loads from a
  // relative path.
  EXPECT_EQ(bvr::serv_module_load_beside_self("./libzmalloc.so"), nullptr);
  EXPECT_EQ(bvr::serv_module_load_beside_self("../libzmalloc.so"), nullptr);
}

}  // namespace
