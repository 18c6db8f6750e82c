// Setting and reading configuration values through the exports, with the
// record fields they land in.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "brevantix.h"
#include "records/dft_descriptor.h"
#include "desc_fixture.h"

namespace {

// The version text: the word for the address width is "32-bit" only in the
// -m32 tree.
std::string version_text() {
  // The address-width digits go in first, then the fixed prefix is inserted before them and the
  // suffix is appended. For either width the result is 82 characters and ends in a blank, which
  // TextResultsStopAtBufferLength asserts before it builds its padded rows.
  std::string text(sizeof(void*) == 8 ? "64" : "32");
  text.insert(0, "Corvo(R) Brevantix Version 10.0.0 Product Build 071210.06 for ");
  text.append("-bit applications ");
  return text;
}

using desc_test::descriptor;

// Everything a caller can read back, except the commit status: a refused set
// must leave all of it as it was.
std::vector<double> config_snapshot(descriptor& d) {
  // Every value is widened to double, so integers, both scale copies and the ten name characters
  // fit in one vector. A refused set can then be checked with a single equality.
  std::vector<double> out;
  // Each listed parameter must read back with status 0. If a get writes nothing, the sentinel
  // -12345 goes into the snapshot unchanged, so a silent refusal also shows up as a difference.
  for (int32_t p : {0, 1, 3, 7, 8, 9, 10, 11, 14, 15, 18, 19, 21, 26}) {
    int32_t v = -12345;
    EXPECT_EQ(d.get_int(p, &v), 0) << "parameter " << p;
    out.push_back(v);
  }
  // Vector reads get dimension + 1 slots. The stride vectors hold an offset and one stride per
  // dimension. The lengths vector fills only one slot per dimension, so its last slot keeps
  // -12345, as GetIntvalDefaults expects.
  const int32_t dims = d.rec(0).dimension;
  for (int32_t p : {DFTI_INPUT_STRIDES, DFTI_OUTPUT_STRIDES, DFTI_LENGTHS}) {
    std::vector<int32_t> v(dims + 1, -12345);
    EXPECT_EQ(dfti_get_value_intvec(&d.h, &p, v.data()), 0);
    out.insert(out.end(), v.begin(), v.end());
  }
  // Both scales are read through both the double entry and the single entry, so a change to either
  // stored copy alters the snapshot.
  for (int32_t p : {DFTI_FORWARD_SCALE, DFTI_BACKWARD_SCALE}) {
    double x = 0;
    float s = 0;
    EXPECT_EQ(dfti_get_value_dblval(&d.h, &p, &x), 0);
    EXPECT_EQ(dfti_get_value_sglval(&d.h, &p, &s), 0);
    out.push_back(x);
    out.push_back(s);
  }
  // The name is read with length 10 into exactly 10 chars, and each char enters the snapshot as
  // its numeric value.
  char name[10];
  const int32_t p = DFTI_DESCRIPTOR_NAME;
  EXPECT_EQ(dfti_get_value_chars(&d.h, &p, name, 10), 0);
  out.insert(out.end(), name, name + 10);
  return out;
}

// Marks record 0 committed and eligible for a direct call, as a commit would.
void pretend_committed(descriptor& d) {
  // Both marks are set so that each test can see whether a call clears them. A set is expected to
  // reset commit_status, and only some set entries clear direct_call_eligible.
  d.rec(0).commit_status = DFTI_COMMITTED;
  d.rec(0).direct_call_eligible = 1;
}

// Short domain names for the case table below.
constexpr int32_t C = DFTI_COMPLEX;
constexpr int32_t R = DFTI_REAL;

struct intval_case {
  int32_t domain;
  int32_t param;
  int32_t value;
  int32_t status;
  // Pointer to the record member that must hold an accepted value. It is null where the case
  // expects a refusal, and then it is never read.
  int32_t dft_descriptor_rec::*field;  // where an accepted value lands
};

TEST(DescriptorConfig, SetIntvalMatrix) {
  using rec = dft_descriptor_rec;
  // Expected statuses: 0 for accepted, 6 for fixed or unimplemented settings, and 3 for unknown
  // values or for parameters that are not of whole-number type.
  const intval_case cases[] = {
      // Fixed at creation, and the transpose: unimplemented, whatever the value.
      {C, DFTI_FORWARD_DOMAIN, DFTI_REAL, 6, nullptr},
      {C, DFTI_FORWARD_DOMAIN, DFTI_COMPLEX, 6, nullptr},
      {C, DFTI_DIMENSION, 2, 6, nullptr},
      {C, DFTI_LENGTHS, 4, 6, nullptr},
      {C, DFTI_PRECISION, DFTI_DOUBLE, 6, nullptr},
      {R, DFTI_PRECISION, DFTI_SINGLE, 6, nullptr},
      {C, DFTI_TRANSPOSE, DFTI_NONE, 6, nullptr},
      // Stored without a test.
      {C, DFTI_NUMBER_OF_TRANSFORMS, -5, 0, &rec::number_of_transforms},
      {C, DFTI_NUMBER_OF_TRANSFORMS, 0, 0, &rec::number_of_transforms},
      {R, DFTI_NUMBER_OF_TRANSFORMS, 100, 0, &rec::number_of_transforms},
      {C, DFTI_INPUT_DISTANCE, -7, 0, &rec::input_distance},
      {C, DFTI_OUTPUT_DISTANCE, 1000, 0, &rec::output_distance},
      {C, DFTI_NUMBER_OF_USER_THREADS, 4, 0, &rec::user_threads},
      {C, DFTI_NUMBER_OF_USER_THREADS, 0, 0, &rec::user_threads},
      {R, DFTI_NUMBER_OF_USER_THREADS, -1, 0, &rec::user_threads},
      // Storages: published but unimplemented values 6, unknown values 3.
      {C, DFTI_COMPLEX_STORAGE, DFTI_COMPLEX_COMPLEX, 0, &rec::complex_storage},
      {C, DFTI_COMPLEX_STORAGE, DFTI_COMPLEX_REAL, 6, nullptr},
      {C, DFTI_COMPLEX_STORAGE, DFTI_REAL_REAL, 6, nullptr},
      {C, DFTI_COMPLEX_STORAGE, 41, 3, nullptr},
      {C, DFTI_COMPLEX_STORAGE, 0, 3, nullptr},
      {R, DFTI_REAL_STORAGE, DFTI_REAL_REAL, 0, &rec::real_storage},
      {R, DFTI_REAL_STORAGE, DFTI_COMPLEX_COMPLEX, 6, nullptr},
      {R, DFTI_REAL_STORAGE, DFTI_COMPLEX_REAL, 6, nullptr},
      {R, DFTI_REAL_STORAGE, 43, 3, nullptr},
      {R, DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_REAL, 0, &rec::conjugate_even_storage},
      {R, DFTI_CONJUGATE_EVEN_STORAGE, DFTI_REAL_REAL, 6, nullptr},
      {R, DFTI_CONJUGATE_EVEN_STORAGE, 41, 3, nullptr},
      {C, DFTI_PLACEMENT, DFTI_NOT_INPLACE, 0, &rec::placement},
      {C, DFTI_PLACEMENT, DFTI_INPLACE, 0, &rec::placement},
      {C, DFTI_PLACEMENT, 45, 3, nullptr},
      {C, DFTI_PLACEMENT, 0, 3, nullptr},
      // Scrambled order exists for complex transforms only.
      {C, DFTI_ORDERING, DFTI_BACKWARD_SCRAMBLED, 0, &rec::ordering},
      {C, DFTI_ORDERING, DFTI_ORDERED, 0, &rec::ordering},
      {R, DFTI_ORDERING, DFTI_BACKWARD_SCRAMBLED, 3, nullptr},
      {R, DFTI_ORDERING, DFTI_ORDERED, 0, &rec::ordering},
      {C, DFTI_ORDERING, 50, 3, nullptr},
      {R, DFTI_PACKED_FORMAT, DFTI_PACK_FORMAT, 0, &rec::packed_format},
      {R, DFTI_PACKED_FORMAT, DFTI_PERM_FORMAT, 0, &rec::packed_format},
      {R, DFTI_PACKED_FORMAT, DFTI_CCE_FORMAT, 0, &rec::packed_format},
      {C, DFTI_PACKED_FORMAT, DFTI_CCS_FORMAT, 0, &rec::packed_format},
      {R, DFTI_PACKED_FORMAT, 53, 3, nullptr},
      {R, DFTI_PACKED_FORMAT, 58, 3, nullptr},
      // Not parameters of this library, or not whole-number parameters.
      {C, DFTI_FORWARD_SCALE, 1, 3, nullptr},
      {C, DFTI_BACKWARD_SCALE, 1, 3, nullptr},
      {C, 6, 0, 3, nullptr},
      {C, DFTI_INPUT_STRIDES, 1, 3, nullptr},
      {C, DFTI_OUTPUT_STRIDES, 1, 3, nullptr},
      {C, 16, 0, 3, nullptr},
      {C, 17, 0, 3, nullptr},
      {C, DFTI_DESCRIPTOR_NAME, 0, 3, nullptr},
      {C, DFTI_COMMIT_STATUS, DFTI_COMMITTED, 3, nullptr},
      {C, DFTI_VERSION, 0, 3, nullptr},
      {C, 24, 0, 3, nullptr},
      {C, 25, 0, 3, nullptr},
      {C, 27, 0, 3, nullptr},
      {C, -1, 0, 3, nullptr},
      {C, 1000, 0, 3, nullptr},
  };
  // Each case gets a fresh two-dimensional descriptor, so records 0 and 1 both exist and nothing
  // left over from one case affects the next.
  for (const intval_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "domain " << c.domain << " parameter " << c.param << " value " << c.value);
    descriptor d(DFTI_SINGLE, c.domain, {4, 3});
    ASSERT_EQ(d.status, 0);
    // The descriptor is marked committed before the snapshot, so the checks below show that the
    // set call cleared both marks, whether it accepted or refused the value.
    pretend_committed(d);
    const std::vector<double> before = config_snapshot(d);
    // For example, number of transforms -5 is accepted with status 0, while packed format 53 is
    // refused with 3.
    EXPECT_EQ(d.set_int(c.param, c.value), c.status);
    // Accepted or refused: uncommitted, and commit must decide again on the direct call.
    EXPECT_EQ(d.rec(0).commit_status, DFTI_UNCOMMITTED);
    EXPECT_EQ(d.rec(0).direct_call_eligible, 0);
    if (c.status == 0) {
      int32_t back = -12345;
      EXPECT_EQ(d.get_int(c.param, &back), 0);
      // The get must return exactly the value set, including values such as -5 transforms or 0
      // user threads that are stored without a range test.
      EXPECT_EQ(back, c.value);
      // An accepted value must land in both records of the chain, not only in record 0.
      EXPECT_EQ(d.rec(0).*c.field, c.value);
      EXPECT_EQ(d.rec(1).*c.field, c.value);
    } else {
      // A refused set must leave every readable value, in every entry type, equal to the snapshot
      // taken before the call.
      EXPECT_EQ(config_snapshot(d), before);
    }
  }
}

