# What `cmake --install` puts under the prefix:
#   lib/libbrevantix.so.X.Y.Z (+ .so.X, .so links), lib/libbrevantix.a
#   include/brevantix.h, include/brevantix.f90 (the Fortran module's source:
#     compiled by the caller's own Fortran compiler, whose .mod files are its own)
#   lib/cmake/Brevantix/  the CMake package: targets Brevantix::brevantix
#     (shared) and Brevantix::brevantix_static (whose link interface names the
#     C++ runtime for consumers that do not link with the C++ compiler), and
#     Brevantix_FORTRAN_MODULE_SOURCE, the installed brevantix.f90's full path
#   lib/pkgconfig/brevantix.pc
# ("lib" is CMAKE_INSTALL_LIBDIR.)

include(CMakePackageConfigHelpers)

set(bvr_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Brevantix)

install(TARGETS brevantix brevantix_static EXPORT BrevantixTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/brevantix.h ${PROJECT_SOURCE_DIR}/include/brevantix.f90
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT BrevantixTargets NAMESPACE Brevantix:: DESTINATION ${bvr_cmake_dir})
# The module source's place under the prefix; the package turns it into a full
# path relative to its own location.
set(BVR_FORTRAN_MODULE_SOURCE ${CMAKE_INSTALL_INCLUDEDIR}/brevantix.f90)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/BrevantixConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/BrevantixConfig.cmake INSTALL_DESTINATION ${bvr_cmake_dir}
                              PATH_VARS BVR_FORTRAN_MODULE_SOURCE)
# Versions with the same major number are compatible: that is the SONAME's rule.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/BrevantixConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/BrevantixConfig.cmake ${PROJECT_BINARY_DIR}/BrevantixConfigVersion.cmake
        DESTINATION ${bvr_cmake_dir})

# brevantix.pc finds the prefix from its own place (${pcfiledir}), so the tree
# works wherever `cmake --install --prefix` put it.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(bvr_pc_prefix "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH bvr_pc_up /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  string(REGEX REPLACE "/$" "" bvr_pc_up "${bvr_pc_up}")
  set(bvr_pc_prefix "\${pcfiledir}/${bvr_pc_up}")
endif()
list(TRANSFORM CMAKE_DL_LIBS PREPEND -l OUTPUT_VARIABLE bvr_pc_dl)
string(JOIN " " bvr_pc_dl ${bvr_pc_dl})
# The C++ runtime that the static target gives a C or Fortran consumer (see
# the top-level CMakeLists.txt): names become -l options, paths stay paths.
list(TRANSFORM BVR_CXX_RUNTIME REPLACE "^([^-/].*)$" "-l\\1" OUTPUT_VARIABLE bvr_pc_cxx_runtime)
string(JOIN " " bvr_pc_cxx_runtime ${bvr_pc_cxx_runtime})
configure_file(${PROJECT_SOURCE_DIR}/cmake/brevantix.pc.in ${PROJECT_BINARY_DIR}/brevantix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/brevantix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
