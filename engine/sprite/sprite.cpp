// sprite.cpp -- the sprite object: clearing, reading a "SPRT" record through
// the bounded cursor, bounding-box modes, cull radius, frame textures and the
// local page entries of frame bitmaps.
#include "engine/sprite/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/file_number.h"
#include "engine/core/memory_manager.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/texture_table.h"
#include "engine/sprite/skeleton_sprite.h"
#include "engine/sprite/vector_data.h"
#include "engine/image/bitmap32.h"

// Holds the sprite object's life cycle: it empties a sprite, fills it from a data-file record, and
// derives its box, cull radius, textures and page entries. LoadFromChunk clears first, then
// branches on the frame count and kind; its entry, mask and payload pointers point into the data
// file, while the pointer tables are allocated here. Sprites with frame bitmaps of their own
// instead go through InitTexture and then InitLocalTPE, because the local entries copy the texture
// handles. The flag m_ownsLocalTPE tells the two cases apart, and Clear relies on these ownership
// rules when it frees.
bool CSprite::ms_ignoreCull = false;

namespace {

constexpr uint32_t kRecordMinSize = 60;
constexpr uint32_t kPageEntrySize = sizeof(QXTPageEntry);

// Bytes of one packed mask: height rows of ceil(width / 8) bytes.
uint64_t PackedMaskBytes(int w, int h) {
  // Rows are padded to whole bytes: a 10 x 4 mask takes (10 + 7) / 8 = 2 bytes a row, 8 in all.
  // Empty or negative sizes count as no bytes.
  if (w <= 0 || h <= 0) return 0;
  return static_cast<uint64_t>((w + 7) / 8) * static_cast<uint64_t>(h);
}

}  // namespace

float fwrap(float v, float m) {
  // Written as a negated test so that a NaN m also returns v unchanged, as zero and negative m do.
  if (!(m > 0.0f)) return v;
  float q = v / m;
  // Floor rather than truncation keeps negatives in range: v = -30 with m = 100 gives q = -0.3,
  // floor -1, and 0.7 x 100 = 70.
  return (q - std::floor(q)) * m;
}

CSprite::CSprite() { Clear(); }

CSprite::~CSprite() { Clear(); }

void CSprite::FreeMasks() {
  // Each mask's bytes are a separate allocation, so they go before the array that holds their
  // pointers.
  for (int i = 0; i < m_numMasks; ++i)
    if (m_pMasks[i].m_pMaskData != nullptr) MEM_FREE(m_pMasks[i].m_pMaskData);
  if (m_pMasks != nullptr) MEM_FREE(m_pMasks);
  m_pMasks = nullptr;
  m_numMasks = 0;
  m_maskCreated = false;
}

void CSprite::Clear() {
  // Vector data read from the data file lives there; only the tables are ours.
  if (m_ppSWFEntries != nullptr) MEM_FREE(m_ppSWFEntries);
  m_ppSWFEntries = nullptr;
  m_numSWFEntries = 0;
  ClearSWFData();
  m_pSWFData = nullptr;
  m_SWFDataSize = 0;
  m_swfFromWAD = false;
  m_skeleton = {};
  delete m_pSkeletonSprite;
  m_pSkeletonSprite = nullptr;
  if (m_pLocalTPE != nullptr) {
    // Entries are registered by address, so they must be unregistered while the array still
    // exists.
    for (int i = 0; i < m_numLocalTPE; ++i) TPageEntry_Unregister(&m_pLocalTPE[i]);
    MEM_FREE(m_pLocalTPE);
  }
  m_pLocalTPE = nullptr;
  m_numLocalTPE = 0;
  m_ownsLocalTPE = false;
  for (int i = 0; i < m_numBitmaps; ++i) delete m_ppBitmaps[i];
  if (m_ppBitmaps != nullptr) MEM_FREE(m_ppBitmaps);
  m_ppBitmaps = nullptr;
  m_numBitmaps = 0;
  // Reads the handles in m_pTextures, so it has to run before that array is freed.
  FreeTexture();
  if (m_pTextures != nullptr) MEM_FREE(m_pTextures);
  m_pTextures = nullptr;
  m_numTextures = 0;
  FreeMasks();
  // Frees the pointer table alone; the entries it names lie in the data file or in the local array
  // released above.
  if (m_ppTPE != nullptr) MEM_FREE(m_ppTPE);
  m_ppTPE = nullptr;
  m_numWADMasks = 0;
  // The packed masks are part of the data file, so the pointer is dropped and not freed.
  m_pWADMaskData = nullptr;
  m_WADMaskSize = 0;
  m_numb = 0;
  m_bbox = {0, 0, 0, 0};
  m_transparent = true;
  m_smooth = false;
  m_preload = true;
  m_bboxMode = 0;
  m_precise = true;
  m_width = 1;
  m_height = 1;
  m_xOrigin = 0;
  m_yOrigin = 0;
  m_pName = nullptr;
  m_index = 0;
  m_kind = SPRITE_BITMAP;
}