TEST(DescriptorConfig, ConjugateEvenComplexStorageSelectsCceFormat) {
  // A two-dimensional double real descriptor, so record 1 exists and its packed format can be
  // checked too.
  descriptor d(DFTI_DOUBLE, DFTI_REAL, {8, 6});
  ASSERT_EQ(d.status, 0);
  int32_t format = 0;
  ASSERT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
  // The conjugate-even complex storage switches the packed format to CCE by itself, with no set of
  // the packed format, and record 1 follows.
  EXPECT_EQ(d.get_int(DFTI_PACKED_FORMAT, &format), 0);
  EXPECT_EQ(format, DFTI_CCE_FORMAT);
  EXPECT_EQ(d.rec(1).packed_format, DFTI_CCE_FORMAT);
  // Setting the storage back does not restore the earlier format.
  ASSERT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_REAL), 0);
  // The format stays CCE while the storage reads back its new value, so after the switch the two
  // fields move independently.
  EXPECT_EQ(d.get_int(DFTI_PACKED_FORMAT, &format), 0);
  EXPECT_EQ(format, DFTI_CCE_FORMAT);
  int32_t storage = 0;
  EXPECT_EQ(d.get_int(DFTI_CONJUGATE_EVEN_STORAGE, &storage), 0);
  EXPECT_EQ(storage, DFTI_COMPLEX_REAL);
}

