// vector_data.h -- pre-tessellated vector art of kind-1 sprites: the
// dictionary of shapes and bitmaps and the timeline of frames placing them,
// and the reader of its little-endian layout. The reader takes untrusted
// bytes (data-file records and user-writable ".qxs" files): every count is
// bounded by the bytes left and every index is range-checked, and a layout
// that does not fit refuses the whole data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/matrix.h"
#include "engine/sprite/sprite_rect.h"

// Pixels per twip, and its inverse.
extern float g_SWF_twipscale;
extern float g_inv_SWF_twipscale;

enum eSWFItemType : int32_t { SWF_ITEM_SHAPE = 1, SWF_ITEM_BITMAP = 2 };
enum eSWFFillKind : int32_t { SWF_FILL_SOLID = 1, SWF_FILL_GRADIENT = 2, SWF_FILL_BITMAP = 3 };

// A 2 x 3 affine matrix as the file stores it: x' = a x + c y + tx,
// y' = b x + d y + ty.
struct SWF_Affine {
  float a = 1, c = 0, tx = 0, b = 0, d = 1, ty = 0;
};

struct SWF_GradientEntry {
  int32_t ratio;
  uint32_t colour;  // bytes R, G, B, A
};

struct SWF_GradientFillStyleData {
  int32_t gradientKind = 0;  // 0 linear, 1 radial
  int32_t tpeIndex = -1;     // entry of the sprite's list, -1 none
  SWF_Affine matrix;
  std::vector<SWF_GradientEntry> entries;
  int32_t textureId = -1;
};

struct SWF_FillStyle {
  int32_t kind = 0;  // eSWFFillKind, other values are empty
  uint32_t colour = 0;
  SWF_GradientFillStyleData gradient;
  int32_t bitmapMode = 0;
  int32_t bitmapCharId = -1;
  int32_t bitmapItem = -1;  // dictionary position of the bitmap, -1 none
  SWF_Affine bitmapMatrix;
};

struct SWF_Mesh {
  int32_t fillStyle = -1, lineStyle = -1;
  std::vector<float> fillVerts;    // x, y pairs
  std::vector<uint32_t> edges;     // pairs
  std::vector<uint32_t> fillTris;  // triples into fillVerts
  std::vector<float> lineVerts;
  std::vector<uint32_t> lineTris;  // triples into lineVerts
  std::vector<uint32_t> fillAAEdges;  // pairs into fillVerts / fillAAOffsets
  std::vector<float> fillAAOffsets;
  std::vector<uint32_t> lineAAEdges;
  std::vector<float> lineAAOffsets;
  size_t FillVertexCount() const { return fillVerts.size() / 2; }
  size_t LineVertexCount() const { return lineVerts.size() / 2; }
};

struct SWF_SubShape {
  std::vector<SWF_FillStyle> fills;
  std::vector<uint32_t> lines;  // one colour a line style
  std::vector<SWF_Mesh> meshes;
};

struct SWF_Bitmap {
  int32_t kind = 0;
  int32_t width = 0, height = 0;
  int32_t tpeIndex = -1;  // version 8 and later
  // Version 7 and earlier: the bytes inside the vector data.
  const uint8_t* data = nullptr;
  uint32_t dataLength = 0;
  const uint8_t* alpha = nullptr;
  uint32_t alphaLength = 0;
  const uint8_t* palette = nullptr;
  uint32_t paletteLength = 0;
  int32_t textureId = -1;
};

struct SWF_DictionaryItem {
  int32_t type = 0;
  int32_t charId = 0;
  float bounds[4] = {};  // minimum x, maximum x, minimum y, maximum y
  std::vector<SWF_SubShape> subshapes;
  SWF_Bitmap bitmap;
};

struct SWF_TimelineObject {
  int32_t showsItem = 0;
  int32_t dictIndex = 0;
  int32_t depth = 0;
  int32_t clipDepth = 0;
  int32_t mul[4] = {256, 256, 256, 256};
  int32_t add[4] = {};
  float bounds[4] = {};  // pixels
  qxMatrix matrix{};
};

struct SWF_Frame {
  float bounds[4] = {};  // pixels
  std::vector<SWF_TimelineObject> objects;
};

struct SWF_Mask {
  const uint8_t* runs = nullptr;
  uint32_t length = 0;
};

struct SWF_Timeline {
  int32_t kept = 0;
  float bounds[4] = {};  // pixels
  int32_t maskWidth = 0, maskHeight = 0;
  std::vector<SWF_Frame> frames;
  std::vector<SWF_Mask> masks;
};

// What one read of vector data holds; byte pointers point into the data read.
struct SWF_Data {
  int32_t version = 4;
  const uint8_t* jpegTables = nullptr;
  uint32_t jpegTablesLength = 0;
  std::vector<SWF_DictionaryItem> dictionary;
  SWF_Timeline timeline;
};

// Reads vector data of the given length; false (with the reason in *error
// when given) for anything that does not fit. The bytes must outlive out.
bool SWF_Read(const uint8_t* data, size_t length, SWF_Data* out, std::string* error);

// Expands one mask's run codes into width x height bytes (1 solid); writes
// stop at the end of the mask, missing pixels stay 0.
void SWF_ExpandRuns(const uint8_t* runs, uint32_t length, uint8_t* mask, size_t size);

// Colour of a gradient at position p (clamped to 0-255); 0 without entries.
uint32_t SWF_SampleGradient(const SWF_GradientFillStyleData& g, int p);

// The timeline's overall bounds as a box, each side truncated.
tagQXRECT SWF_TimelineBox(const SWF_Timeline& t);
// One frame's bounds as a box, each side truncated.
tagQXRECT SWF_FrameBox(const SWF_Frame& f);
