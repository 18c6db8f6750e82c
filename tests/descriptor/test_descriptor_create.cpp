// Descriptor creation, the record it builds, the handle test and free.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "brevantix.h"
#include "frontends/dft_create.h"
#include "records/dft_config.h"
#include "records/dft_descriptor.h"
#include "desc_fixture.h"

namespace {

using desc_test::descriptor;

// Used as a length that fits on its own but whose product with 2 goes past the int32 range, so it
// separates a length check from a product check.
constexpr int32_t int_max = std::numeric_limits<int32_t>::max();

// A handle value that no create returns: argument faults must leave it alone.
dft_descriptor_rec* const sentinel = reinterpret_cast<dft_descriptor_rec*>(uintptr_t{0x1000});

// Per-row outcome for the handle: untouched means the call returned without writing it, null means
// it wrote nullptr, and descriptor means it returned a live handle that the row must free.
enum class handle_after { untouched, null, descriptor };

// One row of the argument table: the inputs passed by address to the high-dimensional create, plus
// the expected status (0 on success) and the handle outcome.
struct create_case {
  const char* what;
  int32_t domain;
  int32_t precision;
  int32_t dimension;
  std::vector<int32_t> lengths;
  int32_t status;
  handle_after handle;
};

TEST(DescriptorCreate, ArgumentTable) {
  const create_case cases[] = {
      {"complex 1-D", DFTI_COMPLEX, DFTI_SINGLE, 1, {8}, 0, handle_after::descriptor},
      {"real double 3-D", DFTI_REAL, DFTI_DOUBLE, 3, {4, 5, 6}, 0, handle_after::descriptor},
      {"complex 7-D", DFTI_COMPLEX, DFTI_DOUBLE, 7, {2, 2, 2, 2, 2, 2, 2}, 0, handle_after::descriptor},
      {"dimension 0", DFTI_COMPLEX, DFTI_SINGLE, 0, {8}, 3, handle_after::untouched},
      {"dimension 8", DFTI_COMPLEX, DFTI_SINGLE, 8, {2, 2, 2, 2, 2, 2, 2, 2}, 3, handle_after::untouched},
      {"dimension -1", DFTI_COMPLEX, DFTI_SINGLE, -1, {8}, 3, handle_after::untouched},
      {"last length 0", DFTI_COMPLEX, DFTI_SINGLE, 3, {4, 4, 0}, 3, handle_after::untouched},
      {"negative length", DFTI_REAL, DFTI_SINGLE, 2, {-4, 4}, 3, handle_after::untouched},
      // The domain is tested before the precision.
      {"real 4-D, precision 99", DFTI_REAL, 99, 4, {2, 2, 2, 2}, 6, handle_after::null},
      {"real 4-D", DFTI_REAL, DFTI_SINGLE, 4, {2, 2, 2, 2}, 6, handle_after::null},
      {"domain 34, precision 99", 34, 99, 1, {8}, 3, handle_after::null},
      {"precision 34", DFTI_COMPLEX, 34, 1, {8}, 3, handle_after::null},
      // Element counts beyond the 32-bit range cannot be addressed by strides.
      {"65536 x 65536", DFTI_COMPLEX, DFTI_SINGLE, 2, {65536, 65536}, 3, handle_after::untouched},
      {"46341 x 46341", DFTI_COMPLEX, DFTI_SINGLE, 2, {46341, 46341}, 3, handle_after::untouched},
      {"46340 x 46340", DFTI_COMPLEX, DFTI_SINGLE, 2, {46340, 46340}, 0, handle_after::descriptor},
      {"int max x 2", DFTI_REAL, DFTI_DOUBLE, 2, {int_max, 2}, 3, handle_after::untouched},
      {"2 x int max", DFTI_REAL, DFTI_DOUBLE, 2, {2, int_max}, 3, handle_after::untouched},
      {"int max", DFTI_REAL, DFTI_DOUBLE, 1, {int_max}, 0, handle_after::descriptor},
      {"7-D product 2^35", DFTI_COMPLEX, DFTI_SINGLE, 7, {32, 32, 32, 32, 32, 32, 32}, 3, handle_after::untouched},
  };
  // Each row starts from the sentinel, so an untouched row proves the call never stored into the
  // handle.
  for (const create_case& c : cases) {
    SCOPED_TRACE(c.what);
    DFTI_DESCRIPTOR_HANDLE h = sentinel;
    // The create takes precision before domain, the reverse of the row's field order, and reads
    // the lengths through a raw pointer into the vector.
    const int32_t status = dfti_create_descriptor_highd(&h, &c.precision, &c.domain, &c.dimension, c.lengths.data());
    EXPECT_EQ(status, c.status);
    switch (c.handle) {
      case handle_after::untouched: EXPECT_EQ(h, sentinel); break;
      case handle_after::null: EXPECT_EQ(h, nullptr); break;
      // ASSERT inside the loop returns from the whole test, so a bad handle skips the free and
      // every later row.
      case handle_after::descriptor:
        ASSERT_NE(h, nullptr);
        ASSERT_NE(h, sentinel);
        // Each successful row frees its own handle here, so no descriptor outlives its iteration.
        EXPECT_EQ(dfti_free_descriptor_external(&h), 0);
        break;
    }
  }
}

TEST(DescriptorCreate, OneDimensionalEntryTakesDimensionOneOnly) {
  const int32_t precision = DFTI_DOUBLE;
  const int32_t domain = DFTI_COMPLEX;
  int32_t length = 16;
  // Dimensions 2 to 7 would read lengths beyond the one integer passed.
  for (int32_t dimension : {0, 2, 3, 7, 8}) {
    SCOPED_TRACE(dimension);
    DFTI_DESCRIPTOR_HANDLE h = sentinel;
    // Every dimension other than 1 gives status 3 and leaves the handle unwritten, including 0 and
    // 8, which the high-dimensional entry also refuses.
    EXPECT_EQ(dfti_create_descriptor_1d(&h, &precision, &domain, &dimension, &length), 3);
    EXPECT_EQ(h, sentinel);
  }
  const int32_t one = 1;
  DFTI_DESCRIPTOR_HANDLE h = sentinel;
  ASSERT_EQ(dfti_create_descriptor_1d(&h, &precision, &domain, &one, &length), 0);
  // With one dimension, the fields read through the handle are those of the single record, so
  // dim_length is the 16 passed in.
  EXPECT_EQ(h->dim_length, 16);
  EXPECT_EQ(h->dimension, 1);
  EXPECT_EQ(dfti_free_descriptor_external(&h), 0);
}

// Each call nulls exactly one pointer, and none may write the handle, so h must still equal the
// sentinel after all six.
TEST(DescriptorCreate, NullArgumentsAreRefused) {
  const int32_t precision = DFTI_SINGLE;
  const int32_t domain = DFTI_COMPLEX;
  const int32_t one = 1;
  const int32_t length = 8;
  DFTI_DESCRIPTOR_HANDLE h = sentinel;
  EXPECT_EQ(dfti_create_descriptor_highd(nullptr, &precision, &domain, &one, &length), 3);
  EXPECT_EQ(dfti_create_descriptor_highd(&h, nullptr, &domain, &one, &length), 3);
  EXPECT_EQ(dfti_create_descriptor_highd(&h, &precision, nullptr, &one, &length), 3);
  EXPECT_EQ(dfti_create_descriptor_highd(&h, &precision, &domain, nullptr, &length), 3);
  EXPECT_EQ(dfti_create_descriptor_highd(&h, &precision, &domain, &one, nullptr), 3);
  EXPECT_EQ(dfti_create_descriptor_1d(&h, &precision, &domain, nullptr, &length), 3);
  EXPECT_EQ(h, sentinel);
}

// The per-dimension fields of one record.
struct record_expect {
  // stride is compared with both input_stride and output_stride, because creation gives them the
  // same value.
  int32_t dim_length, log2_length, plan_kind, ce_length, stride, length_product, ce_length_product;
};

// k is both the index the caller used and the dim_index the record must carry.
void expect_record(const dft_descriptor_rec& r, int k, const record_expect& e) {
  SCOPED_TRACE(testing::Message() << "record " << k);
  EXPECT_EQ(r.dim_index, k);
  EXPECT_EQ(r.dim_length, e.dim_length);
  EXPECT_EQ(r.log2_length, e.log2_length);
  EXPECT_EQ(r.plan_kind, e.plan_kind);
  EXPECT_EQ(r.ce_length, e.ce_length);
  EXPECT_EQ(r.input_stride, e.stride);
  EXPECT_EQ(r.output_stride, e.stride);
  EXPECT_EQ(r.length_product, e.length_product);
  EXPECT_EQ(r.ce_length_product, e.ce_length_product);
}

TEST(DescriptorCreate, RecordsOfSixByFour) {
  descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {6, 4});
  ASSERT_EQ(d.status, 0);
  // Record 0 holds the totals; record 1 its running products, which are the
  // totals too in two dimensions.
  expect_record(d.rec(0), 0, {6, 2, 1, 4, 1, 24, 16});
  // Only record 0 halves its length for ce_length (6/2+1 = 4). Record 1 keeps its full 4, giving a
  // ce_length_product of 4*4 = 16. Its stride 6 is the length of record 0.
  expect_record(d.rec(1), 1, {4, 2, 0, 4, 6, 24, 16});
  for (int k = 0; k < 2; ++k) {
    // max_length is the largest of all lengths (6 here), copied into every record rather than kept
    // in one.
    EXPECT_EQ(d.rec(k).max_length, 6);
    EXPECT_EQ(d.rec(k).dimension, 2);
  }
}

