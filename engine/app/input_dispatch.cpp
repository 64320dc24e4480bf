// input_dispatch.cpp -- walking the per-event object lists: each listener's
// own instances, skipping those removed, deactivated or created during the
// pass, with the mouse point test for the local mouse events.
#include "engine/app/input_dispatch.h"
#include "engine/core/profiler.h"
#include "engine/datafile/game_header.h"

#include "engine/builtins/gestures.h"
#include "engine/gfx/window_view.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"

namespace {

// The mouse point of the running mouse pass, in room coordinates.
float s_mouseX = 0, s_mouseY = 0;

// The instance's point test with precise checking.
bool MouseIn(CInstance* instance) { return instance->Collision_Point(s_mouseX, s_mouseY, true); }

// Calls visit(instance) for every live instance of the listeners of (type,
// subtype) created before the pass began. The list's length is read again
// after each object, so objects added during the pass are reached too.
template <typename Visit>
void ForListeners(int type, int subtype, int64_t counter, bool includeCounter, Visit visit) {
  for (int n = 0; n < obj_numb_event[type][subtype]; ++n) {
    CObjectZU* object = Object_Data(obj_has_event[type][subtype].objects[n]);
    if (object == nullptr) continue;
    for (auto* node = object->m_Instances.m_pFirst; node != nullptr;) {
      auto* next = node->m_pNext;
      CInstance* instance = node->m_pObj;
      const bool fresh = includeCounter ? instance->m_createCounter <= counter : instance->m_createCounter < counter;
      if (instance->IsLive() && fresh) visit(instance);
      node = next;
    }
  }
}

int64_t TakeCounter() { return CInstance::ms_CurrentCreateCounter++; }

void RaiseForAll(int type, int subtype) {
  if (subtype < 0 || subtype >= OBJECT_LIST_SUBTYPES) return;
  ForListeners(type, subtype, TakeCounter(), true, [&](CInstance* i) { Perform_Event(i, i, type, subtype); });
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
  ForListeners(EVENT_MOUSE, subtype, TakeCounter(), true, [&](CInstance* i) {
    if (MouseIn(i)) Perform_Event(i, i, EVENT_MOUSE, subtype);
  });
}

void HandleEnter() {
  // Update: an instance whose object listens for both is updated once.
  const int64_t c = TakeCounter();
  auto update = [&](CInstance* i) {
    i->m_createCounter = c;
    const int32_t now = MouseIn(i) ? 1 : 2;
    const int32_t old = i->m_mouseOver & 3;
    i->m_mouseOver = ((old ^ now) << 2) | now;
  };
  ForListeners(EVENT_MOUSE, 10, c, false, update);
  ForListeners(EVENT_MOUSE, 11, c, false, update);

  ForListeners(EVENT_MOUSE, 10, TakeCounter(), true, [](CInstance* i) {
    if ((i->m_mouseOver & 5) == 5) Perform_Event(i, i, EVENT_MOUSE, 10);
  });
  ForListeners(EVENT_MOUSE, 11, TakeCounter(), true, [](CInstance* i) {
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
