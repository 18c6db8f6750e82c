// Descriptor compute callbacks of the complex engine road: commit binds them
// into a record's complex compute slots. Each runs the engine's compute entry
// with the record's spec, applies the record's scale of its direction and
// returns a DFTI status. First kind (natural order) and second kind (_b,
// scrambled order allowed), per precision and direction, in every build.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"

#define BVR_DECLARE_ENGINE_CALLBACK(name) \
  BVR_DECLARE_BUILDS(int32_t, name, (void* input, void* output, dft_descriptor_rec* record, void* work))

BVR_DECLARE_ENGINE_CALLBACK(dft_engine_forward_c)
BVR_DECLARE_ENGINE_CALLBACK(dft_engine_backward_c)
BVR_DECLARE_ENGINE_CALLBACK(dft_engine_forward_c_b)
BVR_DECLARE_ENGINE_CALLBACK(dft_engine_backward_c_b)
BVR_DECLARE_ENGINE_CALLBACK(dft_engine_forward_z)
BVR_DECLARE_ENGINE_CALLBACK(dft_engine_backward_z)
BVR_DECLARE_ENGINE_CALLBACK(dft_engine_forward_z_b)
BVR_DECLARE_ENGINE_CALLBACK(dft_engine_backward_z_b)

#undef BVR_DECLARE_ENGINE_CALLBACK