TEST(DescriptorCreate, RecordsOfThreeDimensions) {
  descriptor d(DFTI_DOUBLE, DFTI_REAL, {5, 1, 3});
  ASSERT_EQ(d.status, 0);
  // ce_length of record 0 is 5/2 + 1 = 3; its products are the totals.
  expect_record(d.rec(0), 0, {5, 2, 1, 3, 1, 15, 9});
  // Record 1 carries running products up to itself: length_product 5*1 = 5 and ce_length_product
  // 3*1 = 3. Its stride 5 is the product of the lengths before it.
  expect_record(d.rec(1), 1, {1, 0, 0, 1, 5, 5, 3});
  // Stride 5*1 = 5, and ce_length 3 is the full length, not 3/2+1.
  expect_record(d.rec(2), 2, {3, 1, 1, 3, 5, 15, 9});
  EXPECT_EQ(d.rec(2).max_length, 5);
}

// log2_length is floor(log2 n), and plan_kind is 0 just for powers of two. For example, 1000 lies
// between 512 and 1024, giving 9 and kind 1, while int_max = 2^31-1 gives 30 and kind 1.
TEST(DescriptorCreate, Log2AndPowerOfTwoKind) {
  struct row {
    int32_t n, log2, plan_kind;
  };
  const row rows[] = {{1, 0, 0},        {2, 1, 0},        {3, 1, 1},           {8, 3, 0},
                      {1000, 9, 1},     {1024, 10, 0},    {1 << 30, 30, 0},    {int_max, 30, 1}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.n);
    descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {r.n});
    ASSERT_EQ(d.status, 0);
    EXPECT_EQ(d.rec(0).log2_length, r.log2);
    EXPECT_EQ(d.rec(0).plan_kind, r.plan_kind);
  }
}

