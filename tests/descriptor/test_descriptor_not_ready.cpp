// A library whose loading did not complete refuses every descriptor entry with
// a memory error, while the error texts keep working.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "brevantix.h"
#include "services/serv_load.h"

namespace {

TEST(DescriptorExports, NotReadyLibraryRefusesDescriptorEntries) {
  // A descriptor made while the library is ready, to show that the entries
  // taking a handle do not reach it either.
  DFTI_DESCRIPTOR_HANDLE h = nullptr;
  const int32_t precision = DFTI_SINGLE, domain = DFTI_COMPLEX, one = 1, length = 8;
  ASSERT_EQ(dfti_create_descriptor_1d(&h, &precision, &domain, &one, &length), 0);

  ASSERT_TRUE(bvr::serv_dll_main(nullptr, bvr::serv_reason_process_detach, nullptr));
  ASSERT_FALSE(bvr::serv_library_ready());

  DFTI_DESCRIPTOR_HANDLE other = nullptr;
  const int32_t p_int = DFTI_NUMBER_OF_TRANSFORMS, p_scale = DFTI_FORWARD_SCALE, p_vec = DFTI_INPUT_STRIDES,
                p_name = DFTI_DESCRIPTOR_NAME;
  int32_t iv = 3;
  float sv = 0.5f;
  double dv = 0.5;
  int32_t vec[2] = {0, 1};
  char buf[40];
  EXPECT_EQ(dfti_create_descriptor_1d(&other, &precision, &domain, &one, &length), 1);
  EXPECT_EQ(dfti_create_descriptor_highd(&other, &precision, &domain, &one, &length), 1);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(dfti_set_value_intval(&h, &p_int, &iv), 1);
  EXPECT_EQ(dfti_set_value_sglval(&h, &p_scale, &sv), 1);
  EXPECT_EQ(dfti_set_value_dblval(&h, &p_scale, &dv), 1);
  EXPECT_EQ(dfti_set_value_intvec(&h, &p_vec, vec), 1);
  EXPECT_EQ(dfti_set_value_chars(&h, &p_name, "x", 1), 1);
  EXPECT_EQ(dfti_get_value_intval(&h, &p_int, &iv), 1);
  EXPECT_EQ(dfti_get_value_sglval(&h, &p_scale, &sv), 1);
  EXPECT_EQ(dfti_get_value_dblval(&h, &p_scale, &dv), 1);
  EXPECT_EQ(dfti_get_value_intvec(&h, &p_vec, vec), 1);
  EXPECT_EQ(dfti_get_value_chars(&h, &p_name, buf, 10), 1);
  EXPECT_EQ(dfti_free_descriptor_external(&h), 1);
  EXPECT_NE(h, nullptr);

  EXPECT_STREQ(DftiErrorMessage(1), "DFTI_MEMORY_ERROR");
  const int32_t status = 6;
  EXPECT_EQ(dfti_error_message_external(buf, 40, &status), 18);
  EXPECT_EQ(std::string(buf, 18), "DFTI_UNIMPLEMENTED");
  EXPECT_EQ(dfti_error_class_external(&status, &status), 1);

  ASSERT_TRUE(bvr::serv_dll_main(nullptr, bvr::serv_reason_process_attach, nullptr));
  ASSERT_TRUE(bvr::serv_library_ready());
  // Nothing was changed while the library was not ready.
  EXPECT_EQ(dfti_get_value_intval(&h, &p_int, &iv), 0);
  EXPECT_EQ(iv, 1);
  EXPECT_EQ(dfti_free_descriptor_external(&h), 0);
}

}  // namespace
