// optn_writer.cpp -- the "OPTN" chunk in either form.
#include "tools/datafile/optn_writer.h"

namespace datafile {

// Writes the options in one of two fixed layouts, followed by a shared list of constants.
void WriteOptions(DataFileWriter& w, const OptionsRecord& r) {
  w.BeginChunk("OPTN");
  if (r.currentForm) {
    w.S32(-1);
    w.U32(r.formVersion);
    w.U64(r.flags);
    w.U32(r.scale);
    w.U32(r.windowColour);
    w.U32(r.colourDepth);
    w.U32(r.resolution);
    w.U32(r.frequency);
    w.U32(r.vertexSync);
    w.U32(r.priority);
    w.Zeros(8);
    w.U32(r.loadImageOffset);
    w.U32(r.loadAlpha);
  } else {
    for (uint32_t field : r.olderFields) w.U32(field);
  }
  // Both forms meet here: the count lands at +60 after the current fields, or at +140 after the 35
  // older ones.
  w.U32(static_cast<uint32_t>(r.constants.size()));
  for (const auto& [name, value] : r.constants) {
    w.String(name);
    w.String(value);
  }
  w.EndChunk();
}

}  // namespace datafile