// One set entry with a valid value of its own type.
enum class entry { sglval, dblval, intvec, chars };

// Each entry gets a value that is valid for its own type. The status a case expects then depends
// only on whether the parameter belongs to that entry.
int32_t call_set(entry e, descriptor& d, int32_t param) {
  const float s = 0.25f;
  const double x = 0.25;
  // An offset followed by strides, the layout the stride vectors read back in StridesAndOffsets.
  const std::vector<int32_t> v = {0, 1, 4, 12};
  switch (e) {
    case entry::sglval: return dfti_set_value_sglval(&d.h, &param, &s);
    case entry::dblval: return dfti_set_value_dblval(&d.h, &param, &x);
    case entry::intvec: return dfti_set_value_intvec(&d.h, &param, v.data());
    case entry::chars: return dfti_set_value_chars(&d.h, &param, "name", 4);
  }
  // Reached only for a value outside the enum, since every enumerator returns inside the switch.
  return -1;
}

struct typed_set_case {
  entry e;
  int32_t param;
  int32_t status;
};

TEST(DescriptorConfig, SetOtherTypesMatrix) {
  // sglval and dblval accept only the two scales, intvec only the two stride vectors, and chars
  // only the name. Every other parameter gives 3.
  const typed_set_case cases[] = {
      {entry::sglval, DFTI_FORWARD_SCALE, 0},       {entry::sglval, DFTI_BACKWARD_SCALE, 0},
      {entry::sglval, DFTI_PRECISION, 3},           {entry::sglval, DFTI_FORWARD_DOMAIN, 3},
      {entry::sglval, DFTI_LENGTHS, 3},             {entry::sglval, DFTI_TRANSPOSE, 3},
      {entry::sglval, DFTI_NUMBER_OF_TRANSFORMS, 3}, {entry::sglval, DFTI_DESCRIPTOR_NAME, 3},
      {entry::sglval, -1, 3},
      {entry::dblval, DFTI_FORWARD_SCALE, 0},       {entry::dblval, DFTI_BACKWARD_SCALE, 0},
      {entry::dblval, DFTI_DIMENSION, 3},           {entry::dblval, DFTI_PRECISION, 3},
      {entry::dblval, DFTI_COMMIT_STATUS, 3},       {entry::dblval, 6, 3},
      {entry::intvec, DFTI_INPUT_STRIDES, 0},       {entry::intvec, DFTI_OUTPUT_STRIDES, 0},
      {entry::intvec, DFTI_LENGTHS, 3},             {entry::intvec, DFTI_PRECISION, 3},
      {entry::intvec, DFTI_TRANSPOSE, 3},           {entry::intvec, DFTI_NUMBER_OF_TRANSFORMS, 3},
      {entry::intvec, 27, 3},
      {entry::chars, DFTI_DESCRIPTOR_NAME, 0},      {entry::chars, DFTI_VERSION, 3},
      {entry::chars, DFTI_FORWARD_DOMAIN, 3},       {entry::chars, DFTI_LENGTHS, 3},
      {entry::chars, DFTI_ORDERING, 3},
  };
  for (const typed_set_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << static_cast<int>(c.e) << " parameter " << c.param);
    // Double complex here, against single in SetIntvalMatrix, so the scale and stride entries are
    // also exercised in the other precision.
    descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {4, 3});
    ASSERT_EQ(d.status, 0);
    pretend_committed(d);
    const std::vector<double> before = config_snapshot(d);
    EXPECT_EQ(call_set(c.e, d, c.param), c.status);
    // Every set entry leaves the descriptor uncommitted, whether it accepts or refuses.
    EXPECT_EQ(d.rec(0).commit_status, DFTI_UNCOMMITTED);
    // Only the whole-number and vector entries touch the direct-call eligibility.
    EXPECT_EQ(d.rec(0).direct_call_eligible, c.e == entry::intvec ? 0 : 1);
    if (c.status != 0) {
      // A refused typed set leaves the snapshot unchanged, just like a refused whole-number set.
      EXPECT_EQ(config_snapshot(d), before);
    }
  }
}