TEST(DescriptorCreate, DefaultsChainAndClearedFields) {
  descriptor d(DFTI_DOUBLE, DFTI_REAL, {8, 3, 2});
  ASSERT_EQ(d.status, 0);
  const dft_descriptor_rec& r0 = d.rec(0);
  EXPECT_EQ(r0.forward_domain, DFTI_REAL);
  EXPECT_EQ(r0.precision, DFTI_DOUBLE);
  EXPECT_EQ(r0.number_of_transforms, 1);
  EXPECT_EQ(r0.ordering, DFTI_ORDERED);
  EXPECT_EQ(r0.complex_storage, DFTI_COMPLEX_COMPLEX);
  EXPECT_EQ(r0.real_storage, DFTI_REAL_REAL);
  EXPECT_EQ(r0.conjugate_even_storage, DFTI_COMPLEX_REAL);
  EXPECT_EQ(r0.placement, DFTI_INPLACE);
  EXPECT_EQ(r0.packed_format, DFTI_CCS_FORMAT);
  EXPECT_EQ(r0.transpose, DFTI_NONE);
  EXPECT_EQ(r0.user_threads, 1);
  EXPECT_EQ(r0.threads_used, 1);
  EXPECT_EQ(r0.commit_status, DFTI_UNCOMMITTED);
  // descriptor_name is ten blanks with no terminator, so exactly ten bytes are compared.
  EXPECT_EQ(std::string(r0.descriptor_name, 10), std::string(10, ' '));
  EXPECT_EQ(r0.workspace, nullptr);
  EXPECT_EQ(r0.user_slot_busy, nullptr);
  EXPECT_EQ(r0.direct_call, 0);
  EXPECT_EQ(r0.direct_call_eligible, 0);

  // Records must be chained in index order: record 0 has a null prev, the last has a null next,
  // and each next is the address that rec(k+1) returns.
  const dft_descriptor_rec* prev = nullptr;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const dft_descriptor_rec& r = d.rec(k);
    // Only three bytes are compared, so whatever follows the tag in magic is not checked.
    EXPECT_EQ(std::string(r.magic, 3), "DFT");
    EXPECT_EQ(r.prev, prev);
    EXPECT_EQ(r.next, k < 2 ? &d.rec(k + 1) : nullptr);
    // Every record holds the overall maximum 8, even records 1 and 2 whose own lengths are 3 and
    // 2.
    EXPECT_EQ(r.max_length, 8);
    EXPECT_EQ(r.forward_scale_s, 1.0f);
    EXPECT_EQ(r.forward_scale_d, 1.0);
    EXPECT_EQ(r.backward_scale_s, 1.0f);
    EXPECT_EQ(r.backward_scale_d, 1.0);
    // All table, spec and kernel pointers start null in every record, not only in record 0.
    for (const void* p : {static_cast<const void*>(r.spare_table), static_cast<const void*>(r.pow2_table_c),
                          static_cast<const void*>(r.pow2_table_z), static_cast<const void*>(r.real_table_s),
                          static_cast<const void*>(r.real_table_d), static_cast<const void*>(r.spec_c),
                          static_cast<const void*>(r.spec_z), static_cast<const void*>(r.spare_spec_c1),
                          static_cast<const void*>(r.spare_spec_z1), static_cast<const void*>(r.spare_spec_c2),
                          static_cast<const void*>(r.spare_spec_z2), static_cast<const void*>(r.spec_s),
                          static_cast<const void*>(r.spec_d), static_cast<const void*>(r.spec_c_b),
                          static_cast<const void*>(r.spec_z_b)}) {
      EXPECT_EQ(p, nullptr);
    }
    EXPECT_EQ(r.work_need, 0);
    EXPECT_EQ(r.work_per_user, 0);
    EXPECT_EQ(r.bwd_input_as_perm, 0);
    EXPECT_EQ(r.unsupported_flag, 0);
    EXPECT_EQ(r.reserved_d, 0);
    EXPECT_EQ(r.transform_forward_c, nullptr);
    EXPECT_EQ(r.kernel_forward_d, nullptr);
    prev = &r;
  }
}

