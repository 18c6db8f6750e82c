// Batching wrapper and loop of real double-precision transforms.
#include <cstdint>
#include <limits>

#include "batch/fft_batch.h"
#include "batch/fft_batch_real.h"
#include "batch/fft_copy.h"
#include "batch/fft_gather.h"
#include "batch/fft_move.h"
#include "records/dft_spectrum_layout.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

// Kernels by block width (2..8).
bvr::fft_gather_d_fn* const gathers[9] = {
    nullptr,          nullptr,          &BVR_SFX(fft_gather2_d), &BVR_SFX(fft_gather3_d), &BVR_SFX(fft_gather4_d),
    &BVR_SFX(fft_gather5_d), &BVR_SFX(fft_gather6_d), &BVR_SFX(fft_gather7_d), &BVR_SFX(fft_gather8_d)};
bvr::fft_scatter_d_fn* const scatters[9] = {
    nullptr,           nullptr,           &BVR_SFX(fft_scatter2_d), &BVR_SFX(fft_scatter3_d),
    &BVR_SFX(fft_scatter4_d), &BVR_SFX(fft_scatter5_d), &BVR_SFX(fft_scatter6_d), &BVR_SFX(fft_scatter7_d),
    &BVR_SFX(fft_scatter8_d)};

double* dbl(double* base, int64_t index) { return reinterpret_cast<double*>(move::at(base, index, 8)); }
const double* dbl(const double* base, int64_t index) {
  return reinterpret_cast<const double*>(move::at(base, index, 8));
}

// Lowest address of n values from `start` at `stride`: the strided copy
// starts a negative increment at the far end of its vector.
template <class Ptr>
Ptr lowest(Ptr start, int32_t n, int32_t stride) {
  return stride < 0 ? dbl(start, static_cast<int64_t>(n - 1) * stride) : start;
}

// Values gathered (g) and scattered (f) per sequence, and the slot spacing
// N + 2; false when the spacing does not fit a signed 32-bit count. The
// spectrum of N real points spans up to N + 2 reals in the CCS layout (CCS,
// CCE, complex storage: dft_spectrum_layout.h), exactly N in PACK and PERM.
struct moved {
  int32_t g, f, spacing;
};
bool moved_counts(const dft_descriptor_rec* record, int32_t backward, moved* m) {
  const int64_t n = record->dim_length;
  const int64_t wide = n + 2;
  if (n < 0 || wide > std::numeric_limits<int32_t>::max()) return false;
  const bool half_complex = dft_spectrum_ccs_layout(record);
  int64_t g = n, f = n;
  if (half_complex) {
    if (record->placement == DFTI_INPLACE) {
      g = f = wide;
    } else if (backward != 0) {
      g = wide;
    } else {
      f = wide;
    }
  }
  *m = {static_cast<int32_t>(g), static_cast<int32_t>(f), static_cast<int32_t>(wide)};
  return true;
}

struct loop_args {
  const double* in;
  int32_t is;
  double* out;
  int32_t os;
  bvr::dft_compute_fn fn;
  dft_descriptor_rec* record;
  double* buf;
  void* work;
  moved m;

  double* slot(int32_t q) const { return dbl(buf, static_cast<int64_t>(q) * m.spacing); }

  // Places g .. f - 1 of the first k slots, which the scatter writes but the
  // gather does not fill, start at zero: what the transform leaves there
  // unwritten (slot N + 1 of an odd N) reaches the caller as 0.
  void clear_tails(int32_t k) const {
    for (int32_t q = 0; q < k; ++q) {
      double* s = slot(q);
      for (int32_t p = m.g; p < m.f; ++p) s[p] = 0.0;
    }
  }

  // Transforms slots 0 .. k - 1; with stop_at_failure the first failing call
  // ends the run. Returns the first non-zero status, else 0.
  int32_t transform(int32_t k, bool stop_at_failure) const {
    int32_t first = DFTI_NO_ERROR;
    for (int32_t q = 0; q < k; ++q) {
      const int32_t status = fn(slot(q), slot(q), record, work);
      if (status != DFTI_NO_ERROR && first == DFTI_NO_ERROR) {
        first = status;
        if (stop_at_failure) break;
      }
    }
    return first;
  }