bool CSprite::LoadFromChunk(ChunkCursor& c) {
  Clear();
  c.U32();  // the name: the table reads it
  m_width = c.S32();
  m_height = c.S32();
  // The record stores the box as left, right, bottom, top, so the order of these reads matters.
  m_bbox.left = c.S32();
  m_bbox.right = c.S32();
  m_bbox.bottom = c.S32();
  m_bbox.top = c.S32();
  m_transparent = c.S32() != 0;
  m_smooth = c.S32() != 0;
  m_preload = c.S32() != 0;
  m_bboxMode = c.S32();
  int32_t collision = c.S32();
  // One stored value sets two flags: 1 means precise, 2 means a rotated box, and any other value
  // leaves both false.
  m_precise = collision == 1;
  m_rotatedBox = collision == 2;
  m_xOrigin = c.S32();
  m_yOrigin = c.S32();
  int32_t frames = c.S32();
  // One test covers all the header reads above; nothing is allocated before it.
  if (!c.Ok()) return false;

  bool hasFrameList = false;
  if (frames >= 0) {
    m_kind = SPRITE_BITMAP;
    // Here a zero count is a marker, and the real count follows it.
    if (g_isVireo && frames == 0) frames = c.S32();
    hasFrameList = true;
  } else if (frames == -1) {
    c.S32();  // format version
    m_kind = c.S32();
    if (g_isVireo) {
      m_playbackSpeed = c.F32();
      m_playbackSpeedType = c.S32();
    }
    frames = 0;
    if (m_kind == SPRITE_BITMAP) {
      if (g_isVireo) frames = c.S32();
      hasFrameList = true;
    } else if (m_kind == SPRITE_VECTOR) {
      uint32_t version = c.U32();
      // The entry table exists from version 8 on; in older data the vector bytes follow the
      // version directly.
      if (version >= 8) {
        uint32_t n = c.Count(4);
        if (n > 0) {
          m_ppSWFEntries = static_cast<QXTPageEntry**>(MEM_ALLOC_CLEAR_IN_CHUNK(sizeof(QXTPageEntry*) * n));
          m_numSWFEntries = static_cast<int32_t>(n);
          for (uint32_t i = 0; i < n; ++i) {
            uint32_t offset = c.U32();
            // Offset 0 means no entry, and the slot stays null from the cleared allocation.
            if (offset != 0) m_ppSWFEntries[i] = reinterpret_cast<QXTPageEntry*>(c.Range(offset, kPageEntrySize));
          }
        }
      }
      m_swfFromWAD = true;
      m_SWFDataSize = c.Remaining();
      // Asks for zero bytes to get the address of the current position; the data runs from there
      // for the remaining size taken just above.
      m_pSWFData = c.Bytes(0);
      // Damaged vector data leaves the sprite without it; the file still loads.
      if (c.Ok()) BuildSWFData(m_pSWFData, m_SWFDataSize, m_xOrigin, m_yOrigin);
    } else if (m_kind == SPRITE_SKELETON) {
      c.U32();  // not read
      uint32_t json = c.U32(), atlas = c.U32(), png = c.U32();
      m_skeleton.textureWidth = c.S32();
      m_skeleton.textureHeight = c.S32();
      m_skeleton.jsonLength = json;
      m_skeleton.json = c.Bytes(json);
      m_skeleton.atlasLength = atlas;
      m_skeleton.atlas = c.Bytes(atlas);
      m_skeleton.pngLength = png;
      m_skeleton.png = c.Bytes(png);
      // The largest int: wrapping leaves non-negative frame numbers below it as they are, and the
      // sprite is not taken for one without frames.
      m_numb = 2147483647;
      if (c.Ok())
        m_pSkeletonSprite = new CSkeletonSprite(m_skeleton.json, json, atlas, png,
                                                static_cast<unsigned>(m_skeleton.textureWidth),
                                                static_cast<unsigned>(m_skeleton.textureHeight));
    }
  } else {
    // Reached for counts below -1; the position reported is that of the count just read, 4 bytes
    // back.
    c.Fail("sprite record with a negative frame count", c.Position() - 4);
    return false;
  }

  if (hasFrameList) {
    // Each frame needs a 4-byte offset, so 100 bytes left allow at most 25 frames. Testing this
    // first stops a damaged count from causing a huge allocation.
    if (frames < 0 || static_cast<uint32_t>(frames) > c.Remaining() / 4) {
      c.Fail("sprite frame list past the end", c.Position());
      return false;
    }
    m_numb = frames;
    if (frames > 0) {
      m_ppTPE = static_cast<QXTPageEntry**>(MEM_ALLOC_CLEAR_IN_CHUNK(sizeof(QXTPageEntry*) * static_cast<size_t>(frames)));
      for (int i = 0; i < frames; ++i) {
        uint32_t offset = c.U32();
        if (offset != 0) m_ppTPE[i] = reinterpret_cast<QXTPageEntry*>(c.Range(offset, kPageEntrySize));
      }
    }
    uint32_t masks = c.U32();
    if (masks >= 1 && c.Ok()) {
      uint64_t size = PackedMaskBytes(m_width, m_height) * masks;
      if (size > c.Remaining()) {
        c.Fail("sprite mask block shorter than its declared size", c.Position());
        return false;
      }
      m_numWADMasks = static_cast<int32_t>(masks);
      m_pWADMaskData = c.Bytes(static_cast<uint32_t>(size));
      m_WADMaskSize = static_cast<uint32_t>(size);
      // True when there is one mask per frame: 8 masks for 8 frames are separate, 1 mask for 8
      // frames is shared.
      m_sepMasks = masks == static_cast<uint32_t>(m_numb);
    }
    m_cullRadius = ComputeCullRadius();
  }
  return c.Ok();
}

