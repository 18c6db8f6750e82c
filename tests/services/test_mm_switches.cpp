// The cache switches BVR_DISABLE_FAST_MM and BVR_MM_DISABLE, read once per
// process. CTest runs this program once per setting; BVR_TEST_EXPECT_CACHE
// ("on" or "off") says what the setting must give, and BVR_TEST_EMPTY_VARS
// names variables that must exist with an empty value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "services/serv_mm.h"
#include "tests/services/mm_test_util.h"

namespace {

using bvr::serv_free;
using bvr::serv_malloc;
using bvr_test::addr;

TEST(MmSwitches, ReadOncePerProcess) {
  const char* expect = std::getenv("BVR_TEST_EXPECT_CACHE");
  ASSERT_NE(expect, nullptr) << "set BVR_TEST_EXPECT_CACHE to on or off";
  const bool expect_off = std::strcmp(expect, "off") == 0;
  if (const char* empties = std::getenv("BVR_TEST_EMPTY_VARS")) {
    std::istringstream names(empties);
    std::string name;
    while (names >> name) {
      const char* value = std::getenv(name.c_str());
      ASSERT_NE(value, nullptr) << name << " must exist";
      EXPECT_STREQ(value, "") << name;
    }
  }

  // Nothing has touched the memory manager yet; a request of size 0 reads no
  // switch, selects no allocator and creates no record.
  ASSERT_EQ(bvr::serv_test_switches_read(), -1) << "this test must run first";
  EXPECT_EQ(serv_malloc(0, 64), nullptr);
  serv_free(nullptr);
  EXPECT_EQ(bvr::serv_test_switches_read(), -1);
  EXPECT_EQ(bvr::serv_alloc_cells.allocate, nullptr);
  EXPECT_EQ(bvr::serv_test_thread_cache().present, 0);

  void* p = serv_malloc(100, 64);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(addr(p) % 64, 0u);
  EXPECT_EQ(bvr::serv_test_switches_read(), 1);
  EXPECT_EQ(bvr::serv_test_cache_off(), expect_off ? 1 : 0);
  bvr::serv_thread_cache_view v = bvr::serv_test_thread_cache();
  if (expect_off) {
    EXPECT_EQ(v.present, 0);
  } else {
    ASSERT_EQ(v.present, 1);
    EXPECT_EQ(v.slot_count, 1);
    EXPECT_EQ(v.raw_size[0], 164u);
  }

  // Changing the variables later has no effect.
  if (expect_off) {
    unsetenv("BVR_DISABLE_FAST_MM");
    unsetenv("BVR_MM_DISABLE");
  } else {
    setenv("BVR_MM_DISABLE", "1", 1);
  }
  bvr::serv_read_mm_switch();
  EXPECT_EQ(bvr::serv_test_cache_off(), expect_off ? 1 : 0);

  // With the cache off every block is served outside it, aligned as asked,
  // and released whole; no thread record appears.
  void* blocks[7];
  for (int i = 0; i < 7; ++i) {
    blocks[i] = serv_malloc(100, i < 3 ? 0 : 32);
    ASSERT_NE(blocks[i], nullptr);
    std::memset(blocks[i], i, 100);
    if (i >= 3) {
      EXPECT_EQ(addr(blocks[i]) % 32, 0u);
    }
  }
  v = bvr::serv_test_thread_cache();
  if (expect_off) {
    EXPECT_EQ(v.present, 0);
  } else {
    EXPECT_EQ(v.slot_count, 5);
  }
  for (void* b : blocks) serv_free(b);
  serv_free(p);
}

}  // namespace
