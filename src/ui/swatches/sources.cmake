target_sources(diravizi_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/swatchescontainer.h ${CMAKE_CURRENT_LIST_DIR}/swatchescontainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/swatchcanvas.h ${CMAKE_CURRENT_LIST_DIR}/swatchcanvas.cpp)