TEST(DescriptorCreate, FreshDescriptorReadsUncommittedWithUnitScales) {
  for (int32_t precision : {DFTI_SINGLE, DFTI_DOUBLE}) {
    descriptor d(precision, DFTI_COMPLEX, {1, 8, 4});
    ASSERT_EQ(d.status, 0);
    int32_t commit = 0;
    // Commit status is read through the integer getter, and a fresh descriptor reads as
    // uncommitted.
    EXPECT_EQ(d.get_int(DFTI_COMMIT_STATUS, &commit), 0);
    EXPECT_EQ(commit, DFTI_UNCOMMITTED);
    for (int32_t param : {DFTI_FORWARD_SCALE, DFTI_BACKWARD_SCALE}) {
      float s = 0;
      double x = 0;
      // Both getters succeed and return 1 whatever the descriptor's precision, so creation sets
      // the single and double scale fields alike.
      EXPECT_EQ(dfti_get_value_sglval(&d.h, &param, &s), 0);
      EXPECT_EQ(dfti_get_value_dblval(&d.h, &param, &x), 0);
      EXPECT_EQ(s, 1.0f);
      EXPECT_EQ(x, 1.0);
    }
  }
}

TEST(DescriptorFree, ClearsHandleAndRefusesSecondFree) {
  const int32_t precision = DFTI_SINGLE;
  const int32_t domain = DFTI_COMPLEX;
  const int32_t one = 1;
  const int32_t length = 12;
  DFTI_DESCRIPTOR_HANDLE h = nullptr;
  ASSERT_EQ(dfti_create_descriptor_1d(&h, &precision, &domain, &one, &length), 0);
  // A successful free also stores nullptr into the handle.
  EXPECT_EQ(dfti_free_descriptor_external(&h), 0);
  EXPECT_EQ(h, nullptr);
  // Because the first free cleared the handle, the second call sees a null handle and gets status
  // 3, the same status as a null pointer to the handle.
  EXPECT_EQ(dfti_free_descriptor_external(&h), 3);
  EXPECT_EQ(dfti_free_descriptor_external(nullptr), 3);
}

