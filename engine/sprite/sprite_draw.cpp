// sprite_draw.cpp -- the drawing forms of CSprite: frame choice, culling
// against the visible room area, and the hand-over of a bitmap frame to the
// texture-page drawing (page entry or run-time texture).
#include <algorithm>
#include <cmath>

#include "engine/core/console.h"
#include "engine/core/profiler.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/texture_table.h"
#include "engine/sprite/skeleton_sprite.h"
#include "engine/sprite/sprite.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

// Runs draw with the frame's page entry, or with its texture id when the
// sprite has no entries; reports a frame whose page or texture is missing.
template <typename F>
void DrawFrame(const CSprite* s, int f, F&& draw) {
  bool drawn;
  if (s->m_ppTPE != nullptr) {
    drawn = draw(s->m_ppTPE[f]);
  } else {
    drawn = draw(f < s->m_numTextures ? static_cast<int>(s->m_pTextures[f]) : -1);
  }
  if (!drawn) dbg_csol->Output("Error attempting to draw sprite %s\n", s->m_pName != nullptr ? s->m_pName : "");
}

// True when an active camera draws in 3D: the room extents do not bound
// what its projection shows.
bool ActiveCameraIs3D() {
  const CCamera* camera = g_CM.GetActiveCamera();
  return camera != nullptr && !camera->Is2D();
}

// True when a circle of radius r at (x, y) cannot reach the visible room
// area; a culled sprite is still drawn through a 3D camera in
// second-generation data.
bool Culled(float x, float y, float r) {
  if (g_transRoomExtentsDirty) UpdateTransRoomExtents();
  const float left = static_cast<float>(g_transRoomExtents[0]), top = static_cast<float>(g_transRoomExtents[1]);
  const float right = static_cast<float>(g_transRoomExtents[2]), bottom = static_cast<float>(g_transRoomExtents[3]);
  if (top - y > r || y - bottom > r || left - x > r || x - right > r)
    return !(g_isVireo && ActiveCameraIs3D());
  return false;
}

}  // namespace

void CSprite::Draw(int frame, float x, float y, float xscale, float yscale, float angle, unsigned colour, float alpha) {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_SPRITE_DRAW);
  if (m_numb <= 0) return;
  int f = Sprite_WrapFrame(frame, m_numb);
  if (g_transRoomExtentsDirty) UpdateTransRoomExtents();
  if (!ms_ignoreCull && !GR_3DMode && m_kind != SPRITE_SKELETON) {
    float r = static_cast<float>(m_cullRadius);
    if (Culled(x, y, std::max(std::fabs(r * xscale), std::fabs(r * yscale)))) return;
  }
  if (m_kind == SPRITE_VECTOR) {
    DrawSWF(f, static_cast<float>(m_xOrigin), static_cast<float>(m_yOrigin), x, y, xscale, yscale, angle, colour,
            alpha);
    return;
  }
  if (m_kind == SPRITE_SKELETON) {
    if (m_pSkeletonSprite != nullptr) m_pSkeletonSprite->Draw(f, x, y, xscale, yscale, angle, colour, alpha);
    return;
  }
  if (m_kind != SPRITE_BITMAP) return;
  const float xo = static_cast<float>(m_xOrigin), yo = static_cast<float>(m_yOrigin), a = angle * kDegToRad;
  DrawFrame(this, f, [&](auto t) { return GR_Texture_Draw(t, xo, yo, x, y, xscale, yscale, a, colour, alpha); });
}

void CSprite::DrawSimple(int frame, float x, float y) {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_SPRITE_DRAW_SIMPLE);
  if (m_numb <= 0) return;
  int f = Sprite_WrapFrame(frame, m_numb);
  // No culling in legacy 3D mode either: the room extents do not bound what a
  // 3D projection shows.
  if (!ms_ignoreCull && !GR_3DMode && m_kind != SPRITE_SKELETON) {
    if (Culled(x, y, static_cast<float>(m_cullRadius))) return;
  }
  if (m_kind != SPRITE_BITMAP) {
    Draw(f, x, y, 1.0f, 1.0f, 0.0f, 0xFFFFFFFFu, 1.0f);
    return;
  }
  const float dx = x - static_cast<float>(m_xOrigin), dy = y - static_cast<float>(m_yOrigin);
  DrawFrame(this, f, [&](auto t) { return GR_Texture_Draw_Simple(t, dx, dy); });
}

