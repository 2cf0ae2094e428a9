target_sources(diravizi_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/aboutwindow.h ${CMAKE_CURRENT_LIST_DIR}/aboutwindow.cpp)
