# Deliverables of the suite and what they carry: a four-part FileVersion and the
# translation catalogues named after the program.

# vtl_set_file_version(<target> <a.b.c.d>)
# Compiles the FileVersion into the target as the resource ":/vtl/FileVersion",
# which vtl::fileversion() and vtl::getversionstring() read.
function(vtl_set_file_version target version)
  if(NOT version MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "${target}: FileVersion \"${version}\" is not of the form a.b.c.d")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/vtl_version/${target})
  file(CONFIGURE OUTPUT ${dir}/FileVersion CONTENT "${version}")
  # Named after the target: two deliverables of one folder each keep their own.
  qt_add_resources(${target} ${target}_file_version PREFIX /vtl BASE ${dir} FILES ${dir}/FileVersion)
endfunction()

# vtl_embed_catalogue_files(<target> <program> <file.lang.po>...)
# Compiles catalogue files into the target as the resources the program looks up:
# ":/vtl/translations/<PROGRAM>.<LANG>", the language taken from the file name.
function(vtl_embed_catalogue_files target program)
  string(TOUPPER "${program}" upper_program)
  set(files)
  foreach(po ${ARGN})
    get_filename_component(po ${po} ABSOLUTE)
    get_filename_component(name ${po} NAME)
    if(NOT name MATCHES "\\.([A-Za-z_]+)\\.po$")
      message(FATAL_ERROR "${po}: a catalogue is named <program>.<language>.po")
    endif()
    string(TOUPPER "${CMAKE_MATCH_1}" upper_lang)
    set_source_files_properties(${po} PROPERTIES QT_RESOURCE_ALIAS ${upper_program}.${upper_lang})
    list(APPEND files ${po})
  endforeach()
  if(files)
    qt_add_resources(${target} vtl_catalogues_${program} PREFIX /vtl/translations FILES ${files})
  endif()
endfunction()

# vtl_embed_catalogues(<target> <program>...)
# Embeds translations/<program>.<lang>.po of each program, e.g. into a test binary that
# links the program's library and names the program with vtl::setprogramname().
function(vtl_embed_catalogues target)
  foreach(program ${ARGN})
    file(GLOB catalogues CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/translations/${program}.*.po)
    vtl_embed_catalogue_files(${target} ${program} ${catalogues})
  endforeach()
endfunction()

# vtl_add_program(<exe name> LINKS <targets...> [ICONS <folder> [ICON_PREFIX <prefix>]]
#                 [VERSION a.b.c.d])
# A program of the suite from its folder: <exe name>_lib holds its windows and logic
# (vtl_add_library, so tests drive them in-process) and main.cpp of a few lines becomes
# the deliverable in the program folder, with its FileVersion (default VTL_FILE_VERSION)
# and its catalogues translations/<exe name>.<lang>.po.
function(vtl_add_program name)
  cmake_parse_arguments(ARG "" "VERSION;ICONS;ICON_PREFIX" "LINKS" ${ARGN})
  if(NOT ARG_VERSION)
    set(ARG_VERSION ${VTL_FILE_VERSION})
  endif()
  set(icons)
  if(ARG_ICONS)
    set(icons ICONS ${ARG_ICONS} ICON_PREFIX ${ARG_ICON_PREFIX})
  endif()
  vtl_add_library(${name}_lib LINKS ${ARG_LINKS} ${icons})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_lib)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VTL_PROGRAM_DIR})
  vtl_set_file_version(${name} ${ARG_VERSION})
  vtl_embed_catalogues(${name} ${name})
  add_dependencies(programs ${name})
endfunction()
