#pragma once

#include <memory>

class DataModuleFixture;
class TMainForm6;

// The fixture's data module as Håkon's log-on leaves it for a change of user: his own rights
// text (a user administrator, not in administrator mode), the user table on his group, the
// user picker installed, the connection settings of the fixture's database, and the main
// window shown (MainForm6). Null when the window could not be shown.
std::unique_ptr<TMainForm6> LogOnForChangeOfUser(DataModuleFixture &f);
