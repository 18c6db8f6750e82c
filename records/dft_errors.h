// Class names of the DFTI statuses, the padded message, the class test and
// the version text.
#pragma once

#include <cstdint>

namespace bvr {

// Characters of a padded error message and of the version text.
inline constexpr int dft_message_chars = 40;
inline constexpr int dft_version_chars = 198;

// Terminated class name of a status; " " for a status outside 0..8.
const char* dft_error_name(int32_t status);

// 1 when *status equals *error_class, else 0 (also 0 when either is null).
int32_t dft_error_class(const int32_t* status, const int32_t* error_class);

// Writes the class name of *status, blank-padded to 40 characters, into the
// buffer, never beyond `buffer_length` characters. Returns the number of
// name characters written (0 for a status outside 0..8).
int32_t dft_error_message_padded(char* buffer, int buffer_length, const int32_t* status);

// Writes exactly `length` characters of the version text, blank-padded, no
// terminator (nothing for a length of 0 or below).
void dft_version_string(char* buffer, int length);

// The platform word of the version text.
const char* dft_platform_word();

}  // namespace bvr
