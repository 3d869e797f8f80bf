bv_add_test(tst_windowplacement LABEL core SOURCES tst_windowplacement.cpp SettingsFixture.cpp)
bv_add_test(tst_menupanel LABEL core SOURCES tst_menupanel.cpp SettingsFixture.cpp)
bv_add_test(tst_dialogs LABEL core SOURCES tst_dialogs.cpp SettingsFixture.cpp)
