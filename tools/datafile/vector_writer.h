// vector_writer.h -- writes the vector data of kind-1 sprites (the payload of
// "SPRT" records and the body of ".qxs" files): header forms, JPEG tables,
// the dictionary of shapes and bitmaps, the timeline and run-code masks.
#pragma once

#include <cstdint>
#include <vector>

namespace datafile {

// Rows (a, c, tx), (b, d, ty) of a 2 x 3 matrix; the file's unused third row
// is written as (0, 0, 1).
struct VectorMatrix {
  float a = 1, c = 0, tx = 0, b = 0, d = 1, ty = 0;
};

struct VectorMesh {
  int32_t fillStyle = -1, lineStyle = -1;
  std::vector<float> fillVerts;  // x, y pairs in twips
  std::vector<uint32_t> edges, fillTris;
  std::vector<float> lineVerts;
  std::vector<uint32_t> lineTris;
  std::vector<uint32_t> fillFringeEdges;
  std::vector<float> fillFringeOffsets;
  std::vector<uint32_t> lineFringeEdges;
  std::vector<float> lineFringeOffsets;
};

struct VectorFill {
  int32_t kind = 1;  // 1 solid, 2 gradient, 3 bitmap
  uint32_t colour = 0;  // bytes R, G, B, A
  int32_t gradientKind = 0;
  int32_t tpeIndex = -1;  // version 8 and later
  VectorMatrix matrix;
  std::vector<std::pair<int32_t, uint32_t>> entries;  // ratio, colour
  int32_t bitmapMode = 0;
  int32_t bitmapCharId = 0;
};

struct VectorSubShape {
  std::vector<VectorFill> fills;
  std::vector<uint32_t> lines;
  std::vector<VectorMesh> meshes;
};

struct VectorItem {
  int32_t type = 1;  // 1 shape, 2 bitmap
  int32_t charId = 0;
  float bounds[4] = {};
  std::vector<VectorSubShape> subshapes;
  int32_t bitmapKind = 0, width = 0, height = 0;
  int32_t tpeIndex = 0;  // version 8 and later
  std::vector<uint8_t> data, alpha, palette;
};

struct VectorObject {
  int32_t showsItem = 1, dictIndex = 0, depth = 1, clipDepth = 0;
  int32_t mul[4] = {256, 256, 256, 256};
  int32_t add[4] = {};
  float bounds[4] = {};  // twips
  VectorMatrix matrix;
};

struct VectorFrame {
  float bounds[4] = {};  // twips
  std::vector<VectorObject> objects;
};

struct VectorArt {
  int32_t version = 8;
  // Version 4 in the long header form (a negative first word, then 4).
  bool longHeader = false;
  std::vector<uint8_t> jpegTables;
  std::vector<VectorItem> items;
  int32_t kept = 0;
  float bounds[4] = {};  // twips: minimum x, maximum x, minimum y, maximum y
  int32_t maskWidth = 0, maskHeight = 0;
  std::vector<VectorFrame> frames;
  std::vector<std::vector<uint8_t>> masks;  // run codes each
};

std::vector<uint8_t> WriteVectorData(const VectorArt& art);
// Run codes of a mask of bytes (non-zero solid): runs of up to 128 pixels.
std::vector<uint8_t> VectorRunCodes(const std::vector<uint8_t>& mask);

}  // namespace datafile
