# vtl_add_test(<name> SOURCES <files...> [LIBS <targets...>])
# One GoogleTest executable per area, run with a QApplication (offscreen in
# scripts/test) and registered in CTest under its own name.
function(vtl_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vtltestsupport ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 900
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VTL_SOURCE_DIR=${CMAKE_SOURCE_DIR};VTL_PROGRAM_DIR=${VTL_PROGRAM_DIR}")
endfunction()
