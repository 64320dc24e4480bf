// event_names.cpp -- the names of events for error reports and the debugger:
// long and short forms, and the texts of keys, mouse, other and
// asynchronous subtypes.
#include <cstdio>

#include "engine/object/event.h"
#include "engine/object/object.h"

namespace {

// Turns an event's type and subtype numbers into readable text. Get_Event_Name and
// Get_Event_Name_Short switch on the type, get the subtype's text from KeyToStr, MouseToStr,
// OtherToStr, WebToStr or Object_Name where one is needed, and print the result into s_name. The
// subtype functions return a literal where the text is fixed and s_small where a number or letter
// goes into it. Callers share both buffers, so a result must be used or copied before the next
// call.
char s_name[512];
// Kept apart from s_name because its text is an argument of the snprintf that fills s_name, and
// snprintf must not read from the buffer it writes.
char s_small[64];

// Indexed directly by the mouse subtype. The null entries hold the places of numbers without a
// name, so removing one would shift every later text: 50 must stay Glob Left Button and 60 Mouse
// Wheel Up.
const char* const kMouse[62] = {
    "Left Button", "Right Button", "Middle Button", "No Button", "Left Pressed", "Right Pressed", "Middle Pressed",
    "Left Released", "Right Released", "Middle Released", "Mouse Enter", "Mouse Leave", nullptr, nullptr, nullptr,
    nullptr, "Joystick 1 Left", "Joystick 1 Right", "Joystick 1 Up", "Joystick 1 Down", nullptr,
    "Joystick 1 Button 1", "Joystick 1 Button 2", "Joystick 1 Button 3", "Joystick 1 Button 4",
    "Joystick 1 Button 5", "Joystick 1 Button 6", "Joystick 1 Button 7", "Joystick 1 Button 8", nullptr, nullptr,
    "Joystick 2 Left", "Joystick 2 Right", "Joystick 2 Up", "Joystick 2 Down", nullptr, "Joystick 2 Button 1",
    "Joystick 2 Button 2", "Joystick 2 Button 3", "Joystick 2 Button 4", "Joystick 2 Button 5",
    "Joystick 2 Button 6", "Joystick 2 Button 7", "Joystick 2 Button 8", nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, "Glob Left Button", "Glob Right Button", "Glob Middle Button", "Glob Left Pressed",
    "Glob Right Pressed", "Glob Middle Pressed", "Glob Left Released", "Glob Right Released",
    "Glob Middle Released", nullptr, "Mouse Wheel Up", "Mouse Wheel Down"};

const char* const kOtherFixed[10] = {"Outside Room", "Intersect Boundary", "Game Start", "Game End",
                                     "Room Start",   "Room End",           "No More Lives", "Animation End",
                                     "End Of Path",  "No More Health"};

// Indexed by subtype minus 60, so entry 2 (HTTP) is subtype 62 and the last entry is subtype 75.
const char* const kWeb[16] = {"Image Loaded", "Sound Loaded", "HTTP",   "Dialog", nullptr,         nullptr,
                              nullptr,        "Cloud",        "Networking", "Steam", "Social", "Push",
                              "Save-Load",    "Audio Recording", "Audio Playback", "System Event"};

}  // namespace

// Fixed names are tried first, then the three ranges whose text can be computed from the code. A
// code in neither group, such as 108, gives the unknown text, so the result is never null.
const char* KeyToStr(int key) {
  switch (key) {
    case 0: return "<no key>";
    case 1: return "<any key>";
    case 8: return "<Backspace>";
    case 9: return "<Tab>";
    case 13: return "<Enter>";
    case 16: return "<Shift>";
    case 17: return "<Ctrl>";
    case 18: return "<Alt>";
    case 27: return "<Escape>";
    case 32: return "<Space>";
    case 33: return "<Page Up>";
    case 34: return "<Page Down>";
    case 35: return "<End>";
    case 36: return "<Home>";
    case 37: return "<Left>";
    case 38: return "<Up>";
    case 39: return "<Right>";
    case 40: return "<Down>";
    case 45: return "<Insert>";
    case 46: return "<Delete>";
    case 106: return "Keypad *";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad .";
    case 111: return "Keypad /";
    default: break;
  }
  // Codes 48-57 and 65-90 equal the ASCII digits and capital letters, so the code itself prints as
  // the character: 65 gives A-key.
  if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90)) {
    snprintf(s_small, sizeof s_small, "%c-key", key);
    return s_small;
  }
  // 96 is keypad 0, so 99 gives Keypad-3.
  if (key >= 96 && key <= 105) {
    snprintf(s_small, sizeof s_small, "Keypad-%d", key - 96);
    return s_small;
  }
  // Subtracting 111 makes the numbering start at one: 112 gives F1 and 123 gives F12.
  if (key >= 112 && key <= 123) {
    snprintf(s_small, sizeof s_small, "F%d", key - 111);
    return s_small;
  }
  return "<unknown>";
}

const char* MouseToStr(int subtype) {
  // The range test has to come before the table read; the null test then catches the holes, such
  // as subtype 12.
  if (subtype < 0 || subtype > 61 || !kMouse[subtype]) return "<unknown>";
  return kMouse[subtype];
}

