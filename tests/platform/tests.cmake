bv_add_test(tst_database LABEL platform DB SOURCES tst_database.cpp)
bv_add_test(tst_inifile LABEL platform SOURCES tst_inifile.cpp)
bv_add_test(tst_dbconnection LABEL platform DB SOURCES tst_dbconnection.cpp)
bv_add_test(tst_dataset LABEL platform DB SOURCES tst_dataset.cpp)
