# Tests of this area: diravizi_test(<name> <source> [GUI])
diravizi_test(tst_swatches ${CMAKE_CURRENT_LIST_DIR}/tst_swatches.cpp GUI)
