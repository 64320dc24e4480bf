// data_file_writer.h -- writes game data files byte for byte as the engine's
// loader reads them: the "FORM" container, chunk framing, a pool of strings
// stored once and referenced by absolute file offset, and two-phase layout
// (reserve a u32 now, patch it once the target is known). Writers of single
// chunk kinds build on the generic chunk calls here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace datafile {

class DataFileWriter {
 public:
  // Starts the container: "FORM" and its length field, patched by Finish.
  DataFileWriter();

  // Little-endian values appended at the end of the file.
  void U8(uint8_t v);
  void U16(uint16_t v);
  void U32(uint32_t v);
  void S32(int32_t v);
  void U64(uint64_t v);
  void F32(float v);
  void F64(double v);
  void Bytes(const void* data, size_t size);
  void Zeros(size_t size);
  // Pads with zeros to a multiple of n bytes from the start of the file.
  void Align(uint32_t n);
  // The absolute file offset of the next byte written.
  uint32_t Position() const { return static_cast<uint32_t>(bytes_.size()); }

  // Two-phase layout: a u32 written as 0 now and patched later.
  uint32_t Reserve32();
  void Patch32(uint32_t slot, uint32_t value);
  // Patches a reserved slot with the current position (the record starts here).
  void PatchHere(uint32_t slot) { Patch32(slot, Position()); }

  // A u32 offset of a zero-terminated text; equal texts are stored once, in
  // the "STRG" chunk that Finish appends, and the offset names the text
  // itself (4 bytes after its length field).
  void String(std::string_view text);
  // Places a pooled text's offset into a reserved slot.
  void StringAt(uint32_t slot, std::string_view text);
  // The entry number of a pooled text in "STRG" (what a string push names),
  // pooling it now when it is new.
  uint32_t StringIndex(std::string_view text) { return Intern(text); }
  // A zero-terminated text written right here (not pooled).
  void InlineText(std::string_view text);

  // Chunk framing: the tag, a length patched by EndChunk, then the data.
  // Chunks do not nest.
  void BeginChunk(const char (&tag)[5]);
  void EndChunk();
  // A whole chunk from bytes already built.
  void Chunk(const char (&tag)[5], const void* data, size_t size);
  // The usual resource chunk: a u32 count, count u32 record offsets, then
  // each record written by record(i); a record that writes nothing leaves
  // its slot 0 (an empty slot).
  void ResourceChunk(const char (&tag)[5], uint32_t count,
                     const std::function<void(DataFileWriter&, uint32_t)>& record);
  // A count and a table of u32 slots to patch later; answers the slots.
  std::vector<uint32_t> OffsetTable(uint32_t count);

  // Appends the string pool as "STRG" (when any text was referenced),
  // patches every string offset and the container's length field, and
  // answers the file.
  std::vector<uint8_t> Finish();

 private:
  uint32_t Intern(std::string_view text);

  std::vector<uint8_t> bytes_;
  std::vector<std::string> strings_;
  std::unordered_map<std::string, uint32_t> stringIndex_;
  std::vector<std::pair<uint32_t, uint32_t>> stringSlots_;  // slot, string index
  int64_t chunkStart_ = -1;
  bool finished_ = false;
};

// Writes a file to disk; false when it cannot be written.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace datafile
