# The IDE settings bridge belongs to the core (Qt Core only).
target_sources(diravizi_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/idesettings.h ${CMAKE_CURRENT_LIST_DIR}/idesettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settheme.h ${CMAKE_CURRENT_LIST_DIR}/settheme.cpp)
# The registry exists on Windows only.
if(WIN32)
  target_sources(diravizi_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/registrysettings.h ${CMAKE_CURRENT_LIST_DIR}/registrysettings.cpp)
endif()
