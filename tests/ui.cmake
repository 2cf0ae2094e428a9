# Tests of the desktop program: its windows, the application and the install.
# Included by tests/CMakeLists.txt.

# Scripted dialogs and a main window over a temporary library.
add_library(diravizi_ui_testsupport STATIC
  ${CMAKE_CURRENT_LIST_DIR}/support/fakedialogs.h ${CMAKE_CURRENT_LIST_DIR}/support/fakedialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui/support/windowfixture.h ${CMAKE_CURRENT_LIST_DIR}/ui/support/windowfixture.cpp)
target_include_directories(diravizi_ui_testsupport PUBLIC
  ${CMAKE_CURRENT_LIST_DIR}/support
  ${CMAKE_CURRENT_LIST_DIR}/ui/support)
target_link_libraries(diravizi_ui_testsupport PUBLIC diravizi_testsupport diravizi_app Qt6::Test)
target_compile_definitions(diravizi_ui_testsupport PUBLIC
  DIRAVIZI_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/resources")

# diravizi_gui_test(<name> <source>): a Qt Test program with windows, under CTest.
function(diravizi_gui_test name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE diravizi_ui_testsupport)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=*.debug=true")
endfunction()

diravizi_gui_test(tst_mainwindow ${CMAKE_CURRENT_LIST_DIR}/ui/main/tst_mainwindow.cpp)
# The window's first size and layout on a large screen and at 200 % on the same screen.
foreach(screen 1920x1080 1920x1080-200)
  add_test(NAME tst_mainwindow_${screen}
    COMMAND tst_mainwindow -platform offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/ui/main/screen-${screen}.json
            windowCanBeResized)
  set_tests_properties(tst_mainwindow_${screen} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()
diravizi_gui_test(tst_swatches ${CMAKE_CURRENT_LIST_DIR}/ui/swatches/tst_swatches.cpp)
diravizi_gui_test(tst_coloureditor ${CMAKE_CURRENT_LIST_DIR}/ui/swatches/tst_coloureditor.cpp)
diravizi_gui_test(tst_importforeign ${CMAKE_CURRENT_LIST_DIR}/ui/main/tst_importforeign.cpp)
diravizi_gui_test(tst_sendtheme ${CMAKE_CURRENT_LIST_DIR}/ui/main/tst_sendtheme.cpp)
diravizi_gui_test(tst_fulldisk_window ${CMAKE_CURRENT_LIST_DIR}/ui/main/tst_fulldisk_window.cpp)
diravizi_gui_test(tst_aboutwindow ${CMAKE_CURRENT_LIST_DIR}/ui/about/tst_aboutwindow.cpp)

# The application object itself: menu bar wiring and the whole start-up.
diravizi_gui_test(tst_menubar ${CMAKE_CURRENT_LIST_DIR}/app/tst_menubar.cpp)
diravizi_gui_test(tst_startup_gui ${CMAKE_CURRENT_LIST_DIR}/app/tst_startup_gui.cpp)
# They look for their pictures and themes beside the executable.
add_dependencies(tst_menubar diravizi_resources)
add_dependencies(tst_startup_gui diravizi_resources)
if(UNIX)
  # Signals from outside; the real program, too.
  diravizi_gui_test(tst_quitsignals_gui ${CMAKE_CURRENT_LIST_DIR}/app/tst_quitsignals_gui.cpp)
  target_compile_definitions(tst_quitsignals_gui PRIVATE DIRAVIZI_PROGRAM="$<TARGET_FILE:diravizi>")
  add_dependencies(tst_quitsignals_gui diravizi diravizi_resources)
  # A FIFO for the settings file.
  diravizi_gui_test(tst_settingsfile_gui ${CMAKE_CURRENT_LIST_DIR}/app/tst_settingsfile_gui.cpp)
  add_dependencies(tst_settingsfile_gui diravizi_resources)
endif()

# Installs the build tree into a temporary prefix; needs the programs built.
add_executable(tst_install ${CMAKE_CURRENT_LIST_DIR}/app/tst_install.cpp)
target_link_libraries(tst_install PRIVATE Qt6::Test)
target_compile_definitions(tst_install PRIVATE
  DIRAVIZI_BUILD_DIR="${CMAKE_BINARY_DIR}"
  DIRAVIZI_CMAKE="${CMAKE_COMMAND}")
add_dependencies(tst_install diravizi diravizi-cli diravizi_command_line_files)
add_test(NAME tst_install COMMAND tst_install)
set_tests_properties(tst_install PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
diravizi_gui_test(tst_history ${CMAKE_CURRENT_LIST_DIR}/ui/main/tst_history.cpp)
diravizi_gui_test(tst_keyboard ${CMAKE_CURRENT_LIST_DIR}/ui/main/tst_keyboard.cpp)
diravizi_gui_test(tst_preview ${CMAKE_CURRENT_LIST_DIR}/ui/main/tst_preview.cpp)
diravizi_gui_test(tst_view ${CMAKE_CURRENT_LIST_DIR}/ui/main/tst_view.cpp)
diravizi_gui_test(tst_meanwhile ${CMAKE_CURRENT_LIST_DIR}/ui/main/tst_meanwhile.cpp)
diravizi_gui_test(tst_feedback ${CMAKE_CURRENT_LIST_DIR}/ui/main/tst_feedback.cpp)
diravizi_gui_test(tst_themetools ${CMAKE_CURRENT_LIST_DIR}/ui/main/tst_themetools.cpp)
diravizi_gui_test(tst_compare ${CMAKE_CURRENT_LIST_DIR}/ui/main/tst_compare.cpp)
diravizi_gui_test(tst_palettestrip ${CMAKE_CURRENT_LIST_DIR}/ui/swatches/tst_palettestrip.cpp)
