// The engine's power-of-two spec: the record of a transform of n = 2^order
// points (order 0..30), with every table it needs in the same block behind a
// fixed header.
//
// fft_pow2_spec is the opaque handle that the arbitrary-length spec and the
// Bluestein plan hold; its two layouts are fft_pow2_spec_s (tags 4 and 6,
// float scale) and fft_pow2_spec_d (tags 7 and 9, double scale). Every
// operation reads the tag first (it stands at the same place in both layouts)
// and only then views the record in the layout of its kind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

namespace bvr {

template <class Real, int LevelTwiddles>
struct fft_pow2_spec_t {
  int32_t tag;             // 4, 6, 7 or 9; 0 once released
  int32_t order;           // log2 of the length (of the real length for tags 6, 9)
  int32_t fwd_scale_flag;  // forward result multiplied by scale
  int32_t inv_scale_flag;  // inverse result multiplied by scale
  Real scale;              // 1/n or 1/sqrt(n); 0 when neither flag is set
  int32_t hint;            // the caller's hint, kept and not interpreted
  int32_t work_bytes;      // work bytes of one transform, without alignment slack
  int32_t owns_memory;     // 1: made by the heap create, the block is freed with it
  int32_t* bitrev_table;   // start of the table area: bit-reversal data
  void* twiddles;          // radix-4 twiddles (large orders: of the leaf rows/blocks)
  void* combine_twiddles;  // combine table of the blocks path of large orders
  void* reserved;
  void* split_fwd;         // real kinds: forward recombination table
  void* split_bwd;         // real kinds: backward recombination table
  void* column_twiddles[3];              // SSE and generic builds: column-pass tables per split depth
  void* level_twiddles[LevelTwiddles];   // level tables of the column steps per split depth
};

using fft_pow2_spec_s = fft_pow2_spec_t<float, 3>;   // tags 4 and 6
using fft_pow2_spec_d = fft_pow2_spec_t<double, 4>;  // tags 7 and 9

static_assert(sizeof(void*) != 4 || sizeof(fft_pow2_spec_s) == 80, "single layout is 20 words");
static_assert(sizeof(void*) != 4 || sizeof(fft_pow2_spec_d) == 88, "double layout is 22 words");

inline fft_pow2_spec_s* fft_pow2_layout_s(fft_pow2_spec* spec) { return reinterpret_cast<fft_pow2_spec_s*>(spec); }
inline const fft_pow2_spec_s* fft_pow2_layout_s(const fft_pow2_spec* spec) {
  return reinterpret_cast<const fft_pow2_spec_s*>(spec);
}
inline fft_pow2_spec_d* fft_pow2_layout_d(fft_pow2_spec* spec) { return reinterpret_cast<fft_pow2_spec_d*>(spec); }
inline const fft_pow2_spec_d* fft_pow2_layout_d(const fft_pow2_spec* spec) {
  return reinterpret_cast<const fft_pow2_spec_d*>(spec);
}

// Room that a spec block reserves for the header and the alignment of the
// spec start: the header rounded up to 32 bytes plus 32 (128 bytes with the
// 32-bit layouts). Orders 0 to 3 take the header plus 32 bytes (112 and 120).
template <class Spec>
inline constexpr int64_t fft_pow2_header_room = ((int64_t{sizeof(Spec)} + 31) & ~int64_t{31}) + 32;
template <class Spec>
inline constexpr int64_t fft_pow2_small_spec_bytes = int64_t{sizeof(Spec)} + 32;

// One copy each serves every build.
// Release: marks the spec dead (tag 0) and frees its block when the heap
// create made it. fft_pow2_release takes the single layout, fft_spec_release
// the double layout; null is ignored.
void fft_pow2_release(fft_pow2_spec* spec);
void fft_spec_release(fft_pow2_spec* spec);
// Work queries: -8 for a null spec or out pointer, -17 for another tag; the
// bytes are 0 when the spec needs no work, else work_bytes + 32.
int32_t fft_spec_work_size_c(const fft_pow2_spec* spec, int32_t* bytes);  // tag 4
int32_t fft_pow2_work_size_z(const fft_pow2_spec* spec, int32_t* bytes);  // tag 7
int32_t fft_real_work_size_s(const fft_pow2_spec* spec, int32_t* bytes);  // tag 6
int32_t fft_real_work_size_d(const fft_pow2_spec* spec, int32_t* bytes);  // tag 9

}  // namespace bvr

