// event_passes_other.cpp -- the pass of "other" conditions: leaving the
// room, touching its boundary, and being outside or on the boundary of each
// visible view (rotated views and cameras tested by their quadrilateral).
#include <cmath>

#include "engine/app/event_passes.h"
#include "engine/app/event_passes_walk.h"
#include "engine/core/profiler.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/camera.h"
#include "engine/object/event.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"

namespace {

constexpr int OTHER_INTERSECT_BOUNDARY = 1;
constexpr int OTHER_OUTSIDE_VIEW0 = 40;
constexpr int OTHER_BOUNDARY_VIEW0 = 50;
constexpr int kViews = 8;

struct Point {
  float x, y;
};

// A view's area: its bounding rectangle (integers) and, when rotated, its
// four corners in order around the quadrilateral.
struct ViewArea {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool rotated = false;
  Point quad[4] = {};
};

bool HasShape(const CInstance* inst) { return inst->m_spriteIndex >= 0 || inst->m_maskIndex >= 0; }

void UpdateBox(CInstance* inst) {
  if (inst->m_bboxDirty) inst->Compute_BoundingBox(true);
}

// Side of p against the edge a->b: > 0 on the outer side (the quadrilateral
// winds so that its inside lies where this is negative), 0 on the edge.
float EdgeSide(Point a, Point b, Point p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Orders the four corners (taken as top-left, top-right, bottom-left,
// bottom-right) around the quadrilateral and makes the outer side positive.
void CloseQuad(Point tl, Point tr, Point bl, Point br, ViewArea& area) {
  area.quad[0] = tl;
  area.quad[1] = tr;
  area.quad[2] = br;
  area.quad[3] = bl;
  // Keep one winding whatever the transform did: the centre must be inside.
  Point c{(tl.x + br.x) * 0.5f, (tl.y + br.y) * 0.5f};
  if (EdgeSide(area.quad[0], area.quad[1], c) > 0) {
    Point t = area.quad[1];
    area.quad[1] = area.quad[3];
    area.quad[3] = t;
  }
}

void BoundingRect(ViewArea& area) {
  float l = area.quad[0].x, r = l, t = area.quad[0].y, b = t;
  for (const Point& p : area.quad) {
    l = std::fmin(l, p.x);
    r = std::fmax(r, p.x);
    t = std::fmin(t, p.y);
    b = std::fmax(b, p.y);
  }
  area.left = static_cast<int>(l);
  area.right = static_cast<int>(r);
  area.top = static_cast<int>(t);
  area.bottom = static_cast<int>(b);
}

Point Transform(const qxMatrix& m, float x, float y) {
  float px = x * m.m[0][0] + y * m.m[1][0] + m.m[3][0];
  float py = x * m.m[0][1] + y * m.m[1][1] + m.m[3][1];
  float pw = x * m.m[0][3] + y * m.m[1][3] + m.m[3][3];
  if (pw != 0 && pw != 1) {
    px /= pw;
    py /= pw;
  }
  return {px, py};
}

ViewArea ComputeViewArea(const CViewZU& view) {
  ViewArea area;
  if (g_isVireo) {
    CCamera* camera = g_CM.GetCamera(view.cameraId);
    if (!camera) return area;  // the empty rectangle at the origin
    if (camera->IsViewDirty()) camera->Update2D();
    qxMatrix inv = camera->GetInvViewProjMat();
    CloseQuad(Transform(inv, -1, 1), Transform(inv, 1, 1), Transform(inv, -1, -1), Transform(inv, 1, -1), area);
    BoundingRect(area);
    area.rotated = true;
    return area;
  }
  float x = view.xview, y = view.yview, w = view.wview, h = view.hview;
  if (view.angle <= 0.0001f) {
    area.left = static_cast<int>(std::lround(x));
    area.top = static_cast<int>(std::lround(y));
    area.right = static_cast<int>(std::lround(x + w));
    area.bottom = static_cast<int>(std::lround(y + h));
    return area;
  }
  float a = -view.angle * 0.017453292f;
  float c = std::cos(a), s = std::sin(a);
  float cx = x + w / 2, cy = y + h / 2;
  auto rot = [&](float px, float py) {
    float dx = px - cx, dy = py - cy;
    return Point{cx + dx * c - dy * s, cy + dx * s + dy * c};
  };
  CloseQuad(rot(x, y), rot(x + w, y), rot(x, y + h), rot(x + w, y + h), area);
  BoundingRect(area);
  area.rotated = true;
  return area;
}

// True when one edge of the quadrilateral has all four box corners on its
// outer side (onEdgeCounts: a corner on the edge itself counts as outer).
bool BoxOutsideSomeEdge(const ViewArea& area, const tagQXRECT& box, bool onEdgeCounts) {
  Point corners[4] = {{float(box.left), float(box.top)},
                      {float(box.right), float(box.top)},
                      {float(box.left), float(box.bottom)},
                      {float(box.right), float(box.bottom)}};
  for (int e = 0; e < 4; ++e) {
    Point a = area.quad[e], b = area.quad[(e + 1) % 4];
    bool all = true;
    for (const Point& p : corners) {
      float side = EdgeSide(a, b, p);
      if (onEdgeCounts ? side < 0 : side <= 0) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}

bool AnyCornerStrictlyOutside(const ViewArea& area, const tagQXRECT& box) {
  Point corners[4] = {{float(box.left), float(box.top)},
                      {float(box.right), float(box.top)},
                      {float(box.left), float(box.bottom)},
                      {float(box.right), float(box.bottom)}};
  for (int e = 0; e < 4; ++e)
    for (const Point& p : corners)
      if (EdgeSide(area.quad[e], area.quad[(e + 1) % 4], p) > 0) return true;
  return false;
}

bool Overlaps(const tagQXRECT& box, const ViewArea& area) {
  return box.right >= area.left && box.left <= area.right && box.bottom >= area.top && box.top <= area.bottom;
}

bool PointOutsideView(const CInstance* inst, const ViewArea& area) {
  float x = inst->m_x, y = inst->m_y;
  if (x < area.left || x > area.right || y < area.top || y > area.bottom) return true;
  if (!area.rotated) return false;
  for (int e = 0; e < 4; ++e)
    if (EdgeSide(area.quad[e], area.quad[(e + 1) % 4], Point{x, y}) > 0) return true;
  return false;
}

}  // namespace

void HandleOther() {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_HANDLE_OTHER);
  CRoom* room = Run_Room;
  if (!room) return;
  const int width = room->m_width, height = room->m_height;

  EventWalk(EVENT_OTHER, OTHER_OUTSIDE_ROOM, [width, height](CInstance* inst, int) {
    bool outside;
    if (HasShape(inst)) {
      UpdateBox(inst);
      const tagQXRECT& b = inst->m_bbox;
      outside = b.right < 0 || b.left > width || b.bottom < 0 || b.top > height;
    } else {
      outside = inst->m_x < 0 || inst->m_x > width || inst->m_y < 0 || inst->m_y > height;
    }
    bool raise = outside && !inst->m_outsideRoom;
    inst->m_outsideRoom = outside;
    if (raise) Perform_Event(inst, inst, EVENT_OTHER, OTHER_OUTSIDE_ROOM);
  });

  EventWalk(EVENT_OTHER, OTHER_INTERSECT_BOUNDARY, [width, height](CInstance* inst, int) {
    bool raise;
    if (HasShape(inst)) {
      UpdateBox(inst);
      const tagQXRECT& b = inst->m_bbox;
      raise = b.left < 0 || b.right > width || b.top < 0 || b.bottom > height;
    } else {
      raise = inst->m_x < 0 || inst->m_x > width || inst->m_y < 0 || inst->m_y > height;
    }
    if (raise) Perform_Event(inst, inst, EVENT_OTHER, OTHER_INTERSECT_BOUNDARY);
  });

  if (!room->m_enableViews) return;
  ViewArea areas[kViews];
  bool shown[kViews];
  for (int v = 0; v < kViews; ++v) {
    const CViewZU& view = room->m_views[v];
    shown[v] = view.visible;
    if (shown[v]) areas[v] = ComputeViewArea(view);
  }

  for (int v = 0; v < kViews; ++v) {
    if (!shown[v]) continue;
    const ViewArea& area = areas[v];
    EventWalk(EVENT_OTHER, OTHER_OUTSIDE_VIEW0 + v, [&area, v](CInstance* inst, int) {
      bool outside;
      if (HasShape(inst)) {
        UpdateBox(inst);
        outside = !Overlaps(inst->m_bbox, area) || (area.rotated && BoxOutsideSomeEdge(area, inst->m_bbox, true));
      } else {
        outside = PointOutsideView(inst, area);
      }
      if (outside) Perform_Event(inst, inst, EVENT_OTHER, OTHER_OUTSIDE_VIEW0 + v);
    });
  }

  for (int v = 0; v < kViews; ++v) {
    if (!shown[v]) continue;
    const ViewArea& area = areas[v];
    EventWalk(EVENT_OTHER, OTHER_BOUNDARY_VIEW0 + v, [&area, v](CInstance* inst, int) {
      if (!HasShape(inst)) return;
      UpdateBox(inst);
      const tagQXRECT& b = inst->m_bbox;
      if (!Overlaps(b, area)) return;
      bool raise;
      if (!area.rotated)
        raise = b.right >= area.right || b.left <= area.left || b.bottom >= area.bottom || b.top <= area.top;
      else
        raise = !BoxOutsideSomeEdge(area, b, true) && AnyCornerStrictlyOutside(area, b);
      if (raise) Perform_Event(inst, inst, EVENT_OTHER, OTHER_BOUNDARY_VIEW0 + v);
    });
  }
}
