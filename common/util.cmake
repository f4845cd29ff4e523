target_sources(vtlcommon PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/translatable.h
  ${CMAKE_CURRENT_LIST_DIR}/version.h ${CMAKE_CURRENT_LIST_DIR}/version.cpp)