int CSprite::ComputeCullRadius() const {
  float ox = static_cast<float>(m_xOrigin), oy = static_cast<float>(m_yOrigin);
  // Sizes and origins come from the file: their differences are taken wide.
  float rx = static_cast<float>(int64_t{m_width} - m_xOrigin), by = static_cast<float>(int64_t{m_height} - m_yOrigin);
  // The radius is the distance from the origin to the farthest of the four corners, rounded up. A
  // 32 x 32 sprite with origin (16, 16) gives sqrt(512) = 22.6, so 23.
  float r = std::ceil(std::sqrt(ox * ox + oy * oy));
  r = std::max(r, std::ceil(std::sqrt(rx * rx + oy * oy)));
  r = std::max(r, std::ceil(std::sqrt(ox * ox + by * by)));
  r = std::max(r, std::ceil(std::sqrt(rx * rx + by * by)));
  return FileNumberClamp<int>(r);
}

void CSprite::SetBoundingBox(const tagQXRECT* rect) {
  if (rect != nullptr && m_bboxMode == 2) m_bbox = *rect;
}

void CSprite::SetBoundingBoxMode(int mode) {
  // Setting the current mode again does nothing, so it does not force the box to be measured anew.
  if (mode < 0 || mode > 2 || mode == m_bboxMode) return;
  m_bboxMode = mode;
  ComputeBoundingBox();
}

