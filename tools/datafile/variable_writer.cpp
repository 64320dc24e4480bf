// variable_writer.cpp -- the variable references record by record.
#include "tools/datafile/variable_writer.h"

namespace datafile {

void WriteVariableChunk(DataFileWriter& w, const VariableChunkSpec& spec, bool newForm) {
  w.BeginChunk("VARI");
  if (newForm) {
    w.U32(spec.globals);
    w.U32(spec.instances);
    w.U32(spec.locals);
  }
  for (const VariableRefSpec& v : spec.variables) {
    w.String(v.name);
    if (newForm) {
      w.S32(v.kind);
      w.S32(v.id);
    }
    w.U32(v.occurrences);
    w.U32(v.first);
  }
  // The current form is read only from 32 bytes on.
  if (newForm && spec.variables.empty()) w.Zeros(20);
  w.EndChunk();
}

}  // namespace datafile
