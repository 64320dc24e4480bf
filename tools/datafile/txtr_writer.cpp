// txtr_writer.cpp -- the "TXTR" chunk writer and its two blob encodings.
#include "tools/datafile/txtr_writer.h"

#include <stdexcept>

#include "engine/image/image_png_write.h"

namespace datafile {

namespace {
// The sink PNG_WriteRGBA writes through: user must point to the vector, and each call appends, so
// pieces join in order.
bool AppendBytes(const void* bytes, size_t count, void* user) {
  auto* out = static_cast<std::vector<uint8_t>*>(user);
  const auto* p = static_cast<const uint8_t*>(bytes);
  out->insert(out->end(), p, p + count);
  return true;
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void CheckSize(const std::vector<uint32_t>& pixels, int w, int h) {
  // The signs are tested first, as a negative size would turn huge in the cast; the product is
  // taken in size_t, not int.
  if (w <= 0 || h <= 0 || pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
    throw std::invalid_argument("texture page: pixel count does not match its size");
}
}  // namespace

TexturePage PNGPage(const std::vector<uint32_t>& pixels, int w, int h) {
  CheckSize(pixels, w, h);
  TexturePage page;
  if (!PNG_WriteRGBA(&AppendBytes, &page.blob, pixels.data(), w, h))
    throw std::runtime_error("texture page: PNG encoding failed");
  return page;
}

TexturePage RawPage(const std::vector<uint32_t>& pixels, int w, int h, bool rgba4444) {
  CheckSize(pixels, w, h);
  TexturePage page;
  page.blob = {'R', 'A', 'W', ' '};
  Put32(page.blob, static_cast<uint32_t>(w));
  Put32(page.blob, static_cast<uint32_t>(h));
  Put32(page.blob, rgba4444 ? 1u : 0u);
  // Low byte first, so 0xAABBGGRR is stored as R, G, B, A. With rgba4444 the upper half is
  // dropped: after the 16-byte header a 2 x 2 page takes 8 bytes instead of 16.
  for (uint32_t p : pixels) {
    page.blob.push_back(static_cast<uint8_t>(p));
    page.blob.push_back(static_cast<uint8_t>(p >> 8));
    if (!rgba4444) {
      page.blob.push_back(static_cast<uint8_t>(p >> 16));
      page.blob.push_back(static_cast<uint8_t>(p >> 24));
    }
  }
  return page;
}

// Two passes: the first writes every entry and keeps a slot for its blob offset, the second fills
// the slots as the blobs are placed. blobSlots must stay in step with pages.
void WriteTXTR(DataFileWriter& out, const std::vector<TexturePage>& pages, bool secondGeneration) {
  out.BeginChunk("TXTR");
  std::vector<uint32_t> slots = out.OffsetTable(static_cast<uint32_t>(pages.size()));
  std::vector<uint32_t> blobSlots;
  for (size_t i = 0; i < pages.size(); ++i) {
    out.PatchHere(slots[i]);
    out.U32(pages[i].flags);
    if (secondGeneration) out.U32(pages[i].mipLevels);
    blobSlots.push_back(out.Reserve32());
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    out.Align(4);
    if (pages[i].blob.empty()) continue;  // offset 0: no image
    // After Align, so the offset names the blob and not the padding before it.
    out.PatchHere(blobSlots[i]);
    out.Bytes(pages[i].blob.data(), pages[i].blob.size());
  }
  out.EndChunk();
}

}  // namespace datafile
