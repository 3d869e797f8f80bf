bv_add_test(tst_database LABEL platform DB SOURCES tst_database.cpp)
bv_add_test(tst_inifile LABEL platform SOURCES tst_inifile.cpp)
bv_add_test(tst_sqlscript LABEL platform SOURCES tst_sqlscript.cpp)
