// data_file_writer.cpp -- the container, chunk and string-pool writer.
#include "tools/datafile/data_file_writer.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace datafile {

// Builds the file in one growing buffer where a slot is an absolute offset, so growth never
// invalidates it. Lengths and offsets still unknown are written as 0 and patched later. Text
// references are only noted as slot and pool index while chunks are written; Finish appends the
// pool, resolves them and fills in the container's length. Chunks are opened and closed one at a
// time, and Finish comes last.
DataFileWriter::DataFileWriter() {
  bytes_.reserve(4096);
  Bytes("FORM", 4);
  U32(0);
}

void DataFileWriter::U8(uint8_t v) { bytes_.push_back(v); }
void DataFileWriter::U16(uint16_t v) { Bytes(&v, 2); }
void DataFileWriter::U32(uint32_t v) { Bytes(&v, 4); }
void DataFileWriter::S32(int32_t v) { Bytes(&v, 4); }
void DataFileWriter::U64(uint64_t v) { Bytes(&v, 8); }
void DataFileWriter::F32(float v) { Bytes(&v, 4); }
void DataFileWriter::F64(double v) { Bytes(&v, 8); }

void DataFileWriter::Bytes(const void* data, size_t size) {
  if (finished_) throw std::logic_error("DataFileWriter: write after Finish");
  if (size == 0) return;
  size_t at = bytes_.size();
  bytes_.resize(at + size);
  memcpy(bytes_.data() + at, data, size);
}

void DataFileWriter::Zeros(size_t size) { bytes_.resize(bytes_.size() + size, 0); }

void DataFileWriter::Align(uint32_t n) {
  while (n && bytes_.size() % n) bytes_.push_back(0);
}

uint32_t DataFileWriter::Reserve32() {
  uint32_t slot = Position();
  U32(0);
  return slot;
}

void DataFileWriter::Patch32(uint32_t slot, uint32_t value) {
  // Widened before the addition, so a slot near the top of the 32-bit range cannot wrap round and
  // pass the check.
  if (static_cast<size_t>(slot) + 4 > bytes_.size()) throw std::out_of_range("DataFileWriter: patch past the end");
  memcpy(bytes_.data() + slot, &value, 4);
}

uint32_t DataFileWriter::Intern(std::string_view text) {
  // An existing text keeps its first index; a new one gets the current pool size, which is the
  // position the next line fills.
  auto [it, added] = stringIndex_.try_emplace(std::string(text), static_cast<uint32_t>(strings_.size()));
  if (added) strings_.emplace_back(text);
  return it->second;
}

void DataFileWriter::String(std::string_view text) {
  uint32_t slot = Reserve32();
  stringSlots_.emplace_back(slot, Intern(text));
}

void DataFileWriter::StringAt(uint32_t slot, std::string_view text) { stringSlots_.emplace_back(slot, Intern(text)); }

void DataFileWriter::InlineText(std::string_view text) {
  Bytes(text.data(), text.size());
  U8(0);
}

void DataFileWriter::BeginChunk(const char (&tag)[5]) {
  if (chunkStart_ >= 0) throw std::logic_error("DataFileWriter: chunks do not nest");
  Bytes(tag, 4);
  // Remembers the length field, not the tag, because that is what EndChunk patches.
  chunkStart_ = Position();
  U32(0);
}

void DataFileWriter::EndChunk() {
  if (chunkStart_ < 0) throw std::logic_error("DataFileWriter: no chunk open");
  uint32_t at = static_cast<uint32_t>(chunkStart_);
  // The length leaves out the tag and the field itself: a field at 12 with the chunk ending at 40
  // gives 40 - 16 = 24.
  Patch32(at, Position() - (at + 4));
  chunkStart_ = -1;
}

void DataFileWriter::Chunk(const char (&tag)[5], const void* data, size_t size) {
  BeginChunk(tag);
  Bytes(data, size);
  EndChunk();
}

std::vector<uint32_t> DataFileWriter::OffsetTable(uint32_t count) {
  U32(count);
  std::vector<uint32_t> slots(count);
  for (uint32_t& s : slots) s = Reserve32();
  return slots;
}

void DataFileWriter::ResourceChunk(const char (&tag)[5], uint32_t count,
                                   const std::function<void(DataFileWriter&, uint32_t)>& record) {
  BeginChunk(tag);
  std::vector<uint32_t> slots = OffsetTable(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t start = Position();
    record(*this, i);
    if (Position() != start) Patch32(slots[i], start);
  }
  EndChunk();
}

std::vector<uint8_t> DataFileWriter::Finish() {
  if (chunkStart_ >= 0) throw std::logic_error("DataFileWriter: chunk still open");
  if (!strings_.empty()) {
    BeginChunk("STRG");
    std::vector<uint32_t> slots = OffsetTable(static_cast<uint32_t>(strings_.size()));
    std::vector<uint32_t> textAt(strings_.size());
    for (size_t i = 0; i < strings_.size(); ++i) {
      PatchHere(slots[i]);
      U32(static_cast<uint32_t>(strings_[i].size()));
      textAt[i] = Position();
      InlineText(strings_[i]);
    }
    EndChunk();
    for (auto [slot, index] : stringSlots_) Patch32(slot, textAt[index]);
  }
  // Has to follow the string chunk so that its bytes count; the 8 removed are the tag and this
  // field.
  Patch32(4, Position() - 8);
  finished_ = true;
  return bytes_;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so the file is closed even after a short write, and its result counts
  // because buffered bytes may fail only then.
  return fclose(f) == 0 && ok;
}

}  // namespace datafile
