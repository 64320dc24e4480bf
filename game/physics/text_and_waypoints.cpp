// text_and_waypoints.cpp -- a text filled on the right with a pad up to a
// width, and the weighted mean position of the waypoints near a point.
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

namespace {

double Length(CInstance* self, CInstance* other, QXRValue* text) {
  QXRValue n;
  CallValues(self, other, n, g_FUNC_string_length, {text});
  return Real(n);
}

}  // namespace

GAME_SCRIPT(string_rpad) {
  QXStackTraceNode trace("osl_Script_string_rpad");
  (void)argc;
  QXRValue* str = args[0];
  QXRValue* pad = args[2];
  double width = Arg(args, 1);
  double padsize = Length(self, other, pad);
  double fill = std::max(0.0, width - Length(self, other, str));
  QXRValue out = *str;
  // An empty pad fills nothing (there is no whole pad to repeat).
  if (padsize > 0) {
    int64_t whole = static_cast<int64_t>(fill) / static_cast<int64_t>(padsize);
    QXRValue times(static_cast<double>(whole)), repeated, one(1.0), rest(std::fmod(fill, padsize)), part;
    CallValues(self, other, repeated, g_FUNC_string_repeat, {pad, &times});
    out += repeated;
    CallValues(self, other, part, g_FUNC_string_copy, {pad, &one, &rest});
    out += part;
  }
  QXRValue one(1.0), cut(width);
  return CallValues(self, other, result, g_FUNC_string_copy, {&out, &one, &cut});
}

GAME_SCRIPT(waypoint_position) {
  QXStackTraceNode trace("osl_Script_waypoint_position");
  (void)argc;
  constexpr double kReach = 810000;  // 900 squared
  double px = Arg(args, 0), py = Arg(args, 1);
  double sx = 0, sy = 0, count = 0;
  With(self, other, kObject_obj_waypoint, [&](CInstance* s, CInstance* o) {
    int id = SelfId(s);
    double d2 = Script(osl_Script_point_dist_squared, s, o, {px, py, X(id), Y(id)});
    if (!Below(d2, kReach)) return;
    double w = 1 - d2 / kReach;
    sx += X(id) * w;
    sy += Y(id) * w;
    count += w;
  });
  // With no waypoint in reach the mean stays at 0 instead of dividing by 0.
  if (count > 0) {
    sx /= count;
    sy /= count;
  }
  SelfSet(self, kSlot_result_x, sx);
  SelfSet(self, kSlot_result_y, sy);
  SelfSet(self, kSlot_count, count);
  return Zero(result);
}