void CSprite::DrawStretched(int frame, float x, float y, float w, float h, unsigned colour, float alpha) {
  if (m_numb <= 0 || (m_kind != SPRITE_BITMAP && m_kind != SPRITE_VECTOR)) return;
  if (!(w > 0.0f) || !(h > 0.0f) || m_width < 1 || m_height < 1) return;
  int f = Sprite_WrapFrame(frame, m_numb);
  const float xs = w / static_cast<float>(m_width), ys = h / static_cast<float>(m_height);
  if (m_kind == SPRITE_VECTOR) {
    DrawSWF(f, 0.0f, 0.0f, x, y, xs, ys, 0.0f, colour, alpha);
    return;
  }
  DrawFrame(this, f, [&](auto t) { return GR_Texture_Draw(t, 0.0f, 0.0f, x, y, xs, ys, 0.0f, colour, alpha); });
}

void CSprite::DrawPart(int frame, float left, float top, float w, float h, float x, float y, float xscale,
                       float yscale, unsigned colour, float alpha) {
  if (m_numb <= 0 || m_kind != SPRITE_BITMAP) return;
  int f = Sprite_WrapFrame(frame, m_numb);
  DrawFrame(this, f, [&](auto t) {
    return GR_Texture_Draw_Part(t, left, top, w, h, x, y, xscale, yscale, 0.0f, colour, alpha);
  });
}

void CSprite::DrawGeneral(int frame, float left, float top, float w, float h, float x, float y, float xscale,
                          float yscale, float angle, unsigned c1, unsigned c2, unsigned c3, unsigned c4, float alpha) {
  if (m_numb <= 0 || m_kind != SPRITE_BITMAP) return;
  int f = Sprite_WrapFrame(frame, m_numb);
  if (g_transRoomExtentsDirty) UpdateTransRoomExtents();
  const float a = angle * kDegToRad;
  if (!ms_ignoreCull) {
    const float c = std::cos(a), s = std::sin(a);
    const float m = std::max(std::fabs(xscale), std::fabs(yscale)) * 0.5f;
    const float cx = x + (c * w + s * h) * m, cy = y + (c * h - s * w) * m;
    if (Culled(cx, cy, std::sqrt(w * w + h * h) * m)) return;
  }
  DrawFrame(this, f, [&](auto t) {
    return GR_Texture_Draw_Part_Color(t, left, top, w, h, x, y, xscale, yscale, a, c1, c2, c3, c4, alpha);
  });
}

void CSprite::DrawTiled(int frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                        float areaLeft, float areaTop, float areaWidth, float areaHeight, unsigned colour, float alpha) {
  if (m_numb <= 0) return;
  if (m_kind == SPRITE_VECTOR) {
    DrawSWFTiled(frame, x, y, xscale, yscale, htiled, vtiled, areaLeft, areaTop, areaWidth, areaHeight, colour, alpha);
    return;
  }
  if (m_kind != SPRITE_BITMAP) return;
  int f = Sprite_WrapFrame(frame, m_numb);
  const float xo = static_cast<float>(m_xOrigin), yo = static_cast<float>(m_yOrigin);
  DrawFrame(this, f, [&](auto t) {
    return GR_Texture_Draw_Tiled(t, xo, yo, x, y, xscale, yscale, htiled, vtiled, areaLeft, areaTop, areaWidth,
                                 areaHeight, colour, alpha);
  });
}

void CSprite::DrawPos(int frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      unsigned colour, float alpha) {
  if (m_numb <= 0 || m_kind != SPRITE_BITMAP || m_ppTPE == nullptr) return;
  int f = Sprite_WrapFrame(frame, m_numb);
  if (!GR_Texture_Draw_Pos(m_ppTPE[f], x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha))
    dbg_csol->Output("Error attempting to draw sprite %s\n", m_pName != nullptr ? m_pName : "");
}
