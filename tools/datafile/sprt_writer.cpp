// sprt_writer.cpp -- the "SPRT" chunk writer.
#include "tools/datafile/sprt_writer.h"

#include <stdexcept>

namespace datafile {

// Packs collision masks into bits, derives masks from pixel alpha, scrambles skeleton texts and
// writes the sprite records that use the packing and the scrambling. A record shares its head with
// all the others and then takes a vector, skeleton, versioned or plain form. PackMask throws
// unless a mask has exactly width x height bytes, and that exception also ends the writing of the
// chunk.
std::vector<uint8_t> PackMask(const std::vector<uint8_t>& mask, int width, int height) {
  if (width < 0 || height < 0 || mask.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    throw std::invalid_argument("sprite mask: byte count does not match the sprite size");
  // Each row is rounded up to whole bytes: a width of 10 takes 2 bytes, and the last 6 bits stay
  // 0.
  const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
  std::vector<uint8_t> packed(rowBytes * static_cast<size_t>(height), 0);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      if (mask[static_cast<size_t>(r) * width + c] != 0)
        packed[rowBytes * r + c / 8] |= static_cast<uint8_t>(0x80u >> (c % 8));
  return packed;
}

std::vector<uint8_t> MaskFromAlpha(const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> mask(pixels.size());
  // Alpha is the top byte, so 0x01000000 is solid and 0x00FFFFFF is not.
  for (size_t i = 0; i < pixels.size(); ++i) mask[i] = (pixels[i] >> 24) != 0 ? 1 : 0;
  return mask;
}

void ScrambleSkeletonText(uint8_t* bytes, size_t length) {
  // Each byte is offset by a running key; the loader subtracts the same key.
  uint8_t key = 0x5A;
  // The key depends only on the position: 0x5A is followed by 90 * 13 + 7 = 1177, which wraps to
  // 0x99. A text must therefore be scrambled in one call from its first byte.
  for (size_t i = 0; i < length; ++i) {
    bytes[i] = static_cast<uint8_t>(bytes[i] + key);
    key = static_cast<uint8_t>(key * 13 + 7);
  }
}

std::vector<uint32_t> WriteSPRT(DataFileWriter& out, const std::vector<std::optional<SpriteRecord>>& sprites,
                                bool secondGeneration) {
  std::vector<uint32_t> offsets(sprites.size(), 0);
  out.ResourceChunk("SPRT", static_cast<uint32_t>(sprites.size()), [&](DataFileWriter& w, uint32_t i) {
    if (!sprites[i]) return;
    const SpriteRecord& s = *sprites[i];
    offsets[i] = w.Position();
    w.String(s.name);
    // The file order is left, right, bottom, top, which differs from the order of the struct's
    // fields.
    for (int32_t v : {s.width, s.height, s.left, s.right, s.bottom, s.top})
      w.S32(v);
    w.S32(s.transparent ? 1 : 0);
    w.S32(s.smooth ? 1 : 0);
    w.S32(s.preload ? 1 : 0);
    w.S32(s.bboxMode);
    w.S32(s.collisionKind);
    w.S32(s.xOrigin);
    w.S32(s.yOrigin);
    const uint32_t frames = static_cast<uint32_t>(s.frames.size());
    // These kinds take this branch whatever the versioned flag says, and their frames and masks
    // are not written.
    if (s.kind == 1 || s.kind == 2) {
      w.S32(-1);
      w.S32(1);  // format version
      w.S32(s.kind);
      if (secondGeneration) {
        w.F32(s.playbackSpeed);
        w.S32(s.playbackSpeedType);
      }
      if (s.kind == 1) {
        w.U32(s.vectorVersion);
        if (s.vectorVersion >= 8) {
          w.U32(static_cast<uint32_t>(s.vectorEntries.size()));
          for (uint32_t e : s.vectorEntries) w.U32(e);
        }
        w.Bytes(s.vectorData.data(), s.vectorData.size());
      } else {
        // The scrambling works in place, so it runs on copies and leaves the caller's record
        // readable.
        std::vector<uint8_t> json(s.skeletonJson.begin(), s.skeletonJson.end());
        std::vector<uint8_t> atlas(s.skeletonAtlas.begin(), s.skeletonAtlas.end());
        ScrambleSkeletonText(json.data(), json.size());
        ScrambleSkeletonText(atlas.data(), atlas.size());
        w.U32(0);
        w.U32(static_cast<uint32_t>(json.size()));
        w.U32(static_cast<uint32_t>(atlas.size()));
        w.U32(static_cast<uint32_t>(s.skeletonPng.size()));
        w.S32(s.skeletonPageWidth);
        w.S32(s.skeletonPageHeight);
        w.Bytes(json.data(), json.size());
        w.Bytes(atlas.data(), atlas.size());
        w.Bytes(s.skeletonPng.data(), s.skeletonPng.size());
      }
      // The data before this can have any length, so padding brings the writer back to a four-byte
      // boundary.
      w.Align(4);
      return;
    }
    // The word at offset 56 of the record tells the forms apart: -1 for versioned, 0 for plain
    // second-generation with the count at 60, otherwise the plain first-generation frame count
    // itself.
    if (s.versioned) {
      w.S32(-1);
      w.S32(1);  // format version
      w.S32(0);  // bitmap sprite
      if (secondGeneration) {
        w.F32(s.playbackSpeed);
        w.S32(s.playbackSpeedType);
        w.U32(frames);
      } else if (frames != 0) {
        throw std::invalid_argument("sprite record: the versioned first-generation form has no frames");
      }
    } else if (secondGeneration) {
      w.S32(0);  // the count follows
      w.U32(frames);
    } else {
      w.S32(static_cast<int32_t>(frames));
    }
    for (uint32_t f : s.frames) w.U32(f);
    // Only the number of masks is stored. The size of each follows from the sprite's width and
    // height, so a 10 x 4 sprite has 8 bytes per mask.
    w.U32(static_cast<uint32_t>(s.masks.size()));
    for (const auto& m : s.masks) {
      std::vector<uint8_t> packed = PackMask(m, s.width, s.height);
      w.Bytes(packed.data(), packed.size());
    }
  });
  return offsets;
}

}  // namespace datafile
