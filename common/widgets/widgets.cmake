target_sources(vtlcommon PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/displayformat.h ${CMAKE_CURRENT_LIST_DIR}/displayformat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit.h ${CMAKE_CURRENT_LIST_DIR}/edit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buttonedit.h ${CMAKE_CURRENT_LIST_DIR}/buttonedit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dateedit.h ${CMAKE_CURRENT_LIST_DIR}/dateedit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/numberedit.h ${CMAKE_CURRENT_LIST_DIR}/numberedit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fieldlink.h ${CMAKE_CURRENT_LIST_DIR}/fieldlink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dbedit.h ${CMAKE_CURRENT_LIST_DIR}/dbedit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dbmemo.h ${CMAKE_CURRENT_LIST_DIR}/dbmemo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dbgridcolumn.h
  ${CMAKE_CURRENT_LIST_DIR}/dbgridmodel.h ${CMAKE_CURRENT_LIST_DIR}/dbgridmodel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dbgriddelegate.h ${CMAKE_CURRENT_LIST_DIR}/dbgriddelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dbgrid.h ${CMAKE_CURRENT_LIST_DIR}/dbgrid.cpp)
