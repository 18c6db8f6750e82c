# Checks include/brevantix.f90 against include/brevantix.h and the export
# list: the module gives every DFTI number of the header with the same value
# and nothing else, and declares each export exactly once, bound to its C name,
# with the header's number of arguments.
#   cmake -DHEADER=... -DMODULE=... -DEXPORTS=... -P check_fortran_module.cmake

# count_matches(OUT REGEX TEXT): the number of matches of REGEX in TEXT.
function(count_matches out regex text)
  string(REGEX MATCHALL "${regex}" matches "${text}")
  list(LENGTH matches n)
  set(${out} ${n} PARENT_SCOPE)
endfunction()

file(READ ${HEADER} header)
file(READ ${MODULE} module)
file(STRINGS ${EXPORTS} exports REGEX "^[A-Za-z_]")
set(faults "")

# NAME=VALUE pairs, sorted, from the header's enums and the module's parameters.
string(REGEX MATCHALL "DFTI_[A-Z0-9_]+ = [0-9]+" header_numbers "${header}")
string(REGEX MATCHALL "parameter :: DFTI_[A-Z0-9_]+ = [0-9]+" module_numbers "${module}")
list(TRANSFORM header_numbers REPLACE " = " "=")
list(TRANSFORM module_numbers REPLACE "parameter :: ([A-Z0-9_]+) = " "\\1=")
list(SORT header_numbers)
list(SORT module_numbers)
set(only_header ${header_numbers})
set(only_module ${module_numbers})
list(REMOVE_ITEM only_header ${module_numbers})
list(REMOVE_ITEM only_module ${header_numbers})
if(only_header OR only_module)
  string(APPEND faults "DFTI numbers differ: header only ${only_header}; module only ${only_module}\n")
endif()

# Flattened argument lists: "name(a, b, c)" in both files.
string(REGEX REPLACE "[ \n]+" " " header_flat "${header}")
string(REGEX REPLACE "&\n *" "" module_flat "${module}")
foreach(name IN LISTS exports)
  set(proto_regex "BVR_API [^;]* \\*?${name}\\(([^)]*)\\)")
  set(decl_regex "function ${name}\\(([^)]*)\\) *bind\\(C, name='${name}'\\)")
  count_matches(n_protos "${proto_regex}" "${header_flat}")
  count_matches(n_decls "${decl_regex}" "${module_flat}")
  if(NOT n_protos EQUAL 1 OR NOT n_decls EQUAL 1)
    string(APPEND faults "${name}: ${n_protos} prototypes in the header, ${n_decls} bind(C) interfaces in the module\n")
    continue()
  endif()
  string(REGEX MATCH "${proto_regex}" proto "${header_flat}")
  count_matches(h "," "${CMAKE_MATCH_1}")
  string(REGEX MATCH "${decl_regex}" decl "${module_flat}")
  count_matches(m "," "${CMAKE_MATCH_1}")
  if(NOT h EQUAL m)
    string(APPEND faults "${name}: ${h} commas in the header's arguments, ${m} in the module's\n")
  endif()
endforeach()

# No interface beyond the exports.
count_matches(n_bound "bind\\(C, name='[A-Za-z_0-9]+'\\)" "${module}")
list(LENGTH exports n_exports)
if(NOT n_bound EQUAL n_exports)
  string(APPEND faults "${n_bound} bind(C) interfaces in the module, ${n_exports} exports\n")
endif()

if(faults)
  message(FATAL_ERROR "${faults}")
endif()
list(LENGTH header_numbers n_numbers)
message(STATUS "brevantix.f90: ${n_numbers} DFTI numbers and ${n_exports} exports match the header")
