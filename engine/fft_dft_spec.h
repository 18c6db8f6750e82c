// Creation, work queries and destruction of the arbitrary-length spec
// fft_dft_spec (record in fft_spec.h), in its six kinds: complex single and
// double precision in a first kind (natural order) and a second kind (_b,
// whose mixed-radix plan may work in scrambled order), real single and real
// double precision.
//
// Create (spec_out, n, norm, hint) chooses the algorithm for n once:
//   n <= 4                codelets, no tables, work 0;
//   n a power of two      an inner power-of-two spec of order log2 n (complex
//                         kinds: complex; real kinds: real), same norm and hint;
//   otherwise, with the n-point root table (temporary):
//     complex             mixed radix when n factorises (fft_factor.h), else the
//                         direct transform up to 150, else Bluestein;
//     real, n odd         mixed radix, else direct up to 180, else Bluestein;
//     real, n even        the two split tables, then on m = n/2 mixed radix,
//                         else direct up to 150, else Bluestein.
// The compute entries repeat the direct/Bluestein length comparison; the
// limits below are shared by both sides.
//
// Statuses of create, in order: -8 null spec_out, -6 n <= 0 (nothing
// allocated), -9 no memory for the record, -16 bad norm, then the inner
// power-of-two create's status, -9 for a table that cannot be made (or a size
// beyond the 32-bit range; also a Bluestein plan that cannot be sized in that
// range). A failed create releases everything it made and leaves *spec_out
// untouched.
//
// Work query (spec, bytes): -8 null, -17 another kind, else the work bytes one
// compute call needs (32 bytes of alignment slack included; 0 for none).
// Destroy (spec): -8 null, -17 another kind (nothing released), else the spec,
// its tables and inner specs are released; the caller's pointer is not cleared.
#pragma once

#include <cstdint>

#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

namespace bvr {

// Direct-transform length limits (complex lengths and half lengths of even
// real lengths; odd real lengths). Longer lengths that do not factorise take
// Bluestein's algorithm.
inline constexpr int32_t fft_dft_direct_limit = 150;
inline constexpr int32_t fft_dft_direct_limit_real_odd = 180;

// Work queries: one copy serves every build.
int32_t fft_dft_spec_work_size_c(const fft_dft_spec_s* spec, int32_t* bytes);
int32_t fft_dft_spec_work_size_c_b(const fft_dft_spec_s* spec, int32_t* bytes);
int32_t fft_dft_spec_work_size_z(const fft_dft_spec_d* spec, int32_t* bytes);
int32_t fft_dft_spec_work_size_z_b(const fft_dft_spec_d* spec, int32_t* bytes);
int32_t fft_dft_spec_work_size_s(const fft_dft_spec_s* spec, int32_t* bytes);
int32_t fft_dft_spec_work_size_d(const fft_dft_spec_d* spec, int32_t* bytes);

}  // namespace bvr

BVR_DECLARE_BUILDS(int32_t, fft_dft_spec_create_c, (fft_dft_spec_s * *spec_out, int32_t n, int32_t norm, int32_t hint))
BVR_DECLARE_BUILDS(int32_t, fft_dft_spec_create_c_b,
                   (fft_dft_spec_s * *spec_out, int32_t n, int32_t norm, int32_t hint))
BVR_DECLARE_BUILDS(int32_t, fft_dft_spec_create_z, (fft_dft_spec_d * *spec_out, int32_t n, int32_t norm, int32_t hint))
BVR_DECLARE_BUILDS(int32_t, fft_dft_spec_create_z_b,
                   (fft_dft_spec_d * *spec_out, int32_t n, int32_t norm, int32_t hint))
BVR_DECLARE_BUILDS(int32_t, fft_dft_spec_create_s, (fft_dft_spec_s * *spec_out, int32_t n, int32_t norm, int32_t hint))
BVR_DECLARE_BUILDS(int32_t, fft_dft_spec_create_d, (fft_dft_spec_d * *spec_out, int32_t n, int32_t norm, int32_t hint))

BVR_DECLARE_BUILDS(int32_t, fft_dft_spec_free_c, (fft_dft_spec_s * spec))
BVR_DECLARE_BUILDS(int32_t, fft_dft_spec_free_c_b, (fft_dft_spec_s * spec))
BVR_DECLARE_BUILDS(int32_t, fft_dft_spec_free_z, (fft_dft_spec_d * spec))
BVR_DECLARE_BUILDS(int32_t, fft_dft_spec_free_z_b, (fft_dft_spec_d * spec))
BVR_DECLARE_BUILDS(int32_t, fft_dft_spec_free_s, (fft_dft_spec_s * spec))
BVR_DECLARE_BUILDS(int32_t, fft_dft_spec_free_d, (fft_dft_spec_d * spec))

// Teardown of a record of either layout (a null spec does nothing): releases
// the tables it owns, the Bluestein inner spec and the mixed-radix tables,
// clears the tag and releases the record. The inner power-of-two spec
// (pow2_spec) is left to the caller, who destroys it first with the destroy
// of its kind.
BVR_DECLARE_BUILDS(void, fft_dft_spec_teardown_single, (fft_dft_spec_s * spec))
BVR_DECLARE_BUILDS(void, fft_dft_spec_teardown_double, (fft_dft_spec_d * spec))