// Every configuration entry, with valid argument pointers.
using any_entry = std::function<int32_t(DFTI_DESCRIPTOR_HANDLE*)>;

// The arguments are statics, so the captureless lambdas can use them and their addresses stay
// valid after this function returns. The get entries write into the same statics.
std::vector<std::pair<const char*, any_entry>> all_entries() {
  static int32_t iv = 4;
  static float sv = 0.5f;
  static double dv = 0.5;
  static int32_t vec[8] = {0, 1, 4, 12, 0, 0, 0, 0};
  static char buf[256];
  static const int32_t p_int = DFTI_NUMBER_OF_TRANSFORMS, p_scale = DFTI_FORWARD_SCALE,
                       p_vec = DFTI_INPUT_STRIDES, p_name = DFTI_DESCRIPTOR_NAME;
  // A leading "g" in the name marks a get entry, and GetWorksInEitherStateAndChangesNothing
  // filters on it.
  return {
      {"set intval", [](DFTI_DESCRIPTOR_HANDLE* h) { return dfti_set_value_intval(h, &p_int, &iv); }},
      {"set sglval", [](DFTI_DESCRIPTOR_HANDLE* h) { return dfti_set_value_sglval(h, &p_scale, &sv); }},
      {"set dblval", [](DFTI_DESCRIPTOR_HANDLE* h) { return dfti_set_value_dblval(h, &p_scale, &dv); }},
      {"set intvec", [](DFTI_DESCRIPTOR_HANDLE* h) { return dfti_set_value_intvec(h, &p_vec, vec); }},
      {"set chars", [](DFTI_DESCRIPTOR_HANDLE* h) { return dfti_set_value_chars(h, &p_name, "abc", 3); }},
      {"get intval", [](DFTI_DESCRIPTOR_HANDLE* h) { return dfti_get_value_intval(h, &p_int, &iv); }},
      {"get sglval", [](DFTI_DESCRIPTOR_HANDLE* h) { return dfti_get_value_sglval(h, &p_scale, &sv); }},
      {"get dblval", [](DFTI_DESCRIPTOR_HANDLE* h) { return dfti_get_value_dblval(h, &p_scale, &dv); }},
      {"get intvec", [](DFTI_DESCRIPTOR_HANDLE* h) { return dfti_get_value_intvec(h, &p_vec, vec); }},
      {"get chars", [](DFTI_DESCRIPTOR_HANDLE* h) { return dfti_get_value_chars(h, &p_name, buf, 10); }},
  };
}

TEST(DescriptorConfig, HandleTestComesFirstAndLeavesDescriptorAlone) {
  // Each entry is tried with both kinds of null handle, then with a descriptor whose check byte is
  // broken.
  for (const auto& [name, call] : all_entries()) {
    SCOPED_TRACE(name);
    DFTI_DESCRIPTOR_HANDLE null_handle = nullptr;
    // A pointer to a null handle and a null pointer to the handle both give status 3.
    EXPECT_EQ(call(&null_handle), 3);
    EXPECT_EQ(call(nullptr), 3);

    descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {4, 3});
    ASSERT_EQ(d.status, 0);
    pretend_committed(d);
    const std::vector<double> before = config_snapshot(d);
    // Altering the first magic byte makes the handle fail its check, which gives status 5 rather
    // than 3.
    d.rec(0).magic[0] = 'X';
    EXPECT_EQ(call(&d.h), 5);
    // The byte is restored before the snapshot below and before the destructor frees the handle,
    // because those calls go through the same check.
    d.rec(0).magic[0] = 'D';
    // A call stopped by the handle check must not reach the commit marks, so the pretended commit
    // is still in place.
    EXPECT_EQ(d.rec(0).commit_status, DFTI_COMMITTED);
    EXPECT_EQ(d.rec(0).direct_call_eligible, 1);
    EXPECT_EQ(config_snapshot(d), before);
  }
}

TEST(DescriptorConfig, GetWorksInEitherStateAndChangesNothing) {
  for (const auto& [name, call] : all_entries()) {
    // Only the get entries are run, picked by their leading 'g'.
    if (name[0] != 'g') continue;
    SCOPED_TRACE(name);
    descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {4, 3});
    ASSERT_EQ(d.status, 0);
    pretend_committed(d);
    // A get on a committed descriptor succeeds and keeps both marks set.
    EXPECT_EQ(call(&d.h), 0);
    EXPECT_EQ(d.rec(0).commit_status, DFTI_COMMITTED);
    EXPECT_EQ(d.rec(0).direct_call_eligible, 1);
  }
}

