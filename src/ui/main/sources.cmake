target_sources(diravizi_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mainwindow.h ${CMAKE_CURRENT_LIST_DIR}/mainwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maintoolbar.h ${CMAKE_CURRENT_LIST_DIR}/maintoolbar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/codesample.h)
