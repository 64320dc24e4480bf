// gestures.cpp -- the gesture pass: touches with their history rings, the
// recognisers (unknown, tap, double tap, drag, pinch, rotate), the queued
// Gesture events with their maps, and raising them for the instances under
// the gesture's point and for the global listeners.
#include "engine/builtins/gestures.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/builtins/variables_game.h"
#include "engine/core/timing.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/window_view.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/object/event.h"
#include "engine/object/event_walk.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/platform/os_services.h"

// Turns held buttons of the mouse devices into touch histories and runs small state machines over
// them, whose queued events are then raised on instances. HandleGestures drives one pass in a
// fixed order: free the last pass's events, record touches, update gestures, raise events, delete
// finished gestures, then start new ones. Single-finger gestures hand over to one another through
// Spawn, while two-finger gestures look their touches up by uid. The lists g_TouchActions,
// g_Gestures and g_Gesture_Events own their entries and are shared by all these steps.
int64_t g_GestureDragTriggerTime = 160000;
float g_GestureDragTriggerDistance = 0.1f;
float g_GestureFlickTriggerSpeed = 2.0f;
int64_t g_GestureDoubleTapTriggerTime = 100000;
float g_GestureDoubleTapTriggerDistance = 0.1f;
float g_GesturePinchTriggerDistance = 0.1f;
float g_GesturePinchPointAngleTowardsThreshold = 45;
float g_GesturePinchPointAngleAwayThreshold = 45;
float g_GesturePinchVelAngleAwayThreshold = 45;
int64_t g_GestureRotateTriggerTime = 160000;
float g_GestureRotateTriggerAngle = 5;
// True raises each tap at its release with a running count. False holds a tap back until the
// double-tap time has run out or a second press settles what it was.
bool g_GestureUseTapCount = true;

namespace {

constexpr int kRing = 64;
constexpr double kPi = 3.14159265358979323846;
constexpr double kToDegrees = 180.0 / kPi;

// The values double as Gesture event subtypes (plus 64 for the global form), so reordering them
// would send events to the wrong listeners.
enum Kind {
  kTap = 0, kDoubleTap, kDragStart, kDragging, kDragEnd, kFlick, kPinchStart, kPinchIn, kPinchOut, kPinchEnd,
  kRotateStart, kRotating, kRotateEnd
};

float Dpi(float dpi) { return dpi > 0 ? dpi : kGestureFallbackDPI; }
float ConvertXDPI(float x) { return x / Dpi(Os().DpiX()); }
float ConvertYDPI(float y) { return y / Dpi(Os().DpiY()); }
// Each axis is scaled by its own density before the length is taken: at 96 dpi both ways, dx 72
// and dy 96 give 0.75 and 1 inch, so 1.25 inches.
float CalcDistInches(float dx, float dy) { return std::hypot(ConvertXDPI(dx), ConvertYDPI(dy)); }

bool ButtonDown(int device) { return IO_Button_Down(1, device); }
void RawPosition(int device, int* x, int* y) {
  *x = g_MousePosX[device];
  *y = g_MousePosY[device];
}

// ---- touches

struct TouchRecord {
  // Microseconds; AddRecord scales differences by 1e-6 to get seconds.
  int64_t time = 0;
  int32_t x = 0, y = 0;
  float xin = 0, yin = 0;
  // Inches per second since the record before; 0 for a touch's first record.
  float vx = 0, vy = 0;
};

// One press of one device, from button down to button up. A released touch stays in g_TouchActions
// for one more pass, so that gestures can see the release and still read its last position.
struct CTouchAction {
  int32_t device = 0;
  // Drawn from g_TouchUID for each press, so a device pressed again gets a new uid and a gesture
  // holding the old one does not pick up the new press.
  int32_t uid = 0;
  TouchRecord start;
  TouchRecord ring[kRing];
  // head is the next slot to write and tail the oldest record. Equal values mean empty, so the 64
  // slots hold at most 63 records.
  int32_t head = 0, tail = 0;
  bool released = false;
  int64_t releaseTime = -1;

