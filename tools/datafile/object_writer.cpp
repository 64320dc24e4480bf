// object_writer.cpp -- the "OBJT" chunk with its event lists, event and
// action records.
#include "tools/datafile/object_writer.h"

namespace datafile {

namespace {

void WriteRecord(DataFileWriter& out, const ObjectRecord& o, int version) {
  if (o.name.empty())
    out.U32(0);
  else
    out.String(o.name);
  out.U32(o.sprite);
  out.S32(o.visible ? 1 : 0);
  out.S32(o.solid ? 1 : 0);
  out.S32(o.depth);
  out.S32(o.persistent ? 1 : 0);
  out.S32(o.parent);
  out.S32(o.mask);
  if (version >= 6) {
    out.S32(o.physics ? 1 : 0);
    out.S32(o.sensor ? 1 : 0);
    out.S32(o.shape);
    out.F32(o.density);
    out.F32(o.restitution);
    out.S32(o.group);
    out.F32(o.linearDamping);
    out.F32(o.angularDamping);
    out.S32(static_cast<int32_t>(o.points.size()));
    if (version >= 9) {
      out.F32(o.friction);
      out.S32(o.awake ? 1 : 0);
      out.S32(o.kinematic ? 1 : 0);
    }
    for (const ObjectRecord::Point& p : o.points) {
      out.F32(p.x);
      out.F32(p.y);
    }
  }
  // Event table: one list offset per type, then each list and its entries.
  out.U32(o.typeCount);
  std::vector<uint32_t> listSlots;
  for (uint32_t t = 0; t < o.typeCount; ++t) listSlots.push_back(out.Reserve32());
  for (uint32_t t = 0; t < o.typeCount; ++t) {
    std::vector<const ObjectRecord::Event*> of;
    for (const ObjectRecord::Event& e : o.events)
      if (e.type == t) of.push_back(&e);
    out.PatchHere(listSlots[t]);
    out.U32(static_cast<uint32_t>(of.size()));
    std::vector<uint32_t> entrySlots;
    for (size_t k = 0; k < of.size(); ++k) entrySlots.push_back(out.Reserve32());
    for (size_t k = 0; k < of.size(); ++k) {
      // The entry: its subtype, then the event record (a word not read and
      // the offset of its first action record).
      out.PatchHere(entrySlots[k]);
      out.U32(of[k]->subtype);
      out.U32(0);
      uint32_t action = out.Reserve32();
      out.PatchHere(action);
      out.Zeros(32);
      out.U32(of[k]->codeIndex);
    }
  }
}

}  // namespace

void WriteObjects(DataFileWriter& w, const std::vector<ObjectRecord>& objects, int version) {
  w.ResourceChunk("OBJT", static_cast<uint32_t>(objects.size()), [&](DataFileWriter& out, uint32_t i) {
    if (!objects[i].empty) WriteRecord(out, objects[i], version);
  });
}

}  // namespace datafile
