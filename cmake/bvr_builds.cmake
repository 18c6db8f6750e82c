# The five processor-level builds. Every computational module is compiled once
# per build, with BVR_BUILD=<level> and that level's instruction-set flags, into
# the build's own object library. The builds' code lives in its own namespace
# (bvr::gen, bvr::sse, ...) so that nothing one build instantiates is shared
# with another.

set(BVR_BUILD_NAMES gen sse sse2 sse3 ssse3)

if(BVR_M32)
  set(BVR_FLAGS_gen   -mno-sse -mfpmath=387)
  set(BVR_FLAGS_sse   -msse -mno-sse2 -mfpmath=sse)
  set(BVR_FLAGS_sse2  -msse2 -mfpmath=sse)
  set(BVR_FLAGS_sse3  -msse3 -mfpmath=sse)
  set(BVR_FLAGS_ssse3 -mssse3 -mfpmath=sse)
else()
  set(BVR_FLAGS_gen   "")
  set(BVR_FLAGS_sse   "")
  set(BVR_FLAGS_sse2  "")
  set(BVR_FLAGS_sse3  -msse3)
  set(BVR_FLAGS_ssse3 -mssse3)
endif()

# Exported entry points: one name per line. The version script and the
# export-list test are both made from this file.
set(BVR_EXPORTS_FILE ${PROJECT_SOURCE_DIR}/cmake/exports.txt)

function(bvr_add_library)
  set(objects "")
  set(level 0)
  foreach(name IN LISTS BVR_BUILD_NAMES)
    add_library(bvr_build_${name} OBJECT ${BVR_BUILD_SOURCES})
    target_compile_definitions(bvr_build_${name} PRIVATE BVR_BUILD=${level})
    target_compile_options(bvr_build_${name} PRIVATE ${BVR_FLAGS_${name}})
    target_include_directories(bvr_build_${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
    list(APPEND objects $<TARGET_OBJECTS:bvr_build_${name}>)
    math(EXPR level "${level} + 1")
  endforeach()

  add_library(bvr_common OBJECT ${BVR_COMMON_SOURCES})
  target_include_directories(bvr_common PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
  target_compile_definitions(bvr_common PRIVATE BVR_BUILDING_LIBRARY=1)
  list(APPEND objects $<TARGET_OBJECTS:bvr_common>)

  # Version script from the export list: the listed names and nothing else.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BVR_EXPORTS_FILE})
  file(STRINGS ${BVR_EXPORTS_FILE} export_names REGEX "^[A-Za-z_]")
  set(script "{\n  global:\n")
  foreach(sym IN LISTS export_names)
    string(APPEND script "    ${sym};\n")
  endforeach()
  string(APPEND script "  local: *;\n};\n")
  file(WRITE ${PROJECT_BINARY_DIR}/brevantix.map "${script}")

  # The shared library carries the package version: file libbrevantix.so.X.Y.Z,
  # SONAME libbrevantix.so.X (X = the project's major version, raised when the
  # interface changes incompatibly).
  add_library(brevantix SHARED ${objects})
  target_include_directories(brevantix PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
                                              $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_options(brevantix PRIVATE -Wl,--version-script=${PROJECT_BINARY_DIR}/brevantix.map -Wl,--no-undefined)
  set_target_properties(brevantix PROPERTIES LINK_DEPENDS ${BVR_EXPORTS_FILE}
                        VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  target_link_libraries(brevantix PRIVATE ${CMAKE_DL_LIBS} pthread)

  # The static library holds the same objects, installed as libbrevantix.a. In
  # the build tree it also shows the library's internal headers (the tests
  # reach them); an installed copy shows the public header only.
  add_library(brevantix_static STATIC ${objects})
  target_include_directories(brevantix_static PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                             $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
                             $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  set_target_properties(brevantix_static PROPERTIES OUTPUT_NAME brevantix)
  target_link_libraries(brevantix_static PUBLIC ${CMAKE_DL_LIBS} pthread)

  # The names an including project links, the same as the installed package's.
  add_library(Brevantix::brevantix ALIAS brevantix)
  add_library(Brevantix::brevantix_static ALIAS brevantix_static)
endfunction()
