// gestures.h -- touch gestures: every held button 1 of the mouse devices is
// a touch with a history ring; recognisers turn touches into taps, double
// taps, drags and flicks, pinches and rotations, raised as Gesture events
// (type 13) with their ds_map in event_data. Second-generation data only.
#pragma once

#include <cstdint>

// Thresholds (set and read by the gesture built-ins).
extern int64_t g_GestureDragTriggerTime;        // microseconds
extern float g_GestureDragTriggerDistance;      // inches
extern float g_GestureFlickTriggerSpeed;        // inches per second
extern int64_t g_GestureDoubleTapTriggerTime;   // microseconds
extern float g_GestureDoubleTapTriggerDistance; // inches
extern float g_GesturePinchTriggerDistance;     // inches
extern float g_GesturePinchPointAngleTowardsThreshold;  // degrees
extern float g_GesturePinchPointAngleAwayThreshold;     // degrees
extern float g_GesturePinchVelAngleAwayThreshold;       // degrees
extern int64_t g_GestureRotateTriggerTime;      // microseconds
extern float g_GestureRotateTriggerAngle;       // degrees
extern bool g_GestureUseTapCount;

// Distances in inches are measured at the screen's dots per inch, as the
// platform's services answer them (display_get_dpi_x and _y read the same);
// a density of 0 or less gives the fixed fallback.
constexpr float kGestureFallbackDPI = 96.0f;

// The gesture pass (the mouse pass runs it first every step).
void HandleGestures();
// Deletes every touch, gesture and queued event (shut-down).
void CleanGestures();
// The Gesture subtype of an event kind: kind for a local event, kind + 64
// for a global one, -1 for a kind above 12.
int ConvertGestureEventToZUEvent(int kind, bool global);
// Registers the 22 gesture built-ins (second-generation data).
void AddGestureFunctions();
