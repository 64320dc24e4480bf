// script_writer.cpp -- the script records.
#include "tools/datafile/script_writer.h"

namespace datafile {

// An absent script returns early but still takes up an index, so the scripts after it keep their
// numbers.
void WriteScriptChunk(DataFileWriter& w, const std::vector<ScriptSpec>& scripts) {
  w.ResourceChunk("SCPT", static_cast<uint32_t>(scripts.size()), [&](DataFileWriter& out, uint32_t i) {
    if (!scripts[i].present) return;
    out.String(scripts[i].name);
    out.U32(scripts[i].codeIndex);
  });
}

}  // namespace datafile
