// collision_mask.cpp -- the per-pixel collision masks of sprites: packed
// data-file masks unpacked on first use, masks from frame alpha, and run-time
// masks (alpha with a tolerance, rectangle, ellipse, diamond).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/gfx/texture_table.h"
#include "engine/image/bitmap32.h"
#include "engine/sprite/sprite.h"

namespace {

// Builds and hands out sprite masks that hold one byte per pixel, row by row at the sprite's
// width, with nonzero meaning solid. UnpackWADMask expands packed bits, while CreateMask and
// ComputeMask go through TMaskCreate, which fills one mask from alpha or from a shape inside
// m_bbox. Each of the three allocates with AllocMasks and sets m_maskCreated only after the masks
// are filled, and MaskOf returns null until then. The buffers are sized from m_width and m_height
// at allocation, so a later size change needs new masks.
size_t MaskBytes(const CSprite* s) {
  if (s->m_width <= 0 || s->m_height <= 0) return 0;
  return static_cast<size_t>(s->m_width) * static_cast<size_t>(s->m_height);
}

// False, with no masks, when there is no room for them.
bool AllocMasks(CSprite* s, int count) {
  size_t bytes = MaskBytes(s);
  // At least one record is requested, so a count of 0 still gives a non-null pointer and null can
  // only mean that memory ran out.
  s->m_pMasks = static_cast<CMask*>(MEM_ALLOC_CLEAR(sizeof(CMask) * static_cast<size_t>(count > 0 ? count : 1)));
  if (s->m_pMasks == nullptr) return false;
  // Set before the buffers are allocated. The records come zeroed, so when a buffer cannot be had,
  // those not yet reached hold null pointers as FreeMasks runs.
  s->m_numMasks = count;
  for (int i = 0; i < count; ++i) {
    s->m_pMasks[i].m_size = static_cast<int32_t>(bytes);
    s->m_pMasks[i].m_pMaskData = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(bytes > 0 ? bytes : 1));
    if (s->m_pMasks[i].m_pMaskData == nullptr) {
      s->FreeMasks();
      return false;
    }
  }
  return true;
}

// The alpha byte of a frame pixel (pixels hold alpha in their top byte).
inline uint32_t AlphaOf(const uint8_t* px) { return px[3]; }
// The pixel with only its alpha byte kept, in its top-byte place.
inline uint32_t AlphaBits(const uint8_t* px) { return AlphaOf(px) << 24; }

}  // namespace

const uint8_t* CSprite::MaskOf(int frame) const {
  if (!m_maskCreated || m_numMasks <= 0) return nullptr;
  return m_pMasks[Sprite_WrapFrame(frame, m_numMasks)].m_pMaskData;
}

// Unpacks all the masks in one go and ignores the frame argument. Repeated calls cost nothing once
// m_maskCreated is set.
void CSprite::UnpackWADMask(int) {
  if (m_maskCreated || m_numWADMasks == 0 || m_pWADMaskData == nullptr) return;
  const int w = m_width, h = m_height;
  // Each row starts on a fresh byte: 10 pixels take (10 + 7) / 8 = 2 bytes.
  const size_t rowBytes = w > 0 ? static_cast<size_t>((w + 7) / 8) : 0;
  // Bytes per packed mask: 2 bytes by 16 rows is 32, so a 100-byte block yields at most 3 masks
  // below.
  const size_t packed = rowBytes * static_cast<size_t>(h > 0 ? h : 0);
  // The block was checked against the size at load; a size changed since
  // then unpacks no further than the block reaches.
  const int count = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(m_numWADMasks),
                                                        packed > 0 ? m_WADMaskSize / packed : m_numWADMasks));
  // Compares the stored count, not the possibly smaller count that is unpacked.
  m_sepMasks = m_numWADMasks == m_numb;
  if (!AllocMasks(this, count)) return;
  for (int k = 0; k < count; ++k) {
    const uint8_t* src = m_pWADMaskData + packed * static_cast<size_t>(k);
    uint8_t* dst = m_pMasks[k].m_pMaskData;
    for (int r = 0; r < h; ++r) {
      const uint8_t* row = src + rowBytes * static_cast<size_t>(r);
      // The leftmost pixel is the highest bit. Column 9 reads byte 1 and shifts right by 7 - 1 =
      // 6.
      for (int c = 0; c < w; ++c) dst[static_cast<size_t>(r) * w + c] = (row[c >> 3] >> (7 - (c & 7))) & 1;
    }
  }
  m_maskCreated = true;
}

