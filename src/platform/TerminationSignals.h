#pragma once

// SIGTERM, SIGINT and SIGHUP end the message loop like a normal close, so the settings and
// the log are saved when the desktop session ends or the program is stopped. Call it right
// after the application object exists; a signal that arrives before the loop runs is acted
// on as soon as it starts. From then on every request to end the program first cancels the
// modal windows that are up, as Escape does (a question is answered "no"), and lets the work
// that opened them finish (a change they guard is put back) before the other windows close
// and save.
void QuitOnTerminationSignals();
