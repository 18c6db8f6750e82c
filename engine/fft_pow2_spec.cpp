// Power-of-two specs of every build, complex and real: size queries, inits in
// caller memory, heap creates and destroys, and the table sizer and twiddle
// init that lay out the bit-reversal data and the radix-4 twiddles behind the
// header.
#include "engine/fft_pow2_spec.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/fft_alloc.h"
#include "engine/pow2/pow2_level_tables.h"
#include "engine/pow2/pow2_real_tables.h"
#include "engine/pow2/pow2_split_tables.h"
#include "engine/pow2/pow2_tables.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

constexpr int64_t ceil32(int64_t x) { return (x + 31) & ~int64_t{31}; }

inline void* align32(void* p) {
  return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(p) + 31) & ~uintptr_t{31});
}

constexpr bool valid_norm(int32_t norm) {
  return norm == fft_norm_fwd || norm == fft_norm_inv || norm == fft_norm_sqrt || norm == fft_norm_none;
}

// Per-precision facts of the build: the last order with in-cache tables (the
// split regime lies above), the work of those orders, the static sine table.
template <class Real>
struct prec;
template <>
struct prec<float> {
  using spec_type = fft_pow2_spec_s;
  static constexpr int32_t complex_tag = fft_tag_pow2_c;
  static constexpr int32_t real_tag = fft_tag_pow2_s;
  static constexpr int limit = traits::pow2_limit_c;
  static constexpr bool has_work = traits::pow2_work_c;
  static constexpr int pair_table_from = traits::pow2_pair_table_from_c;
  static const float* static_sine() { return fft_quarter_sine_1024_s; }
  static void* sine_table(int32_t m, float* out) { return BVR_SFX(fft_sine_table_c)(m, out); }
  static void* twiddles(int32_t m, const float* s, int32_t so, float* out) {
    return BVR_SFX(fft_twiddles_radix4_c)(m, s, so, out);
  }
  static void split_sizes(int32_t k, int64_t* table, int64_t* init, int64_t* work) {
    BVR_SFX(fft_get_size_split_c)(k, table, init, work);
  }
  static void* split_init(fft_pow2_spec* spec, int32_t k, const float* s, int32_t so, void* area, void* scratch) {
    return BVR_SFX(fft_init_tables_c)(spec, k, s, so, area, scratch);
  }
  static void* real_fwd(int32_t m, const float* s, int32_t so, void* out) {
    return BVR_SFX(fft_real_tables_s)(m, s, so, out);
  }
  static void* real_bwd(int32_t m, const float* s, int32_t so, void* out) { return real_twiddles(m, s, so, out); }
};
template <>
struct prec<double> {
  using spec_type = fft_pow2_spec_d;
  static constexpr int32_t complex_tag = fft_tag_pow2_z;
  static constexpr int32_t real_tag = fft_tag_pow2_d;
  static constexpr int limit = traits::pow2_limit_z;
  static constexpr bool has_work = traits::pow2_work_z;
  static constexpr int pair_table_from = traits::pow2_pair_table_from_z;
  static const double* static_sine() { return fft_quarter_sine_1024_d; }
  static void* sine_table(int32_t m, double* out) { return BVR_SFX(fft_sine_table_z)(m, out); }
  static void* twiddles(int32_t m, const double* s, int32_t so, double* out) {
    return BVR_SFX(fft_twiddles_radix4_z)(m, s, so, out);
  }
  static void split_sizes(int32_t k, int64_t* table, int64_t* init, int64_t* work) {
    BVR_SFX(fft_get_size_split_z)(k, table, init, work);
  }
  static void* split_init(fft_pow2_spec* spec, int32_t k, const double* s, int32_t so, void* area, void* scratch) {
    return BVR_SFX(fft_init_tables_z)(spec, k, s, so, area, scratch);
  }
  static void* real_fwd(int32_t m, const double* s, int32_t so, void* out) {
    return BVR_SFX(fft_real_tables_d)(m, s, so, out);
  }
  static void* real_bwd(int32_t m, const double* s, int32_t so, void* out) { return real_twiddles(m, s, so, out); }
};

// Table sizer of the complex order k (m = 2^k points), every count in 64
// bits: the room of the bit-reversal data, ceil32(4 (m/4) + 4), plus
// - up to the build's limit: radix-4 twiddles ceil32(E m + E) and work
//   ceil32(E m) (E the complex size; no work in the builds whose kernels need
//   none);
// - above it (the split driver): the tables, scratch and work
//   that the split sizer reports.
template <class Real>
int32_t table_size(int32_t k, int64_t* table, int64_t* init, int64_t* work) {
  constexpr int64_t e = 2 * sizeof(Real);
  const int64_t m = int64_t{1} << k;
  const int64_t bitrev_room = ceil32(4 * (m / 4) + 4);
  if (k > prec<Real>::limit) {
    prec<Real>::split_sizes(k, table, init, work);
    *table += bitrev_room;
    return fft_sts_ok;
  }
  *table = ceil32(e * m + e) + bitrev_room;
  *init = 0;
  *work = prec<Real>::has_work ? ceil32(e * m) : 0;
  return fft_sts_ok;
}

