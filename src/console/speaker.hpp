// Tones. A duration unit is 10 ms.
#pragma once

// Rings the bell once and blocks for duration x 10 ms. The frequency is kept
// as the screens specify it, though the terminal bell has no pitch.
void tone(int frequency, int duration);
// Kept for the start-up sequence; the monotonic clock needs no calibration.
void calibrate_delay();
