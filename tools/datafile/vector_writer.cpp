// vector_writer.cpp -- the vector data writer (see vector_writer.h).
#include "tools/datafile/vector_writer.h"

#include <cstring>

namespace datafile {

namespace {

struct Out {
  std::vector<uint8_t> b;
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void S32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  // Copies the float's bits unchanged, so 1.0 goes out as 00 00 80 3F.
  void F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  void Bytes(const std::vector<uint8_t>& v) { b.insert(b.end(), v.begin(), v.end()); }
  // Pads by the length since from, not by the buffer's own: 5 bytes get 3 zeros, 8 or none get
  // nothing.
  void Pad(size_t from) {
    while ((b.size() - from) % 4 != 0) b.push_back(0);
  }
  void Matrix(const VectorMatrix& m) {
    for (float f : {m.a, m.c, m.tx, m.b, m.d, m.ty, 0.0f, 0.0f, 1.0f}) F32(f);
  }
  void Floats(const std::vector<float>& v) {
    for (float f : v) F32(f);
  }
  void Words(const std::vector<uint32_t>& v) {
    for (uint32_t w : v) U32(w);
  }
};

}  // namespace

// Writes in one forward pass with nothing patched later, so each count goes out before the data it
// measures: header and tables, items, timeline, then masks.
std::vector<uint8_t> WriteVectorData(const VectorArt& art) {
  Out o;
  const uint32_t tables = static_cast<uint32_t>(art.jpegTables.size());
  // The short form has no version word. Otherwise the top bit of the first word says that one
  // follows: 10 table bytes at version 8 give 0x8000000A, then 8.
  if (art.version == 4 && !art.longHeader) {
    o.U32(tables);
  } else {
    o.U32(tables | 0x80000000u);
    o.S32(art.version);
  }
  size_t from = o.b.size();
  o.Bytes(art.jpegTables);
  o.Pad(from);
  o.U32(static_cast<uint32_t>(art.items.size()));
  for (const VectorItem& it : art.items) {
    o.S32(it.type);
    o.S32(it.charId);
    if (it.type == 1) {
      for (float f : it.bounds) o.F32(f);
      o.U32(static_cast<uint32_t>(it.subshapes.size()));
      for (const VectorSubShape& s : it.subshapes) {
        o.U32(static_cast<uint32_t>(s.fills.size()));
        o.U32(static_cast<uint32_t>(s.lines.size()));
        o.U32(static_cast<uint32_t>(s.meshes.size()));
        // A kind other than 1, 2 or 3 writes its kind word alone.
        for (const VectorFill& f : s.fills) {
          o.S32(f.kind);
          if (f.kind == 1) {
            o.U32(f.colour);
          } else if (f.kind == 2) {
            o.S32(f.gradientKind);
            if (art.version >= 8) o.S32(f.tpeIndex);
            o.Matrix(f.matrix);
            o.U32(static_cast<uint32_t>(f.entries.size()));
            for (auto& e : f.entries) {
              o.S32(e.first);
              o.U32(e.second);
            }
          } else if (f.kind == 3) {
            o.S32(f.bitmapMode);
            o.S32(f.bitmapCharId);
            o.Matrix(f.matrix);
          }
        }
        o.Words(s.lines);
        for (const VectorMesh& m : s.meshes) {
          o.U32(0);
          o.S32(m.fillStyle);
          o.S32(m.lineStyle);
          // Counts are in elements, not array values: 8 floats are 4 vertices, 6 indices 2
          // triangles. The division drops a remainder that the arrays below would still write, so
          // they must hold whole pairs and triples.
          o.U32(static_cast<uint32_t>(m.fillVerts.size() / 2));
          o.U32(static_cast<uint32_t>(m.edges.size() / 2));
          o.U32(static_cast<uint32_t>(m.fillTris.size() / 3));
          o.U32(static_cast<uint32_t>(m.lineVerts.size() / 2));
          o.U32(static_cast<uint32_t>(m.lineTris.size() / 3));
          if (art.version >= 5) {
            o.U32(static_cast<uint32_t>(m.fillFringeEdges.size() / 2));
            o.U32(static_cast<uint32_t>(m.fillFringeOffsets.size() / 2));
          }
          if (art.version >= 6) {
            o.U32(static_cast<uint32_t>(m.lineFringeEdges.size() / 2));
            o.U32(static_cast<uint32_t>(m.lineFringeOffsets.size() / 2));
          }
          o.Floats(m.fillVerts);
          o.Words(m.edges);
          o.Words(m.fillTris);
          o.Floats(m.lineVerts);
          o.Words(m.lineTris);
          // The same version tests as for the counts above; the two must change together or a
          // reader loses its place.
          if (art.version >= 5) {
            o.Words(m.fillFringeEdges);
            o.Floats(m.fillFringeOffsets);
          }
          if (art.version >= 6) {
            o.Words(m.lineFringeEdges);
            o.Floats(m.lineFringeOffsets);
          }
        }
      }
    } else if (it.type == 2) {
      o.S32(it.bitmapKind);
      o.S32(it.width);
      o.S32(it.height);
      // From version 8 a bitmap is only an index, and data, alpha and palette are not written.
      // Before it, three byte lengths lead three blocks set end to end and padded once as a whole.
      if (art.version >= 8) {
        o.S32(it.tpeIndex);
      } else {
        o.U32(static_cast<uint32_t>(it.data.size()));
        o.U32(static_cast<uint32_t>(it.alpha.size()));
        o.U32(static_cast<uint32_t>(it.palette.size()));
        from = o.b.size();
        o.Bytes(it.data);
        o.Bytes(it.alpha);
        o.Bytes(it.palette);
        o.Pad(from);
      }
    }
  }
  // The mask count and size come here, ahead of the frames, though the masks themselves follow the
  // last frame.
  o.S32(art.kept);
  o.U32(static_cast<uint32_t>(art.frames.size()));
  for (float f : art.bounds) o.F32(f);
  o.U32(static_cast<uint32_t>(art.masks.size()));
  o.S32(art.maskWidth);
  o.S32(art.maskHeight);
  for (const VectorFrame& f : art.frames) {
    o.U32(static_cast<uint32_t>(f.objects.size()));
    for (float b : f.bounds) o.F32(b);
    for (const VectorObject& ob : f.objects) {
      o.S32(ob.showsItem);
      o.S32(ob.dictIndex);
      o.S32(ob.depth);
      o.S32(ob.clipDepth);
      for (int32_t v : ob.mul) o.S32(v);
      for (int32_t v : ob.add) o.S32(v);
      for (float b : ob.bounds) o.F32(b);
      o.Matrix(ob.matrix);
    }
  }
  for (const auto& m : art.masks) {
    // The length leaves out the padding: 5 run codes store 5 and take 8 bytes.
    o.U32(static_cast<uint32_t>(m.size()));
    from = o.b.size();
    o.Bytes(m);
    o.Pad(from);
  }
  return o.b;
}

std::vector<uint8_t> VectorRunCodes(const std::vector<uint8_t>& mask) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < mask.size()) {
    const bool solid = mask[i] != 0;
    size_t n = 1;
    while (i + n < mask.size() && n < 128 && (mask[i + n] != 0) == solid) ++n;
    // The top bit marks a solid run, the low seven hold its length less one, which is why a run
    // stops at 128. Three solid and two clear pixels give 0x82 0x01; 200 solid ones give 0xFF
    // 0xC7.
    out.push_back(static_cast<uint8_t>((solid ? 0x80 : 0) | (n - 1)));
    i += n;
  }
  return out;
}

}  // namespace datafile
