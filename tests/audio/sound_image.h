// sound_image.h -- a file image holding sound records, texts and data
// entries as the data file lays them out, for the sound-record tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/wave_image.h"
#include "engine/datafile/chunk_cursor.h"

// A file image with texts, a SOND body and an AUDO body, laid out as the
// data file does: every offset counts from the image's start.
class SoundImage {
 public:
  struct Record {
    const char* name;  // null: an empty slot
    int32_t kind = 0;
    const char* file = "";
    float volume = 1.0f;
    int32_t group = 0;
    int32_t audo = 0;
  };

  uint32_t Text(const char* text) {
    uint32_t at = Size();
    m_bytes.insert(m_bytes.end(), text, text + strlen(text) + 1);
    return at;
  }
  // Appends one little-endian word; answers its offset.
  uint32_t Append32(uint32_t v) {
    uint32_t at = Size();
    Put32(m_bytes, v);
    return at;
  }
  uint32_t Entry(const std::vector<uint8_t>& data) {
    uint32_t at = Size();
    Put32(m_bytes, static_cast<uint32_t>(data.size()));
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
    return at;
  }
  // The SOND body for the records; answers the chunk over it.
  DataChunk Sond(const std::vector<Record>& records) {
    std::vector<uint32_t> offsets;
    for (const Record& r : records) {
      if (!r.name) {
        offsets.push_back(0);
        continue;
      }
      uint32_t name = Text(r.name), file = Text(r.file);
      uint32_t at = Size();
      for (uint32_t w : {name, static_cast<uint32_t>(r.kind), 0u, file, 0u}) Put32(m_bytes, w);
      uint32_t volume;
      std::memcpy(&volume, &r.volume, 4);
      for (uint32_t w : {volume, 0u, static_cast<uint32_t>(r.group), static_cast<uint32_t>(r.audo)})
        Put32(m_bytes, w);
      offsets.push_back(at);
    }
    return Table(offsets);
  }
  // An AUDO (or any offset-table) body.
  DataChunk Table(const std::vector<uint32_t>& offsets) {
    uint32_t at = Size();
    Put32(m_bytes, static_cast<uint32_t>(offsets.size()));
    for (uint32_t o : offsets) Put32(m_bytes, o);
    DataChunk c;
    c.offset = at;
    c.length = Size() - at;
    return c;
  }
  // Binds a chunk to the image once it is complete.
  DataChunk& Bind(DataChunk& c) {
    c.image = m_bytes.data();
    c.imageLength = Size();
    std::memcpy(c.name, "SOND", 4);
    return c;
  }
  uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }
  uint32_t Word(uint32_t at) const {
    uint32_t v;
    std::memcpy(&v, m_bytes.data() + at, 4);
    return v;
  }
  void Patch32(uint32_t at, uint32_t v) { std::memcpy(m_bytes.data() + at, &v, 4); }
  const uint8_t* Data() const { return m_bytes.data(); }

 private:
  std::vector<uint8_t> m_bytes = std::vector<uint8_t>(8, 0);
};

