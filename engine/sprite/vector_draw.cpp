// vector_draw.cpp -- drawing kind-1 sprites: a timeline frame with its clip
// layers through the stencil buffer, tiled drawing, and the scripted shape
// drawing with its mask sequence. Shapes arrive tessellated, so drawing is
// transforming their vertices and emitting triangles into the batch.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/console.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/shader_manager.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/transform.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/vector_data.h"

// Turns the parsed shapes of a CSprite into batched triangles. DrawSWF and DrawShape build a
// matrix and a colour set and pass them to DrawItem, which picks texture and colours for each
// mesh; DrawMeshPart then transforms the vertices and hands them to Emit. A clip adds 1 to the
// stencil where it covers and is drawn again to take it off, so drawing is tested against the
// number of active clips. DrawSWF keeps its clips for one call; DrawShape keeps them in file-wide
// state between calls, so a mask sequence must open with id -1 and close with -2.
bool g_SWF_AA = false;
// Share of the one-pixel fringe to use; FringeScale clamps it to 0-1, so it can narrow the fringe
// but not widen it.
float g_AA_extrascale = 1.0f;

namespace {

constexpr size_t kMeshVertexLimit = 65536;
constexpr int kMaxActiveMasks = 256;
// Direct3D-style values of the stencil states.
constexpr uint32_t kCmpEqual = 3, kCmpAlways = 8, kOpKeep = 1, kOpIncr = 7, kOpDecr = 8;
constexpr uint32_t kTexAddressWrap = 1, kTexAddressClamp = 3;

// x' = a x + c y + tx, y' = b x + d y + ty; applied first to last.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  void Apply(float x, float y, float* ox, float* oy) const {
    *ox = a * x + c * y + tx;
    *oy = b * x + d * y + ty;
  }
  // This, then next.
  Affine Then(const Affine& n) const {
    // Order matters: the result applies this matrix first and n second, so n also transforms this
    // one's translation.
    return {n.a * a + n.c * b, n.b * a + n.d * b, n.a * c + n.c * d, n.b * c + n.d * d, n.a * tx + n.c * ty + n.tx,
            n.b * tx + n.d * ty + n.ty};
  }
};

