// letters_overlay.cpp -- the camera's screen-space display of held letters
// and map pieces: a letter rises from the bottom edge (to the middle while
// read) with the goals reached marked on it; map quarters line up along the
// bottom edge and gather into the whole map while shown.
#include "game/camera/camera.h"
#include "game/camera/letters.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

// Held papers stay on screen through a countdown on the camera and positions stored on each item.
// CameraLettersOverlay refills brief_teken_timer while a shown item is held, then visits the
// letters and hands them to DrawLetter or DrawMapPiece. Those pick a target in view coordinates
// and move a fifth of the way there per call, so a change of state becomes a slide. Once the
// countdown is spent, nothing is drawn and draw_y is parked below the view.
extern LinkFunctionRecord g_FUNC_draw_sprite_ext, g_FUNC_lengthdir_x, g_FUNC_sin, g_FUNC_cos;
extern LinkVariableRecord g_VAR_object_index;

namespace {

// Matched exactly against object_index, so another descendant of obj_letter is neither drawn nor
// able to refill the timer.
constexpr double kLetter = 1, kMapPiece = 0, kEndLetter = 110;
constexpr double kMapScreenSprite = 61;
constexpr double kWhite = 0xFFFFFF;

bool IsShownItem(CInstance* self, CInstance* other, int item) {
  if (item == kNoone || !QXOSL_instance_exists(self, other, item)) return false;
  double index = GetBuiltin(item, g_VAR_object_index);
  return Same(index, kLetter) || Same(index, kMapPiece) || Same(index, kEndLetter);
}

// Held: by player 1's character, or by the second character while a
// second player drives it.
bool Held(CInstance* self, CInstance* other, int camera, int item) {
  if (HeldBy(self, other, kObject_man) == item) return true;
  return !Truthy(Get(camera, kSlot_tamber_AI)) && HeldBy(self, other, kObject_buurman) == item;
}

void SpriteExt(CInstance* self, CInstance* other, double sprite, double frame, double x, double y, double scale) {
  Builtin(self, other, g_FUNC_draw_sprite_ext, {sprite, frame, x, y, scale, scale, 0, kWhite, 1});
}

void DrawLetter(CInstance* s, CInstance* o, int camera, bool marks) {
  double zoom = Get(camera, kSlot_aspect_zoom);
  double wobble = Get(camera, kSlot_brieven_wobble);
  double vw = ViewElement0(s, g_VAR_view_wview), vh = ViewElement0(s, g_VAR_view_hview);
  double sprite = SelfGet(s, kSlot_letter_sprite);
  // Half the drawn height. In a 720 high view with zoom 1 and h 200, an unheld letter heads for
  // 920, a held one for 836 to 844 and a read one for 360.
  double h = Builtin(s, o, g_FUNC_sprite_get_height, {sprite}) * 0.5 * zoom;
  double target;
  if (Truthy(SelfGet(s, kSlot_do_animation)))
    target = 0.5 * vh;
  else if (Held(s, o, camera, SelfId(s)))
    target = vh + h - (80 + Builtin(s, o, g_FUNC_lengthdir_x, {4, wobble})) * zoom;
  else
    target = vh + h;
  SelfSet(s, kSlot_letter_target, target);
  double y = SelfGet(s, kSlot_draw_y);
  y += (target - y) * 0.2;
  SelfSet(s, kSlot_draw_y, y);
  SelfSet(s, kSlot_draw_x, vw / 2);
  SpriteExt(s, o, sprite, 0, vw / 2, y, zoom);
  if (!marks) return;
  // The order must match the sprite's frames: frame 0 is the letter itself and goal i is marked
  // with frame i + 1, so orchard_completed shows frame 3.
  const int goals[4] = {kSlot_sheep_pen_completed, kSlot_skelter_completed, kSlot_orchard_completed,
                        kSlot_house_completed};
  for (int i = 0; i < 4; ++i)
    if (Truthy(GetOr(kWorld, goals[i], 0))) SpriteExt(s, o, sprite, i + 1, vw / 2, y, zoom);
}

void DrawMapPiece(CInstance* s, CInstance* o, int camera) {
  double zoom = Get(camera, kSlot_aspect_zoom);
  double wobble = Get(camera, kSlot_brieven_wobble);
  double vw = ViewElement0(s, g_VAR_view_wview), vh = ViewElement0(s, g_VAR_view_hview);
  bool reading = Truthy(SelfGet(s, kSlot_do_animation));
  bool held = !reading && Held(s, o, camera, SelfId(s));
  for (int i = 0; i < 4; ++i) {
    // A quarter not held keeps its stored position, so one joined later glides in from there.
    if (!Truthy(SelfGetAt(s, kSlot_pieces, i))) continue;
    double xoff = Builtin(s, o, g_FUNC_sprite_get_width, {kMapScreenSprite}) * 0.5 * zoom * 1.1;
    double yoff = Builtin(s, o, g_FUNC_sprite_get_height, {kMapScreenSprite}) * 0.5 * zoom * 1.1;
    // Quarters 0 and 2 go left, 0 and 1 go up. A 100 wide sprite at zoom 1 gives an xoff of 55, so
    // centres lie 110 apart with a gap of 10.
    if (i == 0 || i == 2) xoff = -xoff;
    if (i == 0 || i == 1) yoff = -yoff;
    SelfSet(s, kSlot_xoff, xoff);
    SelfSet(s, kSlot_yoff, yoff);
    double tx, ty;
    if (reading) {
      tx = 0.5 * vw + xoff;
      // Each quarter is 20 degrees out of phase with the one before, so the bobbing ripples
      // through the map.
      ty = 0.5 * vh + yoff + Builtin(s, o, g_FUNC_lengthdir_x, {4, wobble - 20 * i});
    } else if (held) {
      double t = SelfGetAt(s, kSlot_piece_t, i) + 1;
      SelfSetAt(s, kSlot_piece_t, i, t);
      // Adding yoff / 2 folds the two rows into one line: with offsets of 55, quarters 0 to 3 sit
      // at -82.5, 27.5, -27.5 and 82.5 from the middle, swaying by up to 7.
      tx = 0.5 * vw + xoff + yoff / 2 + Builtin(s, o, g_FUNC_sin, {t * 0.02}) * 7;
      ty = vh + 30 * zoom + Builtin(s, o, g_FUNC_cos, {t * 0.03}) * 5;
    } else {
      tx = 0.5 * vw;
      ty = 1.5 * vh;
    }
    SelfSet(s, kSlot_targ_x, tx);
    SelfSet(s, kSlot_targ_y, ty);
    double px = SelfGetAt(s, kSlot_piece_x, i), py = SelfGetAt(s, kSlot_piece_y, i);
    px += (tx - px) * 0.2;
    py += (ty - py) * 0.2;
    SelfSetAt(s, kSlot_piece_x, i, px);
    SelfSetAt(s, kSlot_piece_y, i, py);
    SpriteExt(s, o, kMapScreenSprite, i, px, py, zoom);
  }
}

}  // namespace