  bool Empty() const { return head == tail; }
  // Needs a non-empty ring. With head at 0 the index is (0 + 63) % 64 = 63, the slot written last
  // before the wrap.
  const TouchRecord& Latest() const { return ring[(head + kRing - 1) % kRing]; }
  // The record n steps back from the latest (0 the latest); false past the oldest.
  bool Back(int n, TouchRecord* out) const {
    // Adding kRing keeps the difference positive after a wrap: head 2 and tail 3 give 63 records.
    int count = (head - tail + kRing) % kRing;
    if (n >= count) return false;
    *out = ring[(head + kRing - 1 - n) % kRing];
    return true;
  }
  void AddRecord(int64_t time, int x, int y) {
    TouchRecord r;
    r.time = time;
    r.x = x;
    r.y = y;
    r.xin = ConvertXDPI(static_cast<float>(x));
    r.yin = ConvertYDPI(static_cast<float>(y));
    if (!Empty()) {
      const TouchRecord& before = Latest();
      double dt = static_cast<double>(time - before.time) * 1e-6;
      // Two records with the same time would divide by zero; the velocity then stays 0.
      if (dt != 0) {
        r.vx = static_cast<float>((r.xin - before.xin) / dt);
        r.vy = static_cast<float>((r.yin - before.yin) / dt);
      }
    }
    ring[head] = r;
    head = (head + 1) % kRing;
    // The ring has filled up, so the oldest record is dropped; without this step head == tail
    // would read as empty.
    if (head == tail) tail = (tail + 1) % kRing;
  }
};

std::vector<CTouchAction*> g_TouchActions;
int32_t g_TouchUID = 0;
int32_t g_GestureID = 0;

// Two-finger gestures keep uids rather than pointers, since UpdateTouchActions deletes released
// touches. A deleted touch gives null here.
CTouchAction* GetTouchActionFromUID(int uid) {
  for (CTouchAction* t : g_TouchActions)
    if (t->uid == uid) return t;
  return nullptr;
}

// ---- events

struct CGestureEvent {
  int32_t kind = 0;
  int32_t map = -1;
  uint64_t mapSerial = 0;  // the map the event made, to tell it from a later one of the same id
  // Instance ids, not pointers, because scripts run by earlier events may remove an instance
  // before its turn.
  std::vector<int32_t> instances;
};
std::vector<CGestureEvent*> g_Gesture_Events;

// Queues an event and hands it the map, which DestroyEvent frees at the start of the next pass.
// The instance list is copied, so the gesture may go on changing its own.
void Emit(int kind, int map, const std::vector<int32_t>& instances) {
  auto* e = new CGestureEvent;
  e->kind = kind;
  e->map = map;
  CDS_Map* made = GetDsMap(map);
  e->mapSerial = made ? made->m_serial : 0;
  e->instances = instances;
  g_Gesture_Events.push_back(e);
}

// Only a map the event still owns goes: a script may have destroyed it, and
// its id may since name another map.
void DestroyEvent(CGestureEvent* e) {
  // The serial, not the address: a map made after the script destroyed this
  // one may be given the same memory.
  CDS_Map* now = e->map >= 0 ? GetDsMap(e->map) : nullptr;
  // A serial of 0 records that no map was found when the event was queued, and then nothing is
  // destroyed.
  if (now && e->mapSerial != 0 && now->m_serial == e->mapSerial) DestroyDsMap(e->map);
  delete e;
}

// Gives a raw window point in two further spaces: through the given view, or through the views
// together when view is negative, and in GUI space. rx and ry are preset to the raw point before
// the conversion gets them by reference.
void ConvertRawPos(int x, int y, int view, int* rx, int* ry, float* gx, float* gy) {
  *rx = x;
  *ry = y;
  if (view >= 0) GR_Window_View_Convert(view, x, y, *rx, *ry);
  else GR_Window_Views_Convert(x, y, *rx, *ry);
  // An affine transform held by columns: x scale in t[0], x offset in t[12]. With t[0] = 0.5, t[4]
  // = 0 and t[12] = 10, a raw x of 100 becomes 60.
  const float* t = g_ScreenToGUITransform;
  *gx = static_cast<float>(x) * t[0] + static_cast<float>(y) * t[4] + t[12];
  *gy = static_cast<float>(x) * t[1] + static_cast<float>(y) * t[5] + t[13];
}

void Put(int map, const char* key, double value) { AddToDsMap(map, key, value); }

// The instances at a raw point whose object listens to (type, subtype).
void GetInstanceListWithEventType(int type, int subtype, int x, int y, std::vector<int32_t>& list, bool append) {
  // Done before the subtype check below, so a subtype out of range without append leaves an empty
  // list rather than a stale one.
  if (!append) list.clear();
  // Marks how many ids came from earlier calls. The repeat check compares against these, which
  // lets a gesture gather listeners of several subtypes without listing an instance twice.
  size_t before = list.size();
  int rx = x, ry = y;
  GR_Window_Views_Convert(x, y, rx, ry);
  int64_t c = CInstance::ms_CurrentCreateCounter++;
  if (subtype < 0 || subtype >= OBJECT_LIST_SUBTYPES) return;
  for (int k = 0; k < obj_numb_event[type][subtype]; ++k) {
    CObjectZU* object = Object_Data(obj_has_event[type][subtype].objects[k]);
    if (!object) continue;
    for (auto* n = object->m_Instances.m_pFirst; n; n = n->m_pNext) {
      CInstance* i = n->m_pObj;
      // Skips empty nodes, instances marked or deactivated, and those with a create counter above
      // the one taken at the start of the search.
      if (!i || i->m_marked || i->m_deactivated || i->m_createCounter > c) continue;
      if (!i->Collision_Point(static_cast<float>(rx), static_cast<float>(ry), true)) continue;
      bool repeat = false;
      for (size_t j = 0; j < before && !repeat; ++j) repeat = list[j] == i->m_id;
      if (!repeat) list.push_back(i->m_id);
    }
  }
}

// ---- gestures

struct CGesture {
  // Base of the recognisers. HandleGestures calls Update once a pass; a recogniser starts in state
  // 0 and sets state to -1 to ask for its removal, which comes after the events have been raised.
  int32_t id = 0;
  // Numbers the recogniser (0 unknown to 5 rotate), a different scale from the event kinds in
  // Kind.
  int32_t kind = 0;
  std::vector<int32_t> instances;
  int32_t state = 0;
  int64_t startTime = 0;
  // HandleGestures sets this after Update returns, so inside Update it still holds the time of the
  // previous pass.
  int64_t lastUpdate = 0;
  // Gestures are deleted through CGesture pointers, which needs a virtual destructor.
  virtual ~CGesture() = default;
  virtual void Update(int64_t time) = 0;
  virtual bool IsUsingTouch(int device) = 0;
  virtual bool IsUsingTouchUID(int uid) = 0;
  virtual int NumUsedTouches() = 0;
};
std::vector<CGesture*> g_Gestures;

// Follows a device rather than a touch uid, so it can outlive a release and see the next press of
// the same device, as taps need. sx, sy is the start point, px, py the previous point, and dx, dy
// the last step.
struct CSingleFingerGesture : CGesture {
  int32_t device = 0;
  int32_t view = -1;
  int32_t x = 0, y = 0, px = 0, py = 0, sx = 0, sy = 0, dx = 0, dy = 0;
  int32_t tapCount = 0;
  bool IsUsingTouch(int d) override { return d == device; }
  bool IsUsingTouchUID(int) override { return false; }
  int NumUsedTouches() override { return 1; }
  void CommonUpdate(int64_t) {
    // With the button up nothing changes, so on release the gesture still holds the last held
    // position and step; taps and drag ends are reported from these.
    if (!ButtonDown(device)) return;
    px = x;
    py = y;
    RawPosition(device, &x, &y);
    dx = x - px;
    dy = y - py;
    // The view is looked up until one is found and then kept, so a drag that leaves it goes on
    // reporting in the same view's coordinates.
    if (view == -1) view = GR_Window_Views_Get_ID(x, y);
  }
  // Length of the last step between two held updates, not the distance from the start. At 96 dpi a
  // step of 12 pixels is 0.125 inches, enough to pass the default drag distance of 0.1.
  float StepInches() const { return CalcDistInches(static_cast<float>(dx), static_cast<float>(dy)); }
  // Builds the event_data map for one point and its previous point. Plain keys are in view space,
  // raw keys in window pixels and gui keys in GUI space; differences are taken after conversion.
  // The map belongs to whoever passes it to Emit.
  int GenerateMap(int cx, int cy, int prevx, int prevy) {
    int map = CreateDsMap(0);
    int rx, ry, prx, pry, srx, sry;
    float gx, gy, pgx, pgy, sgx, sgy;
    ConvertRawPos(cx, cy, view, &rx, &ry, &gx, &gy);
    ConvertRawPos(prevx, prevy, view, &prx, &pry, &pgx, &pgy);
    ConvertRawPos(sx, sy, view, &srx, &sry, &sgx, &sgy);
    Put(map, "gesture", id);
    Put(map, "touch", device);
    Put(map, "posX", rx);
    Put(map, "posY", ry);
    Put(map, "rawposX", cx);
    Put(map, "rawposY", cy);
    Put(map, "guiposX", gx);
    Put(map, "guiposY", gy);
    Put(map, "diffX", rx - prx);
    Put(map, "diffY", ry - pry);
    Put(map, "rawdiffX", cx - prevx);
    Put(map, "rawdiffY", cy - prevy);
    Put(map, "guidiffX", gx - pgx);
    Put(map, "guidiffY", gy - pgy);
    Put(map, "rawstartposX", sx);
    Put(map, "rawstartposY", sy);
    Put(map, "guistartposX", sgx);
    Put(map, "guistartposY", sgy);
    Put(map, "viewstartposX", srx);
    Put(map, "viewstartposY", sry);
    return map;
  }
  void EmitHere(int kind, const std::vector<int32_t>& list) { Emit(kind, GenerateMap(x, y, px, py), list); }
  // Listeners are searched afresh at the tap's own position, so each tap of a series may reach
  // different instances.
  void EmitTap(int count) {
    std::vector<int32_t> list;
    GetInstanceListWithEventType(EVENT_GESTURE, kTap, x, y, list, false);
    int map = GenerateMap(x, y, px, py);
    Put(map, "tapcount", count);
    Emit(kTap, map, list);
  }
};

// A new single-finger gesture made by another: its previous point is its
// start point (not the window corner) until its first update with the
// button down.
template <class G>
G* Spawn(const CSingleFingerGesture* from, int64_t time, int x, int y, int sx, int sy) {
  // The new gesture is appended while HandleGestures is walking the list, so it gets its first
  // Update later in the same pass, with the same time. The view is not handed on; it starts at -1
  // and is looked up at a held update.
  auto* g = new G;
  g->id = g_GestureID++;
  g->device = from->device;
  g->startTime = g->lastUpdate = time;
  g->x = x;
  g->y = y;
  g->px = sx;
  g->py = sy;
  g->sx = sx;
  g->sy = sy;
  g_Gestures.push_back(g);
  return g;
}

struct CGestureTap;
struct CGestureDoubleTap;
struct CGestureDrag;

// Starts where the finger first went down, reports each move, and ends on release with an optional
// flick.
struct CGestureDrag : CSingleFingerGesture {
  CGestureDrag() { kind = 3; }
  void Update(int64_t time) override {
    CommonUpdate(time);
    if (state == 0) {
      // Gathers the listeners of all four drag subtypes at the start point into one list kept for
      // the whole drag, so they go on receiving events after the finger leaves them.
      // ProcessGestureEvents later filters the list by each event's own kind.
      for (int k : {kDragStart, kDragging, kDragEnd, kFlick})
        GetInstanceListWithEventType(EVENT_GESTURE, k, sx, sy, instances, k != kDragStart);
      Emit(kDragStart, GenerateMap(sx, sy, sx, sy), instances);
      state = 1;
      return;
    }
    if (ButtonDown(device)) {
      if (x != px || y != py) EmitHere(kDragging, instances);
      return;
    }
    // x - px is the last held step, since CommonUpdate leaves it alone once the button is up. A
    // step of 8 pixels over 0.02 s is 400 pixels per second, or about 4.17 inches per second at 96
    // dpi, above the default flick speed of 2.
    double dt = static_cast<double>(time - lastUpdate) * 1e-6;
    double speed = 0;
    if (dt > 0) {
      // Pixels per second cut to whole pixels, then inches per second.
      double vx = std::trunc((x - px) / dt), vy = std::trunc((y - py) / dt);
      speed = CalcDistInches(static_cast<float>(vx), static_cast<float>(vy));
    }
    bool flick = speed > g_GestureFlickTriggerSpeed;
    int map = GenerateMap(x, y, px, py);
    Put(map, "isflick", flick ? 1 : 0);
    Emit(kDragEnd, map, instances);
    if (flick) {
      // The flick also reaches its listeners under the release point, so the drag's list is copied
      // and extended. EmitHere builds a second map, because each event destroys its own.
      std::vector<int32_t> list = instances;
      GetInstanceListWithEventType(EVENT_GESTURE, kFlick, x, y, list, true);
      EmitHere(kFlick, list);
    }
    state = -1;
  }
};

// Made by CGestureTap at the second press. A release in time completes the double tap; holding on
// or moving too far gives it up.
struct CGestureDoubleTap : CSingleFingerGesture {
  CGestureDoubleTap() { kind = 2; }
  void Update(int64_t time) override {
    CommonUpdate(time);
    if (!ButtonDown(device)) {
      std::vector<int32_t> list;
      GetInstanceListWithEventType(EVENT_GESTURE, kDoubleTap, x, y, list, false);
      EmitHere(kDoubleTap, list);
      state = -1;
      return;
    }
    if (time - startTime <= g_GestureDragTriggerTime && StepInches() <= g_GestureDragTriggerDistance) return;
    // With tap counting on, the CGestureTap that made this one is still running and spawns the
    // drag itself; doing it here as well would start two. With it off that tap has ended, so the
    // first tap is reported from here.
    if (!g_GestureUseTapCount) {
      Spawn<CGestureDrag>(this, time, sx, sy, sx, sy);
      std::vector<int32_t> list;
      GetInstanceListWithEventType(EVENT_GESTURE, kTap, sx, sy, list, false);
      int map = GenerateMap(sx, sy, px, py);
      Put(map, "tapcount", 1);
      Emit(kTap, map, list);
    }
    state = -1;
  }
};

// Takes over after a first quick release and watches for the next press of the same device.
// Without tap counting it ends in a single tap or a double-tap candidate; with it, states 1
// (waiting for a press) and 2 (pressed) alternate while the taps go on.
struct CGestureTap : CSingleFingerGesture {
  CGestureTap() { kind = 1; }
  bool NearStart() const {
    return CalcDistInches(static_cast<float>(x - sx), static_cast<float>(y - sy)) < g_GestureDoubleTapTriggerDistance;
  }
  void Update(int64_t time) override {
    CommonUpdate(time);
    bool down = ButtonDown(device);
    if (!g_GestureUseTapCount) {
      if (time - startTime > g_GestureDoubleTapTriggerTime) {
        EmitTap(1);
        state = -1;
      } else if (down && NearStart()) {
        Spawn<CGestureDoubleTap>(this, time, x, y, sx, sy);
        state = -1;
      } else if (down) {
        EmitTap(1);
        state = -1;
      }
      return;
    }
    if (state == 0) {
      tapCount = 1;
      EmitTap(1);
      // The double-tap time is measured from the latest release, so a long series may go on as
      // long as each pause is short enough.
      startTime = time;
      state = 1;
    } else if (state == 1) {
      if (time - startTime > g_GestureDoubleTapTriggerTime) {
        state = -1;
      } else if (down && NearStart()) {
        startTime = time;
        state = 2;
        // Restricted to the second press of a series: three quick taps raise tap counts 1, 2 and 3
        // but one double tap.
        if (tapCount == 1) Spawn<CGestureDoubleTap>(this, time, x, y, sx, sy);
      } else if (down) {
        state = -1;
      }
    } else if (state == 2) {
      if (down) {
        // Both limits still allow equality: at exactly 160000 microseconds the press may yet
        // become a tap. A press held longer becomes a drag even if the finger has not moved.
        if (time - startTime <= g_GestureDragTriggerTime && StepInches() <= g_GestureDragTriggerDistance) return;
        Spawn<CGestureDrag>(this, time, sx, sy, sx, sy);
        state = -1;
      } else {
        ++tapCount;
        EmitTap(tapCount);
        startTime = time;
        state = 1;
      }
    }
  }
};

// The first stage of each new press: a release makes it a tap, while a long hold or a big step
// makes it a drag from the start point. The successor runs in the same pass, so no step is lost
// between them.
struct CGestureUnknown : CSingleFingerGesture {
  CGestureUnknown() { kind = 0; }
  void Update(int64_t time) override {
    CommonUpdate(time);
    if (!ButtonDown(device)) {
      Spawn<CGestureTap>(this, time, x, y, sx, sy);
      state = -1;
      return;
    }
    if (time - startTime <= g_GestureDragTriggerTime && StepInches() <= g_GestureDragTriggerDistance) return;
    Spawn<CGestureDrag>(this, time, sx, sy, sx, sy);
    state = -1;
  }
};

// ---- two-finger gestures

struct CTwoFingerGesture : CGesture {
  // Joins two touches by uid. It runs beside any single-finger gestures the devices already have,
  // but counts as using both devices, so no new single-finger gesture starts on them while it
  // lives.
  int32_t uid1 = -1, uid2 = -1;
  int32_t view = -1;
  // Set by Begin and not moved afterwards, so later events report the centre at which the gesture
  // started.
  float cx = 0, cy = 0;  // midpoint or pivot (raw)
  bool IsUsingTouch(int device) override {
    CTouchAction* a = GetTouchActionFromUID(uid1);
    CTouchAction* b = GetTouchActionFromUID(uid2);
    return (a && a->device == device) || (b && b->device == device);
  }
  bool IsUsingTouchUID(int uid) override { return uid == uid1 || uid == uid2; }
  int NumUsedTouches() override { return 2; }
  // Both touches, or false when either is released or gone.
  bool Touches(CTouchAction** a, CTouchAction** b) {
    *a = GetTouchActionFromUID(uid1);
    *b = GetTouchActionFromUID(uid2);
    return *a && *b && !(*a)->released && !(*b)->released && !(*a)->Empty() && !(*b)->Empty();
  }
  // Accepts null for a touch already gone: its device is then given as -1 and its raw position as
  // 0, 0. The centre argument forms the key names, so "pivot" gives pivotX, rawpivotX and
  // guipivotX.
  int BaseMap(CTouchAction* a, CTouchAction* b, const char* centre) {
    int map = CreateDsMap(0);
    Put(map, "gesture", id);
    Put(map, "touch1", a ? a->device : -1);
    Put(map, "touch2", b ? b->device : -1);
    CTouchAction* both[2] = {a, b};
    const char* suffix[2] = {"1", "2"};
    for (int k = 0; k < 2; ++k) {
      int x = both[k] && !both[k]->Empty() ? both[k]->Latest().x : 0;
      int y = both[k] && !both[k]->Empty() ? both[k]->Latest().y : 0;
      int rx, ry;
      float gx, gy;
      ConvertRawPos(x, y, view, &rx, &ry, &gx, &gy);
      std::string s = suffix[k];
      Put(map, ("posX" + s).c_str(), rx);
      Put(map, ("posY" + s).c_str(), ry);
      Put(map, ("rawposX" + s).c_str(), x);
      Put(map, ("rawposY" + s).c_str(), y);
      Put(map, ("guiposX" + s).c_str(), gx);
      Put(map, ("guiposY" + s).c_str(), gy);
    }
    int rx, ry;
    float gx, gy;
    ConvertRawPos(static_cast<int>(cx), static_cast<int>(cy), view, &rx, &ry, &gx, &gy);
    std::string c = centre;
    Put(map, (c + "X").c_str(), rx);
    Put(map, (c + "Y").c_str(), ry);
    Put(map, ("raw" + c + "X").c_str(), cx);
    Put(map, ("raw" + c + "Y").c_str(), cy);
    Put(map, ("gui" + c + "X").c_str(), gx);
    Put(map, ("gui" + c + "Y").c_str(), gy);
    return map;
  }
  void Centre(CTouchAction* a, CTouchAction* b) {
    cx = (a->Latest().x + b->Latest().x) / 2.0f;
    cy = (a->Latest().y + b->Latest().y) / 2.0f;
    view = GR_Window_Views_Get_ID(static_cast<int>(cx), static_cast<int>(cy));
  }
  void EmitValues(int kind, const char* centre, const char* relativeKey, double relative, const char* absoluteKey,
                  double absolute, CTouchAction* a, CTouchAction* b) {
    int map = BaseMap(a, b, centre);
    Put(map, relativeKey, relative);
    Put(map, absoluteKey, absolute);
    Emit(kind, map, instances);
  }
  // State 0: a gesture whose touches are gone ends; else the centre and the
  // listeners there are fixed. True when it goes on.
  bool Begin(bool live, CTouchAction* a, CTouchAction* b, std::initializer_list<int> kinds) {
    // The pair was picked at the end of an earlier pass, so a finger may have lifted before the
    // first update; the gesture then ends without raising a start or an end event.
    if (!live) {
      state = -1;
      return false;
    }
    Centre(a, b);
    ListAt(kinds);
    return true;
  }
  void ListAt(std::initializer_list<int> kinds) {
    // The first subtype clears the list and the others append to it, which makes one list for all
    // the gesture's events.
    bool first = true;
    for (int k : kinds) {
      GetInstanceListWithEventType(EVENT_GESTURE, k, static_cast<int>(cx), static_cast<int>(cy), instances, !first);
      first = false;
    }
  }
};

// Uses the stored inch positions, so differing horizontal and vertical densities do not distort
// the distance as the fingers turn.
float InchesApart(CTouchAction* a, CTouchAction* b) {
  return std::hypot(a->Latest().xin - b->Latest().xin, a->Latest().yin - b->Latest().yin);
}
// Compares the last two records in whole pixels; a touch with a single record has not moved.
bool Moved(CTouchAction* t) {
  TouchRecord r0, r1;
  return t->Back(0, &r0) && t->Back(1, &r1) && (r0.x != r1.x || r0.y != r1.y);
}
// The angle of the vector from a to b (radians, 0 to 2 pi); false when they coincide.
bool AngleOf(float ax, float ay, float bx, float by, double* out) {
  double vx = bx - ax, vy = by - ay, len = std::hypot(vx, vy);
  if (len == 0) return false;
  // Measured from the positive y axis: (0, 1) gives 0, (1, 0) gives pi / 2, and (-1, 0) is
  // mirrored to 3 pi / 2. The clamp keeps rounding from pushing acos out of its domain, which
  // would give NaN.
  double a = std::acos(std::fmax(-1.0, std::fmin(1.0, vy / len)));
  *out = vx < 0 ? 2 * kPi - a : a;
  return true;
}
// Picks the shorter way round. From 350 to 10 degrees the raw step is -340, which becomes 20. One
// correction is enough because both angles lie between 0 and 2 pi.
double Wrap(double step) {
  if (step > kPi) step -= 2 * kPi;
  else if (step < -kPi) step += 2 * kPi;
  return step;
}

struct CGesturePinch : CTwoFingerGesture {
  float startDistance = 0, previousDistance = 0;
  CGesturePinch() { kind = 4; }
  void EmitScales(int kind, double relative, double absolute, CTouchAction* a, CTouchAction* b) {
    EmitValues(kind, "midpoint", "relativescale", relative, "absolutescale", absolute, a, b);
  }
  void Update(int64_t) override {
    CTouchAction *a, *b;
    bool live = Touches(&a, &b);
    if (state == 0) {
      if (!Begin(live, a, b, {kPinchIn, kPinchOut, kPinchStart, kPinchEnd})) return;
      startDistance = previousDistance = InchesApart(a, b);
      EmitScales(kPinchStart, 1, 1, a, b);
      state = 1;
      return;
    }
    if (!live) {
      // One of the touches may be null here; BaseMap copes with that. The end event carries scales
      // of 1, not the last ones reached.
      EmitScales(kPinchEnd, 1, 1, a, b);
      state = -1;
      return;
    }
    if (!Moved(a) && !Moved(b)) return;
    float d = InchesApart(a, b);
    double absolute = startDistance > 0 ? d / startDistance : 1;
    if (!(previousDistance > 0)) return;
    // Relative compares with the last reported distance, absolute with the first. Starting at 2
    // inches, then 2.5 and now 3 gives 1.2 and 1.5, a pinch out. A ratio of exactly 1 raises
    // nothing.
    double relative = d / previousDistance;
    previousDistance = d;
    if (relative > 1) EmitScales(kPinchOut, relative, absolute, a, b);
    else if (relative < 1) EmitScales(kPinchIn, relative, absolute, a, b);
  }
};

struct CGestureRotate : CTwoFingerGesture {
  // Radians throughout; EmitAngles converts to degrees for the map.
  double startAngle = 0, previousAngle = 0, accumulated = 0;
  CGestureRotate() { kind = 5; }
  void EmitAngles(int kind, double relative, double absolute, CTouchAction* a, CTouchAction* b) {
    EmitValues(kind, "pivot", "relativeangle", relative * kToDegrees, "absoluteangle", absolute * kToDegrees, a, b);
  }
  void Update(int64_t) override {
    CTouchAction *a, *b;
    bool live = Touches(&a, &b);
    if (state == 0) {
      if (!Begin(live, a, b, {kRotating, kRotateStart, kRotateEnd})) return;
      double angle = 0;
      if (AngleOf(a->Latest().xin, a->Latest().yin, b->Latest().xin, b->Latest().yin, &angle))
        startAngle = previousAngle = angle;
      EmitAngles(kRotateStart, 0, 0, a, b);
      state = 1;
      return;
    }
    if (!live) {
      EmitAngles(kRotateEnd, 0, accumulated, a, b);
      state = -1;
      return;
    }
    double angle;
    if (!AngleOf(a->Latest().xin, a->Latest().yin, b->Latest().xin, b->Latest().yin, &angle) || angle == previousAngle)
      return;
    double step = Wrap(angle - previousAngle);
    // Adding wrapped steps lets the total pass a full turn, which the difference from startAngle
    // alone could not show.
    accumulated += step;
    previousAngle = angle;
    EmitAngles(kRotating, step, accumulated, a, b);
  }
};

// A pair of touches already taken by a gesture of that kind, or half-taken
// by any two-touch gesture.
template <class G>
bool PairTaken(int u1, int u2) {
  for (CGesture* g : g_Gestures) {
    if (g->NumUsedTouches() != 2) continue;
    bool a = g->IsUsingTouchUID(u1), b = g->IsUsingTouchUID(u2);
    // Exactly one of the two touches belongs to this gesture, so the pair would split it. A pair
    // held whole by the other kind is allowed, so a pinch and a rotation can run on the same two
    // fingers.
    if (a != b) return true;
    if (a && b && dynamic_cast<G*>(g)) return true;
  }
  return false;
}

template <class G>
void StartTwoFinger(CTouchAction* p, CTouchAction* q, int64_t time) {
  // Called after the update loop, so the gesture gets its first Update, and raises its start
  // event, in the next pass.
  auto* g = new G;
  g->id = g_GestureID++;
  g->uid1 = p->uid;
  g->uid2 = q->uid;
  g->startTime = g->lastUpdate = time;
  g_Gestures.push_back(g);
}

// Each pair of live touches (q after p) not already taken by a G or half
// taken by another two-touch gesture.
template <class G, class Test>
void ForEachFreePair(Test test) {
  // PairTaken is asked again for each pair, so a gesture started by test counts at once: with
  // three fingers, a pinch on the first two blocks both pairs that include the third.
  for (size_t i = 0; i < g_TouchActions.size(); ++i)
    for (size_t j = i + 1; j < g_TouchActions.size(); ++j) {
      CTouchAction *p = g_TouchActions[i], *q = g_TouchActions[j];
      if (p->released || q->released || p->Empty() || q->Empty() || PairTaken<G>(p->uid, q->uid)) continue;
      test(p, q);
    }
}

void TestForNewPinches(int64_t time) {
  // Thresholds become cosines so they compare directly with normalised dot products: 45 degrees
  // gives about 0.707, and a larger cosine means a smaller angle.
  const double cT = std::cos(g_GesturePinchPointAngleTowardsThreshold / kToDegrees);
  const double cA = std::cos(g_GesturePinchPointAngleAwayThreshold / kToDegrees);
  const double cV = std::cos(g_GesturePinchVelAngleAwayThreshold / kToDegrees);
  const double D = g_GesturePinchTriggerDistance;
  ForEachFreePair<CGesturePinch>([&](CTouchAction* p, CTouchAction* q) {
    double mpx = p->Latest().xin - p->start.xin, mpy = p->Latest().yin - p->start.yin;
    double mqx = q->Latest().xin - q->start.xin, mqy = q->Latest().yin - q->start.yin;
    double lp = std::hypot(mpx, mpy), lq = std::hypot(mqx, mqy);
    // At least one finger must have moved further than the trigger distance from where it went
    // down.
    if (!(lp > D || lq > D)) return;
    double ux = q->Latest().xin - p->Latest().xin, uy = q->Latest().yin - p->Latest().yin;
    double lu = std::hypot(ux, uy);
    if (lu > 0) {
      ux /= lu;
      uy /= lu;
    } else {
      ux = uy = 0;
    }
    // Cosine of the angle between each finger's movement and the direction to the other finger: 1
    // is straight towards it, -1 straight away. The sign for q is flipped because u points from p
    // to q.
    double ap = lp > 0 ? (ux * mpx + uy * mpy) / lp : 0;
    double aq = lq > 0 ? -(ux * mqx + uy * mqy) / lq : 0;
    bool pinch;
    // A finger that moved under a thousandth of an inch has no usable direction, so the moving
    // finger alone decides. This covers a pinch made with one finger resting.
    if (lp < 0.001 || lq < 0.001) {
      double a = lp < 0.001 ? aq : ap;
      pinch = a > cT || a < -cA;
    } else {
      // When both move they must move against each other: at 45 degrees the cosine must be below
      // -0.707, so the directions differ by more than 135 degrees. Fingers swiping the same way
      // are turned down here.
      if (!((mpx * mqx + mpy * mqy) / (lp * lq) < -cV)) return;
      pinch = ap > cT || ap < -cA || aq > cT || aq < -cA;
    }
    if (pinch) StartTwoFinger<CGesturePinch>(p, q, time);
  });
}

void TestForNewRotates(int64_t time) {
  const double theta = g_GestureRotateTriggerAngle / kToDegrees;
  const int64_t cutoff = time - g_GestureRotateTriggerTime;
  ForEachFreePair<CGestureRotate>([&](CTouchAction* p, CTouchAction* q) {
    // Walks both histories back from the newest record, summing the turn of the line from p to q
    // until the trigger time is covered.
    int ip = 0, iq = 0;
    TouchRecord rp, rq;
    double total = 0, previous = 0;
    bool havePrevious = false;
    int64_t oldest = INT64_MAX;
    while (p->Back(ip, &rp) && q->Back(iq, &rq)) {
      oldest = rp.time < rq.time ? rp.time : rq.time;
      // Stops once both records are older than the window, before their angle is added; oldest has
      // already noted that the history reaches that far.
      if (rp.time < cutoff && rq.time < cutoff) break;
      double a;
      if (AngleOf(rp.xin, rp.yin, rq.xin, rq.yin, &a)) {
        if (havePrevious) {
          // Walking back in time: the turn from this older angle to the newer one.
          double step = Wrap(previous - a);
          double sum = total + step;
          // Ends the walk when the sum would change sign, keeping the total so far. From 3 degrees
          // a step of -1 is accepted and leaves 2, while a step of -4 would give -1 and stops.
          if (total != 0 && (sum > 0) != (total > 0)) break;
          total = sum;
        }
        previous = a;
        havePrevious = true;
      }
      // Steps back in whichever history has the newer record, or in both when the times match, so
      // the compared positions stay close in time.
      if (rp.time > rq.time) ++ip;
      else if (rq.time > rp.time) ++iq;
      else {
        ++ip;
        ++iq;
      }
    }
    // The history must span the whole trigger time and the turn exceed the angle. Steps of 2, 2
    // and 2 degrees sum to 6, which passes the default of 5.
    if (oldest <= cutoff && std::fabs(total) > theta) StartTwoFinger<CGestureRotate>(p, q, time);
  });
}

// ---- the pass

void UpdateTouchActions(int64_t time) {
  std::vector<CTouchAction*> kept;
  for (CTouchAction* t : g_TouchActions) {
    // Released in the previous pass, so every gesture has had one update in which to see it.
    // Deleting before the second loop lets a device pressed again get a fresh touch.
    if (t->released) {
      delete t;
      continue;
    }
    if (ButtonDown(t->device)) {
      int x, y;
      RawPosition(t->device, &x, &y);
      t->AddRecord(time, x, y);
    } else {
      t->released = true;
      t->releaseTime = time;
    }
    kept.push_back(t);
  }
  g_TouchActions.swap(kept);
  for (int d = 0; d < kMouseDevices; ++d) {
    if (!ButtonDown(d)) continue;
    bool has = false;
    for (CTouchAction* t : g_TouchActions) has = has || t->device == d;
    if (has) continue;
    auto* t = new CTouchAction;
    t->device = d;
    t->uid = g_TouchUID++;
    int x, y;
    RawPosition(d, &x, &y);
    t->AddRecord(time, x, y);
    t->start = t->Latest();
    g_TouchActions.push_back(t);
  }
}

void AddSingleFingerGestures(int64_t time) {
  for (int d = 0; d < kMouseDevices; ++d) {
    if (!ButtonDown(d)) continue;
    bool used = false;
    // Two-finger gestures count too. As finished gestures are already erased, a device still held
    // after its gesture ended gets a new one at once.
    for (CGesture* g : g_Gestures) used = used || g->IsUsingTouch(d);
    if (used) continue;
    auto* g = new CGestureUnknown;
    g->id = g_GestureID++;
    g->device = d;
    g->startTime = g->lastUpdate = time;
    RawPosition(d, &g->x, &g->y);
    g->px = g->sx = g->x;
    g->py = g->sy = g->y;
    g_Gestures.push_back(g);
  }
}

void ProcessGestureEvents() {
  for (CGestureEvent* e : g_Gesture_Events) {
    // Taken for each event; instances with a create counter above it are passed over, both in the
    // list and in the global walk.
    int64_t c = CInstance::ms_CurrentCreateCounter++;
    // Scripts read the event's map through this, and it is reset to -1 below. The map itself lives
    // until DestroyEvents in the next pass.
    g_EventDataMap = e->map;
    for (int32_t id : e->instances) {
      if (id < 0) continue;
      CInstance* i = Instance_Find(id);
      if (!i || i->m_marked || i->m_deactivated || i->m_createCounter > c) continue;
      // Gesture lists mix the listeners of several kinds, so each instance is checked for this
      // one.
      if (!i->m_pObject || !i->m_pObject->HasEventRecursive(EVENT_GESTURE, e->kind)) continue;
      Perform_Event(i, i, EVENT_GESTURE, e->kind);
    }
    // Global subtypes sit 64 above local ones: a drag start is 2 for instances under the point and
    // 66 for global listeners.
    int global = e->kind + 64;
    EventWalkUpTo(EVENT_GESTURE, global, c, [global](CInstance* i, int) { Perform_Event(i, i, EVENT_GESTURE, global); });
    g_EventDataMap = -1;
  }
}

void DestroyEvents() {
  for (CGestureEvent* e : g_Gesture_Events) DestroyEvent(e);
  g_Gesture_Events.clear();
}

}  // namespace

