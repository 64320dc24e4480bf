// path_writer.cpp -- the "PATH" chunk with its records.
#include "tools/datafile/path_writer.h"

namespace datafile {

// Each path's record is its name, three settings and a point count followed by three floats per
// point. A slot marked empty returns before writing anything, which leaves its offset 0.
void WritePaths(DataFileWriter& w, const std::vector<PathRecord>& paths) {
  w.ResourceChunk("PATH", static_cast<uint32_t>(paths.size()), [&](DataFileWriter& out, uint32_t i) {
    const PathRecord& p = paths[i];
    if (p.empty) return;
    out.String(p.name);
    out.S32(p.kind);
    out.S32(p.closed);
    out.S32(p.precision);
    out.U32(static_cast<uint32_t>(p.points.size()));
    for (const PathRecord::Point& pt : p.points) {
      out.F32(pt.x);
      out.F32(pt.y);
      out.F32(pt.speed);
    }
  });
}

}  // namespace datafile
