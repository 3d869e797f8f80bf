/*
 * Starts the basic routines, then the program log, then the settings store, and stops them in the
 * reverse order.
 */
#include "core/ProgramStart.h"

#include "core/BasicRoutines.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"

void StartModules(const QStringList &arguments)
{
    ZbBasicStartup();
    TextfilStartup();
    ZbRegStartup(arguments);
}

void StopModules()
{
    ZbRegShutdown();
    TextfilShutdown();
    ZbBasicShutdown();
}