void CSprite::CreateMask() {
  // The old masks go first, so a sprite that fails a test below is left with none.
  FreeMasks();
  if (!m_precise || !m_transparent || m_numb <= 0 || m_kind != SPRITE_BITMAP || !KeepsFrameBitmaps()) return;
  if (m_numBitmaps <= 0) return;
  if (!AllocMasks(this, m_numb)) return;
  for (int i = 0; i < m_numb; ++i) {
    // A frame without a usable bitmap keeps its zeroed mask and so has no solid pixel.
    if (i >= m_numBitmaps || m_ppBitmaps[i] == nullptr || !m_ppBitmaps[i]->IsValid()) continue;
    TMaskCreate(nullptr, &m_pMasks[i], m_ppBitmaps[i], 0, MASK_PRECISE, 0);
  }
  m_maskCreated = true;
}

void CSprite::SetCollisionChecking(bool precise) {
  bool changed = precise != m_precise;
  m_precise = precise;
  // Switching precise off also comes through here: CreateMask then frees the masks and stops at
  // its first test.
  if (changed && m_kind == SPRITE_BITMAP) CreateMask();
}

// Overwrites the whole of mask, then adds the solid pixels of merge, which is only read. The
// bitmap matters for MASK_PRECISE alone; the other kinds draw from m_bbox, which must be up to
// date before the call.
void CSprite::TMaskCreate(CMask* merge, CMask* mask, CBitmap32* bitmap, int, int kind, int tolerance) {
  if (mask == nullptr || mask->m_pMaskData == nullptr) return;
  const int w = m_width, h = m_height;
  uint8_t* out = mask->m_pMaskData;
  if (kind == MASK_PRECISE) {
    std::memset(out, 0, static_cast<size_t>(mask->m_size));
    if (bitmap != nullptr && bitmap->IsValid()) {
      // Limits the loop to the area the mask and the bitmap share. Below, the mask is indexed with
      // the sprite's width and the pixels with the bitmap's, as the two may differ.
      const int bw = std::min(w, bitmap->GetWidth()), bh = std::min(h, bitmap->GetHeight());
      const uint8_t* px = bitmap->GetData()->data;
      // A pixel is solid when its alpha, in its top-byte place, is above the
      // tolerance (unsigned).
      for (int r = 0; r < bh; ++r)
        for (int c = 0; c < bw; ++c)
          out[static_cast<size_t>(r) * w + c] =
              AlphaBits(px + (static_cast<size_t>(r) * bitmap->GetWidth() + c) * 4) > static_cast<uint32_t>(tolerance);
    }
  } else {
    std::memset(out, 0, static_cast<size_t>(mask->m_size));
    const tagQXRECT b = m_bbox;
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    // The half pixel keeps the edge columns inside and avoids a zero divisor. A box from 0 to 10
    // has centre 5 and radius 5.5, so column 10 gives 5 / 5.5 = 0.91; a one-pixel box has radius
    // 0.5.
    const float rx = static_cast<float>(cx - b.left) + 0.5f, ry = static_cast<float>(cy - b.top) + 0.5f;
    // Only the loop range is cut to the mask, so writes stay in bounds while the shape keeps the
    // centre and radii of the full box.
    const int top = std::max(b.top, 0), bottom = std::min(b.bottom, h - 1);
    const int left = std::max(b.left, 0), right = std::min(b.right, w - 1);
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) {
        bool set = false;
        if (kind == MASK_RECTANGLE) {
          set = true;
        } else if (kind == MASK_ELLIPSE || kind == MASK_DIAMOND) {
          const float dx = static_cast<float>(c - cx) / rx, dy = static_cast<float>(r - cy) / ry;
          set = kind == MASK_ELLIPSE ? dx * dx + dy * dy < 1.0f : std::fabs(dx) + std::fabs(dy) < 1.0f;
        }
        if (set) out[static_cast<size_t>(r) * w + c] = 1;
      }
    }
  }
  if (merge != nullptr && merge->m_pMaskData != nullptr) {
    // The two masks may differ in size, so only the bytes both have are merged.
    const int32_t n = std::min(merge->m_size, mask->m_size);
    for (int32_t i = 0; i < n; ++i)
      if (merge->m_pMaskData[i] != 0) out[i] = 1;
  }
}

