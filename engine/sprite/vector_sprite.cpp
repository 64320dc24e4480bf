// vector_sprite.cpp -- kind-1 sprites: building the sprite from vector data
// (data file or ".qxs" file), the gradient and bitmap textures it makes, the
// run-code collision masks, and the point test against a shape.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/data/sandbox_text.h"
#include "engine/gfx/texture_table.h"
#include "engine/image/image_gif.h"
#include "engine/image/image_jpeg.h"
#include "engine/image/image_limits.h"
#include "engine/image/image_png.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/vector_data.h"

namespace {

constexpr size_t kMeshVertexLimit = 65536;

// The pixels the bitmaps of the vector sprite being built may still make:
// its bitmaps and collision masks together make at most an added image's
// pixels (a data file's sprite, one decoded image's). A bitmap past them,
// or one memory cannot hold, refuses the sprite.
int64_t s_pixelsLeft = 0, s_pixelsMost = 0;
bool s_refused = false;

void RefuseSize(int64_t w, int64_t h) {
  dbg_csol->Output("Image of %lld x %lld pixels refused: an image may hold at most %lld pixels, %lld on a side\n",
                   static_cast<long long>(w), static_cast<long long>(h), static_cast<long long>(s_pixelsMost),
                   static_cast<long long>(kImageMaxSide));
  s_refused = true;
}

// An RGBA texture of w x h pixels, -1 when it cannot be made.
int MakeTexture(int w, int h, const std::vector<uint8_t>& rgba) {
  return GR_Texture_Create_And_Fill(w, h, rgba.data(), static_cast<uint32_t>(rgba.size()));
}

// JPEG bytes with the shared tables in front; the tables' end marker and the
// image's start marker are dropped so the two read as one stream.
std::vector<uint8_t> JoinJpeg(const uint8_t* tables, size_t tablesLength, const uint8_t* data, size_t length) {
  std::vector<uint8_t> out;
  if (tables != nullptr && tablesLength > 0) {
    size_t t = tablesLength;
    if (t >= 2 && tables[t - 2] == 0xFF && tables[t - 1] == 0xD9) t -= 2;
    out.assign(tables, tables + t);
    if (length >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
      data += 2;
      length -= 2;
    }
  }
  out.insert(out.end(), data, data + length);
  return out;
}

// Inflates a zlib stream into exactly size bytes; false for a stream that
// is damaged or gives fewer. Nothing past size is ever written.
bool InflateExactly(const uint8_t* in, size_t inLength, uint8_t* out, size_t size) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(in);
  z.avail_in = static_cast<uInt>(std::min<size_t>(inLength, UINT32_MAX));
  z.next_out = out;
  z.avail_out = static_cast<uInt>(size);
  int rc = Z_OK;
  while (rc == Z_OK && z.avail_out > 0) rc = inflate(&z, Z_NO_FLUSH);
  const bool full = z.avail_out == 0 && (rc == Z_OK || rc == Z_STREAM_END);
  inflateEnd(&z);
  return full;
}

}  // namespace

uint32_t CSprite::SampleGradient(SWF_GradientFillStyleData* gradient, int position) {
  return gradient != nullptr ? SWF_SampleGradient(*gradient, position) : 0;
}

void CSprite::SetupGradientTexture(SWF_GradientFillStyleData* g) {
  if (g == nullptr || g->entries.empty()) return;  // nothing to sample from
  std::vector<uint8_t> px;
  auto put = [&px](uint32_t c) {
    for (int i = 0; i < 4; ++i) px.push_back(static_cast<uint8_t>(c >> (8 * i)));
  };
  if (g->gradientKind == 0) {
    for (int i = 0; i < 256; ++i) put(SWF_SampleGradient(*g, i));
    g->textureId = MakeTexture(256, 1, px);
  } else if (g->gradientKind == 1) {
    for (int row = 0; row < 64; ++row)
      for (int col = 0; col < 64; ++col) {
        const double d = std::sqrt(double((col - 31) * (col - 31) + (row - 31) * (row - 31))) * 8.225806;
        put(SWF_SampleGradient(*g, static_cast<int>(std::min(d, 255.0))));
      }
    g->textureId = MakeTexture(64, 64, px);
  }
}

