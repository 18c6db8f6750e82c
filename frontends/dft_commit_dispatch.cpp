// The commit entry: the handle test, the sequential step and the build
// dispatcher of the commit builds.
#include <atomic>
#include <cstdint>

#include "frontends/dft_commit.h"
#include "records/dft_config.h"
#include "services/serv_dispatch.h"

namespace bvr {

namespace {
using commit_fn = int32_t(dft_descriptor_rec**);
std::atomic<commit_fn*> commit_cell{nullptr};
commit_fn* const commit_builds[5] = BVR_BUILD_TABLE(dft_commit);
}  // namespace

int32_t dft_commit_check(dft_descriptor_rec** handle) {
  const int32_t status = dft_check_handle(handle);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  return dft_commit_sequential(handle);
}

int32_t dft_commit_sequential(dft_descriptor_rec** handle) {
  (*handle)->threads_used = 1;
  return dft_commit(handle);
}

int32_t dft_commit(dft_descriptor_rec** handle) { return serv_dispatch_pick(commit_cell, commit_builds)(handle); }

}  // namespace bvr
