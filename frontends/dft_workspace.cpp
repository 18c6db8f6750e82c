// The descriptor's workspace, allocated last by commit. One share is the
// largest work need of the descriptor's dimensions plus 64 bytes, so that an
// engine entry can round its share up to a 32-byte boundary and still have
// its whole need; user slot i works from byte i x share. Sizes are computed
// in 64 bits: a workspace beyond the 32-bit range is a memory error.
#include "frontends/dft_workspace.h"

#include <cstdint>
#include <limits>

#include "frontends/dft_release.h"
#include "services/bvr_build.h"
#include "services/serv_mm.h"

BVR_BEGIN

namespace {
// Bytes added to the largest work need in every share.
constexpr int64_t share_slack = 64;
}  // namespace

int32_t BVR_SFX(dft_alloc_workspace)(dft_descriptor_rec* r0) {
  constexpr int64_t limit = std::numeric_limits<int32_t>::max();
  const int64_t share = int64_t{r0->work_per_user} + share_slack;
  // Shares: one per user thread with two or more, else one per computing
  // thread, which is always one.
  const int64_t users = r0->user_threads > 1 ? r0->user_threads : (r0->threads_used > 1 ? r0->threads_used : 1);
  const int64_t bytes = share * users;
  if (share > limit || bytes > limit) {
    BVR_SFX(dft_release_plan)(r0);
    return DFTI_MEMORY_ERROR;
  }
  r0->work_per_user = static_cast<int32_t>(share);
  r0->workspace = serv_malloc(static_cast<uint32_t>(bytes), 0);
  if (r0->workspace == nullptr) {
    BVR_SFX(dft_release_plan)(r0);
    return DFTI_MEMORY_ERROR;
  }
  return DFTI_NO_ERROR;
}

BVR_END
