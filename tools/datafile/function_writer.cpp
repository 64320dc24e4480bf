// function_writer.cpp -- function references and local-variable names.
#include "tools/datafile/function_writer.h"

namespace datafile {

// Writes the function references and, in the new form, a block of local names per function, each
// local preceded by its index. The older form has neither the record count nor the locals, so any
// passed with it are dropped.
void WriteFunctionChunk(DataFileWriter& w, const std::vector<FunctionRefSpec>& functions,
                        const std::vector<LocalNamesSpec>& locals, bool newForm) {
  w.BeginChunk("FUNC");
  if (newForm) w.U32(static_cast<uint32_t>(functions.size()));
  for (const FunctionRefSpec& f : functions) {
    w.String(f.name);
    w.U32(f.occurrences);
    w.U32(f.first);
  }
  if (newForm) {
    w.U32(static_cast<uint32_t>(locals.size()));
    for (const LocalNamesSpec& l : locals) {
      w.U32(static_cast<uint32_t>(l.locals.size()));
      w.String(l.function);
      for (size_t i = 0; i < l.locals.size(); ++i) {
        w.U32(static_cast<uint32_t>(i));
        w.String(l.locals[i]);
      }
    }
  }
  w.EndChunk();
}

}  // namespace datafile
