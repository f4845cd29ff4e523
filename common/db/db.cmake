# The data layer: connection, queries with cached updates, scripts.
target_sources(vtlcommon PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/connection.h ${CMAKE_CURRENT_LIST_DIR}/connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/decimal.h ${CMAKE_CURRENT_LIST_DIR}/decimal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error.h ${CMAKE_CURRENT_LIST_DIR}/error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/field.h ${CMAKE_CURRENT_LIST_DIR}/field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fieldtype.h ${CMAKE_CURRENT_LIST_DIR}/fieldtype.cpp
  ${CMAKE_CURRENT_LIST_DIR}/query.h ${CMAKE_CURRENT_LIST_DIR}/query.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script.h ${CMAKE_CURRENT_LIST_DIR}/script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqllexer.h ${CMAKE_CURRENT_LIST_DIR}/sqllexer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqltext.h ${CMAKE_CURRENT_LIST_DIR}/sqltext.cpp)