void CSprite::SetupBitmapTexture(SWF_Bitmap* b, int kind, int width, int height, int dataLength, int alphaLength,
                                 int unused, const uint8_t* data, const uint8_t* alpha, const uint8_t* palette,
                                 const uint8_t* jpegTables, unsigned jpegTablesLength, unsigned paletteLength) {
  (void)unused;
  if (b == nullptr || data == nullptr || dataLength <= 0) return;
  const size_t n = static_cast<size_t>(dataLength);
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  auto takeDecoded = [&](unsigned char* px) {
    if (px == nullptr) return false;
    if (int64_t{w} * h > s_pixelsLeft) {
      MEM_FREE(px);
      RefuseSize(w, h);
      return false;
    }
    try {
      rgba.assign(px, px + size_t(w) * size_t(h) * 4);
    } catch (...) {
      MEM_FREE(px);
      throw;
    }
    MEM_FREE(px);
    return true;
  };
  // The sizes a bitmap states itself, weighed before its pixels are made.
  auto within = [&](int64_t sw, int64_t sh) {
    if (!Image_SizeAcceptable(sw, sh)) return false;
    if (sw * sh > s_pixelsLeft) {
      RefuseSize(sw, sh);
      return false;
    }
    return true;
  };
  switch (kind) {
    case 0: {
      std::vector<uint8_t> joined = JoinJpeg(jpegTables, jpegTablesLength, data, n);
      if (!takeDecoded(ReadJPEGFileWithin(joined.data(), static_cast<int>(joined.size()), s_pixelsMost, &w, &h))) return;
      break;
    }
    case 1:
    case 2: {
      if (!takeDecoded(ReadJPEGFileWithin(data, dataLength, s_pixelsMost, &w, &h))) return;
      if (kind == 2 && alpha != nullptr && alphaLength > 0) {
        // One alpha byte a pixel: the inflated size is capped at the image's.
        std::vector<uint8_t> a(size_t(w) * size_t(h));
        if (!InflateExactly(alpha, static_cast<size_t>(alphaLength), a.data(), a.size())) return;
        for (size_t i = 0; i < a.size(); ++i) rgba[i * 4 + 3] = a[i];
      }
      break;
    }
    case 3:
      if (!takeDecoded(ReadPNGFileWithin(data, dataLength, s_pixelsMost, &w, &h, false))) return;
      break;
    case 4:
      if (!takeDecoded(ReadGIFFileWithin(data, dataLength, s_pixelsMost, &w, &h))) return;
      break;
    case 5:
    case 8: {
      if (!within(width, height)) return;
      w = width;
      h = height;
      const size_t stride = (size_t(w) + 3) & ~size_t{3};
      if (stride * size_t(h) > n) return;  // short data refuses the bitmap
      const size_t colours = palette != nullptr ? paletteLength / 4 : 0;
      rgba.assign(size_t(w) * size_t(h) * 4, 0);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const size_t index = data[size_t(y) * stride + size_t(x)];
          if (index >= colours) continue;  // outside the palette: transparent
          std::memcpy(&rgba[(size_t(y) * size_t(w) + size_t(x)) * 4], palette + index * 4, 4);
        }
      break;
    }
    case 6:
    case 7:
    case 9:
      if (!within(width, height)) return;
      w = width;
      h = height;
      if (size_t(w) * size_t(h) * 4 > n) return;
      rgba.assign(data, data + size_t(w) * size_t(h) * 4);
      break;
    default:
      return;
  }
  if (w <= 0 || h <= 0) return;
  s_pixelsLeft -= int64_t{w} * h;
  b->textureId = MakeTexture(w, h, rgba);
  b->width = w;
  b->height = h;
}

