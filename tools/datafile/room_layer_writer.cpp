// room_layer_writer.cpp -- the layer list of a room record.
#include "tools/datafile/room_layer_writer.h"

namespace datafile {

// Wraps a list of layers in a callable that writes them later, wherever the writer stands when the
// room record runs it. The callable owns the layers, so nothing of the caller's has to stay alive.
// It writes an offset table, then for each layer a common head and a payload chosen by the layer's
// type. Each offset slot is patched immediately before the data it leads to.
std::function<void(DataFileWriter&)> RoomLayers(std::vector<RoomLayerRecord> layers) {
  return [layers = std::move(layers)](DataFileWriter& w) {
    std::vector<uint32_t> offsets = w.OffsetTable(static_cast<uint32_t>(layers.size()));
    for (size_t i = 0; i < layers.size(); ++i) {
      const RoomLayerRecord& l = layers[i];
      w.PatchHere(offsets[i]);
      // An unnamed layer gets one zero word in place of the string reference, so the fields after
      // it keep their positions.
      if (l.name.empty()) w.U32(0);
      else w.String(l.name);
      w.S32(l.id);
      w.S32(l.type);
      w.S32(l.depth);
      w.F32(l.x);
      w.F32(l.y);
      w.F32(l.hspeed);
      w.F32(l.vspeed);
      w.S32(l.visible ? 1 : 0);
      // A type outside 1 to 4 ends after the common head.
      switch (l.type) {
        case 1:
          for (int32_t v : {int32_t(l.bgVisible), int32_t(l.bgForeground), l.bgSprite, int32_t(l.bgHTiled),
                            int32_t(l.bgVTiled), int32_t(l.bgStretch)})
            w.S32(v);
          w.U32(l.bgColour);
          w.F32(l.bgFrame);
          w.F32(l.bgSpeed);
          w.S32(l.bgSpeedType);
          break;
        case 2:
          w.S32(static_cast<int32_t>(l.instances.size()));
          for (int32_t id : l.instances) w.S32(id);
          break;
        case 3: {
          // Both offsets come before either list, tiles first, because the sprite list's position
          // is known only once the tiles are written. An empty list still gets a real offset,
          // leading to a count of 0.
          uint32_t tiles = w.Reserve32(), sprites = w.Reserve32();
          w.PatchHere(tiles);
          std::vector<uint32_t> to = w.OffsetTable(static_cast<uint32_t>(l.tiles.size()));
          for (size_t j = 0; j < l.tiles.size(); ++j) {
            const RoomTileRecord& t = l.tiles[j];
            w.PatchHere(to[j]);
            for (int32_t v : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id}) w.S32(v);
            w.F32(t.xscale);
            w.F32(t.yscale);
            w.U32(t.colour);
          }
          w.PatchHere(sprites);
          std::vector<uint32_t> so = w.OffsetTable(static_cast<uint32_t>(l.sprites.size()));
          for (size_t j = 0; j < l.sprites.size(); ++j) {
            const RoomSpriteAssetRecord& s = l.sprites[j];
            w.PatchHere(so[j]);
            if (s.name.empty()) w.U32(0);
            else w.String(s.name);
            w.S32(s.sprite);
            w.S32(s.x);
            w.S32(s.y);
            w.F32(s.xscale);
            w.F32(s.yscale);
            w.U32(s.colour);
            w.F32(s.speed);
            w.S32(s.speedType);
            w.F32(s.frame);
            w.F32(s.angle);
          }
          break;
        }
        case 4:
          w.S32(l.tileset);
          w.S32(l.mapWidth);
          w.S32(l.mapHeight);
          // No count precedes these words; their number follows from the two sizes above, so a 20
          // x 10 map needs exactly 200.
          for (uint32_t word : l.tileData) w.U32(word);
          break;
        default:
          break;
      }
    }
  };
}

}  // namespace datafile
