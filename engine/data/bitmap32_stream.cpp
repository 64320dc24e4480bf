// bitmap32_stream.cpp -- the stream form of CBitmap32: read in versions 800
// and 540, written in version 540 with the pixels compressed.
#include <cstring>

#include "engine/data/stream.h"
#include "engine/image/bitmap32.h"

CBitmap32::CBitmap32(CStream* stream) {
  if (stream == nullptr) return;
  const int32_t version = stream->ReadInteger();
  int32_t w = 0, h = 0;
  CStream* pixels = nullptr;
  if (version == 800) {
    w = stream->ReadInteger();
    h = stream->ReadInteger();
    pixels = stream->ReadStream();
  } else if (version == 540) {
    if (!stream->ReadBoolean()) return;
    w = stream->ReadInteger();
    h = stream->ReadInteger();
    pixels = stream->ReadCompressedStream();
  } else {
    return;
  }
  // A size the bytes do not fill stays an empty, invalid bitmap.
  const int64_t length = int64_t{w} * h * 4;
  if (pixels != nullptr && w >= 0 && h >= 0 && pixels->GetSize() >= length && Allocate(w, h)) {
    if (length > 0) std::memcpy(m_pixels.data, pixels->GetMemory(), static_cast<size_t>(length));
  } else {
    m_valid = false;
    m_width = m_height = 0;
  }
  delete pixels;
}

bool CBitmap32::SaveToStream(CStream* stream) {
  stream->WriteInteger(540);
  stream->WriteBoolean(m_valid);
  if (!m_valid) return true;
  stream->WriteInteger(m_width);
  stream->WriteInteger(m_height);
  CStream pixels;
  pixels.Write(m_pixels.data, m_pixels.length);
  stream->WriteCompressedStream(&pixels);
  return true;
}