const char* OtherToStr(int subtype) {
  if (subtype >= 0 && subtype <= 9) return kOtherFixed[subtype];
  // The user events count from 0, so subtype 10 is User Defined 0 and 25 is User Defined 15.
  if (subtype >= 10 && subtype <= 25) {
    snprintf(s_small, sizeof s_small, "User Defined %d", subtype - 10);
    return s_small;
  }
  if (subtype == 30) return "Close Button";
  if (subtype >= 40 && subtype <= 47) {
    snprintf(s_small, sizeof s_small, "Outside View %d", subtype - 40);
    return s_small;
  }
  if (subtype >= 50 && subtype <= 57) {
    snprintf(s_small, sizeof s_small, "Boundary View %d", subtype - 50);
    return s_small;
  }
  if (subtype == 58) return "Animation Update";
  return "<unknown>";
}

const char* WebToStr(int subtype) {
  // Same order as in MouseToStr: range first, then the hole test, which catches 64 to 66.
  if (subtype < 60 || subtype > 75 || !kWeb[subtype - 60]) return "<unknown>";
  return kWeb[subtype - 60];
}

const char* StepToStr(int subtype) {
  if (subtype == 1) return "Begin";
  if (subtype == 2) return "End";
  return "";
}

// Every case prints into s_name, even a fixed text, so the result is always that one buffer.
const char* Get_Event_Name(int type, int subtype) {
  switch (type) {
    case EVENT_CREATE: snprintf(s_name, sizeof s_name, "Create Event"); break;
    case EVENT_DESTROY: snprintf(s_name, sizeof s_name, "Destroy Event"); break;
    case EVENT_ALARM: snprintf(s_name, sizeof s_name, "Alarm Event for alarm %d", subtype); break;
    case EVENT_STEP: snprintf(s_name, sizeof s_name, " Step Event%d", subtype); break;
    case EVENT_COLLISION: snprintf(s_name, sizeof s_name, " Step Event%s", Object_Name(subtype)); break;
    case EVENT_KEYBOARD: snprintf(s_name, sizeof s_name, "Keyboard Event for %s Key", KeyToStr(subtype)); break;
    case EVENT_MOUSE: snprintf(s_name, sizeof s_name, "Mouse Event for %s", MouseToStr(subtype)); break;
    case EVENT_OTHER:
      // Subtypes from 60 up are the asynchronous events and have their own table: 62 gives Async
      // Event: HTTP, while 7 gives Other Event: Animation End.
      if (subtype >= 60)
        snprintf(s_name, sizeof s_name, "Async Event: %s", WebToStr(subtype));
      else
        snprintf(s_name, sizeof s_name, "Other Event: %s", OtherToStr(subtype));
      break;
    case EVENT_DRAW: snprintf(s_name, sizeof s_name, "Draw Event"); break;
    case EVENT_KEYPRESS: snprintf(s_name, sizeof s_name, "Key Press Event for %s Key", KeyToStr(subtype)); break;
    case EVENT_KEYRELEASE: snprintf(s_name, sizeof s_name, "Key Release Event for %s Key", KeyToStr(subtype)); break;
    case EVENT_PRE_CREATE: snprintf(s_name, sizeof s_name, "PreCreate Event"); break;
    default: snprintf(s_name, sizeof s_name, "<Unknown Event>"); break;
  }
  return s_name;
}

const char* Get_Event_Name_Short(int type, int subtype) {
  switch (type) {
    case EVENT_CREATE: snprintf(s_name, sizeof s_name, "Create"); break;
    case EVENT_DESTROY: snprintf(s_name, sizeof s_name, "Destroy"); break;
    case EVENT_ALARM: snprintf(s_name, sizeof s_name, "Alarm %d", subtype); break;
    case EVENT_STEP:
      snprintf(s_name, sizeof s_name, "%s", subtype == 1 ? "BeginStep" : (subtype == 2 ? "EndStep" : "Step"));
      break;
    // The subtype of a collision is an object index, so the object's name is the whole text. It
    // goes through a %s format so that a percent sign in a name is printed and not read as a
    // format.
    case EVENT_COLLISION: snprintf(s_name, sizeof s_name, "%s", Object_Name(subtype)); break;
    case EVENT_KEYBOARD: snprintf(s_name, sizeof s_name, "%s", KeyToStr(subtype)); break;
    case EVENT_MOUSE: snprintf(s_name, sizeof s_name, "%s", MouseToStr(subtype)); break;
    case EVENT_OTHER:
      snprintf(s_name, sizeof s_name, "%s", subtype >= 60 ? WebToStr(subtype) : OtherToStr(subtype));
      break;
    case EVENT_DRAW: snprintf(s_name, sizeof s_name, "Draw"); break;
    case EVENT_KEYPRESS: snprintf(s_name, sizeof s_name, "press %s", KeyToStr(subtype)); break;
    case EVENT_KEYRELEASE: snprintf(s_name, sizeof s_name, "release %s", KeyToStr(subtype)); break;
    case EVENT_PRE_CREATE: snprintf(s_name, sizeof s_name, "PreCreate"); break;
    default: snprintf(s_name, sizeof s_name, "<Unknown Event>"); break;
  }
  return s_name;
}

// The legacy action-library code table is not kept on this platform.
void FINALIZE_Event_Action() {}