// Spec, init and work bytes of a complex (RealKind false) or real spec of a
// valid order, in 64 bits; -9 when one of them leaves the 32-bit range.
template <class Real, bool RealKind>
int32_t spec_sizes(int32_t order, int64_t* spec_bytes, int64_t* init_bytes, int64_t* work_bytes) {
  using spec_type = typename prec<Real>::spec_type;
  int64_t spec = fft_pow2_small_spec_bytes<spec_type>, init = 0, work = 0;
  int32_t status = fft_sts_ok;
  if (order > 3) {
    const int32_t k = RealKind ? order - 1 : order;
    int64_t table, table_init, table_work;
    status = table_size<Real>(k, &table, &table_init, &table_work);
    const int64_t n = int64_t{1} << order;
    spec = table + fft_pow2_header_room<spec_type>;
    if (RealKind) spec += 2 * ceil32(int64_t{sizeof(Real)} / 2 * n);  // two tables of n/4 complex values
    if (order > 10) init = ceil32((n / 4 + 1) * int64_t{sizeof(Real)}) + table_init + 32;
    work = table_work > 0 ? table_work + 32 : 0;
  }
  constexpr int64_t top = std::numeric_limits<int32_t>::max();
  if (spec > top || init > top || work > top) return fft_sts_no_memory;
  *spec_bytes = spec;
  *init_bytes = init;
  *work_bytes = work;
  return status;
}

// Size query of a complex (Real == data precision, real_kind false) or real
// spec. Checks in order: order, out pointers, scaling flag; then the sizes in
// 64 bits, -9 beyond the 32-bit range.
template <class Real, bool RealKind>
int32_t get_size(int32_t order, int32_t norm, int32_t* spec_bytes, int32_t* init_bytes, int32_t* work_bytes) {
  if (order < 0 || order > 30) return fft_sts_bad_order;
  if (spec_bytes == nullptr || init_bytes == nullptr || work_bytes == nullptr) return fft_sts_null_ptr;
  if (!valid_norm(norm)) return fft_sts_bad_norm;
  int64_t spec, init, work;
  const int32_t status = spec_sizes<Real, RealKind>(order, &spec, &init, &work);
  if (status != fft_sts_ok) return status;
  *spec_bytes = static_cast<int32_t>(spec);
  *init_bytes = static_cast<int32_t>(init);
  *work_bytes = static_cast<int32_t>(work);
  return fft_sts_ok;
}

// Twiddle init of the complex order k: bit-reversal data at the table area
// start, the radix-4 twiddles at the next 32-byte boundary, the work size.
// Above the build's limit the split initialiser lays out the tables of
// the split decomposition behind the room of the bit-reversal data (m bytes,
// up to the next 32-byte boundary, 32 bytes more), with init_next (the init
// memory behind the sine table) as its scratch.
template <class Real>
void* twiddle_init(fft_pow2_spec* handle, int32_t k, const Real* sine, int32_t sine_order, void* table_area,
                   void* init_next) {
  auto* spec = reinterpret_cast<typename prec<Real>::spec_type*>(handle);
  int32_t* bitrev = static_cast<int32_t*>(table_area);
  spec->bitrev_table = bitrev;
  if (k > prec<Real>::limit) {
    const ptrdiff_t m = ptrdiff_t{1} << k;
    void* area = static_cast<unsigned char*>(align32(static_cast<unsigned char*>(table_area) + m)) + 32;
    return prec<Real>::split_init(handle, k, sine, sine_order, area, init_next);
  }
  // The pair table from the build's first order for it (its bit reversal
  // walks pairs there), the index table below.
  void* next;
  if (k >= prec<Real>::pair_table_from) next = fft_bitrev_pair_table_sse(k, bitrev);
  else next = fft_bitrev_table(k, bitrev);
  spec->twiddles = next;
  next = prec<Real>::twiddles(k, sine, sine_order, static_cast<Real*>(next));
  const int64_t m = int64_t{1} << k;
  spec->work_bytes = prec<Real>::has_work ? static_cast<int32_t>(ceil32(2 * int64_t{sizeof(Real)} * m)) : 0;
  return next;
}

