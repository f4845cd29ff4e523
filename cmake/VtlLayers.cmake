# Libraries whose link lines are their layering: a unit sees only the headers of the
# libraries it links, so an include that reaches past its layer fails to build.

# vtl_expose(<target> <path>...)
# Puts each path (a folder or a header, relative to the source root) on the target's
# public include path under its own name, through a link in <build>/include/<target>.
function(vtl_expose target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(path ${ARGN})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${root}/${path})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# vtl_add_library(<name> LINKS <targets...> [ICONS <folder> [ICON_PREFIX <prefix>]])
# A static library of the current folder's sources (*.cpp, *.h, *.ui; main.cpp stays
# out), its folder exposed as "<folder>/<header>", its generated ui_*.h headers public
# (window headers include them and tests include the window headers). ICONS compiles the
# pictures under <folder> in as resources ":<prefix>/<path under folder>" (prefix "/").
function(vtl_add_library name)
  cmake_parse_arguments(ARG "" "ICONS;ICON_PREFIX" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  vtl_expose(${name} ${folder})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/include)
  if(ARG_ICONS)
    if(NOT ARG_ICON_PREFIX)
      set(ARG_ICON_PREFIX /)
    endif()
    file(GLOB_RECURSE pictures CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_ICONS}/*.svg ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_ICONS}/*.png)
    qt_add_resources(${name} ${name}_icons PREFIX ${ARG_ICON_PREFIX} BASE ${ARG_ICONS} FILES ${pictures})
  endif()
endfunction()
