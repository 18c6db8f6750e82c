// Creation and release of descriptors.
#include "frontends/dft_create.h"

#include <cstdint>
#include <limits>
#include <new>

#include "frontends/dft_release.h"
#include "records/dft_config.h"
#include "services/serv_mm.h"

namespace bvr {

namespace {

// floor(log2 n) for n >= 1.
int32_t floor_log2(int32_t n) {
  int32_t k = 0;
  for (uint32_t v = static_cast<uint32_t>(n); v > 1; v >>= 1) {
    ++k;
  }
  return k;
}

// Conjugate-even length of dimension k: the first dimension keeps n/2 + 1
// values of a real transform's result, the others all n.
int32_t ce_length_of(int32_t k, int32_t n) { return k == 0 ? n / 2 + 1 : n; }

// Every element index of the descriptor, and of its conjugate-even form, has
// to be reachable through 32-bit strides and offsets.
bool element_counts_fit(int32_t d, const int32_t* lengths) {
  constexpr int64_t limit = std::numeric_limits<int32_t>::max();
  int64_t total = 1;
  int64_t ce_total = 1;
  for (int32_t k = 0; k < d; ++k) {
    total *= lengths[k];
    ce_total *= ce_length_of(k, lengths[k]);
    if (total > limit || ce_total > limit) {
      return false;
    }
  }
  return true;
}

// Configuration defaults of a new descriptor, kept in record 0.
void fill_defaults(dft_descriptor_rec* r0, int32_t domain, int32_t precision) {
  for (char& c : r0->descriptor_name) {
    c = ' ';
  }
  r0->forward_domain = domain;
  r0->precision = precision;
  r0->number_of_transforms = 1;
  r0->ordering = DFTI_ORDERED;
  r0->complex_storage = DFTI_COMPLEX_COMPLEX;
  r0->real_storage = DFTI_REAL_REAL;
  r0->conjugate_even_storage = DFTI_COMPLEX_REAL;
  r0->placement = DFTI_INPLACE;
  r0->packed_format = DFTI_CCS_FORMAT;
  r0->transpose = DFTI_NONE;
  r0->input_offset = 0;
  r0->output_offset = 0;
  r0->input_distance = 0;
  r0->output_distance = 0;
  r0->user_threads = 1;
  r0->threads_used = 1;
  r0->commit_status = DFTI_UNCOMMITTED;
  r0->reserved_a = 0;
  r0->reserved_b = 0;
  r0->reserved_c = 0;
}

// The per-dimension fields and the chain. Every pointer and flag not written
// here is already null or zero: the records were value-initialised.
void fill_dimensions(dft_descriptor_rec* recs, int32_t d, const int32_t* lengths) {
  int32_t product = 1;     // lengths of the lower dimensions
  int32_t ce_product = 1;  // the same with the first length's conjugate-even count
  int32_t longest = 0;
  for (int32_t k = 0; k < d; ++k) {
    dft_descriptor_rec& r = recs[k];
    const int32_t n = lengths[k];
    const int32_t m = ce_length_of(k, n);
    r.magic[0] = 'D';
    r.magic[1] = 'F';
    r.magic[2] = 'T';
    r.forward_scale_s = 1.0f;
    r.forward_scale_d = 1.0;
    r.backward_scale_s = 1.0f;
    r.backward_scale_d = 1.0;
    r.ce_length = m;
    r.input_stride = product;
    r.output_stride = product;
    product *= n;  // no overflow: the totals were checked to fit
    ce_product *= m;
    r.length_product = product;
    r.ce_length_product = ce_product;
    r.dimension = d;
    r.dim_index = k;
    r.dim_length = n;
    r.log2_length = floor_log2(n);
    r.plan_kind = (n == (int32_t{1} << r.log2_length)) ? 0 : 1;
    r.prev = k > 0 ? &recs[k - 1] : nullptr;
    r.next = k + 1 < d ? &recs[k + 1] : nullptr;
    if (n > longest) {
      longest = n;
    }
  }
  recs[0].length_product = product;
  recs[0].ce_length_product = ce_product;
  for (int32_t k = 0; k < d; ++k) {
    recs[k].max_length = longest;
  }
}

}  // namespace

int32_t dft_create_descriptor(dft_descriptor_rec** handle, const int32_t* precision, const int32_t* domain,
                              const int32_t* dimension, const int32_t* lengths) {
  if (handle == nullptr || precision == nullptr || domain == nullptr || dimension == nullptr ||
      lengths == nullptr) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  const int32_t d = *dimension;
  if (d < 1 || d > dft_max_dimension) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  for (int32_t k = 0; k < d; ++k) {
    if (lengths[k] <= 0) {
      return DFTI_INCONSISTENT_CONFIGURATION;
    }
  }
  if (!element_counts_fit(d, lengths)) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }

  *handle = nullptr;
  const uint64_t bytes = static_cast<uint64_t>(d) * sizeof(dft_descriptor_rec);
  void* block = serv_malloc(static_cast<uint32_t>(bytes), 0);
  if (block == nullptr) {
    return DFTI_MEMORY_ERROR;
  }
  // The domain is tested before the precision, so a real descriptor of too
  // many dimensions is refused as unimplemented whatever its precision.
  const int32_t dom = *domain;
  if (dom == DFTI_REAL) {
    if (d > dft_max_real_dimension) {
      serv_free(block);
      return DFTI_UNIMPLEMENTED;
    }
  } else if (dom != DFTI_COMPLEX) {
    serv_free(block);
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  const int32_t prec = *precision;
  if (prec != DFTI_SINGLE && prec != DFTI_DOUBLE) {
    serv_free(block);
    return DFTI_INCONSISTENT_CONFIGURATION;
  }

  dft_descriptor_rec* recs = static_cast<dft_descriptor_rec*>(block);
  for (int32_t k = 0; k < d; ++k) {
    ::new (static_cast<void*>(&recs[k])) dft_descriptor_rec{};
  }
  fill_defaults(&recs[0], dom, prec);
  fill_dimensions(recs, d, lengths);
  *handle = recs;
  return DFTI_NO_ERROR;
}

int32_t dft_create_1d(dft_descriptor_rec** handle, const int32_t* precision, const int32_t* domain,
                      const int32_t* dimension, const int32_t* length) {
  // The caller passed one length: any other dimension would read beyond it.
  if (dimension == nullptr || *dimension != 1) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  return dft_create_descriptor(handle, precision, domain, dimension, length);
}

int32_t dft_free_descriptor(dft_descriptor_rec** handle) {
  const int32_t status = dft_check_handle(handle);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  dft_descriptor_rec* r0 = *handle;
  dft_release_plan(r0);
  serv_free(r0);
  *handle = nullptr;
  return DFTI_NO_ERROR;
}

}  // namespace bvr
