// input_script.h -- scripted play: a small text format of input events at
// step numbers, turned into the engine's own recorded-input file, which the
// program replays with -playback.
//
// One event a line, "<step> <event> [arguments]", steps counted from 0 (the
// first step of the game) and never decreasing; "#" starts a comment.
//   <step> down <key>       the key goes down (pressed in that step)
//   <step> up <key>         the key comes up (released in that step)
//   <step> tap <key>        down in that step, up in the next
//   <step> mouse <x> <y>    the mouse moves to (x, y), window pixels
//   <step> press <button>   a mouse button (left, right, middle) goes down
//   <step> release <button> it comes up
//   <step> end              the recording ends before this step
// Keys are letters, digits, left, right, up, down, space, enter, escape,
// shift, control, tab, backspace, comma, period, f1 to f12, or a key code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The recorded input of the script, one frame a step; false with the line
// and the reason in error when the script is malformed.
bool InputScript_Compile(const std::string& text, std::vector<uint8_t>* record, std::string* error);
// The key code of a key name, or -1.
int InputScript_KeyCode(const std::string& name);
