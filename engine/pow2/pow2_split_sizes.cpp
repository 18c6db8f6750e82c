// Sizers of the split orders, per build: the table, init and
// work bytes that the initialiser of pow2_level_tables.cpp and the split
// driver need, walked over the levels of the split decomposition. Every count
// is a 64-bit value; the engine refuses the orders whose counts leave the
// 32-bit range.
#include "engine/pow2/pow2_split_tables.h"

#include <algorithm>

#include "services/bvr_build.h"

BVR_BEGIN

namespace {

constexpr int64_t ceil32(int64_t x) { return (x + 31) & ~int64_t{31}; }

struct split_bytes {
  int64_t table = 0;
  int64_t init = 0;
  int64_t work = 0;
};

template <class Real>
struct sizing {
  using consts = pow2_split_consts<Real>;
  static constexpr int64_t e = consts::complex_bytes;
  static constexpr bool single = sizeof(Real) == 4;
  // Whether the in-cache radix-4 passes of the build take a work buffer.
  static constexpr bool leaf_work = single ? traits::pow2_work_c : traits::pow2_work_z;

  static constexpr int64_t points(int32_t order) { return int64_t{1} << order; }
  // Room of a radix-4 twiddle table of order r (any layout of the build).
  static constexpr int64_t radix4_room(int32_t r) { return ceil32((points(r) + 1) * e); }
  // Work of the in-cache radix-4 passes of order r.
  static constexpr int64_t radix4_work(int32_t r) { return leaf_work ? ceil32(points(r) * e) : 0; }

  // A blocks-path transform (or rows) of order m: the block radix-4 table and
  // the combine tables (SSE and generic builds).
  static split_bytes blocks(int32_t m) {
    split_bytes z;
    int64_t combine;
    if constexpr (single && traits::pow2_blocks_runs_c) combine = ceil32(points(m) / 2 * e);
    else combine = ceil32(points(m) / 4 * e);
    z.table = combine + radix4_room(consts::block_order);
    z.work = radix4_work(consts::block_order);
    return z;
  }

  // One level of order L and everything below it.
  static split_bytes level(int32_t order) {
    const int32_t s = consts::split(order);
    const int32_t r = order - s;
    split_bytes z;
    if (r <= consts::leaf_max) {
      z.table = radix4_room(r);
      z.work = radix4_work(r);
    } else if (traits::pow2_level_simd || consts::split(r) != 0) {
      z = level(r);
    } else {
      z = blocks(r);
    }
    z.table += points(order) * e;  // the level table
    if constexpr (traits::pow2_level_simd) {
      z.work = std::max(z.work, points(consts::group(order)) * e);  // one column group
    } else {
      // The radix-4 table of the length-R columns; the s-bit pair table and
      // four column vectors of scratch; four columns of work.
      z.table += radix4_room(s);
      z.init += ceil32(points(s) + 4) + 4 * points(s) * e;
      z.work = std::max(z.work, 4 * points(s) * e);
    }
    return z;
  }

  static void top(int32_t order, int64_t* table, int64_t* init, int64_t* work) {
    split_bytes z;
    if (!traits::pow2_level_simd && consts::split(order) == 0) z = blocks(order);
    else z = level(order);
    if (order >= consts::tiled_from) z.work = std::max(z.work, int64_t{consts::work_floor});
    *table = z.table;
    *init = z.init;
    *work = z.work;
  }
};

}  // namespace

void BVR_SFX(fft_get_size_split_c)(int32_t order, int64_t* table_bytes, int64_t* init_bytes, int64_t* work_bytes) {
  sizing<float>::top(order, table_bytes, init_bytes, work_bytes);
}
void BVR_SFX(fft_get_size_split_z)(int32_t order, int64_t* table_bytes, int64_t* init_bytes, int64_t* work_bytes) {
  sizing<double>::top(order, table_bytes, init_bytes, work_bytes);
}

BVR_END
