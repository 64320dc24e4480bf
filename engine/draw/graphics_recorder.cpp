// graphics_recorder.cpp -- recording the builder's primitives as flat lists.
#include "engine/draw/graphics_recorder.h"

#include <cstddef>

#include "engine/gfx/batch.h"

void GraphicsRecorder::Append(std::vector<SVertexNormal_Float>& list, const SVertexNormal_Float* v, int n) {
  const size_t need = list.size() + static_cast<size_t>(n);
  if (need > list.capacity()) {
    size_t cap = list.empty() ? need : list.capacity();
    while (cap < need) cap *= 2;
    list.reserve(cap);
  }
  list.insert(list.end(), v, v + n);
}

void GraphicsRecorder::AddPrims(int kind, int count, const SVertexNormal_Float* v) {
  if (count <= 0 || v == nullptr) return;
  switch (kind) {
    case PT_POINTLIST: Append(points, v, count); break;
    case PT_LINELIST: Append(lines, v, count); break;
    case PT_TRIANGLELIST: Append(triangles, v, count); break;
    case PT_LINESTRIP:
      for (int i = 0; i + 1 < count; ++i) Append(lines, v + i, 2);
      break;
    case PT_TRIANGLESTRIP:
      for (int k = 0; k + 2 < count; ++k) {
        const SVertexNormal_Float t[3] = {v[k], v[k + 1], v[k + 2]};
        const SVertexNormal_Float r[3] = {v[k + 2], v[k + 1], v[k]};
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