void CSprite::ComputeMask(bool separate, int bboxMode, const tagQXRECT& manual, int kind, int tolerance) {
  if (m_kind != SPRITE_BITMAP) return;
  FreeMasks();
  // Frames on the data file's pages: their packed masks come back on the next test.
  if (!KeepsFrameBitmaps()) return;
  m_sepMasks = separate;
  // A failed allocation returns here, before m_bboxMode and m_bbox have been changed.
  if (!AllocMasks(this, m_numb)) return;
  const int w = m_width, h = m_height;
  // A mode outside 0 to 2 keeps both the stored mode and the present box.
  if (bboxMode >= 0 && bboxMode <= 2) m_bboxMode = bboxMode;
  if (bboxMode == 0) {
    // Starts inside out, so the first pixel that counts sets all four sides. A right side still at
    // -1 afterwards means that no pixel did.
    tagQXRECT box{w, h, -1, -1};
    for (int i = 0; i < m_numBitmaps; ++i) {
      CBitmap32* bm = m_ppBitmaps[i];
      if (bm == nullptr || !bm->IsValid()) continue;
      const int bw = bm->GetWidth(), bh = bm->GetHeight();
      const uint8_t* px = bm->GetData()->data;
      tagQXRECT trim{bw, bh, -1, -1};  // pixels with any alpha
      for (int r = 0; r < bh; ++r)
        for (int c = 0; c < bw; ++c) {
          uint32_t a = AlphaOf(px + (static_cast<size_t>(r) * bw + c) * 4);
          // The comparison is on the shifted scale: alpha 1 counts as 16777216.
          if ((a << 24) > static_cast<uint32_t>(tolerance)) {
            box = {std::min(box.left, c), std::min(box.top, r), std::max(box.right, c), std::max(box.bottom, r)};
          }
          if (a != 0) {
            trim = {std::min(trim.left, c), std::min(trim.top, r), std::max(trim.right, c), std::max(trim.bottom, r)};
          }
        }
      if (m_ownsLocalTPE && i < m_numLocalTPE) {
        QXTPageEntry& e = m_pLocalTPE[i];
        if (trim.right < 0) {
          // A frame with no visible pixel gets a 1 by 1 crop instead of an empty one.
          e.XOffset = e.YOffset = 0;
          e.CropWidth = e.CropHeight = 1;
        } else {
          // The entry is cut to the visible pixels. Visible columns 3 to 10 give x and XOffset 3,
          // and a width of 10 - 3 + 1 = 8.
          e.x = e.XOffset = static_cast<int16_t>(trim.left);
          e.y = e.YOffset = static_cast<int16_t>(trim.top);
          e.w = e.CropWidth = static_cast<int16_t>(trim.right - trim.left + 1);
          e.h = e.CropHeight = static_cast<int16_t>(trim.bottom - trim.top + 1);
        }
      }
    }
    m_bbox = box.right < 0 ? tagQXRECT{0, 0, 0, 0} : box;
  } else if (bboxMode == 1) {
    // Sides are inclusive, hence the - 1.
    m_bbox = {0, 0, w - 1, h - 1};
  } else if (bboxMode == 2) {
    // With a width of 32 the limit is 31, so a manual right side of 40 becomes 31 and one of -5
    // becomes 0.
    auto clampSide = [](int v, int limit) { return v < 0 ? 0 : (v > limit ? limit : v); };
    m_bbox = {clampSide(manual.left, w - 1), clampSide(manual.top, h - 1), clampSide(manual.right, w - 1),
              clampSide(manual.bottom, h - 1)};
  }
  // Runs after the box is settled, because the shapes are drawn from it. Frame 0 comes first, as
  // its mask is the merge source of the later frames when separate is false. A missing bitmap
  // leaves a precise mask without pixels of its own, but shapes are still drawn.
  for (int i = 0; i < m_numb; ++i) {
    CBitmap32* bm = i < m_numBitmaps ? m_ppBitmaps[i] : nullptr;
    CMask* merge = (separate || i == 0) ? nullptr : &m_pMasks[0];
    TMaskCreate(merge, &m_pMasks[i], bm, 0, kind, tolerance);
  }
  m_maskCreated = true;
}
