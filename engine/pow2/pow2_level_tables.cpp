// Table initialisers of the split orders, per build: the
// bit-reversal data, the leaf or blocks-path twiddles and one level table per
// split level (layouts in pow2_level_tables.h), laid out from the table area
// the engine hands over, deepest level first.
#include "engine/pow2/pow2_level_tables.h"

#include <algorithm>
#include <cstddef>

#include "engine/fft_pow2_spec.h"
#include "engine/pow2/pow2_bitrev.h"
#include "engine/pow2/pow2_split_tables.h"
#include "engine/pow2/pow2_tables.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

constexpr int64_t ceil32(int64_t x) { return (x + 31) & ~int64_t{31}; }

inline void* advance(void* p, int64_t bytes) { return static_cast<unsigned char*>(p) + static_cast<ptrdiff_t>(bytes); }

// (cos t, -sin t), t = 2 pi x / 2^level_order, 0 <= x < 2^level_order, read
// from the quarter-wave sine table of order sine_order >= level_order with the
// stride 2^(sine_order - level_order); only copies and negations.
template <class Real>
inline void circle_twiddle(const Real* sine, int32_t sine_order, int32_t level_order, int64_t x, Real& re,
                           Real& im) {
  const int64_t m = int64_t{1} << level_order;
  const int64_t h = int64_t{1} << (sine_order - level_order);
  const int64_t q = m / 4;
  if (x <= q) {
    re = sine[(q - x) * h];
    im = -sine[x * h];
  } else if (x <= 2 * q) {
    re = -sine[(x - q) * h];
    im = -sine[(2 * q - x) * h];
  } else if (x <= 3 * q) {
    re = -sine[(3 * q - x) * h];
    im = sine[(x - 2 * q) * h];
  } else {
    re = sine[(x - 3 * q) * h];
    im = sine[(m - x) * h];
  }
}

template <class Real>
struct prec;
template <>
struct prec<float> {
  using spec_type = fft_pow2_spec_s;
  static constexpr bool leaf_work = traits::pow2_work_c;
  static void* radix4(int32_t m, const float* s, int32_t a, void* out) {
    return BVR_SFX(fft_twiddles_radix4_c)(m, s, a, static_cast<float*>(out));
  }
  static void* combine(int32_t m, const float* s, int32_t a, void* out) {
    if constexpr (traits::pow2_blocks_runs_c) return fft_twiddles_blocks_c_sse(m, s, a, out);
    else return fft_quarter_twiddles(m, s, a, static_cast<float*>(out));
  }
  static void bitrev_inplace(float* data, int32_t n, const int32_t* table) {
    BVR_SFX(fft_bitrev_inplace_c)(data, n, table);
  }
};
template <>
struct prec<double> {
  using spec_type = fft_pow2_spec_d;
  static constexpr bool leaf_work = traits::pow2_work_z;
  static void* radix4(int32_t m, const double* s, int32_t a, void* out) {
    return BVR_SFX(fft_twiddles_radix4_z)(m, s, a, static_cast<double*>(out));
  }
  static void* combine(int32_t m, const double* s, int32_t a, void* out) {
    return fft_twiddles_pairs_z(m, s, a, static_cast<double*>(out));
  }
  static void bitrev_inplace(double* data, int32_t n, const int32_t* table) {
    BVR_SFX(fft_bitrev_inplace_z)(data, n, table);
  }
};

template <class Real>
struct builder {
  using consts = pow2_split_consts<Real>;
  using spec_type = typename prec<Real>::spec_type;
  static constexpr int64_t e = consts::complex_bytes;
  // Lanes of a SIMD record: four single or two double columns.
  static constexpr int64_t lanes = 32 / (2 * int64_t{sizeof(Real)});

  static void raise_work(spec_type* spec, int64_t bytes) {
    if (bytes > spec->work_bytes) spec->work_bytes = static_cast<int32_t>(bytes);
  }

  // Leaf rows of order r: their radix-4 table and the work of their passes.
  static void* leaf(spec_type* spec, int32_t r, const Real* sine, int32_t a, void* area) {
    spec->twiddles = area;
    spec->work_bytes = prec<Real>::leaf_work ? static_cast<int32_t>(ceil32(e << r)) : 0;
    return prec<Real>::radix4(r, sine, a, area);
  }

