// graphics_recorder.cpp -- recording the builder's primitives as flat lists.
#include "engine/draw/graphics_recorder.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/matrix.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/transform.h"

// Collects primitives into flat triangle, line and point lists and replays them at an offset.
// Strips and fans are unrolled as they arrive, so drawing deals with just three list kinds. The
// first draw copies the triangles into vertex buffers where these are supported; lines and points
// go through the dynamic batch on each draw. The CPU lists stay the master copy, so dropping the
// buffers is enough to have them rebuilt. Recording must be finished before the first draw, as
// later triangles do not reach existing buffers.
void GraphicsRecorder::Append(std::vector<SVertexNormal_Float>& list, const SVertexNormal_Float* v, int n) {
  if (outOfMemory) return;
  const size_t need = list.size() + static_cast<size_t>(n);
  try {
    if (need > list.capacity()) {
      // An empty list starts at the needed size, since doubling a capacity of 0 would never end.
      // Otherwise capacity 6 with 9 needed becomes 12.
      size_t cap = list.empty() ? need : list.capacity();
      while (cap < need) cap *= 2;
      list.reserve(cap);
    }
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
    // Swapping with an empty vector gives the memory back, which clear() would not.
    for (std::vector<SVertexNormal_Float>* l : {&triangles, &lines, &points}) std::vector<SVertexNormal_Float>().swap(*l);
    return;
  }
  list.insert(list.end(), v, v + n);  // within the capacity: never allocates
}

void GraphicsRecorder::AddPrims(int kind, int count, const SVertexNormal_Float* v) {
  if (count <= 0 || v == nullptr || outOfMemory) return;
  switch (kind) {
    case PT_POINTLIST: Append(points, v, count); break;
    case PT_LINELIST: Append(lines, v, count); break;
    case PT_TRIANGLELIST: Append(triangles, v, count); break;
    case PT_LINESTRIP:
      // Neighbouring segments share a point: 4 points give 3 segments, so 6 vertices.
      for (int i = 0; i + 1 < count; ++i) Append(lines, v + i, 2);
      break;
    case PT_TRIANGLESTRIP:
      for (int k = 0; k + 2 < count; ++k) {
        const SVertexNormal_Float t[3] = {v[k], v[k + 1], v[k + 2]};
        const SVertexNormal_Float r[3] = {v[k + 2], v[k + 1], v[k]};
        // Odd triangles are reversed to keep one winding: vertices 0 to 3 give (0,1,2) and
        // (3,2,1).
        Append(triangles, (k % 2 == 1) ? r : t, 3);
      }
      break;
    case PT_TRIANGLEFAN:
      for (int i = 1; i + 1 < count; ++i) {
        const SVertexNormal_Float t[3] = {v[0], v[i], v[i + 1]};
        Append(triangles, t, 3);
      }
      break;
    default:
      break;
  }
}

GraphicsRecorder::~GraphicsRecorder() { DeleteHWBuffers(); }

Texture* GraphicsRecorder::Resolve(int64_t textureArg) {
  int index = -1;
  QXTPageEntry* entry = nullptr;
  switch (TextureValue_Decode(textureArg, &index, &entry)) {
    case TV_INDEX:
    case TV_ENTRY: return GR_Texture_Get_Surface(index);
    default: return nullptr;
  }
}

bool GraphicsRecorder::StillValid() const { return Resolve(textureArg) == texture; }

void GraphicsRecorder::DeleteHWBuffers() {
  for (VertexBuffer* b : buffers) delete b;
  buffers.clear();
  bufferCounts.clear();
}

void GraphicsRecorder::ChangeColour(uint32_t c) {
  // Colour 1 marks fixed colours; clearing bit 0 below keeps a new colour from ever turning into
  // that marker.
  if (colour == 1) return;
  c &= ~1u;
  for (std::vector<SVertexNormal_Float>* list : {&triangles, &lines, &points})
    for (SVertexNormal_Float& v : *list)
      if (v.colour == colour) v.colour = c;
  // The buffers still hold the old colours; the next Draw refills them from the lists.
  DeleteHWBuffers();
  colour = c;
}

