# vtl_add_bench(<name> SOURCES <files...> [LIBS <targets...>])
# A benchmark executable bench_<name> in <build>/bench, run by scripts/bench.
function(vtl_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE vtlbenchsupport ${ARG_LIBS})
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