void CSprite::ComputeBoundingBox() {
  m_cullRadius = ComputeCullRadius();
  // Mode 2 keeps the manually set box; the cull radius above is refreshed all the same.
  if (m_bboxMode == 2) return;
  if (m_kind == SPRITE_VECTOR) {
    // The timeline's bounds come with the vector data; without it the box is empty.
    m_bbox = {0, 0, 0, 0};
    if (m_pSWF != nullptr) m_bbox = SWF_TimelineBox(m_pSWF->timeline);
    return;
  }
  if (m_bboxMode == 1) {
    // Right and bottom are inclusive: a 32 x 32 sprite gets (0, 0, 31, 31).
    m_bbox = {0, 0, m_width - 1, m_height - 1};
    return;
  }
  if (m_numb <= 0) {
    m_bbox = {0, 0, 0, 0};
    return;
  }
  // Frames kept only on texture pages (data-file and skeleton sprites) have
  // no pixels to measure: the stored box stays.
  if (m_numBitmaps <= 0) return;
  // Starts inverted so the first measured frame replaces it. Frames with boxes (2, 3, 10, 12) and
  // (4, 1, 8, 14) join to (2, 1, 10, 14).
  tagQXRECT box{m_width - 1, m_height - 1, 0, 0};
  for (int i = 0; i < m_numBitmaps; ++i) {
    if (m_ppBitmaps[i] == nullptr) continue;
    Bitmap32Rect* r = m_ppBitmaps[i]->BoundingBox();
    if (r == nullptr) continue;
    // A frame without visible pixels answers its start values (w-1, h-1, 0, 0).
    box.left = std::min(box.left, r->left);
    box.top = std::min(box.top, r->top);
    box.right = std::max(box.right, r->right);
    box.bottom = std::max(box.bottom, r->bottom);
    MEM_FREE(r);
  }
  m_bbox = box;
}

int64_t CSprite::GetTexture(int frame) {
  if (m_kind == SPRITE_VECTOR || m_numb <= 0) return -1;
  int f = Sprite_WrapFrame(frame, m_numb);
  // Run-time frames answer a texture id even when local entries exist; only data-file frames
  // answer an entry's address.
  if (m_ppTPE == nullptr || m_ownsLocalTPE) return (f < m_numTextures) ? m_pTextures[f] : -1;
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(m_ppTPE[f]));
}

tagQXRECT* CSprite::GetBoundingBoxImg(int frame) {
  auto* r = static_cast<tagQXRECT*>(MEM_ALLOC_CLEAR(sizeof(tagQXRECT)));
  // Unlike GetTexture, this does not wrap the frame: an index out of range gets the zeroed
  // rectangle, which the caller still has to free.
  if (frame < 0 || frame >= m_numb) return r;
  if (m_kind == SPRITE_VECTOR) {
    // The frame's own bounds from the timeline.
    if (m_pSWF != nullptr && static_cast<size_t>(frame) < m_pSWF->timeline.frames.size())
      *r = SWF_FrameBox(m_pSWF->timeline.frames[static_cast<size_t>(frame)]);
    return r;
  }
  if (m_ppTPE != nullptr) {
    const QXTPageEntry* e = m_ppTPE[frame];
    if (e != nullptr) *r = {e->XOffset, e->YOffset, e->XOffset + e->w, e->YOffset + e->h};
    return r;
  }
  if (frame < m_numBitmaps && m_ppBitmaps[frame] != nullptr) {
    Bitmap32Rect* b = m_ppBitmaps[frame]->BoundingBox();
    if (b != nullptr) {
      *r = {b->left, b->top, b->right, b->bottom};
      MEM_FREE(b);
    }
  }
  return r;
}

