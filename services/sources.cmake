list(APPEND BVR_COMMON_SOURCES
  services/serv_cpu.cpp
  services/serv_platform.cpp
  services/serv_load.cpp
  services/serv_mm.cpp
  services/serv_build_dispatch.cpp
)
list(APPEND BVR_BUILD_SOURCES
  services/serv_build_id.cpp
)
