#include "console/speaker.hpp"

#include "console/backend.hpp"

void tone(int frequency, int duration) {
    // The user hears the tone about what the screen shows now.
    backend_present();
    backend_tone(frequency, duration > 0 ? duration * 10 : 0);
}

void calibrate_delay() {}
