// Fixed-length real transforms of 8 points. The cores (fwd8, bwd8) live in
// dft_codelet_arith.h, since the 16-point transforms run them on their even
// bins; this unit holds the 8-point members of the build.
#include "real/fixed/dft_codelets.h"

#include "real/fixed/dft_codelet_arith.h"
#include "services/bvr_build.h"

BVR_BEGIN

BVR_FIXED_REAL_MEMBERS(8, fixed_real::fwd8, fixed_real::bwd8)

BVR_END