TEST(DescriptorConfig, NullArgumentPointersAreRefused) {
  // A one-dimensional single complex descriptor. Every entry is called once with a null parameter
  // pointer and once with a null value pointer.
  descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {4});
  ASSERT_EQ(d.status, 0);
  const int32_t p_int = DFTI_NUMBER_OF_TRANSFORMS, p_scale = DFTI_FORWARD_SCALE, p_vec = DFTI_INPUT_STRIDES,
                p_name = DFTI_DESCRIPTOR_NAME;
  int32_t iv = 1;
  float sv = 1;
  double dv = 1;
  int32_t vec[2] = {0, 1};
  char buf[16];
  EXPECT_EQ(dfti_set_value_intval(&d.h, nullptr, &iv), 3);
  EXPECT_EQ(dfti_set_value_intval(&d.h, &p_int, nullptr), 3);
  EXPECT_EQ(dfti_set_value_sglval(&d.h, nullptr, &sv), 3);
  EXPECT_EQ(dfti_set_value_sglval(&d.h, &p_scale, nullptr), 3);
  EXPECT_EQ(dfti_set_value_dblval(&d.h, nullptr, &dv), 3);
  EXPECT_EQ(dfti_set_value_dblval(&d.h, &p_scale, nullptr), 3);
  EXPECT_EQ(dfti_set_value_intvec(&d.h, nullptr, vec), 3);
  EXPECT_EQ(dfti_set_value_intvec(&d.h, &p_vec, nullptr), 3);
  EXPECT_EQ(dfti_set_value_chars(&d.h, nullptr, "a", 1), 3);
  EXPECT_EQ(dfti_set_value_chars(&d.h, &p_name, nullptr, 1), 3);
  EXPECT_EQ(dfti_get_value_intval(&d.h, nullptr, &iv), 3);
  EXPECT_EQ(dfti_get_value_intval(&d.h, &p_int, nullptr), 3);
  EXPECT_EQ(dfti_get_value_sglval(&d.h, nullptr, &sv), 3);
  EXPECT_EQ(dfti_get_value_sglval(&d.h, &p_scale, nullptr), 3);
  EXPECT_EQ(dfti_get_value_dblval(&d.h, nullptr, &dv), 3);
  EXPECT_EQ(dfti_get_value_dblval(&d.h, &p_scale, nullptr), 3);
  EXPECT_EQ(dfti_get_value_intvec(&d.h, nullptr, vec), 3);
  EXPECT_EQ(dfti_get_value_intvec(&d.h, &p_vec, nullptr), 3);
  EXPECT_EQ(dfti_get_value_chars(&d.h, nullptr, buf, 10), 3);
  EXPECT_EQ(dfti_get_value_chars(&d.h, &p_name, nullptr, 10), 3);
  // The set entries still left the descriptor as it was, apart from the mark.
  int32_t count = 0;
  // Number of transforms still reads its default of 1, so the set with a null value pointer stored
  // nothing.
  EXPECT_EQ(d.get_int(DFTI_NUMBER_OF_TRANSFORMS, &count), 0);
  EXPECT_EQ(count, 1);
}

struct get_case {
  int32_t param;
  int32_t status;
  int32_t value;
};

TEST(DescriptorConfig, GetIntvalDefaults) {
  // One-dimensional complex and two-dimensional real descriptors, read straight after creation
  // without any set.
  descriptor c(DFTI_SINGLE, DFTI_COMPLEX, {16});
  descriptor r(DFTI_DOUBLE, DFTI_REAL, {6, 5});
  ASSERT_EQ(c.status, 0);
  ASSERT_EQ(r.status, 0);
  // The sentinel -77 goes into v before each call and a refused get must leave it there, so the
  // expected value for a refusal is -77 itself.
  const get_case complex_cases[] = {
      {DFTI_FORWARD_DOMAIN, 0, DFTI_COMPLEX}, {DFTI_DIMENSION, 0, 1},
      {DFTI_LENGTHS, 0, 16},                  {DFTI_PRECISION, 0, DFTI_SINGLE},
      {DFTI_NUMBER_OF_TRANSFORMS, 0, 1},      {DFTI_COMPLEX_STORAGE, 0, DFTI_COMPLEX_COMPLEX},
      {DFTI_REAL_STORAGE, 0, DFTI_REAL_REAL}, {DFTI_CONJUGATE_EVEN_STORAGE, 0, DFTI_COMPLEX_REAL},
      {DFTI_PLACEMENT, 0, DFTI_INPLACE},      {DFTI_INPUT_DISTANCE, 0, 0},
      {DFTI_OUTPUT_DISTANCE, 0, 0},           {DFTI_ORDERING, 0, DFTI_ORDERED},
      {DFTI_TRANSPOSE, 0, DFTI_NONE},         {DFTI_PACKED_FORMAT, 0, DFTI_CCS_FORMAT},
      {DFTI_COMMIT_STATUS, 0, DFTI_UNCOMMITTED}, {DFTI_NUMBER_OF_USER_THREADS, 0, 1},
      // Not whole-number parameters: nothing is written.
      {DFTI_FORWARD_SCALE, 3, -77},           {DFTI_BACKWARD_SCALE, 3, -77},
      {DFTI_INPUT_STRIDES, 3, -77},           {DFTI_OUTPUT_STRIDES, 3, -77},
      {DFTI_DESCRIPTOR_NAME, 3, -77},         {DFTI_VERSION, 3, -77},
      {6, 3, -77}, {16, 3, -77}, {17, 3, -77}, {24, 3, -77}, {25, 3, -77}, {27, 3, -77}, {-1, 3, -77},
  };
  for (const get_case& g : complex_cases) {
    SCOPED_TRACE(g.param);
    int32_t v = -77;
    EXPECT_EQ(c.get_int(g.param, &v), g.status);
    EXPECT_EQ(v, g.value);
  }
  // Only the fields that differ from the complex defaults, plus the lengths case.
  const get_case real_cases[] = {
      {DFTI_FORWARD_DOMAIN, 0, DFTI_REAL},
      {DFTI_DIMENSION, 0, 2},
      {DFTI_PRECISION, 0, DFTI_DOUBLE},
      // The lengths of two dimensions do not fit one whole number.
      {DFTI_LENGTHS, 2, -77},
  };
  for (const get_case& g : real_cases) {
    SCOPED_TRACE(g.param);
    int32_t v = -77;
    EXPECT_EQ(r.get_int(g.param, &v), g.status);
    EXPECT_EQ(v, g.value);
  }
  // Three slots for two dimensions. The get writes 6 and 5 and leaves the third slot at -77, so it
  // writes exactly one entry per dimension.
  int32_t lengths[3] = {-77, -77, -77};
  const int32_t p = DFTI_LENGTHS;
  EXPECT_EQ(dfti_get_value_intvec(&r.h, &p, lengths), 0);
  EXPECT_EQ(lengths[0], 6);
  EXPECT_EQ(lengths[1], 5);
  EXPECT_EQ(lengths[2], -77);
}

