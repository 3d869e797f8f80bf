#pragma once

// The set-up windows the side command panel opens from its own pictures. The panel serves
// every window of the program, so it lies below the subsystems these windows belong to:
// each is defined with its window (printing, administration).

// Shows the printer set-up modally.
void ShowPrintSetup();
// The status strip's opener: every tab. The side command panel's: sending and address only.
void ShowMailSetup(bool allTabs);
