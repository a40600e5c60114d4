# The version resource and the manifest of orvane.exe carry the version of
# the project, in the four parts Windows wants (a missing part is 0).
set(ORVANE_VERSION_NUMBERS)
foreach(part MAJOR MINOR PATCH TWEAK)
  set(number "${PROJECT_VERSION_${part}}")
  if(number STREQUAL "")
    set(number 0)
  endif()
  list(APPEND ORVANE_VERSION_NUMBERS ${number})
endforeach()
list(JOIN ORVANE_VERSION_NUMBERS "." ORVANE_VERSION4)
list(JOIN ORVANE_VERSION_NUMBERS "," ORVANE_VERSION_NUMBERS)

set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
configure_file(src/ProgramVersion.h.in ${generated}/ProgramVersion.h @ONLY)
configure_file(src/Orvane.manifest.in ${generated}/Orvane.manifest @ONLY)
# The resource compiler finds both through the include path; it does not tell
# the build which files it read.
target_include_directories(orvane PRIVATE ${generated})
set_source_files_properties(src/Orvane.rc PROPERTIES
  OBJECT_DEPENDS "${generated}/ProgramVersion.h;${generated}/Orvane.manifest;${CMAKE_CURRENT_SOURCE_DIR}/src/Orvane.ico")
