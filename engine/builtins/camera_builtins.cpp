// camera_builtins.cpp -- script front ends of the camera table and of views
// 0-7 of the current room: creating, applying and destroying cameras, their
// matrices, scripts, view rectangle, speeds, borders, angle and target, and
// the view variables behind view_get_* and view_set_*.
#include <cstdio>

#include "engine/builtins/variables_room.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/gfx/camera.h"

namespace {

// Turns script calls into calls on camera objects, which g_CM looks up by the integer id in the
// first argument. Most camera functions set the result to -1, check the argument count, find the
// camera and then act, so a failed step simply returns with -1 still in place. The view functions
// bypass the manager and forward to the GV_ and SV_ accessors, passing the view number as the
// index. kRows ties each script name to its function, and SetupOSLFunctions hands that table to
// the function registry.
void Result(RValue& result, double value) { RValue_SetReal(&result, value); }

// Shows "<name>() - wrong number of arguments" (not fatal) and answers false
// when argc is not the expected count.
bool Counted(const char* name, int argc, int expected) {
  if (argc == expected) return true;
  char message[128];
  // snprintf cuts the text to the buffer and still terminates it, so a very long name would
  // shorten the message and not overrun the array.
  snprintf(message, sizeof message, "%s() - wrong number of arguments", name);
  Error_Show(message, false);
  // The script carries on after this message, so each caller must return at once on false, leaving
  // its preset -1 as the answer.
  return false;
}

// The camera the first argument names, or null.
CCamera* CameraArg(RValue* args) { return g_CM.GetCamera(QXGetInt32(args, 0)); }

void F_camera_create(RValue& result, CInstance*, CInstance*, int argc, RValue*) {
  Result(result, -1);
  if (argc != 0) {
    Error_Show("camera_create() - doesn't take any arguments", false);
    return;
  }
  // Replaces the -1 set above; the id goes back as a real, like every number written through
  // Result.
  Result(result, g_CM.CreateCamera()->GetID());
}

// Arguments 0 to 3 are required and 4 to 9 are optional, each guarded by argc so that no slot past
// the supplied ones is read. With argc 6, for example, angle and target come from the script,
// while both speeds stay -1 and both borders stay 0.
void F_camera_create_view(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Result(result, -1);
  // A minimum and not an exact count, so Counted cannot be used here. Arguments after the tenth
  // are ignored.
  if (argc < 4) {
    Error_Show("camera_create_view() - must have at least 4 arguments", false);
    return;
  }
  // Every argument is converted before CreateCamera runs, so the camera table is not touched until
  // all the values are at hand.
  const float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  const float w = QXGetFloat(args, 2), h = QXGetFloat(args, 3);
  const float angle = argc >= 5 ? QXGetFloat(args, 4) : 0.0f;
  const int target = argc >= 6 ? QXGetInt32(args, 5) : -1;
  const float speedX = argc >= 7 ? QXGetFloat(args, 6) : -1.0f;
  const float speedY = argc >= 8 ? QXGetFloat(args, 7) : -1.0f;
  const float borderX = argc >= 9 ? QXGetFloat(args, 8) : 0.0f;
  const float borderY = argc >= 10 ? QXGetFloat(args, 9) : 0.0f;
  CCamera* c = g_CM.CreateCamera();
  c->SetViewX(x);
  c->SetViewY(y);
  c->SetViewWidth(w);
  c->SetViewHeight(h);
  c->SetViewAngle(angle);
  c->SetTargetInstance(target);
  c->SetViewSpeedX(speedX);
  c->SetViewSpeedY(speedY);
  c->SetViewBorderX(borderX);
  c->SetViewBorderY(borderY);
  // The view position is the rectangle's corner, but both build calls are given its centre: x 100
  // with w 640 and y 50 with h 480 give (420, 290). The camera's own projection kind decides which
  // of the two builds is used.
  if (c->IsOrthoProj()) {
    c->Build2DView(x + w / 2, y + h / 2);
  } else {
    c->Build3DView(x + w / 2, y + h / 2);
  }
  Result(result, c->GetID());
}

// Nothing overwrites the preset, so the answer is -1 after a successful destroy too and a script
// cannot use it to detect failure.
void F_camera_destroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Result(result, -1);
  if (!Counted("camera_destroy", argc, 1)) return;
  // The manager drops the active camera before it frees it.
  g_CM.DestroyCamera(QXGetInt32(args, 0));
}

