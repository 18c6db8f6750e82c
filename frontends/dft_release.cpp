// Release of a descriptor's plan, one copy per build. Every engine spec and
// every block a plan owns is given back and its field cleared, so that
// releasing twice frees nothing and a descriptor that was never committed
// releases nothing. The chain of records and every configuration value stay
// as they are.
#include <cstdint>

#include "engine/fft_dft_spec.h"
#include "frontends/dft_release.h"
#include "records/dft_descriptor.h"
#include "services/bvr_build.h"
#include "services/serv_mm.h"

BVR_BEGIN

namespace {

// Gives a memory-manager block back and clears the field that held it.
template <class T>
void release_block(T*& field) {
  if (field != nullptr) {
    serv_free(field);
    field = nullptr;
  }
}

// The work sizes and the PERM-input flag describe the released plan.
void clear_plan_sizes(dft_descriptor_rec* r) {
  r->work_per_user = 0;
  r->work_need = 0;
  r->bwd_input_as_perm = 0;
}

// Destroys an engine spec with the destroy of its kind and clears the field.
// The destroy's status is not examined: the field only ever holds a spec of
// that kind.
template <class Spec>
void destroy_spec(Spec*& field, int32_t (*destroy)(Spec*)) {
  if (field != nullptr) {
    destroy(field);
    field = nullptr;
  }
}

// The complex specs and the reserved spec fields, which hold complex specs of
// the first kind when set.
void release_complex_specs(dft_descriptor_rec* r) {
  destroy_spec(r->spec_z, &BVR_SFX(fft_dft_spec_free_z));
  destroy_spec(r->spec_c, &BVR_SFX(fft_dft_spec_free_c));
  destroy_spec(r->spare_spec_z1, &BVR_SFX(fft_dft_spec_free_z));
  destroy_spec(r->spare_spec_c1, &BVR_SFX(fft_dft_spec_free_c));
  destroy_spec(r->spare_spec_z2, &BVR_SFX(fft_dft_spec_free_z));
  destroy_spec(r->spare_spec_c2, &BVR_SFX(fft_dft_spec_free_c));
  destroy_spec(r->spec_z_b, &BVR_SFX(fft_dft_spec_free_z_b));
  destroy_spec(r->spec_c_b, &BVR_SFX(fft_dft_spec_free_c_b));
}

void release_real_specs(dft_descriptor_rec* r) {
  destroy_spec(r->spec_d, &BVR_SFX(fft_dft_spec_free_d));
  destroy_spec(r->spec_s, &BVR_SFX(fft_dft_spec_free_s));
}

// Table blocks of the large power-of-two kernels and the reserved tables.
void release_tables(dft_descriptor_rec* r) {
  release_block(r->pow2_table_z);
  release_block(r->pow2_table_c);
  release_block(r->spare_table);
  release_block(r->real_table_d);
  release_block(r->real_table_s);
}

}  // namespace

int32_t BVR_SFX(dft_release_plan)(dft_descriptor_rec* record0) {
  if (record0 == nullptr) {
    return 0;
  }
  release_block(record0->user_slot_busy);
  release_block(record0->workspace);

  // Records are released from the last dimension back to the first.
  dft_descriptor_rec* last = record0;
  while (last->next != nullptr) {
    last = last->next;
  }
  for (dft_descriptor_rec* r = last; r != nullptr; r = r->prev) {
    clear_plan_sizes(r);
    release_complex_specs(r);
    release_tables(r);
    release_real_specs(r);
  }
  return 0;
}

BVR_END
