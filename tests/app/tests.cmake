diravizi_test(tst_menubar ${CMAKE_CURRENT_LIST_DIR}/tst_menubar.cpp GUI)

# Installs the build tree into a temporary prefix; needs the program built.
diravizi_test(tst_install ${CMAKE_CURRENT_LIST_DIR}/tst_install.cpp)
target_compile_definitions(tst_install PRIVATE
  DIRAVIZI_BUILD_DIR="${CMAKE_BINARY_DIR}"
  DIRAVIZI_CMAKE="${CMAKE_COMMAND}")
add_dependencies(tst_install diravizi)

diravizi_test(tst_startup_gui ${CMAKE_CURRENT_LIST_DIR}/tst_startup_gui.cpp GUI)
