bv_add_test(tst_zb_basic LABEL core SOURCES tst_zb_basic.cpp)
bv_add_test(tst_xmldata LABEL core SOURCES tst_xmldata.cpp)
