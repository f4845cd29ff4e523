target_sources(vtlcommon PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/messageboxes.h ${CMAKE_CURRENT_LIST_DIR}/messageboxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogrunner.h ${CMAKE_CURRENT_LIST_DIR}/dialogrunner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filedialogs.h ${CMAKE_CURRENT_LIST_DIR}/filedialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop.h ${CMAKE_CURRENT_LIST_DIR}/desktop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guarded.h)
