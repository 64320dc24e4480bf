// extn_writer.cpp -- the "EXTN" chunk with its nested records.
#include "tools/datafile/extn_writer.h"

namespace datafile {

namespace {

// Writes extension packages as nested offset tables: packages lead to files, and files to
// functions. At each level the table is laid down first, and each slot is patched just before its
// record is written. A function's argument types follow it inline behind a count.
void WriteFunction(DataFileWriter& w, const ExtnFunction& f) {
  w.String(f.name);
  w.S32(f.id);
  w.S32(f.kind);
  w.S32(f.returnType);
  w.String(f.externalName);
  w.S32(static_cast<int32_t>(f.argumentTypes.size()));
  for (int32_t t : f.argumentTypes) w.S32(t);
}

void WriteFile(DataFileWriter& w, const ExtnFile& file) {
  w.String(file.fileName);
  w.String(file.finalName);
  w.String(file.initName);
  w.S32(file.kind);
  std::vector<uint32_t> slots = w.OffsetTable(static_cast<uint32_t>(file.functions.size()));
  for (size_t i = 0; i < file.functions.size(); ++i) {
    w.PatchHere(slots[i]);
    WriteFunction(w, file.functions[i]);
  }
}

}  // namespace

void WriteExtensions(DataFileWriter& w, const std::vector<ExtnPackage>& packages) {
  w.BeginChunk("EXTN");
  std::vector<uint32_t> slots = w.OffsetTable(static_cast<uint32_t>(packages.size()));
  for (size_t i = 0; i < packages.size(); ++i) {
    const ExtnPackage& p = packages[i];
    // The slot stays unpatched and no record is written, but later packages keep their index.
    if (p.empty) continue;
    w.PatchHere(slots[i]);
    w.String(p.folder);
    w.String(p.name);
    w.String(p.className);
    std::vector<uint32_t> files = w.OffsetTable(static_cast<uint32_t>(p.files.size()));
    for (size_t j = 0; j < p.files.size(); ++j) {
      // Only slot 0 can be overridden: it takes the given value and that file's record is left
      // out. Zero means no override.
      if (j == 0 && p.fileOffsetOverride != 0) {
        w.Patch32(files[j], p.fileOffsetOverride);
        continue;
      }
      w.PatchHere(files[j]);
      WriteFile(w, p.files[j]);
    }
  }
  w.EndChunk();
}

}  // namespace datafile
