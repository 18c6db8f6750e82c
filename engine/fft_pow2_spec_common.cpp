// The release and work queries of the power-of-two specs: one copy each serves
// every build.
#include "engine/fft_alloc.h"
#include "engine/fft_pow2_spec.h"

namespace bvr {

namespace {

// Shared body of both releases: Spec selects the layout whose owns_memory is read; a null handle
// does nothing.
template <class Spec>
void release(fft_pow2_spec* handle) {
  if (handle == nullptr) return;
  auto* spec = reinterpret_cast<Spec*>(handle);
  // The flag is read first because the free below may take the spec itself, so it cannot be read
  // afterwards.
  const int32_t owned = spec->owns_memory;
  spec->tag = 0;
  if (owned == 1) fft_aligned_free(spec);
}

template <class Spec>
int32_t work_size(const fft_pow2_spec* handle, int32_t* bytes, int32_t tag) {
  if (handle == nullptr || bytes == nullptr) return fft_sts_null_ptr;
  const auto* spec = reinterpret_cast<const Spec*>(handle);
  // A mismatched tag, including 0 after a release, returns -17 with *bytes unwritten; otherwise a
  // spec with work_bytes 4096 reports 4128, the 32 added for alignment.
  if (spec->tag != tag) return fft_sts_bad_tag;
  *bytes = spec->work_bytes <= 0 ? 0 : spec->work_bytes + 32;
  return fft_sts_ok;
}

}  // namespace

// The single layout covers tags 4 and 6, the double layout tags 7 and 9.
void fft_pow2_release(fft_pow2_spec* spec) { release<fft_pow2_spec_s>(spec); }
void fft_spec_release(fft_pow2_spec* spec) { release<fft_pow2_spec_d>(spec); }

int32_t fft_spec_work_size_c(const fft_pow2_spec* spec, int32_t* bytes) {
  return work_size<fft_pow2_spec_s>(spec, bytes, fft_tag_pow2_c);
}
int32_t fft_pow2_work_size_z(const fft_pow2_spec* spec, int32_t* bytes) {
  return work_size<fft_pow2_spec_d>(spec, bytes, fft_tag_pow2_z);
}
int32_t fft_real_work_size_s(const fft_pow2_spec* spec, int32_t* bytes) {
  return work_size<fft_pow2_spec_s>(spec, bytes, fft_tag_pow2_s);
}
int32_t fft_real_work_size_d(const fft_pow2_spec* spec, int32_t* bytes) {
  return work_size<fft_pow2_spec_d>(spec, bytes, fft_tag_pow2_d);
}

}  // namespace bvr
