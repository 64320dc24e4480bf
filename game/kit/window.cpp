// window.cpp -- view 0, its port and the application surface kept at the
// window's size over a whole pixel scale, the full-screen switch, the choice
// of pixel scale by the window width, and the zoom correction that keeps the
// scene's apparent size when the view size changes.
#include "game/kit/kit_scripts.h"

using namespace game;
using namespace game_ids;

namespace {

double WindowWidth(CInstance* self, CInstance* other) { return Builtin(self, other, g_FUNC_window_get_width, {}); }
double WindowHeight(CInstance* self, CInstance* other) { return Builtin(self, other, g_FUNC_window_get_height, {}); }
double Floor(CInstance* self, CInstance* other, double v) { return Builtin(self, other, g_FUNC_floor, {v}); }

// Runs body as the caller's camera, as a with block over it does.
template <typename Body>
void AsCamera(CInstance* self, CInstance* other, const Body& body) {
  SWithIterator it;
  CInstance* s = self;
  CInstance* o = other;
  if (QXOSL_NewWithIterator(&it, &s, &o, static_cast<int>(SelfGet(self, kSlot_camera))) > 0) {
    do {
      body(s, o);
    } while (QXOSL_WithIteratorNext(&it, &s, &o));
  }
  QXOSL_DeleteWithIterator(&it, &s, &o);
}

void CopyViewSize(CInstance* camera, int wslot, int hslot) {
  SelfSet(camera, wslot, ViewElement0(camera, g_VAR_view_wview));
  SelfSet(camera, hslot, ViewElement0(camera, g_VAR_view_hview));
}

}  // namespace

// A window too small for one view pixel either way leaves view 0 as it is:
// a view of no size would be refused by the surface and would give the view
// a diagonal of 0, which the zoom correction divides by.
GAME_SCRIPT(resize_application_surface) {
  QXStackTraceNode trace("osl_Script_resize_application_surface");
  (void)argc;
  (void)args;
  Zero(result);
  double scale = Get(static_cast<int>(SelfGet(self, kSlot_camera)), kSlot_pixel_scale);
  double w = Floor(self, other, WindowWidth(self, other) / scale);
  double h = Floor(self, other, WindowHeight(self, other) / scale);
  if (!Above(w, 0) || !Above(h, 0)) return result;
  SetViewElement0(self, g_VAR_view_wview, w);
  SetViewElement0(self, g_VAR_view_hview, h);
  SetViewElement0(self, g_VAR_view_wport, ViewElement0(self, g_VAR_view_wview));
  SetViewElement0(self, g_VAR_view_hport, ViewElement0(self, g_VAR_view_hview));
  QXRValue surface;
  Variable_GetValue_Direct(self, g_VAR_application_surface.id, ARRAY_INDEX_NONE, &surface);
  BuiltinValue(self, other, g_FUNC_surface_resize,
               {surface, ViewElement0(self, g_VAR_view_wview), ViewElement0(self, g_VAR_view_hview)});
  QXRValue ignored;
  QXOSL_CallScriptFunction(self, other, ignored, 0, kScript_free_surfaces, nullptr);
  return result;
}

// The pixel scale is chosen again one step later, when the window has its
// new size.
GAME_SCRIPT(toggle_fullscreen) {
  QXStackTraceNode trace("osl_Script_toggle_fullscreen");
  (void)argc;
  (void)args;
  Zero(result);
  AsCamera(self, other, [](CInstance* cam, CInstance* o) {
    CopyViewSize(cam, kSlot_old_w, kSlot_old_h);
    double full = Builtin(cam, o, g_FUNC_window_get_fullscreen, {});
    QXRValue ignored;
    CallBuiltin(cam, o, ignored, g_FUNC_window_set_fullscreen, {full > 0.5 ? 0.0 : 1.0});
    QXRValue one(1.0);
    Variable_SetValue_Direct(cam, g_VAR_alarm.id, 0, &one);
  });
  return result;
}

GAME_SCRIPT(set_pixel_size) {
  QXStackTraceNode trace("osl_Script_set_pixel_size");
  (void)argc;
  (void)args;
  Zero(result);
  AsCamera(self, other, [](CInstance* cam, CInstance* o) {
    double w = WindowWidth(cam, o);
    double scale = Above(w, 4000) ? 4 : Above(w, 2800) ? 3 : Above(w, 1650) ? 2 : 1;
    SelfSet(cam, kSlot_pixel_scale, scale);
    Script(osl_Script_resize_application_surface, cam, o, {});
    CopyViewSize(cam, kSlot_width, kSlot_height);
    SelfSet(cam, kSlot_new_pixel_scale, SelfGet(cam, kSlot_pixel_scale));
  });
  return result;
}

GAME_SCRIPT(check_window_resize) {
  QXStackTraceNode trace("osl_Script_check_window_resize");
  (void)argc;
  (void)args;
  Zero(result);
  double scale = SelfGet(self, kSlot_pixel_scale);
  double w = Floor(self, other, WindowWidth(self, other) / scale);
  double h = Floor(self, other, WindowHeight(self, other) / scale);
  bool changed = !Same(ViewElement0(self, g_VAR_view_wview), w) || !Same(ViewElement0(self, g_VAR_view_hview), h);
  if (changed && Above(w, 0) && Above(h, 0)) Script(osl_Script_resize_application_surface, self, other, {});
  return result;
}

// The zoom follows the view's diagonal. While the remembered view has no
// size there is nothing to compare with: the zoom stays and the size is
// remembered.
GAME_SCRIPT(set_aspect_zoom) {
  QXStackTraceNode trace("osl_Script_set_aspect_zoom");
  (void)argc;
  (void)args;
  Zero(result);
  double dOld = Script(osl_Script_point_dist, self, other, {0, 0, SelfGet(self, kSlot_old_w), SelfGet(self, kSlot_old_h)});
  double dNew = Script(osl_Script_point_dist, self, other,
                       {0, 0, ViewElement0(self, g_VAR_view_wview), ViewElement0(self, g_VAR_view_hview)});
  if (!Degenerate(dOld)) SelfSet(self, kSlot_aspect_zoom, SelfGet(self, kSlot_aspect_zoom) * (dNew / dOld));
  CopyViewSize(self, kSlot_old_w, kSlot_old_h);
  return result;
}
