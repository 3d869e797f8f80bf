bv_add_test(tst_printengine LABEL printing SOURCES tst_printengine.cpp PrintTestSupport.cpp)
bv_add_test(tst_printjob LABEL printing SOURCES tst_printjob.cpp PrintTestSupport.cpp)
bv_add_test(tst_printpreview LABEL printing SOURCES tst_printpreview.cpp PrintTestSupport.cpp)
