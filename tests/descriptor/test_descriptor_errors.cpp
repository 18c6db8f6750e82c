// Class names, padded messages, the class test and the version text.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "brevantix.h"
#include "records/dft_errors.h"

namespace {

// The version text: the word for the address width is "32-bit" only in the
// -m32 tree.
std::string version_text() {
  // The width word comes from the pointer size of this build, so 8-byte pointers give "64" and
  // anything else gives "32".
  std::string text(sizeof(void*) == 8 ? "64" : "32");
  // The fixed prefix goes in front of the width word; the finished text is 82 characters, which
  // the length rows below rely on.
  text.insert(0, "Corvo(R) Brevantix Version 10.0.0 Product Build 071210.06 for ");
  text.append("-bit applications ");
  return text;
}

// The status is passed by value to DftiErrorMessage and by reference to the
// other two error entries.
static_assert(std::is_same_v<decltype(&DftiErrorMessage), const char* (*)(int32_t)>);
// The message entry takes a buffer, its length and a pointer to the status; the class entry
// compares two statuses passed by pointer.
static_assert(std::is_same_v<decltype(&dfti_error_message_external), int32_t (*)(char*, int, const int32_t*)>);
static_assert(std::is_same_v<decltype(&dfti_error_class_external), int32_t (*)(const int32_t*, const int32_t*)>);

constexpr int32_t int_min = std::numeric_limits<int32_t>::min();
constexpr int32_t int_max = std::numeric_limits<int32_t>::max();

struct name_row {
  int32_t status;
  const char* name;
};

// Statuses 0 to 8 have names; the rows with empty names are statuses outside that range, including
// both ends of the int32 range.
const name_row names[] = {
    {0, "DFTI_NO_ERROR"},
    {1, "DFTI_MEMORY_ERROR"},
    {2, "DFTI_INVALID_CONFIGURATION"},
    {3, "DFTI_INCONSISTENT_CONFIGURATION"},
    {4, "DFTI_MULTITHREADED_ERROR"},
    {5, "DFTI_BAD_DESCRIPTOR"},
    {6, "DFTI_UNIMPLEMENTED"},
    {7, "DFTI_BVR_INTERNAL_ERROR"},
    {8, "DFTI_NUMBER_OF_THREADS_ERROR"},
    {9, ""},
    {12, ""},
    {-1, ""},
    {int_min, ""},
    {int_max, ""},
};

TEST(DescriptorErrors, ErrorMessageReturnsClassName) {
  for (const name_row& r : names) {
    SCOPED_TRACE(r.status);
    // A status without a name yields a single blank rather than an empty string.
    const std::string want = r.name[0] != '\0' ? r.name : " ";
    EXPECT_EQ(std::string(DftiErrorMessage(r.status)), want);
  }
}

TEST(DescriptorErrors, PaddedMessageFillsFortyCharacters) {
  for (const name_row& r : names) {
    SCOPED_TRACE(r.status);
    const std::string name = r.name;
    std::vector<char> buf(48, '#');
    // The result counts only the name characters, so an unknown status returns 0 and gets 40
    // blanks.
    EXPECT_EQ(dfti_error_message_external(buf.data(), 40, &r.status), static_cast<int32_t>(name.size()));
    // Bytes past the 40th keep their fill. For status 8 this is 28 name characters, 12 blanks,
    // then 8 '#'.
    EXPECT_EQ(std::string(buf.begin(), buf.end()), name + std::string(40 - name.size(), ' ') + "########");
  }
  // A larger buffer still receives 40 characters.
  const int32_t status = 8;
  std::vector<char> buf(64, '#');
  // A length of 64 still writes only 40 characters, so 24 '#' remain at the end.
  EXPECT_EQ(dfti_error_message_external(buf.data(), 64, &status), 28);
  EXPECT_EQ(std::string(buf.begin(), buf.end()),
            "DFTI_NUMBER_OF_THREADS_ERROR" + std::string(12, ' ') + std::string(24, '#'));
}

TEST(DescriptorErrors, PaddedMessageStopsAtBufferLength) {
  struct row {
    int32_t status;
    int length;
    std::string written;
    int32_t result;  // name characters written
  };
  // At most the given length is written, capped at 40. Status 8 with length 10 is cut to
  // "DFTI_NUMBE" and returns 10. Status 0 with length 20 gets 13 name characters plus 7 blanks. A
  // zero or negative length writes nothing.
  const row rows[] = {
      {8, 10, "DFTI_NUMBE", 10},
      {0, 20, "DFTI_NO_ERROR       ", 13},
      {0, 13, "DFTI_NO_ERROR", 13},
      {3, 1, "D", 1},
      {12, 5, "     ", 0},
      {5, 0, "", 0},
      {5, -4, "", 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.status << " length " << r.length);
    std::vector<char> buf(48, '#');
    EXPECT_EQ(dfti_error_message_external(buf.data(), r.length, &r.status), r.result);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), r.written + std::string(48 - r.written.size(), '#'));
  }
  const int32_t status = 1;
  // A null buffer writes nothing and returns 0.
  EXPECT_EQ(dfti_error_message_external(nullptr, 40, &status), 0);
  std::vector<char> buf(40, '#');
  // A null status is handled like an unknown one: 40 blanks and a result of 0.
  EXPECT_EQ(dfti_error_message_external(buf.data(), 40, nullptr), 0);
  EXPECT_EQ(std::string(buf.begin(), buf.end()), std::string(40, ' '));
}

TEST(DescriptorErrors, ClassTest) {
  struct row {
    int32_t status, error_class, result;
  };
  // The result is 1 only when the two values are equal, whatever the value, so 99 against 99 also
  // matches.
  const row rows[] = {{3, 3, 1}, {3, 5, 0}, {0, 0, 1}, {-1, -1, 1}, {int_min, int_max, 0}, {99, 99, 1}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.status << " vs " << r.error_class);
    EXPECT_EQ(dfti_error_class_external(&r.status, &r.error_class), r.result);
  }
  const int32_t three = 3;
  // A null pointer on either side gives 0.
  EXPECT_EQ(dfti_error_class_external(nullptr, &three), 0);
  EXPECT_EQ(dfti_error_class_external(&three, nullptr), 0);
}

TEST(DescriptorErrors, VersionStringLengths) {
  const std::string text = version_text();
  struct row {
    int length;
    std::string written;
  };
  // Lengths under 82 cut the text. Lengths above 82 pad with blanks, so 100 adds 18. Zero or a
  // negative length writes nothing.
  const row rows[] = {
      {40, text.substr(0, 40)},  // the first 40 characters and no blank after them
      {82, text},
      {100, text + std::string(18, ' ')},
      {198, text + std::string(116, ' ')},
      {1, "C"},
      {0, ""},
      {-1, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.length);
    std::vector<char> buf(220, '#');
    // No terminator is written, so every byte past the length keeps its '#'.
    bvr::dft_version_string(buf.data(), r.length);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), r.written + std::string(220 - r.written.size(), '#'));
  }
  // The word follows the address width of the build: 32-bit only in the -m32 tree.
  EXPECT_EQ(std::string(bvr::dft_platform_word()), sizeof(void*) == 8 ? "64-bit" : "32-bit");
}

}  // namespace
