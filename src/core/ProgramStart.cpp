#include "core/ProgramStart.h"

#include "core/textfil.h"
#include "core/zb_basic.h"
#include "core/zb_reg.h"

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