namespace {

constexpr int kBufferVertices = 999999;
constexpr int kMemoryChunk = 999999;  // 1,000,000 rounded down to whole triangles

// Sends vertices through the dynamic batch in pieces it accepts whole.
void ThroughBatch(int kind, Texture* texture, const std::vector<SVertexNormal_Float>& list) {
  int most = kBatchVertexLimit;
  const int bySpace = Graphics::GetMaxDynamicVertexSpace() / static_cast<int>(sizeof(SVertexNormal_Float));
  if (bySpace < most) most = bySpace;
  // An even piece size keeps both ends of a line together: 101 becomes 100.
  if (kind == PT_LINELIST) most -= most % 2;
  const int total = static_cast<int>(list.size());
  for (int done = 0; done < total;) {
    const int n = total - done < most ? total - done : most;
    void* room = Graphics::AllocVerts(kind, texture, 36, n);
    if (room == nullptr) return;
    std::memcpy(room, list.data() + done, sizeof(SVertexNormal_Float) * static_cast<size_t>(n));
    done += n;
  }
}

}  // namespace

void GraphicsRecorder::Draw(float x, float y, float z) {
  DirtyRoomExtents();
  qxMatrix world, moved, translation;
  Graphics::GetMatrix(MATRIX_WORLD, &world.m[0][0]);
  translation.SetIdentity();
  translation.m[3][0] = x;
  translation.m[3][1] = y;
  translation.m[3][2] = z;
  qxMatrix::Multiply(&moved, &translation, &world);
  const bool repeat = GR_D3D_Get_Texture_Repeat();
  GR_D3D_Set_Texture_Repeat(true);
  // Vertices already batched must go out under the old world matrix before it changes.
  Graphics::Flush();
  Graphics::SetMatrix(MATRIX_WORLD, moved.Data());

  const int count = static_cast<int>(triangles.size());
  if (count > 0 && g_SupportVBOs) {
    if (buffers.empty()) {
      try {
        triangles.shrink_to_fit();
      } catch (const std::bad_alloc&) {
        // The list keeps its room; the buffers are filled from it all the same.
      }
      for (int done = 0; done < count;) {
        const int n = count - done < kBufferVertices ? count - done : kBufferVertices;
        auto* vb = new VertexBuffer;
        if (!vb->Init(36, n * 36, 0)) {
          delete vb;
          // Dropping the finished pieces too leaves buffers empty, so the fallback below draws the
          // whole list from memory and the next Draw tries again.
          DeleteHWBuffers();
          break;
        }
        vb->UpdateFromBuffer(triangles.data() + done, n * 36);
        buffers.push_back(vb);
        bufferCounts.push_back(n);
        done += n;
      }
    }
    for (size_t i = 0; i < buffers.size(); ++i)
      Graphics::DrawArrayFromVB(PT_TRIANGLELIST, bufferCounts[i], 0, 36, texture, buffers[i]);
  }
  if (count > 0 && buffers.empty()) {
    Graphics::SetTexture(g_DefaultTextureStage, texture);
    for (int done = 0; done < count;) {
      const int n = count - done < kMemoryChunk ? count - done : kMemoryChunk;
      Graphics::DrawArrayEx(PT_TRIANGLELIST, n, triangles.data() + done, 36);
      done += n;
    }
  }
  ThroughBatch(PT_LINELIST, texture, lines);
  ThroughBatch(PT_POINTLIST, texture, points);

  // The batched lines and points need the moved matrix and texture repeat, so they are sent before
  // both are restored.
  Graphics::Flush();
  GR_D3D_Set_Texture_Repeat(repeat);
  Graphics::SetMatrix(MATRIX_WORLD, world.Data());
  DirtyRoomExtents();
}