namespace game {

void CameraLettersOverlay(CInstance* self, CInstance* other) {
  int camera = SelfId(self);
  SelfSet(self, kSlot_brieven_wobble, SelfGet(self, kSlot_brieven_wobble) + 2);
  // Refilled to 100 and lowered in the same call, so a letter put down gets 99 more draws in which
  // to slide away.
  if (IsShownItem(self, other, HeldBy(self, other, kObject_man))) SelfSet(self, kSlot_brief_teken_timer, 100);
  if (!Truthy(SelfGet(self, kSlot_tamber_AI)) && IsShownItem(self, other, HeldBy(self, other, kObject_buurman)))
    SelfSet(self, kSlot_brief_teken_timer, 100);
  double timer = SelfGet(self, kSlot_brief_teken_timer);
  if (Above(timer, 0)) {
    SelfSet(self, kSlot_brief_teken_timer, timer - 1);
    With(self, other, kObject_obj_letter, [&](CInstance* s, CInstance* o) {
      // One whose Create did not run the letter's Create has no screen image.
      if (!SelfHas(s, kSlot_letter_sprite)) return;
      double index = SelfBuiltin(s, g_VAR_object_index);
      if (Same(index, kLetter)) {
        if (Same(SelfGet(s, kSlot_letter_sprite), kNoone) || Truthy(SelfGet(s, kSlot_in_brievenbus))) return;
        DrawLetter(s, o, camera, true);
      } else if (Same(index, kMapPiece)) {
        if (Truthy(SelfGet(s, kSlot_in_brievenbus))) return;
        DrawMapPiece(s, o, camera);
      } else if (Same(index, kEndLetter)) {
        DrawLetter(s, o, camera, false);
      }
    });
  } else {
    double zoom = SelfGet(self, kSlot_aspect_zoom);
    With(self, other, kObject_obj_letter, [&](CInstance* s, CInstance*) {
      // Readies letters for the next rise; map quarters use piece_x and piece_y, which this leaves
      // alone.
      SelfSet(s, kSlot_draw_y, ViewElement0(s, g_VAR_view_hview) + 600 * zoom);
    });
  }
}

}  // namespace game
