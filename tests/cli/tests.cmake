add_executable(tst_cli ${CMAKE_CURRENT_LIST_DIR}/tst_cli.cpp)
target_link_libraries(tst_cli PRIVATE diravizi_cli Qt6::Test)
add_test(NAME tst_cli COMMAND tst_cli)
