// editor.cpp -- the editor instance: the game's debug flag, which stays
// off, the kinds it can place and the record of every placement the level
// layout makes, and the level editor and its debug overlay, which run only
// while the flag is set.
#include <string>

#include "game/camera/camera.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

// Lets a level be edited in place: Create_0 prepares the list of kinds and an empty placement
// table, Step_0 turns keys and mouse into placing, picking, dragging and deleting, and Draw_73
// shows the result with some counters. Step_0 and Draw_73 return at once unless is_active is set,
// and Create_0 leaves it at 0. The placement table is a pair of parallel arrays, created_obj and
// create_data, valid up to created_obj_count, so an index must mean the same placement in both.
// Ground positions come back through res_world_x and res_world_y on the editor, which each
// conversion overwrites.
extern LinkVariableRecord g_VAR_depth;

namespace {

// The object kinds the editor places, in its choosing order.
constexpr int kSpawnable[] = {96, 99, 43, 109, 53, 0,  1,  70, 108, 60, 42, 61, 63, 33, 32, 35, 86, 49, 38, 39,
                              40, 54, 55, 41,  5,  88, 89, 93, 91,  92, 90, 31, 65, 71, 12, 17, 18, 15, 16};

}  // namespace

void osl_Object_editor_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_editor_Create_0");
  SelfSet(self, kSlot_should_cull, 0);
  SelfSet(self, kSlot_dont_clear, 1);
  // Lower depths are drawn later, so this puts the editor in front of instances with a greater
  // depth.
  SelfSetBuiltin(self, g_VAR_depth, -10000);
  SelfSet(self, kSlot_is_active, 0);
  int n = 0;
  // n doubles as the write index and the final count, so spawnable_count follows the table when
  // kinds are added or removed.
  for (int object : kSpawnable) SelfSetAt(self, kSlot_spawnable_obj, n++, object);
  SelfSet(self, kSlot_spawnable_index, 0);
  SelfSet(self, kSlot_spawnable_count, n);
  // Writing element 0 makes both arrays exist. It is a placeholder, not a placement, since the
  // count is still 0.
  SelfSetAt(self, kSlot_created_obj, 0, kNoone);
  SelfSetAt(self, kSlot_create_data, 0, -1);
  SelfSet(self, kSlot_created_obj_count, 0);
  SelfSet(self, kSlot_selected_obj, kNoone);
  // Fills the editor's camera variable, from which Draw_73 reads zoom, rotation and pitch.
  Script(osl_Script_find_camera, self, other, {});
}

// The editor draws nothing in the ordinary pass.
void osl_Object_editor_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_editor_Draw_0");
  (void)self;
  (void)other;
}

// ---- the level editor, while the debug flag is set

extern LinkFunctionRecord g_FUNC_keyboard_check_pressed, g_FUNC_mouse_check_button,
    g_FUNC_mouse_check_button_pressed, g_FUNC_round, g_FUNC_string, g_FUNC_object_get_name, g_FUNC_draw_set_font,
    g_FUNC_draw_set_halign, g_FUNC_draw_set_valign, g_FUNC_draw_text, g_FUNC_draw_text_transformed;
extern LinkVariableRecord g_VAR_mouse_x, g_VAR_mouse_y, g_VAR_object_index;

namespace {

constexpr double kKeyK = 75, kKeyL = 76, kKeyDelete = 46, kLeftButton = 1, kMiddleButton = 3;

bool Pressed(CInstance* self, CInstance* other, double key) {
  return Truthy(Builtin(self, other, g_FUNC_keyboard_check_pressed, {key}));
}

// The ground point under the mouse, in res_world_x and res_world_y.
void MouseGround(CInstance* self, CInstance* other) {
  // Callers copy the two results into locals straight away, because the next conversion replaces
  // them.
  Script(osl_Script_screen_pos_to_world_pos, self, other,
         {SelfBuiltin(self, g_VAR_mouse_x), SelfBuiltin(self, g_VAR_mouse_y)});
}

// The first record of an instance, or -1.
int RecordOf(CInstance* self, int id) {
  // Searches only the counted part of the table; slots past the count can still hold leftovers
  // from a deletion. Step_0 takes -1 to mean an instance without a record and then leaves the
  // table alone.
  int n = static_cast<int>(SelfGet(self, kSlot_created_obj_count));
  for (int i = 0; i < n; ++i)
    if (Same(SelfGetAt(self, kSlot_created_obj, i), id)) return i;
  return -1;
}

// Calls a one-number function that returns text and copies that text out before the result value
// is destroyed. A result without a string becomes an empty one.
std::string Text(CInstance* self, CInstance* other, const LinkFunctionRecord& f, double number) {
  QXRValue arg(number), result;
  QXRValue* args[1] = {&arg};
  QXOSL_CallLegacyFunction(self, other, result, 1, f.index, args);
  const char* s = QXGetString(&result, 0);
  return s ? s : "";
}
std::string Str(CInstance* self, CInstance* other, double number) { return Text(self, other, g_FUNC_string, number); }
std::string RoundStr(CInstance* self, CInstance* other, double number) {
  return Str(self, other, Builtin(self, other, g_FUNC_round, {number}));
}

void DrawText(CInstance* self, CInstance* other, double x, double y, const std::string& text) {
  QXRValue values[3] = {x, y, text.c_str()};
  QXRValue* args[3] = {&values[0], &values[1], &values[2]};
  QXRValue result;
  QXOSL_CallLegacyFunction(self, other, result, 3, g_FUNC_draw_text.index, args);
}

// Takes horizontal before vertical: h is 0 left, 1 centre, 2 right, and v is 0 top, 1 middle, 2
// bottom.
void Align(CInstance* self, CInstance* other, double h, double v) {
  Builtin(self, other, g_FUNC_draw_set_valign, {v});
  Builtin(self, other, g_FUNC_draw_set_halign, {h});
}

}  // namespace