TEST(DescriptorConfig, GetOtherTypesRefuseForeignParameters) {
  descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {16});
  ASSERT_EQ(d.status, 0);
  // The scale entries refuse every parameter that is not a scale and leave the -7 sentinels
  // untouched.
  for (int32_t p : std::initializer_list<int32_t>{DFTI_PRECISION, DFTI_NUMBER_OF_TRANSFORMS, DFTI_DESCRIPTOR_NAME, 6, -1}) {
    SCOPED_TRACE(p);
    float s = -7.0f;
    double x = -7.0;
    EXPECT_EQ(dfti_get_value_sglval(&d.h, &p, &s), 3);
    EXPECT_EQ(dfti_get_value_dblval(&d.h, &p, &x), 3);
    EXPECT_EQ(s, -7.0f);
    EXPECT_EQ(x, -7.0);
  }
  // The vector entry refuses whole-number parameters, including the distance, and writes nothing
  // into v.
  for (int32_t p : std::initializer_list<int32_t>{DFTI_PRECISION, DFTI_NUMBER_OF_TRANSFORMS, DFTI_INPUT_DISTANCE, 27}) {
    SCOPED_TRACE(p);
    int32_t v[2] = {-7, -7};
    EXPECT_EQ(dfti_get_value_intvec(&d.h, &p, v), 3);
    EXPECT_EQ(v[0], -7);
  }
  // The text entry refuses every parameter that is not text, so the four '#' must survive.
  for (int32_t p : std::initializer_list<int32_t>{DFTI_LENGTHS, DFTI_COMMIT_STATUS, DFTI_PRECISION, 24}) {
    SCOPED_TRACE(p);
    char buf[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(dfti_get_value_chars(&d.h, &p, buf, 4), 3);
    EXPECT_EQ(std::string(buf, 4), "####");
  }
}

struct scale_case {
  std::vector<int32_t> lengths;
  bool through_double;
  int32_t param;
  double value;
  int holder;  // the record that keeps the scale
};

