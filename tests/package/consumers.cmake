# The consumer programs of a project that uses the library in one language:
# consumer_shared links Brevantix::brevantix, consumer_static
# Brevantix::brevantix_static, from the same source. Included by the
# find_package and subproject projects, which enable just that language.
#
#   bvr_add_consumers(LANGUAGE MODULE_SOURCE)
# LANGUAGE is C, CXX or Fortran; MODULE_SOURCE is brevantix.f90, which a
# Fortran consumer compiles with its own compiler (unused otherwise).
function(bvr_add_consumers language module_source)
  set(here ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  if(language STREQUAL "C")
    set(sources ${here}/consumer.c)
  elseif(language STREQUAL "CXX")
    set(sources ${here}/consumer.cpp)
  elseif(language STREQUAL "Fortran")
    set(sources ${module_source} ${here}/consumer.f90)
  else()
    message(FATAL_ERROR "no consumer in language '${language}'")
  endif()
  foreach(kind IN ITEMS shared static)
    add_executable(consumer_${kind} ${sources})
    # The consumer itself unoptimised: the library's speed is not checked here.
    target_compile_options(consumer_${kind} PRIVATE -O0)
    if(kind STREQUAL "shared")
      target_link_libraries(consumer_${kind} PRIVATE Brevantix::brevantix)
    else()
      target_link_libraries(consumer_${kind} PRIVATE Brevantix::brevantix_static)
    endif()
    if(language STREQUAL "C")
      # consumer.c's own use of the math functions.
      target_link_libraries(consumer_${kind} PRIVATE m)
    elseif(language STREQUAL "Fortran")
      # Both programs compile the module: each writes brevantix.mod in a
      # folder of its own.
      set_target_properties(consumer_${kind} PROPERTIES
                            Fortran_MODULE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/modules_${kind})
    endif()
  endforeach()
endfunction()
