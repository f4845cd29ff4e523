# The shared utility unit: cipher, version string, translation, options, settings
# files, formats, command lines and the process seam.
target_sources(vtlcommon PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/catalogue.h ${CMAKE_CURRENT_LIST_DIR}/catalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cipher.h ${CMAKE_CURRENT_LIST_DIR}/cipher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commandline.h ${CMAKE_CURRENT_LIST_DIR}/commandline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/formats.h ${CMAKE_CURRENT_LIST_DIR}/formats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inifile.h ${CMAKE_CURRENT_LIST_DIR}/inifile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options.h ${CMAKE_CURRENT_LIST_DIR}/options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process.h ${CMAKE_CURRENT_LIST_DIR}/process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/proforma.h ${CMAKE_CURRENT_LIST_DIR}/proforma.cpp
  ${CMAKE_CURRENT_LIST_DIR}/siteaddresses.h ${CMAKE_CURRENT_LIST_DIR}/siteaddresses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/translatable.h
  ${CMAKE_CURRENT_LIST_DIR}/translation.h ${CMAKE_CURRENT_LIST_DIR}/translation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/version.h ${CMAKE_CURRENT_LIST_DIR}/version.cpp)

# The cipher key reaches only the cipher's own source, as byte values so that any
# printable character (quote, backslash) survives the compiler's command line.
string(HEX "${VTL_CIPHER_KEY}" _vtl_key_hex)
string(REGEX REPLACE "(..)" "0x\\1," _vtl_key_bytes "${_vtl_key_hex}")
string(REGEX REPLACE ",$" "" _vtl_key_bytes "${_vtl_key_bytes}")
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/cipher.cpp PROPERTIES
  COMPILE_DEFINITIONS "VTL_CIPHER_KEY_BYTES=${_vtl_key_bytes};OPENSSL_API_COMPAT=10101")

# Deliverables without a version resource of their own (test binaries) report the default.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/version.cpp PROPERTIES
  COMPILE_DEFINITIONS "VTL_DEFAULT_FILE_VERSION=\"${VTL_FILE_VERSION}\"")

# The maker's sites reach only their own source.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/siteaddresses.cpp PROPERTIES
  COMPILE_DEFINITIONS "VTL_HELP_BASE=\"${VTL_HELP_BASE}\";VTL_SUPPORT_HOST=\"${VTL_SUPPORT_HOST}\";VTL_MAKER_URL=\"${VTL_MAKER_URL}\"")
