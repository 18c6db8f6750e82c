// Processor-level detection (see serv_cpu.h).
#include "services/serv_cpu.h"

#include <cpuid.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "services/serv_platform.h"

namespace bvr {

namespace {

// -1 until determined, then the level for the life of the process. Threads
// that race on the first detection compute and store the same value.
std::atomic<int32_t> serv_cpu_level{-1};

bool cpuid_leaf1(unsigned& ecx, unsigned& edx) {
  unsigned eax = 0, ebx = 0;
  ecx = edx = 0;
  if (!serv_cpuid_present()) return false;
  if (__get_cpuid_max(0, nullptr) < 1) return false;
  __cpuid(1, eax, ebx, ecx, edx);
  return true;
}

constexpr std::size_t kOverrideBuffer = 32;

}  // namespace

int serv_cpuid_present() {
#if defined(__x86_64__)
  return 1;
#else
  // __get_cpuid_max toggles the identification bit (21) of EFLAGS on 32-bit
  // targets and returns 0 when the bit cannot be changed.
  return __get_cpuid_max(0, nullptr) != 0 ? 1 : 0;
#endif
}

int serv_cpu_has_ssse3() {
  unsigned ecx, edx;
  return cpuid_leaf1(ecx, edx) && (ecx & (1u << 9)) ? 1 : 0;
}
int serv_cpu_has_sse3() {
  unsigned ecx, edx;
  return cpuid_leaf1(ecx, edx) && (ecx & (1u << 0)) ? 1 : 0;
}
int serv_cpu_has_sse2() {
  unsigned ecx, edx;
  return cpuid_leaf1(ecx, edx) && (edx & (1u << 26)) ? 1 : 0;
}
int serv_cpu_has_sse() {
  unsigned ecx, edx;
  return cpuid_leaf1(ecx, edx) && (edx & (1u << 25)) ? 1 : 0;
}

int serv_cpu_level_from_cpuid() {
  if (!serv_cpuid_present()) return 0;
  if (serv_cpu_has_ssse3()) return 4;
  if (serv_cpu_has_sse3()) return 3;
  if (serv_cpu_has_sse2()) return 2;
  if (serv_cpu_has_sse()) return 1;
  return 0;
}

int serv_cpu_parse_override(bool found, const char* value, std::size_t length) {
  // The value is read into a buffer of 32 characters; one that does not fit
  // (with its terminator) is ignored, like an absent one.
  if (!found || value == nullptr || length == 0 || length >= kOverrideBuffer) return -1;
  const long number = std::strtol(value, nullptr, 10);  // blanks, sign, digits
  if (number >= 1 && number <= 4) return static_cast<int>(number);
  if (number == 0 && length == 1 && value[0] == '0') return 0;
  return -1;
}

int serv_cpu_resolve_level(int forced, int cpuid_level) {
  if (forced < 0) return cpuid_level;
  return forced < cpuid_level ? forced : cpuid_level;
}

int serv_cpu_type_detect() {
  int level = serv_cpu_level.load(std::memory_order_relaxed);
  if (level != -1) return level;

  char buffer[kOverrideBuffer];
  const int32_t got = serv_env_read(serv_cpu_override_name, buffer, sizeof buffer);
  // serv_env_read: -1 absent, length when it fits, required size otherwise.
  const bool found = got >= 0;
  const std::size_t length =
      (got >= 0 && static_cast<std::size_t>(got) < sizeof buffer) ? static_cast<std::size_t>(got)
                                                                   : kOverrideBuffer;
  const int forced = serv_cpu_parse_override(found, found ? buffer : nullptr, length);
  level = serv_cpu_resolve_level(forced, serv_cpu_level_from_cpuid());
  serv_cpu_level.store(level, std::memory_order_relaxed);
  return level;
}

int serv_cpu_type() {
  const int level = serv_cpu_type_detect();
  return level < 0 ? 0 : level;
}

}  // namespace bvr
