// gesture_builtins.cpp -- the 22 gesture built-ins: one setter and one getter
// per recogniser threshold (times in seconds, distances in inches, speeds in
// inches per second, angles in degrees).
#include <cmath>

#include "engine/builtins/gestures.h"
#include "engine/core/function_table.h"
#include "engine/core/qx_rvalue.h"

namespace {

// Seconds as whole microseconds: cut toward zero, a non-number as 0 and
// values past the int64 range at its ends.
int64_t Microseconds(double seconds) {
  double us = seconds * 1000000.0;
  // NaN fails both comparisons below, so without this test it would reach the cast, whose outcome
  // is then undefined.
  if (std::isnan(us)) return 0;
  // The limits lie a little inside the int64 range, whose end is near 9.223e18, so the cast never
  // sees a value it cannot hold. Infinities are caught here too.
  if (us >= 9.2e18) return INT64_MAX;
  if (us <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(us);
}

// Defines a setter and getter that convert between script seconds and the stored whole
// microseconds. Anything finer is lost: 0.0000015 is stored as 1 and reads back as 0.000001. The
// setter leaves its result untouched.
#define TIME_ROWS(Name, var)                                                                           \
  void F_Gesture##Name(RValue&, CInstance*, CInstance*, int, RValue* args) { var = Microseconds(QXGetReal(args, 0)); } \
  void F_GestureGet##Name(RValue& result, CInstance*, CInstance*, int, RValue*) {                      \
    RValue_SetReal(&result, static_cast<double>(var) * 1e-6);                                          \
  }
// The same pair for values kept in the script's own unit: no scaling and no range check, so a
// negative threshold is stored as given.
#define FLOAT_ROWS(Name, var)                                                                          \
  void F_Gesture##Name(RValue&, CInstance*, CInstance*, int, RValue* args) { var = QXGetFloat(args, 0); } \
  void F_GestureGet##Name(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, var); }

// Each line expands to two functions whose names the table below must match. The macro has to suit
// the variable's unit: FLOAT_ROWS on a time would store 0.25 seconds as a quarter of a microsecond
// or less.
TIME_ROWS(DragTime, g_GestureDragTriggerTime)
FLOAT_ROWS(DragDistance, g_GestureDragTriggerDistance)
FLOAT_ROWS(FlickSpeed, g_GestureFlickTriggerSpeed)
TIME_ROWS(DoubleTapTime, g_GestureDoubleTapTriggerTime)
FLOAT_ROWS(DoubleTapDistance, g_GestureDoubleTapTriggerDistance)
FLOAT_ROWS(PinchDistance, g_GesturePinchTriggerDistance)
FLOAT_ROWS(PinchAngleTowards, g_GesturePinchPointAngleTowardsThreshold)
FLOAT_ROWS(PinchAngleAway, g_GesturePinchPointAngleAwayThreshold)
TIME_ROWS(RotateTime, g_GestureRotateTriggerTime)
FLOAT_ROWS(RotateAngle, g_GestureRotateTriggerAngle)
void F_GestureTapCount(RValue&, CInstance*, CInstance*, int, RValue* args) { g_GestureUseTapCount = QXGetBool(args, 0); }
// The flag is answered as the number 1 or 0, not as a boolean value.
void F_GestureGetTapCount(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, g_GestureUseTapCount ? 1 : 0);
}

}  // namespace

// Registers the setters, then the getters. The third field is the argument count and must agree
// with the function: setters read args[0] without looking at argc, getters read no arguments. A
// new threshold needs a macro line above and two rows here. The array is static, so its rows
// outlive this call.
void AddGestureFunctions() {
  static const FunctionRow kRows[] = {
      {"gesture_drag_time", F_GestureDragTime, 1, false},
      {"gesture_drag_distance", F_GestureDragDistance, 1, false},
      {"gesture_flick_speed", F_GestureFlickSpeed, 1, false},
      {"gesture_double_tap_time", F_GestureDoubleTapTime, 1, false},
      {"gesture_double_tap_distance", F_GestureDoubleTapDistance, 1, false},
      {"gesture_pinch_distance", F_GesturePinchDistance, 1, false},
      {"gesture_pinch_angle_towards", F_GesturePinchAngleTowards, 1, false},
      {"gesture_pinch_angle_away", F_GesturePinchAngleAway, 1, false},
      {"gesture_rotate_time", F_GestureRotateTime, 1, false},
      {"gesture_rotate_angle", F_GestureRotateAngle, 1, false},
      {"gesture_tap_count", F_GestureTapCount, 1, false},
      {"gesture_get_drag_time", F_GestureGetDragTime, 0, false},
      {"gesture_get_drag_distance", F_GestureGetDragDistance, 0, false},
      {"gesture_get_flick_speed", F_GestureGetFlickSpeed, 0, false},
      {"gesture_get_double_tap_time", F_GestureGetDoubleTapTime, 0, false},
      {"gesture_get_double_tap_distance", F_GestureGetDoubleTapDistance, 0, false},
      {"gesture_get_pinch_distance", F_GestureGetPinchDistance, 0, false},
      {"gesture_get_pinch_angle_towards", F_GestureGetPinchAngleTowards, 0, false},
      {"gesture_get_pinch_angle_away", F_GestureGetPinchAngleAway, 0, false},
      {"gesture_get_rotate_time", F_GestureGetRotateTime, 0, false},
      {"gesture_get_rotate_angle", F_GestureGetRotateAngle, 0, false},
      {"gesture_get_tap_count", F_GestureGetTapCount, 0, false},
  };
  Function_AddRows(kRows);
}