void CSprite::SetupSWFCollisionMasks(const uint8_t* const* runs, const uint32_t* lengths, int count) {
  FreeMasks();
  if (count <= 0 || !m_precise || m_width <= 0 || m_height <= 0) return;
  const size_t size = size_t(m_width) * size_t(m_height);
  m_pMasks = static_cast<CMask*>(MEM_ALLOC_CLEAR(sizeof(CMask) * static_cast<size_t>(count)));
  if (m_pMasks == nullptr) return;
  m_numMasks = count;
  for (int i = 0; i < count; ++i) {
    m_pMasks[i].m_size = static_cast<int32_t>(size);
    m_pMasks[i].m_pMaskData = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(size));
    if (m_pMasks[i].m_pMaskData == nullptr) {
      FreeMasks();
      dbg_csol->Output("Vector sprite %s: out of memory for its %d collision masks of %d x %d\n",
                       m_pName != nullptr ? m_pName : "", count, m_width, m_height);
      return;
    }
    SWF_ExpandRuns(runs[i], lengths[i], m_pMasks[i].m_pMaskData, size);
  }
  m_maskCreated = true;
}

void CSprite::ClearSWFData() {
  if (m_pSWF != nullptr) {
    for (SWF_DictionaryItem& item : m_pSWF->dictionary) {
      if (item.bitmap.textureId >= 0) GR_Texture_Free(item.bitmap.textureId);
      for (SWF_SubShape& s : item.subshapes)
        for (SWF_FillStyle& f : s.fills)
          if (f.gradient.textureId >= 0) GR_Texture_Free(f.gradient.textureId);
    }
    delete m_pSWF;
  }
  m_pSWF = nullptr;
  if (m_pSWFOwned != nullptr) MEM_FREE(m_pSWFOwned);
  m_pSWFOwned = nullptr;
}

bool CSprite::BuildSWFData(const uint8_t* data, size_t length, int xOrigin, int yOrigin) {
  ClearSWFData();
  if (data == nullptr) return false;
  auto* swf = new SWF_Data();
  std::string why;
  if (!SWF_Read(data, length, swf, &why)) {
    dbg_csol->Output("Vector sprite %s refused: %s\n", m_pName != nullptr ? m_pName : "", why.c_str());
    delete swf;
    return false;
  }
  m_pSWF = swf;
  // The collision masks are weighed first, then every bitmap as it decodes.
  const SWF_Timeline& t = swf->timeline;
  s_pixelsMost = m_swfFromWAD ? kImageMaxPixels : kImageMaxAddedPixels;
  const int64_t maskPixels = t.masks.empty() ? 0 : int64_t{t.maskWidth} * t.maskHeight;
  s_refused = false;
  if (!t.masks.empty() && maskPixels > s_pixelsMost / static_cast<int64_t>(t.masks.size())) {
    dbg_csol->Output("Vector sprite %s refused: its %zu collision masks of %d x %d pixels hold more than %lld pixels\n",
                     m_pName != nullptr ? m_pName : "", t.masks.size(), t.maskWidth, t.maskHeight,
                     static_cast<long long>(s_pixelsMost));
    ClearSWFData();
    return false;
  }
  s_pixelsLeft = s_pixelsMost - maskPixels * static_cast<int64_t>(t.masks.size());
  try {
    for (SWF_DictionaryItem& item : swf->dictionary) {
      for (SWF_SubShape& s : item.subshapes)
        for (SWF_FillStyle& f : s.fills)
          if (f.kind == SWF_FILL_GRADIENT) SetupGradientTexture(&f.gradient);
      if (item.type == SWF_ITEM_BITMAP && swf->version < 8 && !s_refused) {
        SWF_Bitmap& b = item.bitmap;
        SetupBitmapTexture(&b, b.kind, b.width, b.height, static_cast<int>(b.dataLength),
                           static_cast<int>(b.alphaLength), 0, b.data, b.alpha, b.palette, swf->jpegTables,
                           swf->jpegTablesLength, b.paletteLength);
      }
    }
  } catch (const std::bad_alloc&) {
    dbg_csol->Output("Vector sprite %s refused: out of memory for its bitmaps\n", m_pName != nullptr ? m_pName : "");
    s_refused = true;
  }
  if (s_refused) {
    ClearSWFData();
    return false;
  }
  if (!t.masks.empty()) {
    m_width = t.maskWidth;
    m_height = t.maskHeight;
    if (!m_swfFromWAD) m_precise = true;
    std::vector<const uint8_t*> runs;
    std::vector<uint32_t> lengths;
    for (const SWF_Mask& m : t.masks) {
      runs.push_back(m.runs);
      lengths.push_back(m.length);
    }
    SetupSWFCollisionMasks(runs.data(), lengths.data(), static_cast<int>(runs.size()));
  } else {
    m_width = static_cast<int32_t>(std::clamp(t.bounds[1], 0.0f, 1.0e9f));
    m_height = static_cast<int32_t>(std::clamp(t.bounds[3], 0.0f, 1.0e9f));
    if (!m_swfFromWAD) m_precise = false;
  }
  if (!m_swfFromWAD) {
    m_bboxMode = 0;
    m_preload = true;
  }
  if (!(m_swfFromWAD && !m_precise)) {
    m_bbox = SWF_TimelineBox(t);
    m_xOrigin = xOrigin;
    m_yOrigin = yOrigin;
  }
  m_numb = static_cast<int32_t>(t.frames.size());
  m_transparent = true;
  double r = 0;
  for (double cx : {double(m_bbox.left), double(m_bbox.right)})
    for (double cy : {double(m_bbox.top), double(m_bbox.bottom)})
      r = std::max(r, std::hypot(cx - m_xOrigin, cy - m_yOrigin));
  m_cullRadius = static_cast<int32_t>(std::min(r, 2147483520.0));
  return true;
}

