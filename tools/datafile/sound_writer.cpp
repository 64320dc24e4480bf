// sound_writer.cpp -- the "SOND", "AGRP" and "AUDO" chunks and audio group
// files.
#include "tools/datafile/sound_writer.h"

namespace datafile {

void WriteSoundChunk(DataFileWriter& w, const std::vector<SoundRecord>& sounds) {
  w.ResourceChunk("SOND", static_cast<uint32_t>(sounds.size()), [&](DataFileWriter& out, uint32_t i) {
    const SoundRecord& s = sounds[i];
    out.String(s.name);
    out.S32(s.kind);
    out.String(s.extension);
    out.String(s.fileName);
    out.U32(s.effects);
    out.F32(s.volume);
    out.F32(s.pan);
    out.S32(s.group);
    out.S32(s.audoIndex);
  });
}

void WriteAudioGroupChunk(DataFileWriter& w, const std::vector<std::string>& groups) {
  w.ResourceChunk("AGRP", static_cast<uint32_t>(groups.size()),
                  [&](DataFileWriter& out, uint32_t i) { out.String(groups[i]); });
}

void WriteAudioDataChunk(DataFileWriter& w, const std::vector<std::span<const uint8_t>>& entries) {
  w.BeginChunk("AUDO");
  std::vector<uint32_t> slots = w.OffsetTable(static_cast<uint32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    // Sounds play from where they lie in the file: every entry starts on a
    // four-byte boundary of the file, so its samples do too.
    w.Align(4);
    w.PatchHere(slots[i]);
    w.U32(static_cast<uint32_t>(entries[i].size()));
    w.Bytes(entries[i].data(), entries[i].size());
  }
  w.EndChunk();
}

std::vector<uint8_t> AudioGroupFile(const std::vector<std::span<const uint8_t>>& entries) {
  DataFileWriter w;
  WriteAudioDataChunk(w, entries);
  return w.Finish();
}

}  // namespace datafile