  // One sequence through slot 0 with the strided copy; it always goes back.
  int32_t one(const double* from, double* to) const {
    static const int32_t unit = 1;
    BVR_SFX(fft_copy_d)(&m.g, lowest(from, m.g, is), &is, buf, &unit);
    clear_tails(1);
    const int32_t status = fn(buf, buf, record, work);
    BVR_SFX(fft_copy_d)(&m.f, buf, &unit, lowest(to, m.f, os), &os);
    return status;
  }

  // A block of k interleaved sequences from position t0. A failing call ends
  // a full block unwritten; a leftover group goes back whatever the statuses.
  int32_t block(int32_t k, int64_t t0, bool full) const {
    gathers[k](dbl(in, t0), &is, &m.g, m.spacing, buf);
    clear_tails(k);
    const int32_t status = transform(k, full);
    if (status != DFTI_NO_ERROR && full) return status;
    scatters[k](dbl(out, t0), &os, &m.f, m.spacing, buf);
    return status;
  }
};

int32_t real_loop(const double* in, int32_t is, double* out, int32_t os, bvr::dft_compute_fn fn,
                  dft_descriptor_rec* record, int32_t count, int32_t id, int32_t od, int32_t backward, double* buf,
                  int32_t shift, void* work) {
  if (count <= 0) return DFTI_NO_ERROR;
  moved m{};
  if (!moved_counts(record, backward, &m)) return DFTI_MEMORY_ERROR;
  const loop_args L{in, is, out, os, fn, record, buf, work, m};

  if (id != 1 || od != 1) {
    int32_t first = DFTI_NO_ERROR;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t status = L.one(dbl(in, static_cast<int64_t>(i) * id), dbl(out, static_cast<int64_t>(i) * od));
      if (first == DFTI_NO_ERROR) first = status;
    }
    return first;
  }

  const int32_t width = shift >= 3 ? 8 : 4;
  const int32_t full = count / width;
  for (int32_t b = 0; b < full; ++b) {
    const int32_t status = L.block(width, static_cast<int64_t>(b) * width, true);
    if (status != DFTI_NO_ERROR) return status;
  }
  const int32_t left = count % width;
  const int64_t t0 = static_cast<int64_t>(full) * width;
  if (left == 0) return DFTI_NO_ERROR;
  if (left == 1) return L.one(dbl(in, t0), dbl(out, t0));
  return L.block(left, t0, false);
}

}  // namespace

int32_t BVR_SFX(fft_batch_real_loop_d)(const double* input, int32_t input_stride, double* output,
                                       int32_t output_stride, bvr::dft_compute_fn fn, dft_descriptor_rec* record,
                                       int32_t count, int32_t input_distance, int32_t output_distance,
                                       int32_t backward, double* buffer, int32_t block_shift, void* work) {
  return real_loop(input, input_stride, output, output_stride, fn, record, count, input_distance, output_distance,
                   backward, buffer, block_shift, work);
}

int32_t BVR_SFX(fft_batch_real_d)(dft_descriptor_rec* record, double* input, double* output, bvr::dft_compute_fn fn,
                                  int32_t backward, int32_t count, void* work) {
  if (count < 0) return DFTI_NO_ERROR;
  const int32_t n = record->dim_length;
  const int32_t shift = fft_batch_exponent_z(count, n);
  const int32_t width = int32_t{1} << shift;
  const int64_t slots = count < width ? count : width;
  const int64_t bytes = (static_cast<int64_t>(n) + 2) * slots * 8 + 1024;
  void* raw = fft_batch_take(bytes, traits::scratch_align);
  if (raw == nullptr) return DFTI_MEMORY_ERROR;
  double* buf = static_cast<double*>(raw);
  int32_t status;
  if (record->placement == DFTI_INPLACE) {
    status = real_loop(input, record->input_stride, input, record->input_stride, fn, record, count,
                       record->input_distance, record->input_distance, backward, buf, shift, work);
  } else {
    status = real_loop(input, record->input_stride, output, record->output_stride, fn, record, count,
                       record->input_distance, record->output_distance, backward, buf, shift, work);
  }
  serv_free(raw);
  return status;
}

BVR_END