TEST(DescriptorFree, RecordNotBeginningWithDIsRefused) {
  descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {12});
  ASSERT_EQ(d.status, 0);
  DFTI_DESCRIPTOR_HANDLE kept = d.h;
  // A lowercase 'd' is enough to fail, so the first-character test is case-sensitive.
  d.rec(0).magic[0] = 'd';
  // The refusal gives status 5 and leaves d.h as it was, so the descriptor is still owned and must
  // be repaired before the fixture frees it.
  EXPECT_EQ(dfti_free_descriptor_external(&d.h), 5);
  EXPECT_EQ(d.h, kept);
  d.rec(0).magic[0] = 'D';  // the fixture frees it
}

TEST(DescriptorHandle, Test) {
  descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {4});
  ASSERT_EQ(d.status, 0);
  // A handle that passes gives 0, and the check does not change the handle.
  EXPECT_EQ(bvr::dft_check_handle(&d.h), 0);
  // Only the first character is tested.
  d.rec(0).magic[1] = 'X';
  EXPECT_EQ(bvr::dft_check_handle(&d.h), 0);
  // Changing the first character turns the result into 5, the same status the free reports for a
  // bad record.
  d.rec(0).magic[0] = 'E';
  EXPECT_EQ(bvr::dft_check_handle(&d.h), 5);
  d.rec(0).magic[0] = 'D';
  d.rec(0).magic[1] = 'F';
  DFTI_DESCRIPTOR_HANDLE null_handle = nullptr;
  // A null handle and a null pointer to a handle both give 3, which keeps them distinct from the 5
  // for a record with a wrong first character.
  EXPECT_EQ(bvr::dft_check_handle(&null_handle), 3);
  EXPECT_EQ(bvr::dft_check_handle(nullptr), 3);
}

}  // namespace