// The cases expect the scale in the record of the first dimension whose length exceeds 1, or in
// record 0 when every length is 1. So {1, 8, 4} puts it in record 1, {1, 1, 5} in record 2, and
// {1, 1, 1} in record 0.
TEST(DescriptorConfig, ScalePlacement) {
  const scale_case cases[] = {
      {{1, 8, 4}, true, DFTI_FORWARD_SCALE, 0.5, 1},
      {{1, 1}, false, DFTI_BACKWARD_SCALE, 2.0, 0},
      {{1, 1, 1}, true, DFTI_FORWARD_SCALE, 3.0, 0},
      {{4, 1}, false, DFTI_FORWARD_SCALE, 0.25, 0},
      {{1, 1, 5}, true, DFTI_BACKWARD_SCALE, 0.125, 2},
      {{7}, false, DFTI_BACKWARD_SCALE, 0.5, 0},
      {{1}, true, DFTI_FORWARD_SCALE, -4.0, 0},
  };
  for (const scale_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "holder " << c.holder << " value " << c.value);
    descriptor d(DFTI_SINGLE, DFTI_COMPLEX, c.lengths);
    ASSERT_EQ(d.status, 0);
    // A scale set earlier goes away wherever it was held.
    const double earlier = 9.0;
    // 9.0 is set first through the same parameter. The checks below expect 1.0 in every record but
    // the holder, so the second set must clear the earlier value.
    ASSERT_EQ(dfti_set_value_dblval(&d.h, &c.param, &earlier), 0);
    // The single-precision get expects single_value and the double get expects c.value. Every
    // listed value is exact in float, so the two agree.
    const float single_value = static_cast<float>(c.value);
    const int32_t st = c.through_double ? dfti_set_value_dblval(&d.h, &c.param, &c.value)
                                        : dfti_set_value_sglval(&d.h, &c.param, &single_value);
    ASSERT_EQ(st, 0);
    const bool forward = c.param == DFTI_FORWARD_SCALE;
    for (int k = 0; k < static_cast<int>(c.lengths.size()); ++k) {
      SCOPED_TRACE(k);
      const dft_descriptor_rec& r = d.rec(k);
      // Record k must hold the new value only if it is the holder, and 1.0 otherwise, in both the
      // double copy and the single copy.
      const double want = k == c.holder ? c.value : 1.0;
      EXPECT_EQ(forward ? r.forward_scale_d : r.backward_scale_d, want);
      EXPECT_EQ(forward ? r.forward_scale_s : r.backward_scale_s, static_cast<float>(want));
      // The other direction keeps 1.0 everywhere.
      EXPECT_EQ(forward ? r.backward_scale_d : r.forward_scale_d, 1.0);
      EXPECT_EQ(forward ? r.backward_scale_s : r.forward_scale_s, 1.0f);
    }
    float s = 0;
    double x = 0;
    // Both gets return the holder's value, wherever it sits in the chain.
    EXPECT_EQ(dfti_get_value_sglval(&d.h, &c.param, &s), 0);
    EXPECT_EQ(dfti_get_value_dblval(&d.h, &c.param, &x), 0);
    EXPECT_EQ(s, single_value);
    EXPECT_EQ(x, c.value);
  }
}

TEST(DescriptorConfig, ScaleCopiesInBothPrecisions) {
  // A one-dimensional double complex descriptor, so record 0 holds both scales.
  descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {10});
  ASSERT_EQ(d.status, 0);
  const int32_t fwd = DFTI_FORWARD_SCALE;
  const int32_t bwd = DFTI_BACKWARD_SCALE;
  // Through dblval the single copy is the nearest single-precision number.
  const double tenth = 0.1;
  // 0.1 is not exact in binary, so the copies differ: the single copy must equal 0.1f, the float
  // nearest to the double.
  ASSERT_EQ(dfti_set_value_dblval(&d.h, &fwd, &tenth), 0);
  EXPECT_EQ(d.rec(0).forward_scale_d, 0.1);
  EXPECT_EQ(d.rec(0).forward_scale_s, 0.1f);
  float s = 0;
  EXPECT_EQ(dfti_get_value_sglval(&d.h, &fwd, &s), 0);
  EXPECT_EQ(s, 0.1f);
  // Through sglval the double copy is the exact widening, not 0.1.
  const float tenth_f = 0.1f;
  // 0.1f widened to double is exact but is not the double 0.1, so backward_scale_d must differ
  // from 0.1.
  ASSERT_EQ(dfti_set_value_sglval(&d.h, &bwd, &tenth_f), 0);
  EXPECT_EQ(d.rec(0).backward_scale_s, 0.1f);
  EXPECT_EQ(d.rec(0).backward_scale_d, static_cast<double>(0.1f));
  EXPECT_NE(d.rec(0).backward_scale_d, 0.1);
  double x = 0;
  EXPECT_EQ(dfti_get_value_dblval(&d.h, &bwd, &x), 0);
  EXPECT_EQ(x, static_cast<double>(0.1f));
}

TEST(DescriptorConfig, StridesAndOffsets) {
  // For each stride vector, the test checks the defaults, a set, the values in both records, the
  // read-back, and the untouched other side.
  for (int32_t param : {DFTI_INPUT_STRIDES, DFTI_OUTPUT_STRIDES}) {
    SCOPED_TRACE(param);
    const bool input = param == DFTI_INPUT_STRIDES;
    const int32_t other = input ? DFTI_OUTPUT_STRIDES : DFTI_INPUT_STRIDES;
    // With lengths {6, 4} the defaults read back as offset 0, stride 1 and stride 6, the first
    // length. got[3] keeps -77 because only three entries are written.
    descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {6, 4});
    ASSERT_EQ(d.status, 0);
    int32_t got[4] = {-1, -1, -1, -77};
    EXPECT_EQ(dfti_get_value_intvec(&d.h, &param, got), 0);
    EXPECT_EQ(std::vector<int32_t>(got, got + 4), (std::vector<int32_t>{0, 1, 6, -77}));

    // Element 0 is the offset and goes into the offset field of both records. Element k + 1 is the
    // stride of record k.
    const int32_t set[3] = {5, 2, 12};
    ASSERT_EQ(dfti_set_value_intvec(&d.h, &param, set), 0);
    for (int k = 0; k < 2; ++k) {
      const dft_descriptor_rec& r = d.rec(k);
      EXPECT_EQ(input ? r.input_offset : r.output_offset, 5);
      EXPECT_EQ(input ? r.input_stride : r.output_stride, set[k + 1]);
    }
    EXPECT_EQ(dfti_get_value_intvec(&d.h, &param, got), 0);
    EXPECT_EQ(std::vector<int32_t>(got, got + 4), (std::vector<int32_t>{5, 2, 12, -77}));
    // The other side keeps its defaults.
    EXPECT_EQ(dfti_get_value_intvec(&d.h, &other, got), 0);
    // The other side is read after the set and must still hold {0, 1, 6}.
    EXPECT_EQ(std::vector<int32_t>(got, got + 3), (std::vector<int32_t>{0, 1, 6}));
  }
}

