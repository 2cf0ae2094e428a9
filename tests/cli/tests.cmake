add_executable(tst_cli ${CMAKE_CURRENT_LIST_DIR}/tst_cli.cpp)
target_link_libraries(tst_cli PRIVATE diravizi_cli Qt6::Test)
add_test(NAME tst_cli COMMAND tst_cli)
# Some tests run the real program, to pass it file names as the system's bytes.
target_compile_definitions(tst_cli PRIVATE DIRAVIZI_CLI="$<TARGET_FILE:diravizi-cli>"
  DIRAVIZI_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
add_dependencies(tst_cli diravizi-cli)

# Each shell's completion, as the build made it, on partial command lines.
add_executable(tst_completion ${CMAKE_CURRENT_LIST_DIR}/tst_completion.cpp)
target_link_libraries(tst_completion PRIVATE diravizi_cli Qt6::Test)
add_test(NAME tst_completion COMMAND tst_completion)
target_compile_definitions(tst_completion PRIVATE DIRAVIZI_SHARE="${CMAKE_BINARY_DIR}/share"
  COMPLETION_DRIVERS="${CMAKE_CURRENT_LIST_DIR}")
add_dependencies(tst_completion diravizi_command_line_files)
