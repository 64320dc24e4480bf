// path_builtins.cpp -- the path start and end built-ins and the script
// faces of the linear, potential-field and grid planners, with the
// registration of their group.
#include "engine/builtins/room_builtins.h"
#include "engine/core/error.h"
#include "engine/core/result_setters.h"
#include "engine/object/instance.h"
#include "engine/object/motion_grid.h"
#include "engine/object/path.h"
#include "engine/object/with_obj_iterator.h"

namespace {

// The planners that write into a path first check that it exists.
bool PathChecked(int path) {
  // Callers return at once on false, so the planner is not run and the script result keeps the
  // value it had on entry.
  if (Path_Exists(path)) return true;
  Error_Show_Action("Trying to assign to a non-existing path.", false);
  return false;
}

// The target slot of the planner gets the fixed -3 and the fourth script argument becomes the
// final flag. The object form below swaps this round: the argument fills the target slot and the
// flag is fixed.
void F_MpLinearStep(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  SetNumber(result, Motion_Linear_Step(self, QXGetFloat(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2), -3,
                                       QXGetBool(args, 3)));
}
// The final flag is held at true, so a script has no way to switch it off in this form.
void F_MpLinearStepObject(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  SetNumber(result, Motion_Linear_Step(self, QXGetFloat(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2),
                                       QXGetInt32(args, 3), true));
}
// Same split as the linear pair: a fixed -3 with the script's flag here, the script's target with
// a fixed true in the object form.
void F_MpPotentialStep(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  SetNumber(result, Motion_Potential_Step(self, QXGetFloat(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2), -3,
                                          QXGetBool(args, 3)));
}
void F_MpPotentialStepObject(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  SetNumber(result, Motion_Potential_Step(self, QXGetFloat(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2),
                                          QXGetInt32(args, 3), true));
}
// self is not handed on, so the planner gets these settings without knowing which instance set
// them.
void F_MpPotentialSettings(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Motion_Potential_Settings(QXGetFloat(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetBool(args, 3));
}
// The path index comes first, which moves the step arguments along by one: the target is argument
// 4 here and argument 3 in mp_linear_step_object.
void F_MpLinearPathObject(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  int path = QXGetInt32(args, 0);
  if (!PathChecked(path)) return;
  SetNumber(result, Motion_Linear_Path(self, path, QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3),
                                       QXGetInt32(args, 4), true));
}
// Takes one float more than the linear path form, so the flag sits at argument 5 instead of 4.
void F_MpPotentialPath(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  int path = QXGetInt32(args, 0);
  if (!PathChecked(path)) return;
  SetNumber(result, Motion_Potential_Path(self, path, QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3),
                                          QXGetFloat(args, 4), -3, QXGetBool(args, 5)));
}
void F_MpPotentialPathObject(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  int path = QXGetInt32(args, 0);
  if (!PathChecked(path)) return;
  SetNumber(result, Motion_Potential_Path(self, path, QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3),
                                          QXGetFloat(args, 4), QXGetInt32(args, 5), true));
}

// All six arguments are converted to whole numbers before the grid is made. The number returned is
// what the other grid built-ins take as their grid argument.
void F_MpGridCreate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, Motion_Grid_Create(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2),
                                       QXGetInt32(args, 3), QXGetInt32(args, 4), QXGetInt32(args, 5)));
}
void F_MpGridDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) { Motion_Grid_Destroy(QXGetInt32(args, 0)); }
void F_MpGridClearAll(RValue&, CInstance*, CInstance*, int, RValue* args) { Motion_Grid_ClearAll(QXGetInt32(args, 0)); }
void F_MpGridClearCell(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Motion_Grid_ClearCell(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2));
}
void F_MpGridClearRectangle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Motion_Grid_ClearRectangle(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2), QXGetInt32(args, 3),
                             QXGetInt32(args, 4));
}
void F_MpGridAddCell(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Motion_Grid_AddCell(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2));
}
void F_MpGridGetCell(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, Motion_Grid_GetCell(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2)));
}
void F_MpGridAddRectangle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Motion_Grid_AddRectangle(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2), QXGetInt32(args, 3),
                           QXGetInt32(args, 4));
}
// The arguments are read once before the walk, so each instance is added with the same grid and
// precision. self and other are handed to the iterator because the target may be relative to the
// caller. Instances that are not live are passed over, and a target that matches nothing leaves
// the grid as it was.
void F_MpGridAddInstances(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  const int grid = QXGetInt32(args, 0);
  const int target = QXGetInt32(args, 1);
  const bool precise = QXGetBool(args, 2);
  for (WithObjIterator it(target, self, other); *it; it.Next())
    if ((*it)->IsLive()) Motion_Grid_AddInstance(grid, *it, precise);
}
void F_MpGridDraw(RValue&, CInstance*, CInstance*, int, RValue* args) { Motion_Grid_Draw(QXGetInt32(args, 0)); }
void F_MpGrid_to_DSGrid(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Motion_Grid_to_dsGrid(QXGetInt32(args, 0), QXGetInt32(args, 1));
}

}  // namespace

