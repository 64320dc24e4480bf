// input_dispatch.cpp -- the input passes over the shared event walk
// (event_walk.h), with the mouse point test for the local mouse events.
#include "engine/app/input_dispatch.h"
#include "engine/core/profiler.h"
#include "engine/datafile/game_header.h"

#include "engine/builtins/gestures.h"
#include "engine/gfx/window_view.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/event_walk.h"
#include "engine/object/object_lists.h"

namespace {

// The mouse point of the running mouse pass, in room coordinates.
float s_mouseX = 0, s_mouseY = 0;

// The instance's point test with precise checking.
bool MouseIn(CInstance* instance) { return instance->Collision_Point(s_mouseX, s_mouseY, true); }

int64_t TakeCounter() { return CInstance::ms_CurrentCreateCounter++; }

void RaiseForAll(int type, int subtype) {
  if (subtype < 0 || subtype >= OBJECT_LIST_SUBTYPES) return;
  EventWalk(type, subtype, [type, subtype](CInstance* i, int) { Perform_Event(i, i, type, subtype); });
}

bool Held(int button) { return IO_Button_Down(button, 0) || IO_Button_Pressed(button, 0); }

void HeldButtons() {
  bool any = false;
  for (int b = 1; b <= 3; ++b) {
    if (!Held(b)) continue;
    any = true;
    HandleButton(b - 1);
    HandleMouseGlobal(49 + b);
  }
  if (!any) HandleButton(3);
}

}  // namespace

void HandleKey(int subtype) { RaiseForAll(EVENT_KEYBOARD, subtype); }
void HandleKeyPress(int subtype) { RaiseForAll(EVENT_KEYPRESS, subtype); }
void HandleKeyRelease(int subtype) { RaiseForAll(EVENT_KEYRELEASE, subtype); }
void HandleMouseGlobal(int subtype) { RaiseForAll(EVENT_MOUSE, subtype); }
void HandleJoy(int subtype) { RaiseForAll(EVENT_MOUSE, subtype); }
void HandleJoystick() {}

void HandleKeyboard() {
  bool down = false, pressed = false, released = false;
  for (int key = 8; key < kKeyCount; ++key) {
    if (IO_Key_Down(key) || IO_Key_Pressed(key)) {
      HandleKey(key);
      down = true;
      if (IO_Key_Pressed(key)) {
        HandleKeyPress(key);
        pressed = true;
      }
    }
    if (IO_Key_Released(key)) {
      HandleKeyRelease(key);
      released = true;
    }
  }
  HandleKey(down ? 1 : 0);
  HandleKeyPress(pressed ? 1 : 0);
  HandleKeyRelease(released ? 1 : 0);
}

void HandleButton(int subtype) {
  EventWalk(EVENT_MOUSE, subtype, [subtype](CInstance* i, int) {
    if (MouseIn(i)) Perform_Event(i, i, EVENT_MOUSE, subtype);
  });
}

void HandleEnter() {
  // Update: an instance whose object listens for both is updated once. The
  // update stamps each instance it reaches with the pass's counter value, so
  // this one walk admits only instances made before that value (not at it):
  // the second list then skips those the first one updated.
  const int64_t c = TakeCounter();
  auto update = [c](CInstance* i, int) {
    i->m_createCounter = c;
    const int32_t now = MouseIn(i) ? 1 : 2;
    const int32_t old = i->m_mouseOver & 3;
    i->m_mouseOver = ((old ^ now) << 2) | now;
  };
  EventWalkUpTo(EVENT_MOUSE, 10, c - 1, update);
  EventWalkUpTo(EVENT_MOUSE, 11, c - 1, update);

  EventWalk(EVENT_MOUSE, 10, [](CInstance* i, int) {
    if ((i->m_mouseOver & 5) == 5) Perform_Event(i, i, EVENT_MOUSE, 10);
  });
  EventWalk(EVENT_MOUSE, 11, [](CInstance* i, int) {
    if ((i->m_mouseOver & 10) == 10) Perform_Event(i, i, EVENT_MOUSE, 11);
  });
}

void HandleMouse() {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_HANDLE_MOUSE);
  HandleGestures();
  s_mouseX = static_cast<float>(GR_Window_Views_Mouse_Get_X(0));
  s_mouseY = static_cast<float>(GR_Window_Views_Mouse_Get_Y(0));
  if (!g_isVireo) HeldButtons();
  for (int b = 1; b <= 3; ++b) {
    if (!IO_Button_Pressed(b, 0)) continue;
    HandleButton(3 + b);
    HandleMouseGlobal(12);
    HandleMouseGlobal(52 + b);
  }
  if (g_isVireo) HeldButtons();
  for (int b = 1; b <= 3; ++b) {
    if (!IO_Button_Released(b, 0)) continue;
    HandleButton(6 + b);
    HandleMouseGlobal(13);
    HandleMouseGlobal(55 + b);
  }
  HandleEnter();
  if (IO_Wheel_Up(0)) HandleMouseGlobal(60);
  if (IO_Wheel_Down(0)) HandleMouseGlobal(61);
}