  // Blocks path of order m (SSE and generic): the radix-4 table of the block
  // order, then the combine tables.
  static void* blocks(spec_type* spec, int32_t m, const Real* sine, int32_t a, void* area) {
    spec->twiddles = area;
    area = prec<Real>::radix4(consts::block_order, sine, a, area);
    spec->combine_twiddles = area;
    area = prec<Real>::combine(m, sine, a, area);
    spec->work_bytes = prec<Real>::leaf_work ? static_cast<int32_t>(ceil32(e << consts::block_order)) : 0;
    return area;
  }

  // SIMD level table of a level of order L (layout in the header).
  static void simd_level_table(int32_t order, int32_t s, int32_t g, const Real* sine, int32_t a, Real* p) {
    const int64_t cols = int64_t{1} << (order - s);  // A
    const int64_t group = int64_t{1} << (g - s);     // K
    for (int64_t q0 = 0; q0 < cols; q0 += group) {
      for (int32_t l = 1; l <= s / 2; ++l) {
        const int32_t level_order = 2 * l + (order - s);  // M = 4^l A
        const int64_t mask = (int64_t{1} << level_order) - 1;
        const int64_t js = int64_t{1} << (2 * (l - 1));
        for (int64_t j = 0; j < js; ++j)
          for (int64_t u = 0; u < group; u += lanes)
            for (int64_t k = 1; k <= 3; ++k) {
              for (int64_t v = 0; v < lanes; ++v) {
                const int64_t x = (k * (j * cols + q0 + u + v)) & mask;
                circle_twiddle(sine, a, level_order, x, p[v], p[lanes + v]);
              }
              p += 2 * lanes;
            }
      }
      if (s % 2 != 0) {
        const int64_t js = int64_t{1} << (s - 1);
        for (int64_t j = 0; j < js; ++j)
          for (int64_t u = 0; u < group; u += lanes) {
            for (int64_t v = 0; v < lanes; ++v)
              circle_twiddle(sine, a, order, j * cols + q0 + u + v, p[v], p[lanes + v]);
            p += 2 * lanes;
          }
      }
    }
  }

  // SSE / generic gather table of a level of order L: the twiddles of four
  // columns are built as vectors over the rows in the scratch, put into
  // bit-reversed row order by the build's in-place bit reversal, and written
  // one record per row.
  static void gather_level_table(int32_t order, int32_t s, const Real* sine, int32_t a, void* scratch, Real* p) {
    const int64_t cols = int64_t{1} << (order - s);
    const int64_t rows = int64_t{1} << s;
    Real* vectors = static_cast<Real*>(scratch);  // four vectors of R complex values
    auto* pairs = static_cast<int32_t*>(advance(scratch, 4 * rows * e));
    fft_bitrev_pair_table_sse(s, pairs);
    for (int64_t q0 = 0; q0 < cols; q0 += 4) {
      for (int64_t i = 0; i < 4; ++i) {
        Real* vec = vectors + 2 * i * rows;
        for (int64_t j = 0; j < rows; ++j) circle_twiddle(sine, a, order, (q0 + i) * j, vec[2 * j], vec[2 * j + 1]);
        prec<Real>::bitrev_inplace(vec, static_cast<int32_t>(rows), pairs);
      }
      for (int64_t t = 0; t < rows; ++t) {
        for (int64_t i = 0; i < 4; ++i) {
          const Real* vec = vectors + 2 * i * rows;
          if constexpr (sizeof(Real) == 4 && traits::pow2_gather_split_c) {
            p[i] = vec[2 * t];
            p[4 + i] = vec[2 * t + 1];
          } else {
            p[2 * i] = vec[2 * t];
            p[2 * i + 1] = vec[2 * t + 1];
          }
        }
        p += 8;
      }
    }
  }

  // The split tables never nest deeper than three levels (depths 0 to 2),
  // which the spec's pointer slots hold.
  static_assert(consts::max_levels() <= 3, "split tables nest deeper than the spec's level slots");

