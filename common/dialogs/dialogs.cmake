target_sources(vtlcommon PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tsearchform.h ${CMAKE_CURRENT_LIST_DIR}/tsearchform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tsearchform.ui
  ${CMAKE_CURRENT_LIST_DIR}/tdokumentiform.h ${CMAKE_CURRENT_LIST_DIR}/tdokumentiform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tdokumentiform.ui)
