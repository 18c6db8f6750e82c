# Front ends: creation and release, the exported entry points, commit with
# its dispatcher and planners, execution flags, workspace, the plan release
# with its dispatcher, and the compute front ends.
list(APPEND BVR_COMMON_SOURCES
  frontends/dft_create.cpp
  frontends/dft_exports.cpp
  frontends/dft_release_dispatch.cpp
  frontends/dft_commit_dispatch.cpp
  frontends/dft_compute.cpp
)
list(APPEND BVR_BUILD_SOURCES
  frontends/dft_release.cpp
  frontends/dft_commit.cpp
  frontends/dft_planners.cpp
  frontends/dft_exec_flags.cpp
  frontends/dft_workspace.cpp
)
