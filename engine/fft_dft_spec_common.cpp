// Work queries of the arbitrary-length spec: one copy serves every build.
#include "engine/fft_dft_spec.h"

namespace bvr {

namespace {

// Shared by the six queries below: each passes the tag of its transform kind, and a spec is
// accepted only when its stored tag matches, so a spec made for one kind cannot report its work
// size for another.
template <class Spec>
int32_t work_size(const Spec* spec, int32_t* bytes, int32_t tag) {
  // Null is checked before the tag is read; *bytes is written only on success.
  if (spec == nullptr || bytes == nullptr) return fft_sts_null_ptr;
  if (spec->tag != tag) return fft_sts_bad_tag;
  *bytes = spec->work_bytes;
  return fft_sts_ok;
}

}  // namespace

int32_t fft_dft_spec_work_size_c(const fft_dft_spec_s* spec, int32_t* bytes) {
  return work_size(spec, bytes, fft_tag_dft_c);
}
// One single-precision spec type serves three kinds (c, c_b, s), so only the tag tells them apart.
int32_t fft_dft_spec_work_size_c_b(const fft_dft_spec_s* spec, int32_t* bytes) {
  return work_size(spec, bytes, fft_tag_dft_c_b);
}
int32_t fft_dft_spec_work_size_z(const fft_dft_spec_d* spec, int32_t* bytes) {
  return work_size(spec, bytes, fft_tag_dft_z);
}
int32_t fft_dft_spec_work_size_z_b(const fft_dft_spec_d* spec, int32_t* bytes) {
  return work_size(spec, bytes, fft_tag_dft_z_b);
}
int32_t fft_dft_spec_work_size_s(const fft_dft_spec_s* spec, int32_t* bytes) {
  return work_size(spec, bytes, fft_tag_dft_s);
}
int32_t fft_dft_spec_work_size_d(const fft_dft_spec_d* spec, int32_t* bytes) {
  return work_size(spec, bytes, fft_tag_dft_d);
}

}  // namespace bvr
