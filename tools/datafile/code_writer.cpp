// code_writer.cpp -- code records followed by their bytecode blocks.
#include "tools/datafile/code_writer.h"

namespace datafile {

// Writes the code table as an offset table followed by one record per present entry, its words
// directly behind the record's fields, patching each slot as its record starts and noting where
// the words begin.
std::vector<uint32_t> WriteCodeChunk(DataFileWriter& w, const std::vector<CodeEntrySpec>& entries, bool newForm) {
  std::vector<uint32_t> bytecodeAt(entries.size(), 0);
  w.BeginChunk("CODE");
  std::vector<uint32_t> slots = w.OffsetTable(static_cast<uint32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const CodeEntrySpec& e = entries[i];
    if (!e.present) continue;
    w.PatchHere(slots[i]);
    w.String(e.name);
    w.U32(static_cast<uint32_t>(e.words.size() * 4));
    if (newForm) {
      w.U16(e.locals);
      w.U16(static_cast<uint16_t>((e.arguments & 0x1FFF) | (e.flags << 13)));
      uint32_t field = w.Position();
      w.S32(8);  // the block follows this field and the sub-function offset
      w.U32(e.subFunctionOffset);
      // Equals the field's own offset plus the 8 stored in it, so the returned position and the
      // record's relative offset name the same word.
      bytecodeAt[i] = field + 8;
    } else {
      bytecodeAt[i] = w.Position();
    }
    for (uint32_t word : e.words) w.U32(word);
  }
  w.EndChunk();
  return bytecodeAt;
}

}  // namespace datafile
