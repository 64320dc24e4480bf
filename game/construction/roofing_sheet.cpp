// roofing_sheet.cpp -- the corrugated roofing sheet: a beam with two ropes
// of its own that rests at height 5, is damped when stretched, can be stood
// on once tied, comes untied when lifted while fastened, and is drawn as
// seven grey stripes.
#include <vector>

#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

void osl_Object_obj_golfplaat_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_golfplaat_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  int ander = SelfRef(self, kSlot_ander);
  trace.Line(2);
  SelfSet(self, kSlot_angle, 0);
  SelfSet(self, kSlot_radius, 15);
  SelfSet(self, kSlot_hold_radius, 25);
  Set(ander, kSlot_hold_radius, 25);
  SelfSet(self, kSlot_draw_radius, 35);
  SelfSet(self, kSlot_length, 240);
  SelfSet(self, kSlot_golf_width, 10);
  SelfSet(self, kSlot_mass, SelfGet(self, kSlot_length) * 0.2);
  trace.Line(3);
  Script(osl_Script_balk_add_touw, self, other, {double(me), 0.05});
  Script(osl_Script_balk_add_touw, self, other, {double(me), 0.95});
  trace.Line(4);
  double ground = 5 - SelfGet(self, kSlot_radius);
  SelfSet(self, kSlot_ground_z, ground);
  Set(ander, kSlot_ground_z, ground);
  SetText(me, kSlot_name, "roofing");
  QXRValue name;
  GetValueAt(me, kSlot_name, ARRAY_INDEX_NONE, &name);
  SetValue(ander, kSlot_name, name);
}

void osl_Object_obj_golfplaat_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_golfplaat_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  int ander = SelfRef(self, kSlot_ander);
  trace.Line(2);
  double ground = 5 - SelfGet(self, kSlot_radius);
  SelfSet(self, kSlot_ground_z, ground);
  Set(ander, kSlot_ground_z, ground);
  trace.Line(3);
  Vec3 p = NodePos(me), q = NodePos(ander);
  double d = Script(osl_Script_point_dist_3d, self, other, {p.x, p.y, p.z, q.x, q.y, q.z});
  double pull = 1 - Clamp((d - SelfGet(self, kSlot_length)) / 5, 0, 1);
  Script(osl_Script_slow_capsule, self, other, {double(me), 0.5, pull});
  trace.Line(4);
  SelfSet(self, kSlot_standable, Above(SelfGet(self, kSlot_vastgemaakt_count), 0) ? 1 : 0);
  trace.Line(5);
  if (!Below(SelfGet(self, kSlot_vastgemaakt_count), 2) &&
      Above(SelfGet(self, kSlot_pick_up_count) + Get(ander, kSlot_pick_up_count), 0))
    Script(osl_Script_disconnect_golfplaat, self, other, {double(me)});
}

// disconnect_golfplaat(sheet): unties the sheet from every beam it is tied
// to and frees the beams' sheet points that hold it. Each record held at a
// point when the pass reaches it is visited once, and the visited record
// itself is the one removed, so a point tied twice to one beam loses both
// ties with exact counters.
GAME_SCRIPT(disconnect_golfplaat) {
  QXStackTraceNode trace("osl_Script_disconnect_golfplaat");
  if (MissingArgs(argc, 1)) return Zero(result);
  int sheet = ArgInt(args, 0);
  for (int i = 0; Below(i, Get(sheet, kSlot_touwen)); ++i) {
    int n = IdOf(GetAt(sheet, kSlot_touw_connection_count, i));
    std::vector<int> beams;
    for (int j = 0; j < n; ++j) beams.push_back(IdOf(GetAt(sheet, kSlot_touw_connections, Cell(i, j))));
    for (int b : beams) {
      for (int k = 0; k < 2; ++k)
        if (IdOf(GetAt(b, kSlot_golfplaat_point_occupied, k)) == sheet) SetAt(b, kSlot_golfplaat_point_occupied, k, kNoone);
      // The visited record goes first (the front of this point's records
      // is the one being visited), then the joint and the counters.
      int count = IdOf(GetAt(sheet, kSlot_touw_connection_count, i)) - 1;
      for (int c = 0; c < count; ++c) {
        SetAt(sheet, kSlot_touw_connections, Cell(i, c), GetAt(sheet, kSlot_touw_connections, Cell(i, c + 1)));
        SetAt(sheet, kSlot_touw_connections_t, Cell(i, c), GetAt(sheet, kSlot_touw_connections_t, Cell(i, c + 1)));
      }
      SetAt(sheet, kSlot_touw_connection_count, i, count);
      Script(osl_Script_disconnect_capsules, self, other, {double(sheet), double(b)});
      for (int id : {sheet, Ander(sheet), b, Ander(b)}) Add(id, kSlot_vastgemaakt_count, -1);
      DebugMessage(self, other, "got em");
      // b's own record of the sheet, when the tie was rope to rope.
      RemoveTieRecord(self, other, b, sheet);
    }
  }
  return result;
}

void osl_Object_obj_golfplaat_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_golfplaat_Draw_0");
  int me = SelfId(self);
  int ander = SelfRef(self, kSlot_ander);
  trace.Line(1);
  double angle = Builtin(self, other, g_FUNC_point_direction, {X(me), Y(me), X(ander), Y(ander)});
  SelfSet(self, kSlot_angle, angle);
  trace.Line(2);
  Script(osl_Script_set_axes, self, other, {angle + 90});
  trace.Line(3);
  double px = QXOSL_lengthdir_x(1, static_cast<float>(angle + 90));
  double py = QXOSL_lengthdir_y(1, static_cast<float>(angle + 90));
  double rotation = Get(SelfRef(self, kSlot_camera), kSlot_rotation);
  double s = -Script(osl_Script_getsign, self, other, {QXOSL_lengthdir_x(1, static_cast<float>(angle + rotation))});
  trace.Line(4);
  double radius = SelfGet(self, kSlot_draw_radius), width = SelfGet(self, kSlot_golf_width);
  Vec3 p = NodePos(me), q = NodePos(ander);
  int counter = 0;
  for (double i = -radius + width / 2; Below(i, radius); i += width) {
    double d = i * s;
    DrawColour(self, other, Colour(self, other, counter % 2 == 0 ? 0x6D6D6D : 0x808080));
    Script(osl_Script_line, self, other, {p.x + px * d, p.y + py * d, p.z, q.x + px * d, q.y + py * d, q.z, width});
    ++counter;
  }
}
