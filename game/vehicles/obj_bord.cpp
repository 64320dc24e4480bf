// obj_bord.cpp -- the signpost: a leaning post collider with a jittered
// board, a painted face shown only towards the camera, and its name as a
// label above the board while the player stands near and nobody talks.
#include <string>

#include "game/vehicles/vehicle_support.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr double kFaceSprite = 53;

}  // namespace

// x_start and y_start keep the post's foot, because Draw later moves the instance itself to the
// leaning top. They are also the mark by which the other events know that this Create has run:
// each returns at once while x_start is missing.
void osl_Object_obj_bord_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_bord_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  trace.Line(2);
  SelfSet(self, kSlot_z, 0);
  SelfSet(self, kSlot_sta_radius, 8);
  SelfSet(self, kSlot_x_start, X(me));
  SelfSet(self, kSlot_y_start, Y(me));
  trace.Line(3);
  SelfSet(self, kSlot_height, RandomRange(50, 60));
  SelfSet(self, kSlot_xoff, RandomRange(-3, 3));
  SelfSet(self, kSlot_yoff, RandomRange(-3, 3));
  SelfSet(self, kSlot_next, kNoone);
  SelfSet(self, kSlot_angle, Random(360));
  SelfSet(self, kSlot_radius, 20);
  SelfSet(self, kSlot_bord_w, 45);
  SelfSet(self, kSlot_bord_height, 30);
  trace.Line(4);
  for (int i = 0; i < 4; ++i) {
    // Each corner gets its own width factor and height shift once, here, so the board keeps its
    // crooked shape from frame to frame.
    SelfSetAt(self, kSlot_xyoff, i, RandomRange(0.9, 1.1));
    SelfSetAt(self, kSlot_zoff, i, RandomRange(-2, 2));
  }
  trace.Line(5);
  // The number is the count of signs at this moment, not a unique id: with two signs, removing one
  // and making another gives "sign2" again.
  std::string label = "sign" + std::to_string(QXOSL_instance_number(self, other, kObject_obj_bord));
  SelfText(self, kSlot_bord_tekst, label.c_str());
  SelfSet(self, kSlot_text_scale, 1);
}

void osl_Object_obj_bord_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_bord_Step_0");
  if (!SelfHas(self, kSlot_x_start)) return;
  int me = SelfId(self);
  SelfDepthAt(self, other, X(me), Y(me), 0);
  double target = 0;
  // The man must exist before his position is read. The distance runs from the instance's
  // position, which after the first Draw is the leaning top, not the foot; at exactly 70 the label
  // stays off.
  if (QXOSL_instance_exists(self, other, kObject_man) &&
      Below(Script(osl_Script_point_dist, self, other,
                   {X(me), Y(me), GetBuiltin(kObject_man, g_VAR_x), GetBuiltin(kObject_man, g_VAR_y)}),
            70))
    target = 1;
  SelfSet(self, kSlot_target_scale, target);
  SelfSet(self, kSlot_text_scale, target);
}