void F_camera_apply(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Result(result, -1);
  if (!Counted("camera_apply", argc, 1)) return;
  // An id that finds no camera is skipped without a message. The result stays -1 in either case.
  if (CCamera* c = CameraArg(args)) c->ApplyMatrices();
}

void F_camera_get_active(RValue& result, CInstance*, CInstance*, int, RValue*) {
  CCamera* c = g_CM.GetActiveCamera();
  Result(result, c != nullptr ? c->GetID() : -1);
}

// The stored id is looked up again before it is reported, so a default whose camera is no longer
// in the table reads as -1. The stored id itself is not cleared.
void F_camera_get_default(RValue& result, CInstance*, CInstance*, int, RValue*) {
  Result(result, g_CM.GetCamera(g_DefaultCameraID) != nullptr ? g_DefaultCameraID : -1);
}

void F_camera_set_default(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Only an id that finds a camera is stored; with any other the previous default stays in force.
  // The result is not written here.
  if (CCamera* c = CameraArg(args)) g_DefaultCameraID = c->GetID();
}

// The 16 entries of the array's first row as a matrix (element n is row
// n / 4, column n % 4); false after the function's error.
bool MatrixArg(const char* name, RValue* array, qxMatrix* m) {
  char message[160];
  // The order of these tests matters: the kind must be known before pRefArray is read as an array,
  // the pointer checked before its length, and the rows checked before row 0 is taken below.
  if (RValue_Kind(array) != VALUE_ARRAY || array->pRefArray == nullptr || array->pRefArray->length < 1 ||
      array->pRefArray->pArray == nullptr) {
    snprintf(message, sizeof message, "%s() - array invalid (has it been created properly?)", name);
    Error_Show_Action(message, false);
    return false;
  }
  const DynamicArrayOfRValue& row = array->pRefArray->pArray[0];
  // Only row 0 is examined, and it must hold exactly 16 entries; further rows are ignored.
  if (row.length != 16) {
    snprintf(message, sizeof message, "%s() - must be 16 entries in array", name);
    Error_Show_Action(message, false);
    return false;
  }
  // The row's cells are read as if they were an argument list, which gives them the same number
  // conversion. Entry 6 lands in m[1][2].
  for (int n = 0; n < 16; ++n) m->m[n / 4][n % 4] = QXGetFloat(row.arr, n);
  return true;
}

// Shared body of the two matrix setters; the member pointer selects which matrix is replaced, and
// name is used only in messages. The array is checked before the camera is looked up, so a bad
// array is reported even if the id is unknown too.
void SetMatrix(const char* name, RValue& result, int argc, RValue* args, void (CCamera::*set)(const qxMatrix&)) {
  Result(result, -1);
  if (!Counted(name, argc, 2)) return;
  qxMatrix m{};
  if (!MatrixArg(name, &args[1], &m)) return;
  if (CCamera* c = CameraArg(args)) (c->*set)(m);
}

void F_camera_set_view_mat(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetMatrix("camera_set_view_mat", result, argc, args, &CCamera::SetViewMat);
}

void F_camera_set_proj_mat(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetMatrix("camera_set_proj_mat", result, argc, args, &CCamera::SetProjMat);
}

// Counterpart of SetMatrix for reading. The answer is an array only on success; a wrong count or
// unknown camera leaves the number -1, so the caller has to tell the two kinds apart.
void GetMatrix(const char* name, RValue& result, int argc, RValue* args, qxMatrix (CCamera::*get)() const) {
  Result(result, -1);
  if (!Counted(name, argc, 1)) return;
  CCamera* c = CameraArg(args);
  if (c == nullptr) return;
  const qxMatrix m = (c->*get)();
  // Builds the array in result, in place of the -1, and gives back its 16 cells to fill. Without
  // cells there is nothing to write, hence the check.
  RValue* cells = CreateArrayRow(&result, 16);
  if (!cells) return;
  // Uses the same layout as MatrixArg, so an array read here can be passed straight back to a
  // setter: cell 14 comes from m[3][2], and entry 14 returns there.
  for (int n = 0; n < 16; ++n) RValue_SetReal(&cells[n], m.m[n / 4][n % 4]);
}

