/*
 * Gives the single program-wide set of window hooks, created on first use.
 */
#include "core/ui/WindowHooks.h"

WindowHooks &Windows()
{
    static WindowHooks hooks;
    return hooks;
}
