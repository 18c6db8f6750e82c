// Processor level: override parsing, level resolution and the dispatcher.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "services/serv_build_id.h"
#include "services/serv_cpu.h"

namespace {

struct OverrideCase {
  const char* value;  // nullptr: variable absent
  int expected;       // -1: ignored
};

TEST(CpuLevel, OverrideValues) {
  const OverrideCase cases[] = {
      {"0", 0},  {"1", 1},    {"3", 3},     {"4", 4},   {"4x", 4},  {" 2", 2},  {"+3", 3},
      {"5", -1}, {"-2", -1},  {"00", -1},   {" 0", -1}, {"", -1},   {"abc", -1}, {"-1", -1},
      {nullptr, -1}, {"0x", -1},
      // 31 characters fit the 32-character buffer; 32 do not.
      {"0000000000000000000000000000003", 3},
      {"00000000000000000000000000000003", -1},
  };
  for (const auto& c : cases) {
    const bool found = c.value != nullptr;
    const std::size_t len = found ? std::strlen(c.value) : 0;
    EXPECT_EQ(bvr::serv_cpu_parse_override(found, c.value, len), c.expected)
        << "value \"" << (found ? c.value : "(absent)") << "\"";
  }
}

TEST(CpuLevel, ForcedLevelOnlyLowers) {
  EXPECT_EQ(bvr::serv_cpu_resolve_level(-1, 4), 4);
  EXPECT_EQ(bvr::serv_cpu_resolve_level(3, 4), 3);
  EXPECT_EQ(bvr::serv_cpu_resolve_level(0, 4), 0);
  // Forcing SSSE3 on a processor with SSE2 only would fault: keep SSE2.
  EXPECT_EQ(bvr::serv_cpu_resolve_level(4, 2), 2);
  EXPECT_EQ(bvr::serv_cpu_resolve_level(-1, 0), 0);
}

TEST(CpuLevel, CpuidLevelMatchesFeatureBits) {
  const int level = bvr::serv_cpu_level_from_cpuid();
  if (bvr::serv_cpu_has_ssse3()) {
    EXPECT_EQ(level, 4);
  } else if (bvr::serv_cpu_has_sse3()) {
    EXPECT_EQ(level, 3);
  } else if (bvr::serv_cpu_has_sse2()) {
    EXPECT_EQ(level, 2);
  } else if (bvr::serv_cpu_has_sse()) {
    EXPECT_EQ(level, 1);
  } else {
    EXPECT_EQ(level, 0);
  }
#if defined(__x86_64__)
  EXPECT_EQ(bvr::serv_cpuid_present(), 1);
  EXPECT_GE(level, 2);  // every x86-64 processor has SSE2
#endif
}

// The process's level is the forced one (when the processor has it) and the
// dispatcher runs the build of that level; the level stays fixed afterwards.
TEST(CpuLevel, DispatcherRunsBuildOfProcessLevel) {
  const char* forced = std::getenv("BVR_CPU_LEVEL");
  char buf[32] = {0};
  const bool found = forced != nullptr;
  if (found) std::strncpy(buf, forced, sizeof buf - 1);
  const int expected = bvr::serv_cpu_resolve_level(
      bvr::serv_cpu_parse_override(found, found ? buf : nullptr, found ? std::strlen(forced) : 0),
      bvr::serv_cpu_level_from_cpuid());

  EXPECT_EQ(bvr::serv_cpu_type(), expected);
  EXPECT_EQ(bvr::serv_build_level(), expected);

  setenv("BVR_CPU_LEVEL", expected == 0 ? "4" : "0", 1);
  EXPECT_EQ(bvr::serv_cpu_type(), expected);
  EXPECT_EQ(bvr::serv_build_level(), expected);
  if (found) {
    setenv("BVR_CPU_LEVEL", buf, 1);
  } else {
    unsetenv("BVR_CPU_LEVEL");
  }
}

TEST(CpuLevel, EveryBuildReportsItsOwnLevel) {
  using fn = int();
  fn* const builds[5] = BVR_BUILD_TABLE(serv_build_level);
  for (int level = 0; level < 5; ++level) EXPECT_EQ(builds[level](), level);
}

}  // namespace
