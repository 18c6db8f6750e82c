// Cache-aware block copy of the SSE3, SSSE3 and SSE2 builds: the split
// drivers use it to copy an out-of-place input into the output array before
// bit-reversing the output in place. The SSE and generic builds have none.
//
// fft_copy_bytes_checked_<build>(src, dst, bytes) -> engine status:
//   fft_sts_null_ptr (-8)  src or dst is null (tested first; nothing written);
//   fft_sts_bad_size (-6)  bytes is 0 or negative (nothing written);
//   fft_sts_ok (0)         the first `bytes` bytes of dst equal those of src.
//   A caller that gets a non-zero status has no copy in dst and must fail
//   its transform with that status. A byte count beyond the int32_t range
//   must be copied in pieces, never narrowed into `bytes` (it would read as
//   negative, or as a shorter copy reported as success).
//
// fft_copy_bytes_<build>(src, dst, bytes >= 1) -> dst: the copy itself, with
//   no checks. src and dst must not overlap. Any alignment; the destination
//   is brought to a 16-byte boundary first. Copies that are large against
//   the processor's cache stream past it with non-temporal stores (below).
//
// Streaming: from a remaining length (after the alignment step) of 512 KiB
// (SSE3), 1 MiB (SSSE3) or more than 128 KiB (SSE2), the copy asks for the
// largest cache listed in CPUID leaf 2 (fft_cache_size_<build> of
// engine/fft_vector.h, asked anew on every such call; 0 unless the vendor is
// "GenuineCorvo") and streams when a size is known and the remaining length is
// at least half of it. fft_copy_bytes_streams_<build>(remaining) is that
// decision (1 stream, 0 ordinary copy); the SSE3 and SSSE3 copies of an
// unaligned destination whose source becomes 16-byte aligned with it do not
// ask and never stream.
#pragma once

#include <cstdint>

namespace bvr {

// Remaining lengths from which each build's copy asks for the cache size.
inline constexpr int32_t fft_copy_bytes_ask_from_sse2 = 128 * 1024 + 1;
inline constexpr int32_t fft_copy_bytes_ask_from_sse3 = 512 * 1024;
inline constexpr int32_t fft_copy_bytes_ask_from_ssse3 = 1024 * 1024;
// Streamed copies move the source in chunks of this many bytes, each first
// touched line by line.
inline constexpr int32_t fft_copy_bytes_stream_chunk = 256 * 1024;

}  // namespace bvr

#define BVR_POW2_BLOCK_COPY(sfx)                                                      \
  int32_t fft_copy_bytes_checked_##sfx(const void* src, void* dst, int32_t bytes);  \
  void* fft_copy_bytes_##sfx(const void* src, void* dst, int32_t bytes);            \
  int32_t fft_copy_bytes_streams_##sfx(int32_t remaining);

namespace bvr {
namespace sse2 {
BVR_POW2_BLOCK_COPY(sse2)
}
namespace sse3 {
BVR_POW2_BLOCK_COPY(sse3)
}
namespace ssse3 {
BVR_POW2_BLOCK_COPY(ssse3)
}
}  // namespace bvr

#undef BVR_POW2_BLOCK_COPY