struct name_case {
  std::string text;  // exactly the characters the caller owns
  int length;
  std::string name;
};

// The name is kept in ten characters. Shorter text is padded with blanks, longer text is cut at
// ten, and a length of 0 or below stores all blanks.
TEST(DescriptorConfig, DescriptorName) {
  const name_case cases[] = {
      {"abc", 3, "abc       "},
      {"0123456789XYZ", 13, "0123456789"},
      {"0123456789", 10, "0123456789"},
      {"he", 2, "he        "},  // read no further than the length
      {"x", 0, "          "},
      {"x", -3, "          "},
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.text);
    descriptor d(DFTI_SINGLE, DFTI_REAL, {8});
    ASSERT_EQ(d.status, 0);
    const int32_t p = DFTI_DESCRIPTOR_NAME;
    // A first name of full length, so that padding has something to replace.
    ASSERT_EQ(dfti_set_value_chars(&d.h, &p, "ZZZZZZZZZZ", 10), 0);
    // The text lives in a heap block of exactly its size, so a read beyond it is caught.
    std::vector<char> text(c.text.begin(), c.text.end());
    // The length, not the text, decides how many characters are read: 13 characters with length 13
    // store the first ten, and length 0 reads none.
    EXPECT_EQ(dfti_set_value_chars(&d.h, &p, text.data(), c.length), 0);
    char buf[16];
    std::fill(std::begin(buf), std::end(buf), '#');
    // The get writes the ten stored characters into a 16-byte buffer, and the last six must keep
    // '#', so nothing is written past the stored name.
    EXPECT_EQ(dfti_get_value_chars(&d.h, &p, buf, 16), 0);
    EXPECT_EQ(std::string(buf, 16), c.name + "######");
  }
}

TEST(DescriptorConfig, TextResultsStopAtBufferLength) {
  const std::string version =
      version_text();
  // The rows below rely on this length, since 198 − 82 blanks make up the padded text.
  ASSERT_EQ(version.size(), 82u);
  struct row {
    int32_t param;
    int length;
    std::string written;
  };
  // A version result is the 82 text characters followed by blanks up to 198. Even with length 300,
  // only 198 characters are written.
  const std::string padded_version = version + std::string(198 - 82, ' ');
  // Name rows: length 4 cuts "my_fft" to "my_f", 10 and 300 both give the ten padded characters,
  // and 0 and -5 write nothing.
  const row rows[] = {
      {DFTI_DESCRIPTOR_NAME, 0, ""},
      {DFTI_DESCRIPTOR_NAME, -5, ""},
      {DFTI_DESCRIPTOR_NAME, 4, "my_f"},
      {DFTI_DESCRIPTOR_NAME, 10, "my_fft    "},
      {DFTI_DESCRIPTOR_NAME, 300, "my_fft    "},
      {DFTI_VERSION, 0, ""},
      {DFTI_VERSION, 50, version.substr(0, 50)},
      {DFTI_VERSION, 198, padded_version},
      {DFTI_VERSION, 300, padded_version},
  };
  descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {8});
  ASSERT_EQ(d.status, 0);
  const int32_t name_param = DFTI_DESCRIPTOR_NAME;
  // A six-character name, stored padded to ten with four blanks.
  ASSERT_EQ(dfti_set_value_chars(&d.h, &name_param, "my_fft", 6), 0);
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.param << " length " << r.length);
    // 320 '#' bytes, more than any requested length, so bytes past the written part can be seen
    // keeping '#'.
    std::vector<char> buf(320, '#');
    EXPECT_EQ(dfti_get_value_chars(&d.h, &r.param, buf.data(), r.length), 0);
    const std::string all(buf.begin(), buf.end());
    // The written prefix is followed by '#' up to 320. A get writes no more than the smaller of
    // the length and the stored text, and nothing after that.
    EXPECT_EQ(all, r.written + std::string(320 - r.written.size(), '#'));
  }
}

// Checks separate pieces of the version text, so a failure shows which part differs.
TEST(DescriptorConfig, VersionTextPieces) {
  descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {8});
  ASSERT_EQ(d.status, 0);
  const int32_t p = DFTI_VERSION;
  char buf[198];
  // 198 is the full result length, so the whole padded text is read.
  ASSERT_EQ(dfti_get_value_chars(&d.h, &p, buf, 198), 0);
  const std::string text(buf, 198);
  EXPECT_NE(text.find("071210.06"), std::string::npos);
  // Which width appears follows the pointer size of the running build, as in version_text.
  EXPECT_NE(text.find(sizeof(void*) == 8 ? "for 64-bit applications" : "for 32-bit applications"), std::string::npos);
  EXPECT_NE(text.find("Version 10.0.0 "), std::string::npos);
  // Only blanks follow the text. Its last non-blank is at index 80 because character 81 of the 82
  // is itself a blank.
  EXPECT_EQ(text.find_last_not_of(' '), 80u);  // the text ends with a blank at 81
}

}  // namespace