  static void* level(fft_pow2_spec* handle, int32_t order, const Real* sine, int32_t a, int32_t depth, void* area,
                     void* scratch) {
    auto* spec = reinterpret_cast<spec_type*>(handle);
    depth = std::min(depth, int32_t{2});  // see the static_assert above
    const int32_t s = consts::split(order);
    const int32_t r = order - s;
    if (r <= consts::leaf_max)
      area = leaf(spec, r, sine, a, area);
    else if (traits::pow2_level_simd || consts::split(r) != 0)
      area = split_level(handle, r, sine, a, depth + 1, area, scratch);
    else
      area = blocks(spec, r, sine, a, area);
    if constexpr (traits::pow2_level_simd) {
      spec->level_twiddles[depth] = area;
      simd_level_table(order, s, consts::group(order), sine, a, static_cast<Real*>(area));
      raise_work(spec, e << consts::group(order));
    } else {
      spec->column_twiddles[depth] = area;
      area = prec<Real>::radix4(s, sine, a, area);
      spec->level_twiddles[depth] = area;
      gather_level_table(order, s, sine, a, scratch, static_cast<Real*>(area));
      raise_work(spec, 4 * (e << s));
    }
    return advance(area, e << order);
  }

  static void* split_level(fft_pow2_spec* handle, int32_t order, const Real* sine, int32_t a, int32_t depth,
                           void* area, void* scratch);

  static void* init(fft_pow2_spec* handle, int32_t order, const Real* sine, int32_t a, void* area, void* scratch) {
    auto* spec = reinterpret_cast<spec_type*>(handle);
    if constexpr (traits::pow2_level_simd) {
      if (order < consts::tiled_from) fft_bitrev_table(order, spec->bitrev_table);
      else fft_bitrev_table_split_sse3(order, consts::tile_bits, spec->bitrev_table);
      area = split_level(handle, order, sine, a, 0, area, scratch);
      if (order >= consts::tiled_from && static_cast<uint32_t>(spec->work_bytes) < uint32_t{consts::work_floor})
        spec->work_bytes = consts::work_floor;
      return area;
    } else {
      fft_bitrev_pair_table_sse(order, spec->bitrev_table);
      if (consts::split(order) != 0) return split_level(handle, order, sine, a, 0, area, scratch);
      return blocks(spec, order, sine, a, area);
    }
  }
};

template <>
void* builder<float>::split_level(fft_pow2_spec* handle, int32_t order, const float* sine, int32_t a, int32_t depth,
                                  void* area, void* scratch) {
  return BVR_SFX(fft_twiddles_split_c)(handle, order, sine, a, depth, area, scratch);
}
template <>
void* builder<double>::split_level(fft_pow2_spec* handle, int32_t order, const double* sine, int32_t a,
                                   int32_t depth, void* area, void* scratch) {
  return BVR_SFX(fft_twiddles_split_z)(handle, order, sine, a, depth, area, scratch);
}

}  // namespace

void* BVR_SFX(fft_init_tables_c)(fft_pow2_spec* spec, int32_t order, const float* sine, int32_t sine_order,
                                 void* area, void* scratch) {
  return builder<float>::init(spec, order, sine, sine_order, area, scratch);
}
void* BVR_SFX(fft_init_tables_z)(fft_pow2_spec* spec, int32_t order, const double* sine, int32_t sine_order,
                                 void* area, void* scratch) {
  return builder<double>::init(spec, order, sine, sine_order, area, scratch);
}

void* BVR_SFX(fft_twiddles_split_c)(fft_pow2_spec* spec, int32_t order, const float* sine, int32_t sine_order,
                                    int32_t depth, void* area, void* scratch) {
  return builder<float>::level(spec, order, sine, sine_order, depth, area, scratch);
}
void* BVR_SFX(fft_twiddles_split_z)(fft_pow2_spec* spec, int32_t order, const double* sine, int32_t sine_order,
                                    int32_t depth, void* area, void* scratch) {
  return builder<double>::level(spec, order, sine, sine_order, depth, area, scratch);
}

BVR_END
