// lang_writer.cpp -- the "LANG" chunk.
#include "tools/datafile/lang_writer.h"

namespace datafile {

// Writes the ids once, then each language's strings in id order. Languages carry no string count
// of their own.
void WriteLanguages(DataFileWriter& w, const LanguageTables& t) {
  w.BeginChunk("LANG");
  w.U32(0);
  w.U32(static_cast<uint32_t>(t.languages.size()));
  w.U32(static_cast<uint32_t>(t.ids.size()));
  for (const std::string& id : t.ids) w.String(id);
  for (const LanguageTables::Language& l : t.languages) {
    w.String(l.name);
    w.String(l.region);
    for (size_t i = 0; i < t.ids.size(); ++i) {
      // Short lists are padded to the id count so the next language starts where expected; surplus
      // strings are dropped.
      if (i < l.strings.size()) {
        w.String(l.strings[i]);
      } else {
        w.U32(0);
      }
    }
  }
  w.EndChunk();
}

}  // namespace datafile
