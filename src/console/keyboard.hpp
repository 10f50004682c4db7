// Key codes and the keyboard: a key with a character gives its code (1 to
// 255), a key without one gives its PC scan code times 256.
#pragma once

constexpr int key_backspace = 8;
constexpr int key_tab = 9;
constexpr int key_enter = 13;
constexpr int key_esc = 27;
constexpr int key_home = 0x4700;
constexpr int key_up = 0x4800;
constexpr int key_pgup = 0x4900;
constexpr int key_left = 0x4B00;
constexpr int key_right = 0x4D00;
constexpr int key_end = 0x4F00;
constexpr int key_down = 0x5000;
constexpr int key_pgdn = 0x5100;
constexpr int key_ins = 0x5200;
constexpr int key_del = 0x5300;
constexpr int key_f1 = 0x3B00;
constexpr int key_f10 = 0x4400;

// Shows the current screen, then blocks until a key is pressed.
int get_key();
// True while a key waits; the key is left for the next get_key.
bool key_waiting();
// The low 8 bits of a key code, a to z turned into A to Z (0 for a key
// without a character), as menus compare them.
int key_choice(int key);