int ConvertGestureEventToZUEvent(int kind, bool global) {
  if (kind < 0 || kind > kRotateEnd) return -1;
  return global ? kind + 64 : kind;
}

void HandleGestures() {
  if (!g_isVireo) return;
  // Events are freed here rather than after being raised, so their maps stay readable for the rest
  // of the step.
  DestroyEvents();
  int64_t time = Timing_Time();
  UpdateTouchActions(time);
  std::vector<CGesture*> finished;
  // Walks by index and rereads the size because Spawn may append during Update, which could
  // invalidate iterators; the new gestures are updated in this same loop.
  for (size_t k = 0; k < g_Gestures.size(); ++k) {
    CGesture* g = g_Gestures[k];
    g->Update(time);
    g->lastUpdate = time;
    if (g->state == -1) finished.push_back(g);
  }
  ProcessGestureEvents();
  // Removal waits until the walk is over, since erasing during it would shift entries and skip
  // one.
  for (CGesture* g : finished) {
    for (size_t k = 0; k < g_Gestures.size(); ++k)
      if (g_Gestures[k] == g) {
        g_Gestures.erase(g_Gestures.begin() + static_cast<long>(k));
        break;
      }
    delete g;
  }
  // New gestures are added last, so their first Update comes in the next pass.
  AddSingleFingerGestures(time);
  TestForNewPinches(time);
  TestForNewRotates(time);
}

void CleanGestures() {
  // Goes first so that each event can still free its map before the gestures and touches are
  // dropped. The id counters are left running.
  DestroyEvents();
  for (CGesture* g : g_Gestures) delete g;
  g_Gestures.clear();
  for (CTouchAction* t : g_TouchActions) delete t;
  g_TouchActions.clear();
}