bool CSprite::LoadFromQXSFile(const char* file, int xOrigin, int yOrigin) {
  if (file == nullptr) return false;
  int length = 0;
  auto* bytes = reinterpret_cast<uint8_t*>(ReadSaveOrBundleText(file, &length));
  if (bytes == nullptr) return false;
  m_kind = SPRITE_VECTOR;
  m_swfFromWAD = false;
  if (!BuildSWFData(bytes, static_cast<size_t>(std::max(length, 0)), xOrigin, yOrigin)) {
    MEM_FREE(bytes);
    m_kind = SPRITE_BITMAP;
    return false;
  }
  m_pSWFOwned = bytes;  // the bitmap and mask bytes point into it
  m_pSWFData = bytes;
  m_SWFDataSize = static_cast<uint32_t>(length);
  return true;
}

namespace {

bool InTriangle(float px, float py, const float* a, const float* b, const float* c) {
  const float d1 = (px - b[0]) * (a[1] - b[1]) - (a[0] - b[0]) * (py - b[1]);
  const float d2 = (px - c[0]) * (b[1] - c[1]) - (b[0] - c[0]) * (py - c[1]);
  const float d3 = (px - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (py - a[1]);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

}  // namespace

bool CSprite::Collision(int charId, float x, float y, float angle, float xscale, float yscale, float px, float py) {
  if (m_pSWF == nullptr) return false;
  const SWF_DictionaryItem* item = nullptr;
  for (const SWF_DictionaryItem& d : m_pSWF->dictionary)
    if (d.charId == charId) {
      item = &d;
      break;
    }
  if (item == nullptr) return false;
  const float a = angle * 0.017453292f, c = std::cos(a), s = std::sin(a);
  const float sx = xscale * g_SWF_twipscale, sy = yscale * g_SWF_twipscale;
  std::vector<float> v;
  for (const SWF_SubShape& sub : item->subshapes)
    for (const SWF_Mesh& m : sub.meshes) {
      if (m.fillStyle < 0 || m.fillTris.empty()) continue;
      const size_t count = std::min(m.FillVertexCount(), kMeshVertexLimit);
      v.resize(count * 2);
      for (size_t i = 0; i < count; ++i) {
        // Scale, then turn counterclockwise on the screen (y down), then move.
        const float vx = m.fillVerts[i * 2] * sx, vy = m.fillVerts[i * 2 + 1] * sy;
        v[i * 2] = vx * c + vy * s + x;
        v[i * 2 + 1] = -vx * s + vy * c + y;
      }
      for (size_t t = 0; t + 2 < m.fillTris.size(); t += 3) {
        const uint32_t i0 = m.fillTris[t], i1 = m.fillTris[t + 1], i2 = m.fillTris[t + 2];
        if (i0 >= count || i1 >= count || i2 >= count) continue;
        if (InTriangle(px, py, &v[i0 * 2], &v[i1 * 2], &v[i2 * 2])) return true;
      }
    }
  return false;
}
