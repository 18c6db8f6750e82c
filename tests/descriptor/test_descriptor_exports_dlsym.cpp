// Linked against the shared library: every name of the export list resolves
// by its exact name, and the resolved entries are the library's own.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "brevantix.h"

namespace {

// The export list path comes from a build macro. Only lines starting with a letter or an
// underscore count as names, so blank lines and any other lines are skipped.
std::vector<std::string> listed_exports() {
  std::ifstream in(BVR_EXPORTS_LIST);
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && (std::isalpha(static_cast<unsigned char>(line[0])) || line[0] == '_')) {
      names.push_back(line);
    }
  }
  return names;
}

TEST(DescriptorExports, EveryListedNameResolves) {
  const std::vector<std::string> names = listed_exports();
  ASSERT_FALSE(names.empty());
  // RTLD_NOLOAD returns a handle only when the library is already loaded, which shows the program
  // really links it. The dlclose below only drops the extra reference.
  void* lib = dlopen(BVR_SHARED_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr) << "the program is linked against " << BVR_SHARED_LIBRARY;
  for (const std::string& name : names) {
    EXPECT_NE(dlsym(lib, name.c_str()), nullptr) << name;
  }
  // Internal names stay hidden.
  for (const char* hidden : {"dft_create_descriptor", "dft_release_plan", "serv_malloc", "serv_library_ready"}) {
    EXPECT_EQ(dlsym(lib, hidden), nullptr) << hidden;
  }
  dlclose(lib);
}

TEST(DescriptorExports, LifeCycleThroughTheSharedLibrary) {
  void* lib = dlopen(BVR_SHARED_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  using message_fn = const char* (*)(int32_t);
  auto message = reinterpret_cast<message_fn>(dlsym(lib, "DftiErrorMessage"));
  ASSERT_NE(message, nullptr);
  // Equal addresses show that the linked call and the dynamic lookup reach the same entry.
  EXPECT_EQ(message, &DftiErrorMessage);
  EXPECT_STREQ(message(5), "DFTI_BAD_DESCRIPTOR");

  DFTI_DESCRIPTOR_HANDLE h = nullptr;
  const int32_t precision = DFTI_DOUBLE, domain = DFTI_REAL, dims = 2, lengths[2] = {10, 3};
  // A two-dimensional double real descriptor; the lengths are read back below through the vector
  // getter.
  ASSERT_EQ(dfti_create_descriptor_highd(&h, &precision, &domain, &dims, lengths), 0);
  const int32_t param = DFTI_LENGTHS;
  int32_t got[2] = {0, 0};
  EXPECT_EQ(dfti_get_value_intvec(&h, &param, got), 0);
  EXPECT_EQ(got[0], 10);
  EXPECT_EQ(got[1], 3);
  EXPECT_EQ(dfti_free_descriptor_external(&h), 0);
  // Freeing through the export also nulls the caller's handle.
  EXPECT_EQ(h, nullptr);
  dlclose(lib);
}

}  // namespace