// This and the three built-ins after it stand outside the unnamed namespace, so they have external
// linkage and other source files can call them directly. A change to their signature reaches
// beyond the table below.
void F_PathStart(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const int path = QXGetInt32(args, 0);
  const float speed = QXGetFloat(args, 1);
  const int endAction = QXGetInt32(args, 2);
  const bool absolute = QXGetBool(args, 3);
  // The script's flag says absolute while Assign_Path takes the opposite sense, hence the
  // negation: a script value of true arrives as false. Without a calling instance nothing happens
  // and nothing is reported.
  if (self) self->Assign_Path(path, speed, 1, 0, !absolute, endAction);
}

// Ending a path is an assignment too: index -1 with speed 0 replaces whatever path the instance
// was following.
void F_PathEnd(RValue&, CInstance* self, CInstance*, int, RValue*) {
  if (self) self->Assign_Path(-1, 0, 1, 0, false, 0);
}

void F_MpLinearPath(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  int path = QXGetInt32(args, 0);
  if (!PathChecked(path)) return;
  SetNumber(result, Motion_Linear_Path(self, path, QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3), -3,
                                       QXGetBool(args, 4)));
}

// Unlike the other path planners this one does not use self: start and goal come from arguments 2
// to 5, as whole numbers. The path is argument 1 here, after the grid, and it is the only one of
// the two indices checked before the call.
void F_MpGridPath(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int grid = QXGetInt32(args, 0);
  const int path = QXGetInt32(args, 1);
  if (!PathChecked(path)) return;
  SetNumber(result, Motion_Grid_Path(grid, path, QXGetInt32(args, 2), QXGetInt32(args, 3), QXGetInt32(args, 4),
                                     QXGetInt32(args, 5), QXGetBool(args, 6)));
}

// The number in a row is the argument count, and it must cover the highest index its function
// reads, since the functions do not look at the count they are passed. For example mp_grid_path
// reads args 0 to 6 and so has 7. The table is static, so the rows stay in place after this
// returns.
void Game_RegisterPathFunctions() {
  static const FunctionRow kRows[] = {
      {"path_start", F_PathStart, 4, false},
      {"path_end", F_PathEnd, 0, false},
      {"mp_linear_step", F_MpLinearStep, 4, false},
      {"mp_linear_path", F_MpLinearPath, 5, true},
      {"mp_linear_step_object", F_MpLinearStepObject, 4, false},
      {"mp_linear_path_object", F_MpLinearPathObject, 5, true},
      {"mp_potential_settings", F_MpPotentialSettings, 4, false},
      {"mp_potential_step", F_MpPotentialStep, 4, false},
      {"mp_potential_path", F_MpPotentialPath, 6, true},
      {"mp_potential_step_object", F_MpPotentialStepObject, 4, false},
      {"mp_potential_path_object", F_MpPotentialPathObject, 6, true},
      {"mp_grid_create", F_MpGridCreate, 6, true},
      {"mp_grid_destroy", F_MpGridDestroy, 1, true},
      {"mp_grid_clear_all", F_MpGridClearAll, 1, true},
      {"mp_grid_clear_cell", F_MpGridClearCell, 3, true},
      {"mp_grid_clear_rectangle", F_MpGridClearRectangle, 5, true},
      {"mp_grid_add_cell", F_MpGridAddCell, 3, true},
      {"mp_grid_get_cell", F_MpGridGetCell, 3, true},
      {"mp_grid_add_rectangle", F_MpGridAddRectangle, 5, true},
      {"mp_grid_add_instances", F_MpGridAddInstances, 3, true},
      {"mp_grid_path", F_MpGridPath, 7, true},
      {"mp_grid_draw", F_MpGridDraw, 1, true},
      {"mp_grid_to_ds_grid", F_MpGrid_to_DSGrid, 2, true},
  };
  Function_AddRows(kRows);
}
