// target_coverage.h -- which parts of a drawing target hold anything since it
// was last cleared to transparent black, in tiles of its texels, so that
// drawing the target's texture can leave out the parts that would leave
// every pixel as it was.
#pragma once

#include <cstdint>

struct Texture;

namespace Graphics {

// Texels per side of a coverage tile.
constexpr int kCoverageTile = 32;

// A drawing target's texture was made (cleared to transparent black) or lost.
void Coverage_Start(Texture* t);
void Coverage_Stop(Texture* t);

// The current drawing target was just cleared to colour (0xAABBGGRR), where
// the scissor test lets it.
void Coverage_NoteClear(uint32_t colour);
// Something the coverage cannot follow wrote into t anywhere.
void Coverage_MarkAll(Texture* t);
// A draw call into the current drawing target: count vertices of the given
// primitive kind (PT_*) and format, in order or through 16-bit indices.
// vertices is null when they come from a vertex buffer.
void Coverage_NoteDraw(int kind, int count, const void* vertices, int format, const uint16_t* indices);

// True when t is a drawing target of which some tile was never drawn into
// since its last clear to transparent black.
bool Coverage_HasClearTiles(const Texture* t);
// Tile (i, j) (texels i * kCoverageTile on, rows j * kCoverageTile on) may
// hold texels other than transparent black, or may be sampled with them.
bool Coverage_TileDrawn(const Texture* t, int i, int j);

}  // namespace Graphics