void F_camera_get_view_mat(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetMatrix("camera_get_view_mat", result, argc, args, &CCamera::GetViewMat);
}

void F_camera_get_proj_mat(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetMatrix("camera_get_proj_mat", result, argc, args, &CCamera::GetProjMat);
}

// A setter of one integer (a script or a target).
#define CAMERA_SET_INT(fn, setter)                                                  \
  void F_##fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {     \
    Result(result, -1);                                                             \
    if (!Counted(#fn, argc, 2)) return;                                             \
    if (CCamera* c = CameraArg(args)) c->setter(QXGetInt32(args, 1));               \
  }

// A setter of two numbers; dirty: the view rectangle changed.
#define CAMERA_SET_PAIR(fn, setA, setB, dirty)                                      \
  void F_##fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {     \
    Result(result, -1);                                                             \
    if (!Counted(#fn, argc, 3)) return;                                             \
    CCamera* c = CameraArg(args);                                                   \
    if (c == nullptr) return;                                                       \
    c->setA(QXGetFloat(args, 1));                                                   \
    c->setB(QXGetFloat(args, 2));                                                   \
    if (dirty) c->SetViewDirty();                                                   \
  }

// A getter of one field.
#define CAMERA_GET(fn, getter)                                                      \
  void F_##fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {     \
    Result(result, -1);                                                             \
    if (!Counted(#fn, argc, 1)) return;                                             \
    if (CCamera* c = CameraArg(args)) Result(result, c->getter());                  \
  }

// Each line defines one F_ function, and the same token supplies the name in its error message.
// These setters answer -1 even when the value was stored.
CAMERA_SET_INT(camera_set_update_script, SetUpdateScript)
CAMERA_SET_INT(camera_set_begin_script, SetBeginScript)
CAMERA_SET_INT(camera_set_end_script, SetEndScript)
CAMERA_SET_PAIR(camera_set_view_pos, SetViewX, SetViewY, true)
CAMERA_SET_PAIR(camera_set_view_size, SetViewWidth, SetViewHeight, true)
CAMERA_SET_PAIR(camera_set_view_speed, SetViewSpeedX, SetViewSpeedY, false)
CAMERA_SET_PAIR(camera_set_view_border, SetViewBorderX, SetViewBorderY, false)
CAMERA_SET_INT(camera_set_view_target, SetTargetInstance)

void F_camera_set_view_angle(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // Written out by hand because it takes a single float and also marks the view dirty, a
  // combination neither setter macro offers.
  Result(result, -1);
  if (!Counted("camera_set_view_angle", argc, 2)) return;
  CCamera* c = CameraArg(args);
  if (c == nullptr) return;
  c->SetViewAngle(QXGetFloat(args, 1));
  c->SetViewDirty();
}

// A -1 from these getters is ambiguous where -1 is also a legal value: camera_create_view stores
// it as the target and as both speeds when they are not given.
CAMERA_GET(camera_get_update_script, GetUpdateScript)
CAMERA_GET(camera_get_begin_script, GetBeginScript)
CAMERA_GET(camera_get_end_script, GetEndScript)
CAMERA_GET(camera_get_view_x, GetViewX)
CAMERA_GET(camera_get_view_y, GetViewY)
CAMERA_GET(camera_get_view_width, GetViewWidth)
CAMERA_GET(camera_get_view_height, GetViewHeight)
CAMERA_GET(camera_get_view_speed_x, GetViewSpeedX)
CAMERA_GET(camera_get_view_speed_y, GetViewSpeedY)
CAMERA_GET(camera_get_view_border_x, GetViewBorderX)
CAMERA_GET(camera_get_view_border_y, GetViewBorderY)
CAMERA_GET(camera_get_view_angle, GetViewAngle)
CAMERA_GET(camera_get_view_target, GetTargetInstance)

#undef CAMERA_SET_INT
#undef CAMERA_SET_PAIR
#undef CAMERA_GET

// The view functions read and write the view variables of the view the
// first argument names; they check no argument count.
#define VIEW_GET(fn, getter)                                                        \
  void F_##fn(RValue& result, CInstance* self, CInstance*, int, RValue* args) {     \
    Result(result, -1);                                                             \
    getter(self, QXGetInt32(args, 0), &result);                                     \
  }
#define VIEW_SET(fn, setter)                                                        \
  void F_##fn(RValue&, CInstance* self, CInstance*, int, RValue* args) {            \
    RValue value;                                                                   \
    RValue_SetReal(&value, QXGetReal(args, 1));                                     \
    setter(self, QXGetInt32(args, 0), &value);                                      \
  }

VIEW_GET(view_get_camera, GV_ViewCamera)
VIEW_GET(view_get_visible, GV_ViewVisible)
VIEW_GET(view_get_xport, GV_ViewXport)
VIEW_GET(view_get_yport, GV_ViewYport)
VIEW_GET(view_get_wport, GV_ViewWport)
VIEW_GET(view_get_hport, GV_ViewHport)
VIEW_GET(view_get_surface_id, GV_ViewSurfaceId)
VIEW_SET(view_set_camera, SV_ViewCamera)
VIEW_SET(view_set_visible, SV_ViewVisible)
VIEW_SET(view_set_xport, SV_ViewXport)
VIEW_SET(view_set_yport, SV_ViewYport)
VIEW_SET(view_set_wport, SV_ViewWport)
VIEW_SET(view_set_hport, SV_ViewHport)
VIEW_SET(view_set_surface_id, SV_ViewSurfaceId)

#undef VIEW_GET
#undef VIEW_SET

#define ROW(fn, n) {#fn, F_##fn, n, true}
const FunctionRow kRows[] = {
    ROW(camera_create, 0),
    ROW(camera_create_view, 4),
    ROW(camera_destroy, 1),
    ROW(camera_apply, 1),
    ROW(camera_get_active, 0),
    ROW(camera_get_default, 0),
    ROW(camera_set_default, 1),
    ROW(camera_set_view_mat, 2),
    ROW(camera_set_proj_mat, 2),
    ROW(camera_set_update_script, 2),
    ROW(camera_set_begin_script, 2),
    ROW(camera_set_end_script, 2),
    ROW(camera_set_view_pos, 3),
    ROW(camera_set_view_size, 3),
    ROW(camera_set_view_speed, 3),
    ROW(camera_set_view_border, 3),
    ROW(camera_set_view_angle, 2),
    ROW(camera_set_view_target, 2),
    ROW(camera_get_view_mat, 1),
    ROW(camera_get_proj_mat, 1),
    ROW(camera_get_update_script, 1),
    ROW(camera_get_begin_script, 1),
    ROW(camera_get_end_script, 1),
    ROW(camera_get_view_x, 1),
    ROW(camera_get_view_y, 1),
    ROW(camera_get_view_width, 1),
    ROW(camera_get_view_height, 1),
    ROW(camera_get_view_speed_x, 1),
    ROW(camera_get_view_speed_y, 1),
    ROW(camera_get_view_border_x, 1),
    ROW(camera_get_view_border_y, 1),
    ROW(camera_get_view_angle, 1),
    ROW(camera_get_view_target, 1),
    ROW(view_get_camera, 1),
    ROW(view_get_visible, 1),
    ROW(view_get_xport, 1),
    ROW(view_get_yport, 1),
    ROW(view_get_wport, 1),
    ROW(view_get_hport, 1),
    ROW(view_get_surface_id, 1),
    ROW(view_set_camera, 2),
    ROW(view_set_visible, 2),
    ROW(view_set_xport, 2),
    ROW(view_set_yport, 2),
    ROW(view_set_wport, 2),
    ROW(view_set_hport, 2),
    ROW(view_set_surface_id, 2),
};
#undef ROW

}  // namespace

// Touches no manager state, it only passes on the rows. Each row's number agrees with the count
// its function checks, except that the 4 of camera_create_view is a minimum. The view functions
// check no count themselves, so their row is the only place it is stated. A new built-in needs
// both its F_ function and a row here.
void CCameraManager::SetupOSLFunctions() {
  Function_AddRows(kRows);
}
