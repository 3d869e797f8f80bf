// Precompiled headers of the test programs: the window layer's, and QtTest, which every test
// includes and which alone takes seconds to read in each of them.
#pragma once
#ifdef __cplusplus
#include "pch_ui.h"
#include <QtTest>
#endif
