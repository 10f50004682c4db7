// Holding back the end signals (SIGINT, SIGHUP, SIGTERM) while something
// must be finished whole, such as the save of a personal pair: a signal that
// comes meanwhile waits and acts as soon as the hold ends, by the handler
// the program has set for it or by its default end.
#pragma once

#include <csignal>

struct EndSignalsHeld {
    sigset_t before; // the signal mask the hold found
    EndSignalsHeld();
    EndSignalsHeld(const EndSignalsHeld&) = delete;
    EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;
    ~EndSignalsHeld();
};
