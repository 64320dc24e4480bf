// tmln_writer.cpp -- the "TMLN" chunk with its event and action records.
#include "tools/datafile/tmln_writer.h"

namespace datafile {

void WriteTimelines(DataFileWriter& w, const std::vector<TimelineRecord>& timelines) {
  w.ResourceChunk("TMLN", static_cast<uint32_t>(timelines.size()), [&](DataFileWriter& out, uint32_t i) {
    const TimelineRecord& t = timelines[i];
    if (t.empty) return;
    out.String(t.name);
    out.U32(static_cast<uint32_t>(t.moments.size()));
    std::vector<uint32_t> eventSlots;
    for (const TimelineRecord::Moment& m : t.moments) {
      out.U32(m.step);
      eventSlots.push_back(out.Reserve32());
    }
    for (size_t k = 0; k < t.moments.size(); ++k) {
      // The event record: a word not read, then its first action record.
      out.PatchHere(eventSlots[k]);
      out.U32(0);
      uint32_t action = out.Reserve32();
      out.PatchHere(action);
      out.Zeros(32);
      out.U32(t.moments[k].codeIndex);
    }
  });
}

}  // namespace datafile