void CSprite::FreeTexture() {
  for (int i = 0; i < m_numTextures; ++i) {
    if (m_pTextures[i] >= 0) GR_Texture_Free(m_pTextures[i]);
    // The -1 makes a second call harmless; the array itself stays for InitTexture to fill again.
    m_pTextures[i] = -1;
  }
}

void CSprite::InitTexture() {
  FreeTexture();
  if (!KeepsFrameBitmaps() || m_numBitmaps <= 0) return;
  if (m_numTextures < m_numBitmaps) {
    // The result goes into a separate variable so that the old array is not lost when the call
    // fails.
    auto* grown = static_cast<int32_t*>(MEM_REALLOC(m_pTextures, sizeof(int32_t) * static_cast<size_t>(m_numBitmaps)));
    if (grown == nullptr) return;  // no room: the frames stay without textures
    m_pTextures = grown;
    // New slots start at -1 because a null or invalid bitmap is skipped below and FreeTexture must
    // not free its slot.
    for (int i = m_numTextures; i < m_numBitmaps; ++i) m_pTextures[i] = -1;
    m_numTextures = m_numBitmaps;
  }
  for (int i = 0; i < m_numBitmaps; ++i) {
    CBitmap32* b = m_ppBitmaps[i];
    if (b == nullptr || !b->IsValid()) continue;
    Bitmap32Pixels* px = b->GetData();
    m_pTextures[i] = GR_Texture_Create_And_Fill(b->GetWidth(), b->GetHeight(), px->data, static_cast<uint32_t>(px->length));
    if (m_preload) GR_Texture_Preload(m_pTextures[i]);
  }
}

void CSprite::InitLocalTPE() {
  // Data-file sprites leave here, since their table points at entries that this function must not
  // replace.
  if (!KeepsFrameBitmaps()) return;
  if (m_pLocalTPE != nullptr) {
    for (int i = 0; i < m_numLocalTPE; ++i) TPageEntry_Unregister(&m_pLocalTPE[i]);
    MEM_FREE(m_pLocalTPE);
    m_pLocalTPE = nullptr;
  }
  if (m_ppTPE != nullptr) MEM_FREE(m_ppTPE);
  m_ppTPE = nullptr;
  m_numLocalTPE = 0;
  // Cleared before the early returns, so a sprite without bitmaps or memory is left with no table
  // and no claim to own one.
  m_ownsLocalTPE = false;
  if (m_numBitmaps <= 0) return;
  m_pLocalTPE = static_cast<QXTPageEntry*>(MEM_ALLOC_CLEAR(sizeof(QXTPageEntry) * static_cast<size_t>(m_numBitmaps)));
  m_ppTPE = static_cast<QXTPageEntry**>(MEM_ALLOC_CLEAR(sizeof(QXTPageEntry*) * static_cast<size_t>(m_numBitmaps)));
  if (m_pLocalTPE == nullptr || m_ppTPE == nullptr) {
    // No room for the entries: the frames do not draw.
    MEM_FREE(m_pLocalTPE);
    MEM_FREE(m_ppTPE);
    m_pLocalTPE = nullptr;
    m_ppTPE = nullptr;
    return;
  }
  m_numLocalTPE = m_numBitmaps;
  m_ownsLocalTPE = true;
  for (int i = 0; i < m_numBitmaps; ++i) {
    QXTPageEntry& e = m_pLocalTPE[i];
    int16_t w = 0, h = 0;
    if (m_ppBitmaps[i] != nullptr) {
      w = static_cast<int16_t>(m_ppBitmaps[i]->GetWidth());
      h = static_cast<int16_t>(m_ppBitmaps[i]->GetHeight());
    }
    // The texture handle is copied at this moment, -1 if there is none, so entries must be rebuilt
    // after InitTexture makes new textures.
    e = {0, 0, w, h, 0, 0, w, h, w, h, static_cast<int16_t>(i < m_numTextures ? m_pTextures[i] : -1)};
    m_ppTPE[i] = &e;
    TPageEntry_Register(&e);
  }
}