void osl_Object_obj_bord_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_bord_Draw_0");
  if (!SelfHas(self, kSlot_x_start)) return;
  int me = SelfId(self);
  trace.Line(1);
  HexColour(self, other, 0x705142);
  trace.Line(2);
  double footX = SelfGet(self, kSlot_x_start), footY = SelfGet(self, kSlot_y_start);
  // The lean is added to the stored foot rather than to the current position; otherwise the sign
  // would creep up to 3 units further on every Draw.
  double x = footX + SelfGet(self, kSlot_xoff), y = footY + SelfGet(self, kSlot_yoff);
  double z = SelfGet(self, kSlot_height);
  SetPos(me, x, y);
  SelfSet(self, kSlot_z, z);
  trace.Line(3);
  Line(self, other, {footX, footY, 0}, {x, y, z + 8}, 8);
  trace.Line(4);
  double angle = SelfGet(self, kSlot_angle), w = SelfGet(self, kSlot_bord_w), bh = SelfGet(self, kSlot_bord_height);
  // Half the board's width along its angle: 45 gives 22.5, and a corner factor of 0.9 to 1.1 puts
  // that corner 20.25 to 24.75 from the middle.
  double lx = LengthX(w / 2, angle), ly = LengthY(w / 2, angle);
  double k[4], zo[4];
  for (int i = 0; i < 4; ++i) k[i] = SelfGetAt(self, kSlot_xyoff, i), zo[i] = SelfGetAt(self, kSlot_zoff, i);
  trace.Line(5);
  HexColour(self, other, 0x936B57);
  Quad(self, other, {x + lx * k[0], y + ly * k[0], z + zo[0]}, {x + lx * k[1], y + ly * k[1], z - bh + zo[1]},
       {x - lx * k[2], y - ly * k[2], z + zo[2]}, {x - lx * k[3], y - ly * k[3], z - bh + zo[3]});
  trace.Line(6);
  Line(self, other, {x + lx, y + ly, z}, {x - lx, y - ly, z}, 3);
  trace.Line(7);
  DrawColour(self, other, kWhiteColour);
  trace.Line(8);
  // The face shows when the cosine of board angle plus camera rotation is negative: a sum of 180
  // gives -1 and paints it, a sum of 0 gives 1 and leaves the bare board.
  if (!Below(LengthX(1, angle + CameraGet(self, kSlot_rotation)), 0)) return;
  double nx = LengthX(1, angle + 90), ny = LengthY(1, angle + 90);
  lx *= 0.85;
  ly *= 0.85;
  // The face stands 2 units off the board along its normal, so the two do not share a plane. Its
  // corners are passed around the rim, unlike the zigzag order of the Quad above.
  double fx = x + nx * 2, fy = y + ny * 2;
  Script(osl_Script_sprite_perspective, self, other,
         {kFaceSprite, 0, fx - lx * k[0], fy - ly * k[0], z - 2 + zo[0], fx + lx * k[1], fy + ly * k[1],
          z - 2 + zo[1], fx + lx * k[2], fy + ly * k[2], z - bh + 2 + zo[2], fx - lx * k[3], fy - ly * k[3],
          z - bh + 2 + zo[3]});
}

void osl_Object_obj_bord_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_bord_Draw_73");
  if (!SelfHas(self, kSlot_x_start)) return;
  int me = SelfId(self);
  trace.Line(1);
  QXRValue text;
  QXOSL_Variable_GetValue(self, kSlot_bord_tekst, ARRAY_INDEX_NONE, &text);
  // The name may be unset or not a string, so kind and pointer are checked before the characters
  // are read.
  const char* label =
      RValue_Kind(&text) == VALUE_STRING && text.pRefString ? text.pRefString->m_thing : nullptr;
  if (!label || !*label) return;
  if (Truthy(GetOr0(kObject_talkie, kSlot_talking))) return;
  trace.Line(2);
  ScreenPoint at = ProjectThroughScript(self, other, X(me), Y(me), SelfGet(self, kSlot_height) + 30);
  trace.Line(3);
  QXOSL_draw_set_valign(1);
  QXOSL_draw_set_halign(1);
  HexColour(self, other, 0xFFEECE);
  trace.Line(4);
  // text_scale is the 0 or 1 from Step, so out of range the label is still drawn, but at size 0.
  // In range an aspect_zoom of 2 gives 0.5.
  double s = SelfGet(self, kSlot_text_scale) * CameraGet(self, kSlot_aspect_zoom) / 4;
  QXRValue args[] = {at.x, at.y, text, s, s, 0.0};
  // The script takes pointers to its values, so args must stay alive until the call returns.
  QXRValue* pointers[] = {&args[0], &args[1], &args[2], &args[3], &args[4], &args[5]};
  QXRValue ignored;
  osl_Script_text_draw(self, other, ignored, 6, pointers);
}
