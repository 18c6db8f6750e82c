// unroll<N>(f): calls f(integral_constant<int, j>) for j = 0 .. N-1 as
// separate statements, the index a compile-time constant, so that the
// straight-line kernels (the short whole-vector transforms, the fixed-length
// real codelets) are written once as loops and compiled without any.
//
// Per-build header: defined inside the including build's namespace.
#pragma once

#include <utility>

#include "services/bvr_build.h"

BVR_BEGIN

template <int N, class F>
[[gnu::always_inline]] inline void unroll(F&& f) {
  [&]<int... J>(std::integer_sequence<int, J...>) {
    (f(std::integral_constant<int, J>{}), ...);
  }(std::make_integer_sequence<int, N>{});
}

BVR_END
