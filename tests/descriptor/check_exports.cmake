# Compares the dynamic symbols a shared library defines with an export list.
#   cmake -DNM=<nm> -DLIBRARY=<library> -DEXPORTS=<list file> -P check_exports.cmake
# Fails when a listed name is missing or any other name is exported.
execute_process(
  COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols
  RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()

set(defined "")
string(REPLACE "\n" ";" lines "${symbols}")
foreach(line IN LISTS lines)
  # "<address> <type> <name>[@version]"
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ @]+)")
    list(APPEND defined ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES defined)

file(STRINGS ${EXPORTS} listed REGEX "^[A-Za-z_]")
list(LENGTH listed listed_count)

set(missing ${listed})
list(REMOVE_ITEM missing ${defined})
set(extra ${defined})
list(REMOVE_ITEM extra ${listed})

if(missing OR extra)
  message(FATAL_ERROR "export table differs from ${EXPORTS}\n  missing: ${missing}\n  not listed: ${extra}")
endif()
message(STATUS "${listed_count} exports, exactly as listed")