// Runs in a fixed order: drop a dead selection, choose the kind, place, pick, then drag or delete
// what is picked. The selection is read again after picking, since the earlier local may be out of
// date.
void osl_Object_editor_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_editor_Step_0");
  if (!Truthy(SelfGet(self, kSlot_is_active))) return;
  int selected = static_cast<int>(SelfGet(self, kSlot_selected_obj));
  if (!ExistsReal(self, other, selected)) SelfSet(self, kSlot_selected_obj, kNoone);
  double index = SelfGet(self, kSlot_spawnable_index), count = SelfGet(self, kSlot_spawnable_count);
  if (Pressed(self, other, kKeyK)) index -= 1;
  if (Pressed(self, other, kKeyL)) index += 1;
  // The index moves by at most one per step, so a single correction is enough. With 39 kinds, K at
  // 0 gives -1 and then 38, and L at 38 gives 39 and then 0.
  if (Below(index, 0)) index += count;
  if (!Below(index, count)) index -= count;
  SelfSet(self, kSlot_spawnable_index, index);
  MouseGround(self, other);
  double wx = SelfGet(self, kSlot_res_world_x), wy = SelfGet(self, kSlot_res_world_y);
  if (Truthy(Builtin(self, other, g_FUNC_mouse_check_button_pressed, {kLeftButton}))) {
    // A new object is placed at rounded coordinates, whereas a drag further down writes the exact
    // mouse position.
    QXRValue values[4] = {Builtin(self, other, g_FUNC_round, {wx}), Builtin(self, other, g_FUNC_round, {wy}),
                          SelfGetAt(self, kSlot_spawnable_obj, static_cast<int>(index)), ""};
    QXRValue* args[4] = {&values[0], &values[1], &values[2], &values[3]};
    QXRValue result;
    osl_Script_create_obj(self, other, result, 4, args);
  }
  bool dragging = Truthy(Builtin(self, other, g_FUNC_mouse_check_button, {kMiddleButton}));
  // The pick is renewed each step while the middle button is up and frozen while it is held, so a
  // fast drag neither loses its instance nor grabs another on the way.
  if (!dragging) {
    SelfSet(self, kSlot_selected_obj, kNoone);
    for (int i = 0; Below(i, SelfGet(self, kSlot_created_obj_count)); ++i) {
      int placed = static_cast<int>(SelfGetAt(self, kSlot_created_obj, i));
      // A record can outlive its instance, so existence is checked before the position is read.
      if (!QXOSL_instance_exists(self, other, placed)) continue;
      // The last match wins, not the nearest: if records 2 and 5 both lie within 80 of the mouse,
      // 5 is selected.
      if (Below(Script(osl_Script_point_dist, self, other, {wx, wy, X(placed), Y(placed)}), 80))
        SelfSet(self, kSlot_selected_obj, placed);
    }
  }
  selected = static_cast<int>(SelfGet(self, kSlot_selected_obj));
  if (selected == kNoone) return;
  int record = RecordOf(self, selected);
  if (dragging) {
    SetBuiltin(selected, g_VAR_x, wx);
    SetBuiltin(selected, g_VAR_y, wy);
    if (record >= 0) {
      // Builds a new four-element array for the record: 0 and 1 take the new position, 2 and 3 are
      // carried over where the old array has them. Without this the instance would move but its
      // record would keep the old place.
      QXRValue old, data, element;
      QXOSL_Variable_GetValue(self, kSlot_create_data, record, &old);
      QXRValue position[2] = {wx, wy};
      for (int e = 0; e < 4; ++e) {
        if (e < 2) {
          SET_RValue(&data, &position[e], e);
        } else if (GET_RValue(&element, &old, e)) {
          SET_RValue(&data, &element, e);
        }
      }
      QXOSL_Variable_SetValue(self, kSlot_create_data, record, &data);
    }
    Set(selected, kSlot_moved_in_editor, 1);
  }
  if (Pressed(self, other, kKeyDelete)) {
    if (record >= 0) {
      // Closes the gap while keeping the order. With 5 records and record 1 deleted, n is 4 and
      // records 2, 3 and 4 move down to 1, 2 and 3; slot 4 keeps its old content but is no longer
      // counted.
      int n = static_cast<int>(SelfGet(self, kSlot_created_obj_count)) - 1;
      SelfSet(self, kSlot_created_obj_count, n);
      for (int j = record; j < n; ++j) {
        QXRValue v;
        QXOSL_Variable_GetValue(self, kSlot_created_obj, j + 1, &v);
        QXOSL_Variable_SetValue(self, kSlot_created_obj, j, &v);
        QXOSL_Variable_GetValue(self, kSlot_create_data, j + 1, &v);
        QXOSL_Variable_SetValue(self, kSlot_create_data, j, &v);
      }
    }
    // instance_destroy without arguments destroys the calling instance, so it has to run with the
    // selected one as self, or the editor would remove itself.
    With(self, other, selected, [](CInstance* s, CInstance* o) {
      QXRValue* none[1] = {nullptr};
      QXOSL_instance_destroy(s, o, 0, none);
    });
    SelfSet(self, kSlot_selected_obj, kNoone);
  }
}

