// bgnd_writer.cpp -- the "BGND" chunk writer.
#include "tools/datafile/bgnd_writer.h"

namespace datafile {

void WriteBackgroundChunk(DataFileWriter& out, const std::vector<BackgroundRecord>& backgrounds) {
  out.ResourceChunk("BGND", static_cast<uint32_t>(backgrounds.size()), [&](DataFileWriter& w, uint32_t i) {
    const BackgroundRecord& b = backgrounds[i];
    if (b.name.empty()) return;
    w.String(b.name);
    w.S32(b.transparent ? 1 : 0);
    w.S32(b.smooth ? 1 : 0);
    w.S32(b.preload ? 1 : 0);
    w.U32(b.pageEntry);
    w.S32(b.tilesetFormat);
    if (b.tilesetFormat < 2) return;
    for (int32_t v : {b.tileWidth, b.tileHeight, b.borderX, b.borderY, b.columns, b.framesPerTile, b.tileCount}) w.S32(v);
    w.U32(0);
    w.U64(b.frameTime);
    for (uint32_t t : b.tiles) w.U32(t);
  });
}

}  // namespace datafile
