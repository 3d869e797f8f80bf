bv_add_test(tst_windowplacement LABEL core SOURCES tst_windowplacement.cpp SettingsFixture.cpp)
