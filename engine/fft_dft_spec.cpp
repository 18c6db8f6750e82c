// Creation, destruction and teardown of the arbitrary-length spec, per build
// (see fft_dft_spec.h). The six creates are one procedure; a kind only chooses
// its tag, its layout's table builders and its inner power-of-two spec.
#include "engine/fft_dft_spec.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/fft_alloc.h"
#include "engine/fft_bluestein.h"
#include "engine/fft_factor.h"
#include "engine/fft_mixed_plan.h"
#include "engine/fft_pow2_spec.h"
#include "engine/fft_tables.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

// A work size in 64 bits stored into the 32-bit field; false when it does not fit.
inline bool store_work(int32_t* field, int64_t bytes) {
  if (bytes > std::numeric_limits<int32_t>::max()) return false;
  *field = static_cast<int32_t>(bytes);
  return true;
}

// What differs between the two layouts: the table builders of the precision
// and the destroy of the complex power-of-two spec that Bluestein plans hold.
template <class Real>
struct layout;
template <>
struct layout<float> {
  static fft_root_table* root_table(int32_t length) { return BVR_SFX(fft_twiddles_c)(length); }
  static fft_direct_table* direct_table(int32_t p, const fft_root_table* root, int32_t root_length) {
    return BVR_SFX(fft_factor_table_c)(p, root, root_length);
  }
  static void* split_fwd(int32_t n, const fft_root_table* root) { return BVR_SFX(fft_real_split_twiddles_s)(n, root); }
  static void* split_bwd(int32_t n, const fft_root_table* root) {
    return BVR_SFX(fft_real_split_twiddles_inv_s)(n, root);
  }
  static int32_t factorize(fft_dft_spec_s* spec, int32_t n) { return fft_dft_factorize_single(spec, n); }
  static int32_t mixed_plan(fft_dft_spec_s* spec, int32_t m, const fft_root_table* root, int32_t root_length) {
    return BVR_SFX(fft_mixed_radix_plan_c)(spec, m, root, root_length);
  }
  static int32_t complex_pow2_free(fft_pow2_spec* spec) { return BVR_SFX(fft_spec_free_c)(spec); }
  static int32_t bluestein_plan(fft_dft_spec_s* spec, int32_t m, const fft_root_table* root, int32_t root_length) {
    return BVR_SFX(fft_bluestein_init_c)(spec, m, root, root_length);
  }
};
template <>
struct layout<double> {
  static fft_root_table* root_table(int32_t length) { return BVR_SFX(fft_twiddles_z)(length); }
  static fft_direct_table* direct_table(int32_t p, const fft_root_table* root, int32_t root_length) {
    return BVR_SFX(fft_factor_table_z)(p, root, root_length);
  }
  static void* split_fwd(int32_t n, const fft_root_table* root) { return BVR_SFX(fft_real_split_twiddles_d)(n, root); }
  static void* split_bwd(int32_t n, const fft_root_table* root) {
    return BVR_SFX(fft_real_split_twiddles_inv_d)(n, root);
  }
  static int32_t factorize(fft_dft_spec_d* spec, int32_t n) { return fft_dft_factorize_double(spec, n); }
  static int32_t mixed_plan(fft_dft_spec_d* spec, int32_t m, const fft_root_table* root, int32_t root_length) {
    return BVR_SFX(fft_mixed_radix_plan_z)(spec, m, root, root_length);
  }
  static int32_t complex_pow2_free(fft_pow2_spec* spec) { return BVR_SFX(fft_spec_free_z)(spec); }
  static int32_t bluestein_plan(fft_dft_spec_d* spec, int32_t m, const fft_root_table* root, int32_t root_length) {
    return BVR_SFX(fft_bluestein_init_z)(spec, m, root, root_length);
  }
};

