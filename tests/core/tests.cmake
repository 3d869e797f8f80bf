bv_add_test(tst_schema LABEL core DB SOURCES tst_schema.cpp)
