// graphics_recorder.h -- the primitive recorder: while a model is replayed
// once through the primitive builder, it turns every finished primitive into
// flat triangle, line and point lists that later draws send again.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/draw/prim_builder_3d.h"

struct Texture;

class GraphicsRecorder {
 public:
  GraphicsRecorder() = default;
  GraphicsRecorder(const GraphicsRecorder&) = delete;
  GraphicsRecorder& operator=(const GraphicsRecorder&) = delete;

  // One finished primitive of the builder: strips and fans become lists.
  void AddPrims(int kind, int count, const SVertexNormal_Float* vertices);

  GraphicsRecorder* next = nullptr;
  GraphicsRecorder* previous = nullptr;
  uint32_t colour = 0;        // draw colour at recording (bit 0 clear), or 1: colours fixed
  int64_t textureArg = -1;    // -1, a texture id, or a texture-page entry
  Texture* texture = nullptr;  // what the argument resolved to
  std::vector<SVertexNormal_Float> triangles, lines, points;

 private:
  static void Append(std::vector<SVertexNormal_Float>& list, const SVertexNormal_Float* v, int n);
};