// The six kinds: tag, precision, complex or real, first or second kind, and
// the inner power-of-two spec's create, destroy and work query.
template <class Real, int32_t Tag, bool Complex, bool Second>
struct kind_base {
  using real = Real;
  static constexpr int32_t tag = Tag;
  static constexpr bool complex = Complex;
  static constexpr bool second = Second;
};
struct kind_c : kind_base<float, fft_tag_dft_c, true, false> {
  static int32_t pow2_create(fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint) {
    return BVR_SFX(fft_spec_create_c)(out, order, norm, hint);
  }
  static int32_t pow2_free(fft_pow2_spec* p) { return BVR_SFX(fft_spec_free_c)(p); }
  static int32_t pow2_work(const fft_pow2_spec* p, int32_t* bytes) { return fft_spec_work_size_c(p, bytes); }
};
struct kind_c_b : kind_c {
  static constexpr int32_t tag = fft_tag_dft_c_b;
  static constexpr bool second = true;
};
struct kind_z : kind_base<double, fft_tag_dft_z, true, false> {
  static int32_t pow2_create(fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint) {
    return BVR_SFX(fft_spec_create_z)(out, order, norm, hint);
  }
  static int32_t pow2_free(fft_pow2_spec* p) { return BVR_SFX(fft_spec_free_z)(p); }
  static int32_t pow2_work(const fft_pow2_spec* p, int32_t* bytes) { return fft_pow2_work_size_z(p, bytes); }
};
struct kind_z_b : kind_z {
  static constexpr int32_t tag = fft_tag_dft_z_b;
  static constexpr bool second = true;
};
struct kind_s : kind_base<float, fft_tag_dft_s, false, false> {
  static int32_t pow2_create(fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint) {
    return BVR_SFX(fft_spec_create_s)(out, order, norm, hint);
  }
  static int32_t pow2_free(fft_pow2_spec* p) { return BVR_SFX(fft_spec_free_s)(p); }
  static int32_t pow2_work(const fft_pow2_spec* p, int32_t* bytes) { return fft_real_work_size_s(p, bytes); }
};
struct kind_d : kind_base<double, fft_tag_dft_d, false, false> {
  static int32_t pow2_create(fft_pow2_spec** out, int32_t order, int32_t norm, int32_t hint) {
    return BVR_SFX(fft_spec_create_d)(out, order, norm, hint);
  }
  static int32_t pow2_free(fft_pow2_spec* p) { return BVR_SFX(fft_spec_free_d)(p); }
  static int32_t pow2_work(const fft_pow2_spec* p, int32_t* bytes) { return fft_real_work_size_d(p, bytes); }
};

template <class Real>
void teardown(fft_dft_spec_t<Real>* spec) {
  if (spec == nullptr) return;
  fft_aligned_free(spec->direct_table);
  fft_aligned_free(spec->split_fwd);
  fft_aligned_free(spec->split_bwd);
  fft_aligned_free(spec->chirp);
  fft_aligned_free(spec->chirp_spectrum);
  fft_aligned_free(spec->digit_perm);
  if (spec->blue_spec != nullptr) layout<Real>::complex_pow2_free(spec->blue_spec);
  if (spec->mixed_flag != 0) {
    // Stages may share one radix table: consecutive records that name the same
    // table release it once.
    const fft_direct_table* last_released = nullptr;
    const int32_t last = spec->stage_last + 1 < fft_max_stages ? spec->stage_last + 1 : fft_max_stages - 1;
    for (int32_t i = 0; i <= last; ++i) {
      fft_factor_rec& rec = spec->stages[i];
      fft_aligned_free(rec.stage_twiddles);
      if (rec.radix_table != nullptr && rec.radix_table != last_released) {
        fft_aligned_free(rec.radix_table);
        last_released = rec.radix_table;
      }
    }
  }
  spec->tag = 0;
  fft_aligned_free(spec);
}

// Scaling fields of the norm; false for a norm that is not one of the four.
template <class Real>
bool set_scaling(fft_dft_spec_t<Real>* spec, int32_t n, int32_t norm) {
  switch (norm) {
    case fft_norm_none:
      return true;
    case fft_norm_sqrt:
      spec->fwd_scale_flag = spec->inv_scale_flag = 1;
      spec->scale = static_cast<Real>(1.0 / std::sqrt(static_cast<double>(n)));
      return true;
    case fft_norm_fwd:
      spec->fwd_scale_flag = 1;
      spec->scale = static_cast<Real>(1.0 / static_cast<double>(n));
      return true;
    case fft_norm_inv:
      spec->inv_scale_flag = 1;
      spec->scale = static_cast<Real>(1.0 / static_cast<double>(n));
      return true;
    default:
      return false;
  }
}

