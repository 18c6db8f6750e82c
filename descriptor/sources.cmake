# Descriptor layer: records, creation and release, configuration, error texts,
# exported entry points, commit with its dispatcher and planners, execution
# flags, workspace, the plan release with its dispatcher, and the compute
# front ends.
list(APPEND BVR_COMMON_SOURCES
  descriptor/dft_create.cpp
  descriptor/dft_config.cpp
  descriptor/dft_errors.cpp
  descriptor/dft_exports.cpp
  descriptor/dft_release_dispatch.cpp
  descriptor/dft_commit_dispatch.cpp
  descriptor/dft_compute.cpp
)
list(APPEND BVR_BUILD_SOURCES
  descriptor/dft_release.cpp
  descriptor/dft_commit.cpp
  descriptor/dft_planners.cpp
  descriptor/dft_exec_flags.cpp
  descriptor/dft_workspace.cpp
)
