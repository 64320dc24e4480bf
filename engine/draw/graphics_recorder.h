// graphics_recorder.h -- the primitive recorder: while a model is replayed
// once through the primitive builder, it turns every finished primitive into
// flat triangle, line and point lists that later draws send again.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/draw/prim_builder_3d.h"

struct Texture;
struct VertexBuffer;

class GraphicsRecorder {
 public:
  GraphicsRecorder() = default;
  GraphicsRecorder(const GraphicsRecorder&) = delete;
  GraphicsRecorder& operator=(const GraphicsRecorder&) = delete;
  ~GraphicsRecorder();

  // One finished primitive of the builder: strips and fans become lists.
  void AddPrims(int kind, int count, const SVertexNormal_Float* vertices);
  // Vertices that followed the draw colour take the new one (bit 0 clear).
  void ChangeColour(uint32_t colour);
  // Draws the lists moved by (x, y, z) under the current world matrix.
  void Draw(float x, float y, float z);
  void DeleteHWBuffers();
  // The texture argument still names what it named at recording.
  bool StillValid() const;
  // What a texture argument draws with: a table texture, the texture of an
  // issued page entry, or none.
  static Texture* Resolve(int64_t textureArg);

  GraphicsRecorder* next = nullptr;
  GraphicsRecorder* previous = nullptr;
  uint32_t colour = 0;        // draw colour at recording (bit 0 clear), or 1: colours fixed
  int64_t textureArg = -1;    // -1, a texture id, or a texture-page entry
  Texture* texture = nullptr;  // what the argument resolved to
  std::vector<SVertexNormal_Float> triangles, lines, points;
  std::vector<VertexBuffer*> buffers;  // the triangles on the GPU, made at the first draw
  std::vector<int> bufferCounts;
  // The lists could not grow: they are emptied and take nothing more.
  bool outOfMemory = false;

 private:
  void Append(std::vector<SVertexNormal_Float>& list, const SVertexNormal_Float* v, int n);
};
