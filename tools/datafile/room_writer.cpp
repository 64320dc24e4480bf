// room_writer.cpp -- the "ROOM" chunk writer.
#include "tools/datafile/room_writer.h"

namespace datafile {

namespace {

// A list: count, count offsets, then the records, each written by record(i).
template <class T, class F>
void List(DataFileWriter& w, uint32_t slot, const std::vector<T>& items, F record) {
  // The slot is patched even when the list is empty, so an empty list has an offset to a count of
  // 0, while a skipped list has offset 0.
  w.PatchHere(slot);
  std::vector<uint32_t> offsets = w.OffsetTable(static_cast<uint32_t>(items.size()));
  for (size_t i = 0; i < items.size(); ++i) {
    w.PatchHere(offsets[i]);
    record(items[i]);
  }
}

}  // namespace

// Each record has a fixed part with five reserved offsets, then the lists those offsets lead to.
// The fixed part must be complete before the first list starts, since list data is appended at the
// writer's current position.
void WriteRoomChunk(DataFileWriter& out, const std::vector<RoomRecord>& rooms) {
  out.ResourceChunk("ROOM", static_cast<uint32_t>(rooms.size()), [&](DataFileWriter& w, uint32_t i) {
    const RoomRecord& r = rooms[i];
    // An empty name marks an unused slot; the room still counts, so the indices of later rooms do
    // not shift.
    if (r.name.empty()) return;
    w.String(r.name);
    w.String(r.caption);
    w.S32(r.width);
    w.S32(r.height);
    w.S32(r.speed);
    w.S32(r.persistent ? 1 : 0);
    w.U32(r.colour);
    w.S32(r.showColour ? 1 : 0);
    w.S32(r.creationCode);
    w.S32(r.flags);
    // The declarators run left to right, so this order is the order of the offsets in the file.
    uint32_t backgrounds = w.Reserve32(), views = w.Reserve32(), instances = w.Reserve32(), tiles = w.Reserve32();
    w.S32(r.physicsWorld ? 1 : 0);
    w.Zeros(16);
    w.F32(r.gravityX);
    w.F32(r.gravityY);
    w.F32(r.pixelsToMetres);
    uint32_t layers = w.Reserve32();
    // Turns a bool into an int, so that flags and numbers can share one braced list, which needs a
    // single element type.
    auto flag = [](bool b) { return b ? 1 : 0; };
    if (r.writeBackgrounds)
      List(w, backgrounds, r.backgrounds, [&](const RoomBackgroundRecord& b) {
        for (int32_t v : {flag(b.visible), flag(b.foreground), b.index, b.x, b.y, flag(b.tileH), flag(b.tileV),
                          b.speedH, b.speedV, flag(b.stretch)})
          w.S32(v);
      });
    if (r.writeViews)
      List(w, views, r.views, [&](const RoomViewRecord& v) {
        for (int32_t x : {flag(v.visible), v.viewX, v.viewY, v.viewW, v.viewH, v.portX, v.portY, v.portW, v.portH,
                          v.borderH, v.borderV, v.speedH, v.speedV, v.object})
          w.S32(x);
      });
    if (r.writeInstances)
      List(w, instances, r.instances, [&](const RoomInstanceRecord& n) {
        for (int32_t v : {n.x, n.y, n.object, n.id, n.creationCode}) w.S32(v);
        w.F32(n.xscale);
        w.F32(n.yscale);
        w.U32(n.colour);
        w.F32(n.angle);
        w.S32(n.preCreationCode);
      });
    if (r.writeTiles)
      List(w, tiles, r.tiles, [&](const RoomTileRecord& t) {
        for (int32_t v : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id}) w.S32(v);
        w.F32(t.xscale);
        w.F32(t.yscale);
        w.U32(t.colour);
      });
    // The layer list comes last. Its offset is patched just before the callback runs, so the
    // callback must start writing the list at once.
    if (r.layers) {
      w.PatchHere(layers);
      r.layers(w);
    }
  });
}

}  // namespace datafile
