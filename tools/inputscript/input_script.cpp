// input_script.cpp -- compiles an input script step by step into the
// engine's input tables and writes each step as the recorder would.
#include "tools/inputscript/input_script.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <sstream>

#include "engine/core/constants.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/platform/input_view.h"

namespace {

// Turns the text of an input script into recorded input frames. The text is first parsed into a
// flat list of events, which is sorted by step; each step's events are then applied to the
// engine's global key, button and mouse tables, and the tables are written out as that step's
// frame. Those tables are shared state, so a compile overwrites whatever input they held. Errors
// carry the number of the script line that caused them.
struct Event {
  int step;
  int line;
  std::string kind;
  int code = 0;   // key code or mouse button (1 left, 2 right, 3 middle)
  bool fromTap = false;  // the release a tap adds: dropped past the end
  int x = 0, y = 0;
};

int Button(const std::string& name) {
  if (name == "left") return 1;
  if (name == "right") return 2;
  if (name == "middle") return 3;
  return -1;
}

bool Fail(std::string* error, int line, const std::string& why) {
  *error = "line " + std::to_string(line) + ": " + why;
  return false;
}

// A whole number of the text, or false.
bool Whole(const std::string& text, int* out) {
  // Nine digits at most keeps the value below the int limit, so stoi cannot overflow. A sign is
  // not a digit, so negative steps and coordinates are refused.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  *out = std::stoi(text);
  return true;
}

// Appends events in script order and stops at the first bad line. A tap becomes two events, so the
// list may hold a step lower than the one before it; the caller has to sort it.
bool Parse(const std::string& text, std::vector<Event>* events, int* end, std::string* error) {
  std::istringstream lines(text);
  std::string raw;
  int number = 0, last = 0;
  *end = -1;
  while (std::getline(lines, raw)) {
    ++number;
    // Without a '#', find gives npos and substr keeps the whole line.
    std::string content = raw.substr(0, raw.find('#'));
    std::istringstream words(content);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    Event e;
    e.line = number;
    if (!Whole(w[0], &e.step)) return Fail(error, number, "a step number comes first, not \"" + w[0] + "\"");
    // Equal steps are allowed, so several events can share one step.
    if (e.step < last) return Fail(error, number, "steps must not go back (" + std::to_string(e.step) + " after " + std::to_string(last) + ")");
    if (*end >= 0) return Fail(error, number, "nothing may follow the end");
    last = e.step;
    if (w.size() < 2) return Fail(error, number, "an event follows the step number");
    e.kind = w[1];
    // The count includes the step number and the event word, which is why the message below takes
    // 2 off: "mouse" wants 4 words, so 2 arguments.
    const size_t want = e.kind == "end" ? 2 : e.kind == "mouse" ? 4 : 3;
    if (e.kind == "pad")
      return Fail(error, number, "gamepads are not part of recorded input: the recording holds keys and the mouse");
    if (e.kind != "down" && e.kind != "up" && e.kind != "tap" && e.kind != "mouse" && e.kind != "press" &&
        e.kind != "release" && e.kind != "end")
      return Fail(error, number, "unknown event \"" + e.kind + "\"");
    if (w.size() != want) return Fail(error, number, "\"" + e.kind + "\" takes " + std::to_string(want - 2) + " argument(s)");
    if (e.kind == "end") {
      *end = e.step;
      continue;
    }
    if (e.kind == "down" || e.kind == "up" || e.kind == "tap") {
      e.code = InputScript_KeyCode(w[2]);
      if (e.code < 0) return Fail(error, number, "unknown key \"" + w[2] + "\"");
    } else if (e.kind == "press" || e.kind == "release") {
      e.code = Button(w[2]);
      if (e.code < 0) return Fail(error, number, "unknown mouse button \"" + w[2] + "\"");
    } else if (!Whole(w[2], &e.x) || !Whole(w[3], &e.y)) {
      return Fail(error, number, "the mouse moves to two whole numbers");
    }
    events->push_back(e);
    if (e.kind == "tap") {
      events->back().kind = "down";
      // "5 tap a" gives a down at step 5 and an up at step 6, both with the same script line.
      Event up = e;
      up.kind = "up";
      up.fromTap = true;
      ++up.step;
      events->push_back(up);
    }
  }
  if (*end < 0) return Fail(error, number, "the script has no \"end\"");
  return true;
}

// The pressed and released flags mark changes only: a second down of a held key, or an up of a key
// that is not held, sets no flag. A down and an up in one step leave both flags set and the key
// up.
void Key(int code, bool down) {
  if (down) {
    if (!_IO_KeyDown[code]) _IO_KeyPressed[code] = 1;
    _IO_KeyDown[code] = 1;
    _IO_CurrentKey = code;
    _IO_LastKey = code;
  } else {
    if (_IO_KeyDown[code]) _IO_KeyReleased[code] = 1;
    _IO_KeyDown[code] = 0;
    // With a held and then b, releasing a keeps b as the current key; releasing b sets it to 0
    // even while a is still held. The last key stays.
    if (_IO_CurrentKey == code) _IO_CurrentKey = 0;
  }
}

// The window's mouse events set only the button tables (the current and
// last button stay as scripts set them).
void MouseButton(int button, bool down) {
  const int at = button - 1;  // device 0
  if (down) {
    if (!_IO_ButtonDown[at]) _IO_ButtonPressed[at] = 1;
    _IO_ButtonDown[at] = 1;
  } else {
    if (_IO_ButtonDown[at]) _IO_ButtonReleased[at] = 1;
    _IO_ButtonDown[at] = 0;
  }
}

}  // namespace

