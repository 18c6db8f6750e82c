// Class names of the DFTI statuses, the padded message, the class test and
// the version text.
#include "records/dft_errors.h"

#include <cstdint>

#include "brevantix.h"

namespace bvr {

namespace {

// Class names, indexed by status.
constexpr const char* class_names[] = {
    "DFTI_NO_ERROR",
    "DFTI_MEMORY_ERROR",
    "DFTI_INVALID_CONFIGURATION",
    "DFTI_INCONSISTENT_CONFIGURATION",
    "DFTI_MULTITHREADED_ERROR",
    "DFTI_BAD_DESCRIPTOR",
    "DFTI_UNIMPLEMENTED",
    "DFTI_BVR_INTERNAL_ERROR",
    "DFTI_NUMBER_OF_THREADS_ERROR",
};
constexpr int32_t class_count = static_cast<int32_t>(sizeof(class_names) / sizeof(class_names[0]));
static_assert(class_count == DFTI_NUMBER_OF_THREADS_ERROR + 1);

// The address width the library was built for.
constexpr const char* platform_word = sizeof(void*) == 8 ? "64-bit" : "32-bit";

constexpr int text_length(const char* s) {
  int n = 0;
  while (s[n] != '\0') {
    ++n;
  }
  return n;
}

// The version text, composed once at compile time from its pieces.
struct version_text_rec {
  char text[128];
  int length;
};

constexpr void append_text(version_text_rec& v, const char* s) {
  for (int i = 0; s[i] != '\0'; ++i) {
    v.text[v.length++] = s[i];
  }
}

// Decimal digits of x >= 0, most significant first; returns their count.
constexpr int decimal_digits(int x, char (&digits)[12]) {
  char reversed[12] = {};
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + x % 10);
    x /= 10;
  } while (x > 0);
  for (int i = 0; i < n; ++i) {
    digits[i] = reversed[n - 1 - i];
  }
  return n;
}

constexpr void append_number(version_text_rec& v, int x) {
  char digits[12] = {};
  const int n = decimal_digits(x, digits);
  for (int i = 0; i < n; ++i) {
    v.text[v.length++] = digits[i];
  }
}

constexpr version_text_rec compose_version() {
  constexpr int major = 10;
  constexpr int minor = 0;
  constexpr int update = 0;
  version_text_rec v{};
  append_text(v, "Corvo(R) Brevantix Version  ");
  // The major version's last digit stands just behind the banner; earlier
  // digits overwrite the banner's trailing blanks, so "10" leaves one blank
  // after the word Version.
  char digits[12] = {};
  const int n = decimal_digits(major, digits);
  const int last = v.length;
  for (int i = 0; i < n; ++i) {
    v.text[last - (n - 1) + i] = digits[i];
  }
  v.length = last + 1;
  append_text(v, ".");
  append_number(v, minor);
  append_text(v, ".");
  append_number(v, update);
  append_text(v, " ");
  append_text(v, "Product");
  append_text(v, " Build ");
  append_text(v, "071210.06");
  append_text(v, " for ");
  append_text(v, platform_word);
  append_text(v, " applications ");
  return v;
}

constexpr version_text_rec version_text = compose_version();
static_assert(version_text.length == 82);

}  // namespace

const char* dft_error_name(int32_t status) {
  if (status < 0 || status >= class_count) {
    return " ";
  }
  return class_names[status];
}

int32_t dft_error_class(const int32_t* status, const int32_t* error_class) {
  if (status == nullptr || error_class == nullptr) {
    return 0;
  }
  return *status == *error_class ? 1 : 0;
}

int32_t dft_error_message_padded(char* buffer, int buffer_length, const int32_t* status) {
  // The message field is 40 characters, cut to the caller's buffer.
  int limit = buffer == nullptr || buffer_length < 0 ? 0 : buffer_length;
  if (limit > dft_message_chars) {
    limit = dft_message_chars;
  }
  int name_length = 0;
  const char* name = nullptr;
  if (status != nullptr && *status >= 0 && *status < class_count) {
    name = class_names[*status];
    name_length = text_length(name);
    if (name_length > dft_message_chars) {
      name_length = dft_message_chars;
    }
  }
  const int copied = name_length < limit ? name_length : limit;
  for (int i = 0; i < copied; ++i) {
    buffer[i] = name[i];
  }
  for (int i = copied; i < limit; ++i) {
    buffer[i] = ' ';
  }
  return copied;
}

void dft_version_string(char* buffer, int length) {
  if (buffer == nullptr) {
    return;
  }
  for (int i = 0; i < length; ++i) {
    buffer[i] = i < version_text.length ? version_text.text[i] : ' ';
  }
}

const char* dft_platform_word() { return platform_word; }

}  // namespace bvr
