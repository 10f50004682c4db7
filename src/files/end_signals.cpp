#include "files/end_signals.hpp"

#include <initializer_list>
#include <pthread.h>

// Only the calling thread's mask changes: a thread started while the hold
// lasts inherits it, so a program whose other threads were started so
// receives the signals on this thread alone.
EndSignalsHeld::EndSignalsHeld() {
    sigset_t ends;
    sigemptyset(&ends);
    for (int sig : {SIGINT, SIGHUP, SIGTERM}) sigaddset(&ends, sig);
    pthread_sigmask(SIG_BLOCK, &ends, &before);
}

EndSignalsHeld::~EndSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
