// value_walk.h -- the one walk that writes a script value in a byte form: its
// kind word, then the payload its kind has (a number, a text, a 64- or
// 32-bit integer, or the rows of an array with each cell written the same
// way). The buffer form (value_serialise.h) and the stream record
// (value_record.h) differ only in how each item is written, which a Sink
// gives:
//   uint32_t KindOf(const RValue*)  the kind the payload follows
//   void Kind(int32_t), Real(double), Text(const char*), Count(int32_t),
//        Int64(int64_t), Int32(int32_t)
//   void Cut()                      an array met again inside itself, or
//                                   nested maxDepth deep: written without rows
//   void Unsupported(uint32_t kind) a kind without a payload rule
//   bool Full()                     the form is past what it may hold: the
//                                   walk writes nothing more
//   int maxDepth
#pragma once

#include <cstdint>

#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"

namespace value_walk {

// The arrays being written, innermost first.
struct Path {
  const RefDynamicArrayOfRValue* record;
  const Path* outer;
};

inline bool OnPath(const Path* path, const RefDynamicArrayOfRValue* record) {
  for (; path; path = path->outer)
    if (path->record == record) return true;
  return false;
}

template <class Sink>
void Write(Sink& sink, const RValue* v, const Path* path = nullptr, int depth = 0) {
  // Arrays shared over and over would otherwise be walked whole, however
  // far past its bound the form would reach.
  if (sink.Full()) return;
  sink.Kind(static_cast<int32_t>(v->kind));
  const uint32_t kind = sink.KindOf(v);
  switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
      sink.Real(v->val);
      break;
    case VALUE_STRING:
      sink.Text(v->pRefString ? v->pRefString->m_thing : nullptr);
      break;
    case VALUE_ARRAY: {
      const RefDynamicArrayOfRValue* r = v->pRefArray;
      const bool cut = r && (depth >= sink.maxDepth || OnPath(path, r));
      if (cut) sink.Cut();
      // A missing or cut record still carries its row count, so that the
      // reader, which always reads one, stays in step.
      const int32_t rows = !cut && r && r->pArray ? r->length : 0;
      sink.Count(rows);
      const Path node{r, path};
      for (int32_t i = 0; i < rows; ++i) {
        const DynamicArrayOfRValue& row = r->pArray[i];
        const int32_t cells = row.arr ? row.length : 0;
        sink.Count(cells);
        for (int32_t j = 0; j < cells; ++j) Write(sink, &row.arr[j], &node, depth + 1);
      }
      break;
    }
    case VALUE_PTR:
    case VALUE_INT64:
      sink.Int64(v->v64);
      break;
    case VALUE_INT32:
      sink.Int32(v->v32);
      break;
    default:
      sink.Unsupported(kind);
      break;
  }
}

}  // namespace value_walk
