bv_add_test(tst_settings LABEL core SOURCES tst_settings.cpp)
bv_add_test(tst_folders LABEL core SOURCES tst_folders.cpp)
bv_add_test(tst_log LABEL core SOURCES tst_log.cpp)
bv_add_test(tst_startup LABEL core SOURCES tst_startup.cpp)
