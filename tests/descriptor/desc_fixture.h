// A descriptor made through the exports and freed when it goes out of scope,
// with access to its records for checks of the record fields.
#pragma once

#include <cstdint>
#include <vector>

#include "brevantix.h"
#include "records/dft_descriptor.h"

namespace desc_test {

struct descriptor {
  DFTI_DESCRIPTOR_HANDLE h = nullptr;

  descriptor() = default;
  descriptor(int32_t precision, int32_t domain, std::vector<int32_t> lengths) {
    status = create(precision, domain, lengths);
  }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  ~descriptor() {
    if (h != nullptr) {
      dfti_free_descriptor_external(&h);
    }
  }

  int32_t create(int32_t precision, int32_t domain, const std::vector<int32_t>& lengths) {
    const int32_t d = static_cast<int32_t>(lengths.size());
    return dfti_create_descriptor_highd(&h, &precision, &domain, &d, lengths.data());
  }

  // Record k of the chain.
  dft_descriptor_rec& rec(int k) const {
    dft_descriptor_rec* r = h;
    for (int i = 0; i < k; ++i) {
      r = r->next;
    }
    return *r;
  }

  int32_t set_int(int32_t param, int32_t value) { return dfti_set_value_intval(&h, &param, &value); }
  int32_t get_int(int32_t param, int32_t* value) { return dfti_get_value_intval(&h, &param, value); }

  int32_t status = -1;  // status of the constructor's create
};

}  // namespace desc_test
