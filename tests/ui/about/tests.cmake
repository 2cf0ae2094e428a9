diravizi_test(tst_aboutwindow ${CMAKE_CURRENT_LIST_DIR}/tst_aboutwindow.cpp GUI)
