target_sources(diravizi_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mainmenubar.h ${CMAKE_CURRENT_LIST_DIR}/mainmenubar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.h ${CMAKE_CURRENT_LIST_DIR}/startup.cpp)