Affine FromObject(const qxMatrix& m) { return {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[3][0], m.m[3][1]}; }
// SWF_Affine stores its members row by row (a, c, tx, b, d, ty), so they are named one by one here
// instead of copied in order.
Affine FromFile(const SWF_Affine& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

// translation(-origin in twips) x scale(scales in pixels a twip) x rotation x
// translation(x, y).
Affine WorldMatrix(float xo, float yo, float x, float y, float xs, float ys, float angle) {
  Affine m;
  // The origin comes in pixels but is subtracted before scaling, so it is turned into twips. With
  // origin 10, scale 2 and x = 100, a vertex at 300 twips goes to 300 - 200 = 100, times 2 * 0.05
  // gives 10, and lands at 110.
  m.tx = -xo * g_inv_SWF_twipscale;
  m.ty = -yo * g_inv_SWF_twipscale;
  Affine s{xs * g_SWF_twipscale, 0, 0, ys * g_SWF_twipscale, 0, 0};
  const float r = angle * 0.017453292f, c = std::cos(r), si = std::sin(r);
  Affine rot{c, -si, si, c, 0, 0};  // counterclockwise on a y-down screen
  Affine t{1, 0, 0, 1, x, y};
  return m.Then(s).Then(rot).Then(t);
}

// Five colour arrays of a draw: colour, second colour, multipliers (256 =
// 1.0), addends and second addends.
struct ShapeColours {
  // c and d make the inner colour, c2 and d2 the outer colour at the fringe's far edge; m serves
  // both. Index 0 to 3 is R, G, B, A.
  int32_t c[4], c2[4], m[4], d[4], d2[4];
};

int Clamp255(int64_t v) { return v < 1 ? 0 : v > 255 ? 255 : static_cast<int>(v); }
uint32_t Pack(const int* ch) {
  return uint32_t(ch[0]) | uint32_t(ch[1]) << 8 | uint32_t(ch[2]) << 16 | uint32_t(ch[3]) << 24;
}
void StyleColours(uint32_t style, const ShapeColours& k, uint32_t* inner, uint32_t* outer) {
  int in[4], out[4];
  for (int i = 0; i < 4; ++i) {
    const int64_t s = (style >> (8 * i)) & 0xFF;
    // Style times draw colour, times multiplier, plus addend, with a shift by 8 after each
    // product. All at full strength with m = 256 gives 255 * 255 >> 8 = 254, so white comes out as
    // 254. The clamp comes last because addends may be negative or push the sum past 255.
    in[i] = Clamp255((((s * k.c[i]) >> 8) * k.m[i] >> 8) + k.d[i]);
    out[i] = Clamp255((((s * k.c2[i]) >> 8) * k.m[i] >> 8) + k.d2[i]);
  }
  *inner = Pack(in);
  *outer = Pack(out);
}
void TexturedColours(const ShapeColours& k, uint32_t* inner, uint32_t* outer) {
  int in[4], out[4];
  for (int i = 0; i < 4; ++i) {
    // The style's own colour comes from the texture here, so just multiplier and draw colour are
    // combined: 256 * 255 >> 8 = 255 leaves the texture unchanged.
    in[i] = Clamp255((int64_t{k.m[i]} * k.c[i] >> 8) + k.d[i]);
    out[i] = Clamp255((int64_t{k.m[i]} * k.c2[i] >> 8) + k.d2[i]);
  }
  *inner = Pack(in);
  *outer = Pack(out);
}

ShapeColours DrawColours(unsigned colour, float alpha) {
  ShapeColours k{};
  // Alpha is truncated to a byte: 0.5 gives 127. Values outside 0-1 end at 0 or 255.
  const int a = std::clamp(static_cast<int>(alpha * 255.0f), 0, 255);
  const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  // The second colour keeps the RGB and has alpha 0, so a fringe fades to transparent without
  // shifting its hue.
  const int c[4] = {r, g, b, a}, c2[4] = {r, g, b, 0};
  std::memcpy(k.c, c, sizeof c);
  std::memcpy(k.c2, c2, sizeof c2);
  for (int i = 0; i < 4; ++i) k.m[i] = 256;
  return k;
}

// How textured fills map their coordinates: the fill's matrix, then into the
// texture (0-1), and which texture.
struct TexMapping {
  Texture* texture = nullptr;
  // Takes untransformed mesh coordinates, not screen positions, so the texture moves with the
  // shape.
  Affine toUV;
};

// One emitted triangle corner.
struct Corner {
  float x, y, u, v;
  uint32_t colour;
};

// Emits triangles into the batch in pieces it accepts.
void Emit(const std::vector<Corner>& corners, Texture* texture, bool textured) {
  // Rounded down to a multiple of 3 so that no triangle is split between two pieces.
  const int limit = (kBatchVertexLimit / 3) * 3;
  size_t at = 0;
  while (at < corners.size()) {
    const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(limit), corners.size() - at));
    if (textured) {
      auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, texture, 24, n));
      // Without room from the batch the remaining corners are dropped; pieces already written
      // stay.
      if (v == nullptr) return;
      for (int i = 0; i < n; ++i) {
        const Corner& c = corners[at + size_t(i)];
        v[i] = {c.x, c.y, GR_Depth, c.colour, c.u, c.v};
      }
    } else {
      auto* v = static_cast<Vertex16*>(Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 16, n));
      if (v == nullptr) return;
      for (int i = 0; i < n; ++i) {
        const Corner& c = corners[at + size_t(i)];
        v[i] = {c.x, c.y, GR_Depth, c.colour};
      }
    }
    at += size_t(n);
  }
}

// Draws one mesh part (fill or line): triangles in the inner colour and, with
// a fringe, a quad per fringe edge fading to the outer colour.
int DrawMeshPart(const std::vector<float>& verts, const std::vector<uint32_t>& tris, const std::vector<uint32_t>& aaEdges,
                 const std::vector<float>& aaOffsets, const Affine& m, float fringe, bool aa, uint32_t inner,
                 uint32_t outer, const TexMapping* tex, const char* tooMany, const char* tooManyAA) {
  // The indices are used below without a check: SWF_Read has already held each of them under the
  // vertex and offset counts.
  const size_t count = verts.size() / 2;
  if (count > kMeshVertexLimit) {
    dbg_csol->Output("%s", tooMany);
    return 0;
  }
  // The fringe positions go into a buffer of their own, as bounded: a mesh
  // whose fringe does not fit is left out whole.
  if (aa && aaOffsets.size() / 2 > kMeshVertexLimit) {
    dbg_csol->Output("%s", tooManyAA);
    return 0;
  }
  std::vector<Corner> out;
  // A fringe edge is two indices and becomes two triangles of 6 corners, hence three corners an
  // index.
  out.reserve(tris.size() + aaEdges.size() * 3);
  auto corner = [&](float lx, float ly, uint32_t colour) {
    Corner c{};
    m.Apply(lx, ly, &c.x, &c.y);
    if (tex != nullptr) tex->toUV.Apply(lx, ly, &c.u, &c.v);
    c.colour = colour;
    out.push_back(c);
  };
  for (size_t t = 0; t + 2 < tris.size(); t += 3)
    for (int k = 0; k < 3; ++k) corner(verts[tris[t + k] * 2], verts[tris[t + k] * 2 + 1], inner);
  if (aa) {
    for (size_t e = 0; e + 1 < aaEdges.size(); e += 2) {
      const uint32_t i0 = aaEdges[e], i1 = aaEdges[e + 1];
      const float x0 = verts[i0 * 2], y0 = verts[i0 * 2 + 1], x1 = verts[i1 * 2], y1 = verts[i1 * 2 + 1];
      // The offset is added in mesh units, before the matrix, which is why the fringe width must
      // already allow for the matrix's scale.
      const float f0x = x0 + aaOffsets[i0 * 2] * fringe, f0y = y0 + aaOffsets[i0 * 2 + 1] * fringe;
      const float f1x = x1 + aaOffsets[i1 * 2] * fringe, f1y = y1 + aaOffsets[i1 * 2 + 1] * fringe;
      corner(x0, y0, inner);
      corner(x1, y1, inner);
      corner(f1x, f1y, outer);
      corner(f1x, f1y, outer);
      corner(f0x, f0y, outer);
      corner(x0, y0, inner);
    }
  }
  Emit(out, tex != nullptr ? tex->texture : nullptr, tex != nullptr);
  // Counts the triangles built, also when Emit could not place all of them.
  return static_cast<int>(out.size() / 3);
}

Texture* TableTexture(int id) {
  // Null for a negative id, a missing entry or an entry without texture; DrawItem then leaves the
  // fill out.
  TextureTableEntry* e = id >= 0 ? GR_Texture_Entry(id) : nullptr;
  return e != nullptr ? e->texture : nullptr;
}

// A texture-page entry's page and the mapping of 0-1 into its rectangle.
bool EntryMapping(const QXTPageEntry* e, TexMapping* t, Affine* into) {
  if (e == nullptr) return false;
  TextureTableEntry* page = GR_Texture_Entry(e->tp);
  if (page == nullptr || page->texture == nullptr) return false;
  // Outputs are written just on success, so after false the caller can fill them another way. An
  // entry at x = 64 with w = 32 and a uScale of 1/256 maps 0-1 to 0.25-0.375.
  t->texture = page->texture;
  *into = {e->w * page->uScale, 0, 0, e->h * page->vScale, e->x * page->uScale, e->y * page->vScale};
  return true;
}

// The states a frame or a mask sequence changes, saved to be put back.
struct SavedStates {
  uint32_t addressU, addressV, ref, enable, func, pass, colourWrite, zWrite;
  void Save() {
    addressU = g_States.GetSamplerState(0, SS_ADDRESSU);
    addressV = g_States.GetSamplerState(0, SS_ADDRESSV);
    ref = g_States.GetRenderState(RS_STENCILREF);
    enable = g_States.GetRenderState(RS_STENCILENABLE);
    func = g_States.GetRenderState(RS_STENCILFUNC);
    pass = g_States.GetRenderState(RS_STENCILPASS);
    colourWrite = g_States.GetRenderState(RS_COLORWRITEENABLE);
    zWrite = g_States.GetRenderState(RS_ZWRITEENABLE);
  }
  void Restore() const {
    // Queued triangles must go out under the states they were queued for, so the batch is flushed
    // before the first state changes.
    Graphics::Flush();
    g_States.SetSamplerState(0, SS_ADDRESSU, addressU);
    g_States.SetSamplerState(0, SS_ADDRESSV, addressV);
    g_States.SetRenderState(RS_STENCILREF, ref);
    g_States.SetRenderState(RS_STENCILENABLE, enable);
    g_States.SetRenderState(RS_STENCILFUNC, func);
    g_States.SetRenderState(RS_STENCILPASS, pass);
    g_States.SetRenderState(RS_COLORWRITEENABLE, colourWrite);
    g_States.SetRenderState(RS_ZWRITEENABLE, zWrite);
  }
};

// Drawing into the stencil only (pass increment or decrement), or back to
// drawing colour where the stencil equals the active clip count.
void StencilWrite(uint32_t op, const SavedStates& saved) {
  Graphics::Flush();
  (void)saved;
  g_States.SetRenderState(RS_STENCILENABLE, 1);
  // The triangles should count wherever they cover, whatever the stencil holds, and leave colour
  // and depth untouched.
  g_States.SetRenderState(RS_STENCILFUNC, kCmpAlways);
  g_States.SetRenderState(RS_STENCILPASS, op);
  g_States.SetRenderState(RS_COLORWRITEENABLE, 0);
  g_States.SetRenderState(RS_ZWRITEENABLE, 0);
}
void StencilTest(int active, const SavedStates& saved) {
  Graphics::Flush();
  // A pixel inside all active clips has been raised once by each, so equality with the count keeps
  // their intersection: with two clips, pixels at 1 lie in just one and are rejected.
  g_States.SetRenderState(RS_STENCILREF, static_cast<uint32_t>(active));
  g_States.SetRenderState(RS_STENCILFUNC, kCmpEqual);
  g_States.SetRenderState(RS_STENCILPASS, kOpKeep);
  g_States.SetRenderState(RS_COLORWRITEENABLE, saved.colourWrite);
  g_States.SetRenderState(RS_ZWRITEENABLE, saved.zWrite);
  // Turning the stencil on is left to StencilWrite, which has to run first. With no clip left the
  // caller's own setting comes back.
  if (active == 0) g_States.SetRenderState(RS_STENCILENABLE, saved.enable);
}

// A clip layer or mask that is active: what it needs to be drawn again.
struct ActiveClip {
  // Matrix and colours are kept as first drawn, because the redraw that removes the clip must
  // cover exactly the same pixels. item points into a sprite's dictionary and is not owned.
  int32_t charId;
  int32_t depth, clipDepth;
  const SWF_DictionaryItem* item;
  Affine matrix;
  ShapeColours colours;
};

// Shared by DrawShape calls on all sprites; the first g_numActiveMaskObjects entries are in use,
// in the order they were added.
ActiveClip gp_ActiveMaskObjects[kMaxActiveMasks];
int g_numActiveMaskObjects = 0;
// Filled by DrawShape with id -1 and read whenever a mask is written, tested or ended.
SavedStates g_maskSaved{};

}  // namespace

// While a user program draws, solid fills are textured with the sprite's
// first page entry at the entry's place on its page, so the program can
// sample it; false otherwise (or without an entry).
static bool SolidFillTexture(const CSprite* s, TexMapping* out) {
  if (Shader_BuiltInProgramDraws() || s->m_numSWFEntries <= 0 || s->m_ppSWFEntries == nullptr) return false;
  const QXTPageEntry* e = s->m_ppSWFEntries[0];
  TextureTableEntry* page = e != nullptr ? GR_Texture_Entry(e->tp) : nullptr;
  if (page == nullptr || page->texture == nullptr) return false;
  out->texture = page->texture;
  // The linear part is zero, so each corner gets the same coordinate, the entry's top left corner
  // on its page.
  out->toUV = {0, 0, 0, 0, e->x * page->uScale, e->y * page->vScale};
  return true;
}

// Draws one shape item; answers the triangles emitted.
static int DrawItem(CSprite* s, const SWF_DictionaryItem& item, const Affine& m, float fringe, bool aa,
                    const ShapeColours& k) {
  if (item.type != SWF_ITEM_SHAPE) return 0;
  const SWF_Data& swf = *s->m_pSWF;
  int drawn = 0;
  for (const SWF_SubShape& sub : item.subshapes)
    for (const SWF_Mesh& mesh : sub.meshes) {
      if (mesh.fillStyle >= 0 && !mesh.fillTris.empty()) {
        const SWF_FillStyle& f = sub.fills[static_cast<size_t>(mesh.fillStyle)];
        uint32_t inner = 0, outer = 0;
        TexMapping tex;
        const TexMapping* use = nullptr;
        bool ok = true;
        if (f.kind == SWF_FILL_SOLID) {
          // A solid fill carries its colour in the vertices, so it needs no texture and stays
          // drawable when SolidFillTexture answers false.
          StyleColours(f.colour, k, &inner, &outer);
          if (SolidFillTexture(s, &tex)) use = &tex;
        } else if (f.kind == SWF_FILL_GRADIENT) {
          TexturedColours(k, &inner, &outer);
          // The fill's matrix leads into a square from -16384 to 16384, which this maps to 0-1:
          // -16384 / 32768 + 0.5 = 0 and 16384 / 32768 + 0.5 = 1.
          Affine square{1.0f / 32768.0f, 0, 0, 1.0f / 32768.0f, 0.5f, 0.5f}, into;
          const int e = f.gradient.tpeIndex;
          // A usable page entry comes first; otherwise the gradient's own texture is used, whose
          // 0-1 range needs no further mapping.
          if (e >= 0 && e < s->m_numSWFEntries && EntryMapping(s->m_ppSWFEntries[e], &tex, &into)) {
            tex.toUV = FromFile(f.gradient.matrix).Then(square).Then(into);
          } else {
            tex.texture = TableTexture(f.gradient.textureId);
            tex.toUV = FromFile(f.gradient.matrix).Then(square);
          }
          ok = tex.texture != nullptr;
          use = &tex;
        } else if (f.kind == SWF_FILL_BITMAP && f.bitmapItem >= 0) {
          TexturedColours(k, &inner, &outer);
          const SWF_Bitmap& b = swf.dictionary[static_cast<size_t>(f.bitmapItem)].bitmap;
          Affine into;
          if (b.tpeIndex >= 0 && b.tpeIndex < s->m_numSWFEntries &&
              EntryMapping(s->m_ppSWFEntries[b.tpeIndex], &tex, &into)) {
            const QXTPageEntry* pe = s->m_ppSWFEntries[b.tpeIndex];
            // The bitmap matrix gives bitmap pixels, so they are divided by the entry's size
            // before going into its rectangle. A size of 0 gives factor 0 instead of a division by
            // zero.
            Affine norm{pe->w > 0 ? 1.0f / pe->w : 0.0f, 0, 0, pe->h > 0 ? 1.0f / pe->h : 0.0f, 0, 0};
            tex.toUV = FromFile(f.bitmapMatrix).Then(norm).Then(into);
          } else if (b.width > 0 && b.height > 0) {
            tex.texture = TableTexture(b.textureId);
            tex.toUV = FromFile(f.bitmapMatrix).Then(Affine{1.0f / static_cast<float>(b.width), 0, 0, 1.0f / static_cast<float>(b.height), 0, 0});
          }
          // Still null when neither a page entry nor a texture of the bitmap's own was found, and
          // the fill is then skipped.
          ok = tex.texture != nullptr;
          use = &tex;
          if (ok) {
            // Modes 0 and 2 clamp at the edge; 1, 3 and other values repeat.
            const bool repeat = (f.bitmapMode & ~2) != 0;
            // Earlier triangles were queued for the old addressing. The new one stays in force
            // after this fill, which is why DrawSWF and DrawShape save the sampler states and put
            // them back.
            Graphics::Flush();
            g_States.SetSamplerState(0, SS_ADDRESSU, repeat ? kTexAddressWrap : kTexAddressClamp);
            g_States.SetSamplerState(0, SS_ADDRESSV, repeat ? kTexAddressWrap : kTexAddressClamp);
          }
        } else {
          // Covers unknown fill kinds and bitmap fills whose id led to no bitmap.
          ok = false;
        }
        if (ok)
          drawn += DrawMeshPart(mesh.fillVerts, mesh.fillTris, mesh.fillAAEdges, mesh.fillAAOffsets, m, fringe, aa,
                                inner, outer, use, "SWF subshape has too many verts!!\n",
                                "SWF subshape has too many aa verts!!\n");
      }
      // Lines follow their mesh's fill, so they lie on top of it. They go out untextured in the
      // style's colour.
      if (mesh.lineStyle >= 0 && !mesh.lineTris.empty()) {
        uint32_t inner = 0, outer = 0;
        StyleColours(sub.lines[static_cast<size_t>(mesh.lineStyle)], k, &inner, &outer);
        drawn += DrawMeshPart(mesh.lineVerts, mesh.lineTris, mesh.lineAAEdges, mesh.lineAAOffsets, m, fringe, aa,
                              inner, outer, nullptr, "SWF subshape has too many verts!!\n",
                              "SWF subshape has too many aa verts!!\n");
      }
    }
  return drawn;
}

// The fringe width for a matrix: 2 / (the size of one unit across the view
// port, from -1 to 1 being its width), times the extra scale: a fringe
// offset of length 1 comes out one pixel wide.
static float FringeScale(const Affine& m) {
  float vp[4];
  int x, y, w, h;
  Graphics::GetViewPort(&x, &y, &w, &h);
  float wvp[16];
  Graphics::GetMatrix(MATRIX_WVP, wvp);
  // One unit along x through the drawing matrix and the projection.
  const float ux = m.a, uy = m.b;
  // Example with an orthographic view 800 pixels wide (wvp[0] = 2 / 800) and m.a = 0.05: 0.05 *
  // 0.0025 * 800 = 0.1, and 2 / 0.1 = 20 mesh units, which at 0.05 make one pixel. Just the x axis
  // is measured.
  vp[0] = ux * wvp[0] + uy * wvp[4];
  vp[1] = ux * wvp[1] + uy * wvp[5];
  const float size = std::sqrt(vp[0] * vp[0] + vp[1] * vp[1]) * static_cast<float>(w);
  // A matrix that collapses x to nothing would divide by zero; the fringe then stays unscaled.
  const float scale = size == 0.0f ? 1.0f : 2.0f / size;
  return scale * std::clamp(g_AA_extrascale, 0.0f, 1.0f);
}

// Places the object by its own matrix first and the sprite's second, and replaces the base
// multipliers and addends with the object's. The dictionary index needs no test because SWF_Read
// refused shown objects with a bad one.
static int DrawObject(CSprite* s, const SWF_TimelineObject& o, const Affine& world, const ShapeColours& base,
                      bool clip) {
  if (o.showsItem == 0) return 0;
  const Affine m = FromObject(o.matrix).Then(world);
  ShapeColours k = base;
  for (int i = 0; i < 4; ++i) {
    k.m[i] = o.mul[i];
    k.d[i] = o.add[i];
    // The alpha addend is left out of the outer colour; with the second colour's alpha of 0 the
    // fringe still ends fully transparent.
    k.d2[i] = i < 3 ? o.add[i] : 0;
  }
  // Clips are drawn without fringe: the stencil counts covered pixels and knows no partial cover,
  // so a fringe would enlarge the clip.
  const bool aa = g_SWF_AA && !clip;
  return DrawItem(s, s->m_pSWF->dictionary[static_cast<size_t>(o.dictIndex)], m, aa ? FringeScale(m) : 1.0f, aa, k);
}

// Draws the frame's objects in stored order, opening and ending clips as their depths pass. The
// states are saved before anything changes, and clips still open at the end are removed before the
// restore.
void CSprite::DrawSWF(int frame, float xOrigin, float yOrigin, float x, float y, float xscale, float yscale,
                      float angle, unsigned colour, float alpha) {
  m_SWFTrianglesDrawn = 0;
  if (m_pSWF == nullptr || m_pSWF->timeline.frames.empty()) return;
  SavedStates saved;
  saved.Save();
  const auto& frames = m_pSWF->timeline.frames;
  const SWF_Frame& f = frames[static_cast<size_t>(Sprite_WrapFrame(frame, static_cast<int>(frames.size())))];
  const ShapeColours base = DrawColours(colour, alpha);
  const Affine world = WorldMatrix(xOrigin, yOrigin, x, y, xscale, yscale, angle);
  std::vector<const SWF_TimelineObject*> clips;
  // A clip reaches up to and including its clipDepth: with clipDepth 5 it still cuts an object at
  // depth 5 and ends before one at depth 6. With all set, depth is ignored.
  auto endClipsBelow = [&](int depth, bool all) {
    while (!clips.empty()) {
      // The newest clip that has run out goes first; clips nest by depth.
      auto it = std::find_if(clips.begin(), clips.end(),
                             [&](const SWF_TimelineObject* c) { return all || c->clipDepth < depth; });
      if (it == clips.end()) break;
      // Takes back just this clip's own increments, so clips can end in any order without
      // disturbing the others.
      StencilWrite(kOpDecr, saved);
      DrawObject(this, **it, world, base, true);
      clips.erase(it);
      StencilTest(static_cast<int>(clips.size()), saved);
    }
  };
  for (const SWF_TimelineObject& o : f.objects) {
    endClipsBelow(o.depth, false);
    if (o.clipDepth > 0) {
      StencilWrite(kOpIncr, saved);
      DrawObject(this, o, world, base, true);
      clips.push_back(&o);
      // Called after the push, so the reference value already counts the new clip.
      StencilTest(static_cast<int>(clips.size()), saved);
    } else {
      if (clips.empty()) {
        Graphics::Flush();
        // Turned off even if the caller had the stencil on; Restore puts the caller's setting back
        // at the end.
        g_States.SetRenderState(RS_STENCILENABLE, 0);
      }
      m_SWFTrianglesDrawn += DrawObject(this, o, world, base, false);
    }
  }
  // Brings the stencil back to its value before the frame, which the next draw's count relies on.
  endClipsBelow(0, true);
  saved.Restore();
}

void CSprite::DrawSWFTiled(int frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                           float areaLeft, float areaTop, float areaWidth, float areaHeight, unsigned colour,
                           float alpha) {
  if (xscale == 0.0f || yscale == 0.0f || m_pSWF == nullptr) return;
  const float tw = std::fabs(xscale) * static_cast<float>(m_width), th = std::fabs(yscale) * static_cast<float>(m_height);
  // Written as a negation so that a NaN scale returns here too.
  if (!(tw > 0.0f) || !(th > 0.0f)) return;  // a sprite of no size draws nothing
  float ox = static_cast<float>(m_xOrigin) * xscale, oy = static_cast<float>(m_yOrigin) * yscale;
  // ox is the distance from the tile's left edge to its origin. Mirrored, the edge lies on the
  // other side: origin 10, width 32 and scale -1 give -10 + 32 = 22.
  if (xscale < 0) ox += tw;
  if (yscale < 0) oy += th;
  auto axis = [](bool tiled, float pos, float areaStart, float areaSize, float o, float tile, float* start, int* count) {
    if (!tiled) {
      *start = pos;
      *count = 1;
      return;
    }
    // Moves the first tile back to the area's edge or just before it. With pos 100, area start 0,
    // o = 0 and tile 32, r is 4 and the start 4 - 32 = -28; an area of 320 then takes 10 + 1
    // tiles, reaching 324. The limit of 1.0e6 keeps the count within int for tiny tiles.
    const float r = fwrap(pos - areaStart - o, tile);
    *start = r > 0 ? areaStart + o + r - tile : areaStart + o + r;
    *count = static_cast<int>(std::min(std::ceil(areaSize / tile), 1.0e6f)) + 1;
  };
  float sx, sy;
  int nx, ny;
  axis(htiled, x, areaLeft, areaWidth, ox, tw, &sx, &nx);
  axis(vtiled, y, areaTop, areaHeight, oy, th, &sy, &ny);
  const float xo = static_cast<float>(m_xOrigin), yo = static_cast<float>(m_yOrigin);
  // Each DrawSWF call resets m_SWFTrianglesDrawn, so afterwards it holds the count of the last
  // tile.
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      DrawSWF(frame, xo, yo, sx + static_cast<float>(i) * tw, sy + static_cast<float>(j) * th, xscale, yscale, 0.0f,
              colour, alpha);
}

// Id -1 opens a mask sequence and -2 closes it; other ids draw a dictionary item, or add it as a
// mask when clipDepth is above 0. Masks whose clipDepth lies below the new depth end first.
void CSprite::DrawShape(int charId, int depth, int clipDepth, float x, float y, float xscale, float yscale, float angle,
                        unsigned colour, unsigned colour2, float alpha) {
  m_SWFTrianglesDrawn = 0;
  if (m_pSWF == nullptr || m_pSWF->timeline.frames.empty()) return;
  if (charId == -1) {
    g_maskSaved.Save();
    // Just forgets the list; the stencil is not touched, so masks of a sequence left open are not
    // undrawn.
    g_numActiveMaskObjects = 0;
    return;
  }
  auto endMask = [&](int i) {
    const ActiveClip& c = gp_ActiveMaskObjects[i];
    StencilWrite(kOpDecr, g_maskSaved);
    DrawItem(this, *c.item, c.matrix, 1.0f, false, c.colours);
  };
  if (charId == -2) {
    for (int i = 0; i < g_numActiveMaskObjects; ++i) endMask(i);
    g_numActiveMaskObjects = 0;
    // Comes after the masks are undrawn, since each of those draws sets the stencil states again.
    g_maskSaved.Restore();
    return;
  }
  const SWF_DictionaryItem* item = nullptr;
  for (const SWF_DictionaryItem& d : m_pSWF->dictionary)
    if (d.charId == charId) {
      item = &d;
      break;
    }
  // A bitmap fill may change the addressing, and outside a mask sequence nothing else would put it
  // back.
  const uint32_t addressU = g_States.GetSamplerState(0, SS_ADDRESSU), addressV = g_States.GetSamplerState(0, SS_ADDRESSV);
  for (int i = 0; i < g_numActiveMaskObjects;) {
    if (gp_ActiveMaskObjects[i].clipDepth < depth) {
      endMask(i);
      // Closes the gap and keeps the order. i stays where it is, because the next mask now sits at
      // this index.
      std::copy(gp_ActiveMaskObjects + i + 1, gp_ActiveMaskObjects + g_numActiveMaskObjects, gp_ActiveMaskObjects + i);
      --g_numActiveMaskObjects;
      StencilTest(g_numActiveMaskObjects, g_maskSaved);
    } else {
      ++i;
    }
  }
  // Tested after the loop, so an unknown id still ends the masks its depth has passed.
  if (item == nullptr) return;
  ShapeColours k = DrawColours(colour, alpha);
  // The multiplier is 255 here, not 256, so a textured fill at full strength gives 255 * 255 >> 8
  // = 254.
  for (int i = 0; i < 4; ++i) k.m[i] = 255;
  for (int i = 0; i < 3; ++i) {
    // colour2 is added to the RGB of both colours. The alpha addends stay 0, so the fringe still
    // fades out.
    k.d[i] = static_cast<int32_t>((colour2 >> (8 * i)) & 0xFF);
    k.d2[i] = k.d[i];
  }
  const Affine m = WorldMatrix(0, 0, x, y, xscale, yscale, angle);
  if (clipDepth > 0) {
    // More masks than the list holds are ignored.
    if (g_numActiveMaskObjects < kMaxActiveMasks) {
      // Stored before the count is used as the stencil reference, so the test below already
      // includes this mask.
      gp_ActiveMaskObjects[g_numActiveMaskObjects++] = {charId, depth, clipDepth, item, m, k};
      StencilWrite(kOpIncr, g_maskSaved);
      DrawItem(this, *item, m, 1.0f, false, k);
      StencilTest(g_numActiveMaskObjects, g_maskSaved);
    }
  } else {
    m_SWFTrianglesDrawn = DrawItem(this, *item, m, g_SWF_AA ? FringeScale(m) : 1.0f, g_SWF_AA, k);
  }
  // The shape must leave the batch while its own addressing is still set.
  Graphics::Flush();
  g_States.SetSamplerState(0, SS_ADDRESSU, addressU);
  g_States.SetSamplerState(0, SS_ADDRESSV, addressV);
}