void osl_Object_editor_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_editor_Draw_73");
  if (!Truthy(SelfGet(self, kSlot_is_active))) return;
  MouseGround(self, other);
  double wx = SelfGet(self, kSlot_res_world_x), wy = SelfGet(self, kSlot_res_world_y);
  Builtin(self, other, g_FUNC_draw_set_colour, {255});
  Script(osl_Script_circle, self, other, {wx, wy, 0, 5});
  int selected = static_cast<int>(SelfGet(self, kSlot_selected_obj));
  // The selection may have been destroyed since the last step, so it is checked again before its
  // position or kind is read.
  bool hasSelected = selected != kNoone && QXOSL_instance_exists(self, other, selected);
  if (hasSelected) Script(osl_Script_circle, self, other, {X(selected), Y(selected), 0, 5});
  double vw = ViewElement0(self, g_VAR_view_wview), vh = ViewElement0(self, g_VAR_view_hview);
  Align(self, other, 1, 2);
  Builtin(self, other, g_FUNC_draw_set_font, {1});
  double kind = SelfGetAt(self, kSlot_spawnable_obj, static_cast<int>(SelfGet(self, kSlot_spawnable_index)));
  DrawText(self, other, vw / 2, vh - 30, "(RMB) create " + Text(self, other, g_FUNC_object_get_name, kind));
  std::string where(1, '(');
  where += RoundStr(self, other, wx) + "," + RoundStr(self, other, wy) + ")";
  if (hasSelected) where += Text(self, other, g_FUNC_object_get_name, GetBuiltin(selected, g_VAR_object_index));
  {
    QXRValue values[6] = {vw / 2, vh - 10, where.c_str(), 0.8, 0.8, 0.0};
    QXRValue* args[6] = {&values[0], &values[1], &values[2], &values[3], &values[4], &values[5]};
    QXRValue result;
    QXOSL_CallLegacyFunction(self, other, result, 6, g_FUNC_draw_text_transformed.index, args);
  }
  int camera = static_cast<int>(SelfGet(self, kSlot_camera));
  Align(self, other, 2, 0);
  std::string angles(1, '(');
  angles += Str(self, other, Get(camera, kSlot_zoom)) + "," + Str(self, other, Get(camera, kSlot_rotation)) + "," +
          Str(self, other, Get(camera, kSlot_pitch)) + ")";
  DrawText(self, other, vw, 0, angles);
  Align(self, other, 0, 0);
  // Converts two opposite corners of the view to ground points. Half their distance is the figure
  // shown: corners at (0,0) and (600,800) give 500. wx and wy were saved earlier, as these calls
  // overwrite the shared result.
  Script(osl_Script_screen_pos_to_world_pos, self, other, {0, 0});
  double ax = SelfGet(self, kSlot_res_world_x), ay = SelfGet(self, kSlot_res_world_y);
  Script(osl_Script_screen_pos_to_world_pos, self, other, {vw, vh});
  double cull = 0.5 * Script(osl_Script_point_dist, self, other,
                             {ax, ay, SelfGet(self, kSlot_res_world_x), SelfGet(self, kSlot_res_world_y)});
  struct Line {
    const char* label;
    double value;
  } lines[] = {{"capsules: ", Get(kWorld, kSlot_capsule_count)},
               {"s capsules: ", Get(kWorld, kSlot_static_capsule_count)},
               {"balls: ", Get(kWorld, kSlot_ball_count)},
               {"s balls: ", Get(kWorld, kSlot_static_ball_count)},
               {"cylinders: ", Get(kWorld, kSlot_misc_collider_count)},
               {"allowed cull dist ", cull},
               {"culled objs: ", Get(kWorld, kSlot_culled_obj_count)}};
  // Rows are 40 apart starting at 40, which keeps them clear of the top edge; a new entry in the
  // table gets its own row without further changes.
  double y = 40;
  for (const Line& line : lines) {
    DrawText(self, other, 0, y, line.label + Str(self, other, line.value));
    y += 40;
  }
  Builtin(self, other, g_FUNC_draw_set_font, {0});
}