enum class road { direct, mixed_radix, bluestein };

// Plan of a length n >= 5 that is not a power of two. The root table of n
// points is temporary; the direct, radix and split tables are cut from it.
template <class K>
int32_t plan_arbitrary(fft_dft_spec_t<typename K::real>* spec, int32_t n) {
  using Real = typename K::real;
  using L = layout<Real>;

  // Even real lengths run as a complex transform of m = n/2 points between two
  // split steps; the half-length tables take every second root.
  const bool even_real = !K::complex && n % 2 == 0;
  const int32_t m = even_real ? n / 2 : n;
  const int32_t limit = (!K::complex && !even_real) ? fft_dft_direct_limit_real_odd : fft_dft_direct_limit;

  road choice;
  if (L::factorize(spec, m) != 0) {
    choice = road::mixed_radix;
    if constexpr (K::second) spec->second_kind_flag = 1;
    if constexpr (!K::complex) spec->real_odd_mixed_flag = even_real ? 0 : 1;
    spec->mixed_flag = 1;
  } else if (m <= limit) {
    choice = road::direct;
  } else {
    choice = road::bluestein;
  }

  fft_root_table* root = L::root_table(n);
  if (root == nullptr) return fft_sts_no_memory;

  int32_t status = fft_sts_ok;
  if (even_real) {
    spec->split_fwd = L::split_fwd(n, root);
    if (spec->split_fwd == nullptr) status = fft_sts_no_memory;
    if (status == fft_sts_ok) {
      spec->split_bwd = L::split_bwd(n, root);
      if (spec->split_bwd == nullptr) status = fft_sts_no_memory;
    }
  }
  if (status == fft_sts_ok) {
    switch (choice) {
      case road::direct: {
        spec->direct_table = L::direct_table(m, root, n);
        // Work of the direct transform: m complex values (complex kinds and the
        // half length of even real kinds) or n real values (odd real lengths),
        // plus the alignment slack.
        const int64_t value_bytes = (K::complex || even_real) ? 2 * int64_t{sizeof(Real)} : int64_t{sizeof(Real)};
        if (spec->direct_table == nullptr || !store_work(&spec->work_bytes, value_bytes * m + fft_alloc_align))
          status = fft_sts_no_memory;
        break;
      }
      case road::mixed_radix:
        // The half-length plan of an even real length takes every second root.
        status = L::mixed_plan(spec, m, root, n);
        break;
      case road::bluestein:
        // The n-point root table holds m roots for the complex and odd real
        // kinds (the plan then builds its own 2m-point table) and 2m roots
        // for the half length m of an even real kind (read directly).
        status = L::bluestein_plan(spec, m, root, n);
        break;
    }
  }
  fft_aligned_free(root);
  return status;
}

template <class K>
int32_t plan(fft_dft_spec_t<typename K::real>* spec, int32_t n, int32_t norm, int32_t hint) {
  // Lengths up to 4: the compute entries use codelets.
  if (n <= 4) {
    spec->work_bytes = 0;
    return fft_sts_ok;
  }
  if ((n & (n - 1)) == 0) {
    spec->pow2_flag = 1;
    int32_t order = 0;
    while ((int32_t{1} << order) < n) ++order;
    const int32_t status = K::pow2_create(&spec->pow2_spec, order, norm, hint);
    if (status != fft_sts_ok) return status;
    int32_t bytes = 0;
    K::pow2_work(spec->pow2_spec, &bytes);
    spec->work_bytes = bytes;
    return fft_sts_ok;
  }
  return plan_arbitrary<K>(spec, n);
}

