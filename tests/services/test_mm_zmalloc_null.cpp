// A replacement allocator whose reallocate export holds null sits beside this
// program: the memory manager must fall back to the C library's functions and
// release the library again.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "services/serv_mm.h"
#include "tests/services/mm_test_util.h"

namespace {

TEST(MmZmallocNull, NullExportSelectsStandardFunctions) {
  const std::string path = bvr_test::program_dir() + "/libzmalloc.so";
  ASSERT_EQ(access(path.c_str(), R_OK), 0) << path << " must exist for this test";

  void* p = bvr::serv_malloc(100, 64);
  ASSERT_NE(p, nullptr);
  bvr::serv_free(p);
  const bvr::serv_alloc_cells_rec& cells = bvr::serv_alloc_functions();
  EXPECT_EQ(reinterpret_cast<void*>(cells.allocate), reinterpret_cast<void*>(&std::malloc));
  EXPECT_EQ(reinterpret_cast<void*>(cells.allocate_zeroed), reinterpret_cast<void*>(&std::calloc));
  EXPECT_EQ(reinterpret_cast<void*>(cells.reallocate), reinterpret_cast<void*>(&std::realloc));
  EXPECT_EQ(reinterpret_cast<void*>(cells.release), reinterpret_cast<void*>(&std::free));
  // Loaded to be examined, then released.
  EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace
