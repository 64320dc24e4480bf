// drawn_tiles.h -- which parts of a drawing target may hold anything but
// transparent black. A target cleared whole to (0, 0, 0, 0) gets a grid of
// 32 x 32 texel tiles; everything that writes into it marks the tiles it can
// reach, and a write whose reach is not known forgets the grid. A target
// without a grid may hold anything anywhere.
//
// The batch reads the grid when it draws such a target as a texture: where
// every texel a fragment can sample is (0, 0, 0, 0) and the blending keeps
// the destination for such a fragment, drawing it changes nothing, so only
// the parts over drawn tiles need to be drawn.
#pragma once

#include <cstdint>

struct Texture;

namespace Graphics {

constexpr int kDrawnTileSize = 32;

// [x0, x1) x [y0, y1): texels of a target (columns, rows as OpenGL counts
// them), or pixels of the framebuffer drawn into.
struct TexelRect {
  int x0, y0, x1, y1;
};

// The target's texels are all (0, 0, 0, 0) now: no tile drawn.
void DrawnTiles_Cleared(Texture* target);
// Nothing is known of the target's texels any more.
void DrawnTiles_Forget(Texture* target);
// The texels of the rectangle may have been written (clipped to the target).
void DrawnTiles_Mark(Texture* target, int x0, int y0, int x1, int y1);
// The drawn tiles as disjoint rectangles, at most max of them; -1 when the
// target has no grid or they need more.
int DrawnTiles_Rects(const Texture* target, TexelRect* out, int max);
// The same for the tiles drawn in either of two targets of one size.
int DrawnTiles_RectsOfEither(const Texture* a, const Texture* b, TexelRect* out, int max);
// dst, of src's size, now holds src's texels: it takes src's grid, or
// forgets its own when src has none.
void DrawnTiles_CopyWhole(Texture* dst, const Texture* src);

// A target attached as an extra colour target of another framebuffer is
// written by that framebuffer's draws and clears: it keeps no grid while
// attached.
void DrawnTiles_AttachedAsExtra(Texture* target);
void DrawnTiles_DetachedAsExtra(int glTexture);

// Called for every draw call: marks what the draw can reach in the target
// whose framebuffer is bound (all of it where that is not known: a vertex
// buffer, a user format or program, a point behind the eye).
void DrawnTiles_NoteDraw(int kind, int count, const void* vertices, int format, const uint16_t* indices,
                         bool builtInProgram);
// Called for every clear of the colour of the bound framebuffer.
void DrawnTiles_NoteClear(uint32_t colour, bool whole);

// The parts of the bound framebuffer (disjoint rectangles of its pixels,
// within its scissor box) a triangle list of the 24-byte format needs to be
// drawn in, when it draws source, a target with a grid, one texel to one
// pixel at whole pixels in one colour (so each pixel comes out the same in
// whichever part it is drawn), and nothing is drawn outside the parts that
// could change a pixel: every texel a fragment there can sample is
// (0, 0, 0, 0), and OpenGL's states draw such a
// fragment without changing anything (blending that keeps the destination,
// no fog, no depth writes or stencil test). The caller sees to it that the
// built-in program draws, which multiplies the texel by the vertex colour.
// Answers the count, at most max; -1 when this does not apply or would not
// save enough.
int DrawnTiles_PartsToDraw(const Texture* source, int count, const void* vertices, const uint16_t* indices,
                           TexelRect* out, int max);

}  // namespace Graphics