template <class K>
int32_t create(fft_dft_spec_t<typename K::real>** spec_out, int32_t n, int32_t norm, int32_t hint) {
  using spec_type = fft_dft_spec_t<typename K::real>;
  if (spec_out == nullptr) return fft_sts_null_ptr;
  if (n <= 0) return fft_sts_bad_size;
  auto* spec = static_cast<spec_type*>(fft_engine_alloc(int64_t{sizeof(spec_type)}));
  if (spec == nullptr) return fft_sts_no_memory;
  BVR_SFX(fft_zero_buffer)(spec, static_cast<int32_t>(sizeof(spec_type)));
  spec->tag = K::tag;
  spec->length = n;
  spec->hint = hint;
  const int32_t status = set_scaling(spec, n, norm) ? plan<K>(spec, n, norm, hint) : fft_sts_bad_norm;
  if (status != fft_sts_ok) {
    // Failure clean-up: the inner power-of-two spec first, then the record
    // with every table already made.
    if (spec->pow2_spec != nullptr) K::pow2_free(spec->pow2_spec);
    teardown(spec);
    return status;
  }
  *spec_out = spec;
  return fft_sts_ok;
}

template <class K>
int32_t destroy(fft_dft_spec_t<typename K::real>* spec) {
  if (spec == nullptr) return fft_sts_null_ptr;
  if (spec->tag != K::tag) return fft_sts_bad_tag;
  if (spec->pow2_spec != nullptr) K::pow2_free(spec->pow2_spec);
  teardown(spec);
  return fft_sts_ok;
}

}  // namespace

int32_t BVR_SFX(fft_dft_spec_create_c)(fft_dft_spec_s** spec_out, int32_t n, int32_t norm, int32_t hint) {
  return create<kind_c>(spec_out, n, norm, hint);
}
int32_t BVR_SFX(fft_dft_spec_create_c_b)(fft_dft_spec_s** spec_out, int32_t n, int32_t norm, int32_t hint) {
  return create<kind_c_b>(spec_out, n, norm, hint);
}
int32_t BVR_SFX(fft_dft_spec_create_z)(fft_dft_spec_d** spec_out, int32_t n, int32_t norm, int32_t hint) {
  return create<kind_z>(spec_out, n, norm, hint);
}
int32_t BVR_SFX(fft_dft_spec_create_z_b)(fft_dft_spec_d** spec_out, int32_t n, int32_t norm, int32_t hint) {
  return create<kind_z_b>(spec_out, n, norm, hint);
}
int32_t BVR_SFX(fft_dft_spec_create_s)(fft_dft_spec_s** spec_out, int32_t n, int32_t norm, int32_t hint) {
  return create<kind_s>(spec_out, n, norm, hint);
}
int32_t BVR_SFX(fft_dft_spec_create_d)(fft_dft_spec_d** spec_out, int32_t n, int32_t norm, int32_t hint) {
  return create<kind_d>(spec_out, n, norm, hint);
}

int32_t BVR_SFX(fft_dft_spec_free_c)(fft_dft_spec_s* spec) { return destroy<kind_c>(spec); }
int32_t BVR_SFX(fft_dft_spec_free_c_b)(fft_dft_spec_s* spec) { return destroy<kind_c_b>(spec); }
int32_t BVR_SFX(fft_dft_spec_free_z)(fft_dft_spec_d* spec) { return destroy<kind_z>(spec); }
int32_t BVR_SFX(fft_dft_spec_free_z_b)(fft_dft_spec_d* spec) { return destroy<kind_z_b>(spec); }
int32_t BVR_SFX(fft_dft_spec_free_s)(fft_dft_spec_s* spec) { return destroy<kind_s>(spec); }
int32_t BVR_SFX(fft_dft_spec_free_d)(fft_dft_spec_d* spec) { return destroy<kind_d>(spec); }

void BVR_SFX(fft_dft_spec_teardown_single)(fft_dft_spec_s* spec) { teardown(spec); }
void BVR_SFX(fft_dft_spec_teardown_double)(fft_dft_spec_d* spec) { teardown(spec); }

BVR_END