// Init of a complex (RealKind false) or real spec in caller memory. A real
// spec of order >= 4 holds every table of the complex spec of order - 1 in
// the same fields, then the forward and backward recombination tables of the
// real length at the next free 32-byte boundaries. The sine table is of the
// full order in both kinds.
template <class Real, bool RealKind>
int32_t init_spec(fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint, void* spec_memory,
                  void* init_memory) {
  using spec_type = typename prec<Real>::spec_type;
  if (out == nullptr) return fft_sts_null_ptr;
  if (order < 0 || order > 30) return fft_sts_bad_order;
  if (spec_memory == nullptr) return fft_sts_null_ptr;
  auto* spec = static_cast<spec_type*>(align32(spec_memory));
  BVR_SFX(fft_zero_buffer)(spec, static_cast<int32_t>(sizeof(spec_type)));
  spec->tag = RealKind ? prec<Real>::real_tag : prec<Real>::complex_tag;
  spec->order = order;
  spec->owns_memory = 0;
  spec->hint = hint;
  const int64_t n = int64_t{1} << order;
  switch (norm) {
    case fft_norm_none:
      break;
    case fft_norm_sqrt:
      spec->fwd_scale_flag = spec->inv_scale_flag = 1;
      spec->scale = static_cast<Real>(1.0L / std::sqrt(static_cast<long double>(n)));
      break;
    case fft_norm_fwd:
      spec->fwd_scale_flag = 1;
      spec->scale = static_cast<Real>(1.0L / static_cast<long double>(n));
      break;
    case fft_norm_inv:
      spec->inv_scale_flag = 1;
      spec->scale = static_cast<Real>(1.0L / static_cast<long double>(n));
      break;
    default:
      spec->tag = 0;  // released: the memory is the caller's
      return fft_sts_bad_norm;
  }
  auto* handle = reinterpret_cast<fft_pow2_spec*>(spec);
  if (order <= 3) {
    spec->work_bytes = 0;
    *out = handle;
    return fft_sts_ok;
  }
  {
    // The caller's memory holds the bytes of the size query, which refuses
    // the orders whose sizes leave the 32-bit range: so does the init.
    int64_t spec_bytes, init_bytes, work_bytes;
    const int32_t sizes = spec_sizes<Real, RealKind>(order, &spec_bytes, &init_bytes, &work_bytes);
    if (sizes != fft_sts_ok) {
      spec->tag = 0;
      return sizes;
    }
  }
  const Real* sine;
  int32_t sine_order;
  void* init_next = nullptr;  // init memory behind the sine table
  if (order <= 10) {
    sine = prec<Real>::static_sine();
    sine_order = 10;
  } else {
    if (init_memory == nullptr) return fft_sts_null_ptr;
    Real* table = static_cast<Real*>(align32(init_memory));
    init_next = prec<Real>::sine_table(order, table);
    sine = table;
    sine_order = order;
  }
  if constexpr (RealKind) {
    void* split_fwd = twiddle_init<Real>(handle, order - 1, sine, sine_order, spec + 1, init_next);
    spec->split_fwd = split_fwd;
    spec->split_bwd = prec<Real>::real_fwd(order, sine, sine_order, split_fwd);
    prec<Real>::real_bwd(order, sine, sine_order, spec->split_bwd);
  } else {
    twiddle_init<Real>(handle, order, sine, sine_order, spec + 1, init_next);
  }
  *out = handle;
  return fft_sts_ok;
}

template <class Real, bool RealKind>
int32_t create_spec(fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint) {
  if (out == nullptr) return fft_sts_null_ptr;
  int32_t spec_bytes, init_bytes, work_bytes;
  const int32_t status = get_size<Real, RealKind>(order, norm, &spec_bytes, &init_bytes, &work_bytes);
  if (status != fft_sts_ok) return status;
  void* block = fft_engine_alloc(spec_bytes);
  if (block == nullptr) return fft_sts_no_memory;
  void* init = nullptr;
  if (init_bytes > 0) {
    init = fft_engine_alloc(init_bytes);
    if (init == nullptr) {
      fft_aligned_free(block);
      return fft_sts_no_memory;
    }
  }
  fft_pow2_spec* spec = nullptr;
  const int32_t init_status = init_spec<Real, RealKind>(&spec, order, norm, hint, block, init);
  fft_aligned_free(init);
  if (init_status != fft_sts_ok) {
    fft_aligned_free(block);
    return init_status;
  }
  reinterpret_cast<typename prec<Real>::spec_type*>(spec)->owns_memory = 1;
  *out = spec;
  return fft_sts_ok;
}

