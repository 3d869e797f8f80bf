#pragma once

// Clears *flag once the event loop that runs the current action runs again. A message box the
// action shows runs an event loop of its own, deeper down: a reset there would let the rest
// of the same action tell the same thing a second time. The flag must outlive the event loop.
void ClearWhenActionEnds(bool *flag);
