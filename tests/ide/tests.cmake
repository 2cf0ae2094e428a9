diravizi_test(tst_settheme ${CMAKE_CURRENT_LIST_DIR}/tst_settheme.cpp)