// Destroy of one kind: null -8, another kind -17, else released.
int32_t destroy(fft_pow2_spec* spec, int32_t tag) {
  if (spec == nullptr) return fft_sts_null_ptr;
  if (fft_pow2_layout_s(spec)->tag != tag) return fft_sts_bad_tag;
  if (tag == fft_tag_pow2_c || tag == fft_tag_pow2_s) fft_pow2_release(spec);
  else fft_spec_release(spec);
  return fft_sts_ok;
}

}  // namespace

int32_t BVR_SFX(fft_pow2_get_size_c)(int32_t order, int32_t norm, int32_t, int32_t* spec_bytes, int32_t* init_bytes,
                                     int32_t* work_bytes) {
  return get_size<float, false>(order, norm, spec_bytes, init_bytes, work_bytes);
}
int32_t BVR_SFX(fft_pow2_get_size_z)(int32_t order, int32_t norm, int32_t, int32_t* spec_bytes, int32_t* init_bytes,
                                     int32_t* work_bytes) {
  return get_size<double, false>(order, norm, spec_bytes, init_bytes, work_bytes);
}
int32_t BVR_SFX(fft_real_get_size_s)(int32_t order, int32_t norm, int32_t, int32_t* spec_bytes, int32_t* init_bytes,
                                     int32_t* work_bytes) {
  return get_size<float, true>(order, norm, spec_bytes, init_bytes, work_bytes);
}
int32_t BVR_SFX(fft_real_get_size_d)(int32_t order, int32_t norm, int32_t, int32_t* spec_bytes, int32_t* init_bytes,
                                     int32_t* work_bytes) {
  return get_size<double, true>(order, norm, spec_bytes, init_bytes, work_bytes);
}

int32_t BVR_SFX(fft_pow2_init_c)(fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint, void* spec_memory,
                                 void* init_memory) {
  return init_spec<float, false>(out, order, norm, hint, spec_memory, init_memory);
}
int32_t BVR_SFX(fft_pow2_init_z)(fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint, void* spec_memory,
                                 void* init_memory) {
  return init_spec<double, false>(out, order, norm, hint, spec_memory, init_memory);
}
int32_t BVR_SFX(fft_real_init_s)(fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint, void* spec_memory,
                                 void* init_memory) {
  return init_spec<float, true>(out, order, norm, hint, spec_memory, init_memory);
}
int32_t BVR_SFX(fft_real_init_d)(fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint, void* spec_memory,
                                 void* init_memory) {
  return init_spec<double, true>(out, order, norm, hint, spec_memory, init_memory);
}

int32_t BVR_SFX(fft_spec_create_c)(fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint) {
  return create_spec<float, false>(out, order, norm, hint);
}
int32_t BVR_SFX(fft_spec_create_z)(fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint) {
  return create_spec<double, false>(out, order, norm, hint);
}
int32_t BVR_SFX(fft_spec_create_s)(fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint) {
  return create_spec<float, true>(out, order, norm, hint);
}
int32_t BVR_SFX(fft_spec_create_d)(fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint) {
  return create_spec<double, true>(out, order, norm, hint);
}

int32_t BVR_SFX(fft_spec_free_c)(fft_pow2_spec* spec) { return destroy(spec, fft_tag_pow2_c); }
int32_t BVR_SFX(fft_spec_free_z)(fft_pow2_spec* spec) { return destroy(spec, fft_tag_pow2_z); }
int32_t BVR_SFX(fft_spec_free_s)(fft_pow2_spec* spec) { return destroy(spec, fft_tag_pow2_s); }
int32_t BVR_SFX(fft_spec_free_d)(fft_pow2_spec* spec) { return destroy(spec, fft_tag_pow2_d); }

int32_t BVR_SFX(fft_pow2_table_size_c)(int32_t order, int64_t* table_bytes, int64_t* init_bytes, int64_t* work_bytes) {
  return table_size<float>(order, table_bytes, init_bytes, work_bytes);
}
int32_t BVR_SFX(fft_pow2_table_size_z)(int32_t order, int64_t* table_bytes, int64_t* init_bytes, int64_t* work_bytes) {
  return table_size<double>(order, table_bytes, init_bytes, work_bytes);
}

void* BVR_SFX(fft_pow2_twiddle_init_c)(fft_pow2_spec* spec, int32_t order, const float* sine, int32_t sine_order,
                                       void* table_area, void* init_next) {
  return twiddle_init<float>(spec, order, sine, sine_order, table_area, init_next);
}
void* BVR_SFX(fft_pow2_twiddle_init_z)(fft_pow2_spec* spec, int32_t order, const double* sine, int32_t sine_order,
                                       void* table_area, void* init_next) {
  return twiddle_init<double>(spec, order, sine, sine_order, table_area, init_next);
}

BVR_END
