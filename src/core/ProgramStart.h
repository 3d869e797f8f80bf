#pragma once

#include <QStringList>

// The core modules' start-up in their fixed order (text, date and number routines; the
// program log; the settings store and folders) and their shut-down in reverse order.
void StartModules(const QStringList &arguments);
void StopModules();
