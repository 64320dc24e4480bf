// walls.cpp -- walls and iron fences: points of segment chains with a
// seeded lean and height, rebuilt when a point comes or goes, sorted by
// their segment's middle and drawn as a panel between two leaning posts.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr int kIronPanel = 52;

// What a rebuild needs to know: which object forms the chain, and the distance within which two of
// its points may link.
struct WallKind {
  int object;
  double distance;
};
constexpr WallKind kWall = {kObject_obj_muur, 120};
constexpr WallKind kIron = {kObject_obj_ijzeren_hek, 200};

// Picks a random direction and length for the shift of the post's top against its foot. Corner
// scales this shift by height, so the foot stays on the point itself.
void Lean(CInstance* self, double minLength, double maxLength) {
  double dir = QXOSL_random(360);
  double len = QXOSL_random_range(minLength, maxLength);
  SelfSet(self, kSlot_xoff, QXOSL_lengthdir_x(static_cast<float>(len), static_cast<float>(dir)));
  SelfSet(self, kSlot_yoff, QXOSL_lengthdir_y(static_cast<float>(len), static_cast<float>(dir)));
}

// All links are cleared before any is made, because set_hek_next passes over points whose next is
// already the caller, and old links would distort that choice. Every point searches all the
// others, so ten points cost a hundred visits.
void Rebuild(CInstance* self, CInstance* other, const WallKind& kind) {
  ClearChain(self, other, kind.object);
  LinkChain(self, other, kind.object, kind.distance);
}

// The point's depth follows its segment's middle (its own place without one).
void SortByMiddle(CInstance* self, CInstance* other) {
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  int next = SelfRef(self, kSlot_next);
  double mx = X(me), my = Y(me);
  if (next != kNoone) {
    mx = (X(me) + X(next)) / 2;
    my = (Y(me) + Y(next)) / 2;
  }
  SetDepth(self, DepthAt(self, other, mx, my, 0));
}

// The corner of point p at fraction t of its leaning post.
Vec3 Corner(int p, double t) {
  // Fraction 0 is the foot on the ground and 1 the top. With height 40 and xoff 2, fraction 0.5
  // lies 1 to the side at height 20.
  return {X(p) + Get(p, kSlot_xoff) * t, Y(p) + Get(p, kSlot_yoff) * t, Get(p, kSlot_height) * t};
}

// The four corners of the panel from p to its next n.
struct Panel {
  Vec3 tp, bp, tn, bn;
};
Panel PanelOf(int p, int n) {
  // Each end uses its own bar fractions, height and lean, so the bars between two points may
  // slope.
  return {Corner(p, Get(p, kSlot_top_bar_t)), Corner(p, Get(p, kSlot_bottom_bar_t)), Corner(n, Get(n, kSlot_top_bar_t)),
          Corner(n, Get(n, kSlot_bottom_bar_t))};
}

void Line(CInstance* self, CInstance* other, const Vec3& a, const Vec3& b, double w) {
  Script(osl_Script_line, self, other, {a.x, a.y, a.z, b.x, b.y, b.z, w});
}

// A next or prev that no longer exists (a culled one still does) is let go.
void DropGone(CInstance* self, CInstance* other, int slot) {
  int p = SelfRef(self, slot);
  if (p != kNoone && !Truthy(Script(osl_Script_instance_exists_real, self, other, {double(p)})))
    SelfSet(self, slot, kNoone);
}

}  // namespace

void osl_Object_obj_muur_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_muur_Create_0");
  QXOSL_event_inherited(self, other);
  SelfSet(self, kSlot_next, kNoone);
  Lean(self, 0, 2);
  SelfSet(self, kSlot_height, QXOSL_random_range(37, 45));
  // Bars at fractions 1 and 0 make the wall's panel fill the whole height from ground to top.
  SelfSet(self, kSlot_top_bar_t, 1);
  SelfSet(self, kSlot_bottom_bar_t, 0);
  SelfSet(self, kSlot_w, 16);
  SelfSet(self, kSlot_radius, 8);
  // A new point can change who is nearest to whom, so the whole chain is linked again, not just
  // this point.
  Rebuild(self, other, kWall);
  // The previous point's Draw may read this before this wall has drawn for the first time.
  SelfSet(self, kSlot_in_screen, 1);
  SelfSet(self, kSlot_should_cull, 1);
}

void osl_Object_obj_muur_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_muur_Step_0");
  SortByMiddle(self, other);
}

void osl_Object_obj_muur_Destroy_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_muur_Destroy_0");
  Rebuild(self, other, kWall);
}