// Size queries: -15 order outside 0..30, -8 a null out pointer, -16 a bad
// scaling flag, -9 sizes beyond the 32-bit range (every size is computed in
// 64 bits first). The hint is not used.
BVR_DECLARE_BUILDS(int32_t, fft_pow2_get_size_c,
                   (int32_t order, int32_t norm, int32_t hint, int32_t* spec_bytes, int32_t* init_bytes,
                    int32_t* work_bytes))
BVR_DECLARE_BUILDS(int32_t, fft_pow2_get_size_z,
                   (int32_t order, int32_t norm, int32_t hint, int32_t* spec_bytes, int32_t* init_bytes,
                    int32_t* work_bytes))
BVR_DECLARE_BUILDS(int32_t, fft_real_get_size_s,
                   (int32_t order, int32_t norm, int32_t hint, int32_t* spec_bytes, int32_t* init_bytes,
                    int32_t* work_bytes))
BVR_DECLARE_BUILDS(int32_t, fft_real_get_size_d,
                   (int32_t order, int32_t norm, int32_t hint, int32_t* spec_bytes, int32_t* init_bytes,
                    int32_t* work_bytes))

// Inits in caller memory: the spec starts at the first 32-byte boundary of
// spec_memory, which holds the spec bytes of the size query; init_memory holds
// its init bytes (it may be null when they are 0).
BVR_DECLARE_BUILDS(int32_t, fft_pow2_init_c,
                   (fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint, void* spec_memory,
                    void* init_memory))
BVR_DECLARE_BUILDS(int32_t, fft_pow2_init_z,
                   (fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint, void* spec_memory,
                    void* init_memory))

// Inits of the real kinds (tags 6 and 9, order of the real length): for order
// >= 4 the tables of the complex spec of order - 1 in the same fields, then
// split_fwd and split_bwd (pow2_real_tables.h) behind them.
BVR_DECLARE_BUILDS(int32_t, fft_real_init_s,
                   (fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint, void* spec_memory,
                    void* init_memory))
BVR_DECLARE_BUILDS(int32_t, fft_real_init_d,
                   (fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint, void* spec_memory,
                    void* init_memory))

// Heap creates: size query, aligned allocation of the spec block (and of a
// temporary init buffer), init; the spec owns its block. The out pointer is
// written on success only.
BVR_DECLARE_BUILDS(int32_t, fft_spec_create_c, (fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint))
BVR_DECLARE_BUILDS(int32_t, fft_spec_create_z, (fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint))
BVR_DECLARE_BUILDS(int32_t, fft_spec_create_s, (fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint))
BVR_DECLARE_BUILDS(int32_t, fft_spec_create_d, (fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint))

// Destroys: -8 for null, -17 for a spec of another kind, else released and 0.
BVR_DECLARE_BUILDS(int32_t, fft_spec_free_c, (fft_pow2_spec* spec))
BVR_DECLARE_BUILDS(int32_t, fft_spec_free_z, (fft_pow2_spec* spec))
BVR_DECLARE_BUILDS(int32_t, fft_spec_free_s, (fft_pow2_spec* spec))
BVR_DECLARE_BUILDS(int32_t, fft_spec_free_d, (fft_pow2_spec* spec))

// Table sizers of the complex order k: table, init and work bytes in 64 bits
// (the bit-reversal room included), so that the size queries can refuse sizes
// beyond the 32-bit range instead of wrapping them.
BVR_DECLARE_BUILDS(int32_t, fft_pow2_table_size_c,
                   (int32_t order, int64_t* table_bytes, int64_t* init_bytes, int64_t* work_bytes))
BVR_DECLARE_BUILDS(int32_t, fft_pow2_table_size_z,
                   (int32_t order, int64_t* table_bytes, int64_t* init_bytes, int64_t* work_bytes))

// Twiddle inits of the complex order k: bit-reversal data at the table area
// start, then up to the build's limit the radix-4 twiddles, above it the
// tables of the split decomposition (fft_init_tables_*); sets bitrev_table,
// twiddles (and the large orders' table pointers) and work_bytes and returns
// the address behind the last table written. The last argument, the next free
// init memory behind the sine table, is the large-order init's scratch.
BVR_DECLARE_BUILDS(void*, fft_pow2_twiddle_init_c,
                   (fft_pow2_spec * spec, int32_t order, const float* sine, int32_t sine_order, void* table_area,
                    void* init_next))
BVR_DECLARE_BUILDS(void*, fft_pow2_twiddle_init_z,
                   (fft_pow2_spec * spec, int32_t order, const double* sine, int32_t sine_order, void* table_area,
                    void* init_next))
