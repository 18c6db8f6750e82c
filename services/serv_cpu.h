// Processor level: 0 generic (x87), 1 SSE, 2 SSE2, 3 SSE3, 4 SSSE3.
//
// The level is determined once per process, from CPUID or from the environment
// variable BVR_CPU_LEVEL, which can force a lower level than the processor
// offers ("0" to "4"). Every build dispatcher asks for it on its first call.
#pragma once

#include <cstdint>

namespace bvr {

// Level 0..4; detection runs on the first call and is final.
int serv_cpu_type();
// The stored level, detecting it first when it is still -1.
int serv_cpu_type_detect();

int serv_cpuid_present();
int serv_cpu_has_ssse3();
int serv_cpu_has_sse3();
int serv_cpu_has_sse2();
int serv_cpu_has_sse();

// The level the processor's CPUID reports (0 without CPUID).
int serv_cpu_level_from_cpuid();

// Interprets the override variable. `found` is false when the variable does not
// exist; `length` is its length in characters. Returns the forced level 0..4, or
// -1 when the value does not force a level (absent, empty, too long for the
// 32-character buffer, not 0..4, or a zero not written as exactly "0").
int serv_cpu_parse_override(bool found, const char* value, std::size_t length);

// Combines an override with the processor's own level. A forced level can only
// lower the level: running a build the processor cannot execute would fault.
int serv_cpu_resolve_level(int forced, int cpuid_level);

// Name of the environment variable that forces the level.
inline constexpr const char* serv_cpu_override_name = "BVR_CPU_LEVEL";

}  // namespace bvr