void osl_Object_obj_muur_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_muur_Draw_0");
  int me = SelfId(self);
  double x = X(me), y = Y(me), height = SelfGet(self, kSlot_height), w = SelfGet(self, kSlot_w);
  trace.Line(1);
  Script(osl_Script_world_pos_to_screen_pos, self, other, {x, y, height});
  // The script leaves its result in these two fields of the calling instance, so they are read
  // straight after the call.
  double sx = SelfGet(self, kSlot_res_screen_x), sy = SelfGet(self, kSlot_res_screen_y);
  trace.Line(2);
  // The screen position is that of the top, so the height is added when testing the upper border.
  // A wall 40 high and 16 wide with its top at -50 gives 6 and still counts as visible.
  bool inScreen = Above(sx + w, 0) && Above(sy + w + height, 0) && Below(sx - w, ViewElement0(self, g_VAR_view_wview)) &&
                  Below(sy - w, ViewElement0(self, g_VAR_view_hview));
  // Stored before the early return below, because the previous point relies on it even when this
  // one draws nothing.
  SelfSet(self, kSlot_in_screen, inScreen ? 1 : 0);
  trace.Line(3);
  // Comes before the links are read, since the code below takes positions, depths and sizes from
  // the linked points.
  DropGone(self, other, kSlot_next);
  DropGone(self, other, kSlot_prev);
  int next = SelfRef(self, kSlot_next), prev = SelfRef(self, kSlot_prev);
  trace.Line(4);
  // The panel to the next point is drawn by this one, so a wall outside the view must still draw
  // when its next is inside.
  if (!inScreen && !(next != kNoone && Truthy(Get(next, kSlot_in_screen)))) return;
  trace.Line(5);
  DrawColour(self, other, Colour(self, other, 0xF2C4AB));
  trace.Line(6);
  Script(osl_Script_circle, self, other, {x, y, 0, w / 2});
  double depth = Depth(self);
  // The empty panel is only a placeholder; its corners are used solely where next is set.
  Panel panel = next != kNoone ? PanelOf(me, next) : Panel{};
  const Vec3 &tp = panel.tp, &bp = panel.bp, &tn = panel.tn, &bn = panel.bn;
  trace.Line(7);
  if (next != kNoone) {
    Script(osl_Script_quad, self, other, {tp.x, tp.y, tp.z, bp.x, bp.y, bp.z, tn.x, tn.y, tn.z, bn.x, bn.y, bn.z});
    Line(self, other, bp, bn, w);
  }
  trace.Line(8);
  Line(self, other, Corner(me, 0), Corner(me, 1), w);
  trace.Line(9);
  DrawColour(self, other, Colour(self, other, 0xFFDECC));
  trace.Line(10);
  if (next != kNoone) {
    Line(self, other, tp, tn, w);
    // The instance with the lower depth is drawn later. When that is this one, its panel has just
    // covered the next post's cap, so the cap is drawn again on top.
    if (Below(depth, GetBuiltin(next, g_VAR_depth))) {
      Vec3 cap = Corner(next, 1);
      Script(osl_Script_circle, self, other, {cap.x, cap.y, cap.z, Get(next, kSlot_w) / 2});
    }
  }
  trace.Line(11);
  // With depth 20 and a previous point at 10, the previous one draws later and adds this cap
  // itself, so it is left out here.
  if (prev == kNoone || Below(depth, GetBuiltin(prev, g_VAR_depth))) {
    Vec3 cap = Corner(me, 1);
    Script(osl_Script_circle, self, other, {cap.x, cap.y, cap.z, w / 2});
  }
}

void osl_Object_obj_ijzeren_hek_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ijzeren_hek_Create_0");
  QXOSL_event_inherited(self, other);
  SelfSet(self, kSlot_next, kNoone);
  SelfSet(self, kSlot_radius, 5);
  Lean(self, 2, 6);
  SelfSet(self, kSlot_height, QXOSL_random_range(150, 185));
  // The bars sit a little inside the ends of the post: height 160 with fraction 0.9 puts the top
  // bar at 144.
  SelfSet(self, kSlot_top_bar_t, QXOSL_random_range(0.85, 0.95));
  SelfSet(self, kSlot_bottom_bar_t, QXOSL_random_range(0.1, 0.15));
  SelfSet(self, kSlot_w, QXOSL_random_range(7, 9));
  Rebuild(self, other, kIron);
}

void osl_Object_obj_ijzeren_hek_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ijzeren_hek_Step_0");
  SortByMiddle(self, other);
}

void osl_Object_obj_ijzeren_hek_Destroy_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ijzeren_hek_Destroy_0");
  Rebuild(self, other, kIron);
}

void osl_Object_obj_ijzeren_hek_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ijzeren_hek_Draw_0");
  int me = SelfId(self);
  double w = SelfGet(self, kSlot_w);
  trace.Line(1);
  // Only next is checked, because this event does not use prev.
  DropGone(self, other, kSlot_next);
  int next = SelfRef(self, kSlot_next);
  Panel panel = next != kNoone ? PanelOf(me, next) : Panel{};
  const Vec3 &tp = panel.tp, &bp = panel.bp, &tn = panel.tn, &bn = panel.bn;
  trace.Line(2);
  if (next != kNoone) {
    DrawColour(self, other, kWhiteColour);
    // The corners go round the panel here, with bn before tn, whereas the wall's quad call takes
    // tn before bn. Swapping the order would twist the picture.
    Script(osl_Script_sprite_perspective, self, other,
           {double(kIronPanel), 0, tp.x, tp.y, tp.z, bp.x, bp.y, bp.z, bn.x, bn.y, bn.z, tn.x, tn.y, tn.z});
  }
  trace.Line(3);
  DrawColour(self, other, Colour(self, other, 0xAA816B));
  trace.Line(4);
  // The post and then the bars follow the panel, so they lie over its edges.
  Line(self, other, Corner(me, 0), Corner(me, 1), w);
  trace.Line(5);
  if (next != kNoone) {
    Line(self, other, bp, bn, w);
    Line(self, other, tp, tn, w);
  }
}
