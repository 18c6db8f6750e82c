// The 32-bit suite runs under qemu-i386 on emulated processors of each level,
// without forcing the level: detection must find the emulated processor's
// level from CPUID, and the dispatchers must run that level's build. Otherwise
// the emulated runs would silently test one build five times.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "services/serv_build_id.h"
#include "services/serv_cpu.h"

namespace {

TEST(EmulatedLevel, DetectedLevelIsTheEmulatedProcessors) {
  const char* expected_text = std::getenv("BVR_EXPECT_CPU_LEVEL");
  if (expected_text == nullptr || *expected_text == '\0') {
    GTEST_SKIP() << "BVR_EXPECT_CPU_LEVEL not set (test.sh sets it for each emulated processor)";
  }
  ASSERT_EQ(std::getenv("BVR_CPU_LEVEL"), nullptr) << "the emulated runs must not force the level";
  const int expected = std::atoi(expected_text);
  EXPECT_EQ(bvr::serv_cpu_level_from_cpuid(), expected);
  EXPECT_EQ(bvr::serv_cpu_type(), expected);
  EXPECT_EQ(bvr::serv_build_level(), expected);
}

}  // namespace