// Names are tried before single characters, and those before numeric codes, ignoring case. So "a"
// and "A" give 65, "5" gives the digit key's code 53, and "65" is taken as a code.
int InputScript_KeyCode(const std::string& name) {
  // Keys the engine names: "<name>" is the key of its constant "vk_<name>",
  // read from the engine's own table so the two cannot disagree.
  static const std::map<std::string, int> kNamed = [] {
    std::map<std::string, int> named;
    const char* const keys[] = {"left", "up",  "right", "down",    "space", "enter", "escape", "shift", "control",
                                "tab",  "backspace", "f1",  "f2",  "f3",    "f4",    "f5",     "f6",    "f7",
                                "f8",   "f9",  "f10",   "f11", "f12"};
    for (const char* key : keys) {
      double code = -1;
      // A name the engine does not know is left out of the map, and looking it up ends in -1.
      if (Code_Constant_BuiltInValue(("vk_" + std::string(key)).c_str(), &code)) named[key] = static_cast<int>(code);
    }
    // No constant names the comma and full stop keys: these are the codes
    // the keyboard gives them.
    named["comma"] = 188;
    named["period"] = 190;
    return named;
  }();
  std::string n = name;
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (auto it = kNamed.find(n); it != kNamed.end()) return it->second;
  if (n.size() == 1 && std::isalpha(static_cast<unsigned char>(n[0]))) return std::toupper(static_cast<unsigned char>(n[0]));
  if (n.size() == 1 && std::isdigit(static_cast<unsigned char>(n[0]))) return n[0];
  int code = 0;
  if (Whole(n, &code) && code > 0 && code < kKeyCount) return code;
  return -1;
}

bool InputScript_Compile(const std::string& text, std::vector<uint8_t>* record, std::string* error) {
  std::vector<Event> events;
  int end = 0;
  if (!Parse(text, &events, &end, error)) return false;
  // The sort must be stable so that events of one step keep script order: after "5 tap a" and "6
  // down a", step 6 releases the key and then presses it again.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.step < b.step; });
  // The tables start as the engine's do: nothing held, the mouse at 0.
  IO_Clear();
  memset(_IO_KeyDown, 0, sizeof _IO_KeyDown);
  memset(_IO_ButtonDown, 0, sizeof _IO_ButtonDown);
  _IO_CurrentKey = _IO_LastKey = 0;
  g_MouseX = g_MouseY = 0;
  // One frame for each step from 0 to end - 1; an end at step 0 gives an empty record.
  record->assign(static_cast<size_t>(end) * kInputFrameSize, 0);
  size_t next = 0;
  for (int step = 0; step < end; ++step) {
    // Pressed and released flags last a single step, while the down tables and the mouse position
    // carry over to later steps.
    memset(_IO_KeyPressed, 0, sizeof _IO_KeyPressed);
    memset(_IO_KeyReleased, 0, sizeof _IO_KeyReleased);
    memset(_IO_ButtonPressed, 0, sizeof _IO_ButtonPressed);
    memset(_IO_ButtonReleased, 0, sizeof _IO_ButtonReleased);
    // As the events are sorted, one index walks the list once; it stops at the first event of a
    // later step.
    for (; next < events.size() && events[next].step == step; ++next) {
      const Event& e = events[next];
      if (e.kind == "down" || e.kind == "up") Key(e.code, e.kind == "down");
      if (e.kind == "press" || e.kind == "release") MouseButton(e.code, e.kind == "press");
      if (e.kind == "mouse") {
        g_MouseX = e.x;
        g_MouseY = e.y;
      }
    }
    // Written after all of the step's events, so the frame shows their combined result.
    IO_WriteFrame(record->data() + static_cast<size_t>(step) * kInputFrameSize);
  }
  // What is left falls on or after the end step. With "10 end", the release from "9 tap a" is
  // dropped, but "10 down a" is an error.
  for (; next < events.size(); ++next)
    if (!events[next].fromTap) return Fail(error, events[next].line, "the event comes after the end");
  return true;
}
