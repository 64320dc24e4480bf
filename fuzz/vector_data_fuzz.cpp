// vector_data_fuzz.cpp -- libFuzzer target: arbitrary bytes as the vector
// data of a kind-1 sprite (a data-file payload or a ".qxs" file). What the
// reader accepts is walked the way drawing and the point test walk it:
// every index it kept must lie inside its arrays.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/sprite/vector_data.h"

namespace {

volatile uint32_t g_sink;
// Coordinates and offsets are any float the data holds: they are added as
// floats (a cast to an integer would be undefined past its range).
volatile float g_floatSink;

void Touch(const SWF_Data& d) {
  for (const SWF_DictionaryItem& item : d.dictionary)
    for (const SWF_SubShape& s : item.subshapes)
      for (const SWF_Mesh& m : s.meshes) {
        if (m.fillStyle >= 0) g_sink = g_sink + static_cast<uint32_t>(s.fills.at(static_cast<size_t>(m.fillStyle)).kind);
        if (m.lineStyle >= 0) g_sink = g_sink + s.lines.at(static_cast<size_t>(m.lineStyle));
        for (uint32_t i : m.fillTris) g_floatSink = g_floatSink + m.fillVerts.at(i * 2);
        for (uint32_t i : m.lineTris) g_floatSink = g_floatSink + m.lineVerts.at(i * 2);
        for (uint32_t i : m.fillAAEdges) g_floatSink = g_floatSink + m.fillAAOffsets.at(i * 2);
        for (uint32_t i : m.lineAAEdges) g_floatSink = g_floatSink + m.lineAAOffsets.at(i * 2);
      }
  for (const SWF_Frame& f : d.timeline.frames)
    for (const SWF_TimelineObject& o : f.objects)
      if (o.showsItem != 0) g_sink = g_sink + static_cast<uint32_t>(d.dictionary.at(static_cast<size_t>(o.dictIndex)).type);
  if (!d.timeline.masks.empty()) {
    const size_t size = static_cast<size_t>(d.timeline.maskWidth) * static_cast<size_t>(d.timeline.maskHeight);
    std::string mask(std::min<size_t>(size, 1 << 16), '\0');
    for (const SWF_Mask& m : d.timeline.masks)
      SWF_ExpandRuns(m.runs, m.length, reinterpret_cast<uint8_t*>(mask.data()), mask.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SWF_Data d;
  if (SWF_Read(data, size, &d, nullptr)) Touch(d);
  return 0;
}
