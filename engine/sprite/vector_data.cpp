// vector_data.cpp -- the reader of vector data (header, JPEG tables,
// dictionary, timeline, run-code masks), run-code expansion and gradient
// sampling. Nothing here touches the renderer, so damaged data can be tried
// on it alone.
#include "engine/sprite/vector_data.h"

#include <algorithm>
#include <cstring>

// Parses a flat byte block into SWF_Data in one forward pass: JPEG tables, then dictionary, then
// timeline. One Reader goes down through the section readers and carries the position and a
// failure that sticks, so a section can read several values and test Ok once. The index checks
// lean on the order: a shape can refer just to dictionary items already read, and timeline objects
// need the finished dictionary's size. Tables, bitmap bytes and mask runs are kept as pointers
// into the input, not copies. Run expansion and gradient sampling work on their arguments alone.
float g_SWF_twipscale = 0.05f;
float g_inv_SWF_twipscale = 20.0f;

namespace {

// A bounded little-endian reader: every read past the end fails the whole
// read and answers 0.
class Reader {
 public:
  Reader(const uint8_t* data, size_t length) : data_(data), length_(length) {}
  bool Ok() const { return ok_; }
  // Zero after a failure, so later reads and count checks fail too. pos_ never passes length_,
  // which keeps the subtraction from wrapping.
  size_t Left() const { return ok_ ? length_ - pos_ : 0; }
  const uint8_t* Here() const { return data_ + pos_; }
  void Fail(const char* why) {
    // Keeps the first reason: reads that fail as a consequence must not replace the one that
    // explains the refusal.
    if (ok_ && why_ == nullptr) why_ = why;
    ok_ = false;
  }
  const char* Why() const { return why_ != nullptr ? why_ : "vector data ends early"; }

  uint32_t U32() {
    if (Left() < 4) {
      Fail("vector data ends early");
      return 0;
    }
    // Built byte by byte, so neither the host's byte order nor the alignment of the data matters.
    uint32_t v = static_cast<uint32_t>(data_[pos_]) | static_cast<uint32_t>(data_[pos_ + 1]) << 8 |
                 static_cast<uint32_t>(data_[pos_ + 2]) << 16 | static_cast<uint32_t>(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return v;
  }
  int32_t S32() { return static_cast<int32_t>(U32()); }
  float F32() {
    uint32_t v = U32();
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  // A count of records of at least minBytes each that must fit in what is left.
  uint32_t Count(size_t minBytes, const char* what) {
    uint32_t n = U32();
    // Divides what is left instead of multiplying n, which could overflow. With 50 bytes left and
    // records of 8, a count up to 6 passes.
    if (ok_ && minBytes > 0 && n > Left() / minBytes) {
      Fail(what);
      return 0;
    }
    return ok_ ? n : 0;
  }
  const uint8_t* Skip(size_t n) {
    if (Left() < n) {
      Fail("vector data ends early");
      return nullptr;
    }
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }
  // Padding counts from the block's own start, not from the start of the data: 5 bytes since from
  // give 5 % 4 = 1, so 3 are skipped; 8 bytes need none.
  void Align4(size_t from) {
    size_t used = pos_ - from;
    size_t pad = (4 - used % 4) % 4;
    Skip(pad);
  }
  size_t Pos() const { return pos_; }

 private:
  const uint8_t* data_;
  size_t length_;
  size_t pos_ = 0;
  bool ok_ = true;
  const char* why_ = nullptr;
};

// Takes 36 bytes: two rows of three, then three words read and dropped to keep the position right.
void ReadAffine(Reader& r, SWF_Affine* m) {
  m->a = r.F32();
  m->c = r.F32();
  m->tx = r.F32();
  m->b = r.F32();
  m->d = r.F32();
  m->ty = r.F32();
  r.F32();
  r.F32();
  r.F32();
}

void ReadFloats(Reader& r, uint32_t pairs, std::vector<float>* out) {
  // Allocates before reading, so callers must first check that the pairs fit in what is left.
  out->resize(size_t{pairs} * 2);
  for (float& f : *out) f = r.F32();
}

// Index words, each below limit.
void ReadIndices(Reader& r, uint32_t count, uint32_t perRecord, size_t limit, std::vector<uint32_t>* out,
                 const char* what) {
  out->resize(size_t{count} * perRecord);
  for (uint32_t& v : *out) {
    v = r.U32();
    if (r.Ok() && v >= limit) r.Fail(what);
  }
}

bool ReadMesh(Reader& r, int version, size_t fills, size_t lines, SWF_Mesh* m) {
  // Before version 5 the header has 8 words; version 5 adds w[8] and w[9], version 6 adds w[10]
  // and w[11]. Words not read stay 0, so the code below finds empty fringe arrays and needs no
  // version test.
  const int words = version >= 6 ? 12 : version >= 5 ? 10 : 8;
  uint32_t w[12] = {};
  if (r.Left() / 4 < static_cast<size_t>(words)) {
    r.Fail("vector mesh header past the end");
    return false;
  }
  for (int i = 0; i < words; ++i) w[i] = r.U32();
  m->fillStyle = static_cast<int32_t>(w[1]);
  m->lineStyle = static_cast<int32_t>(w[2]);
  // A negative style means none and passes. Others must index this subshape's own lists, because
  // DrawItem uses them without another check.
  if (m->fillStyle >= 0 && static_cast<size_t>(m->fillStyle) >= fills) return r.Fail("vector mesh fill style out of range"), false;
  if (m->lineStyle >= 0 && static_cast<size_t>(m->lineStyle) >= lines) return r.Fail("vector mesh line style out of range"), false;
  // Every array together must fit in what is left: counts are checked
  // before anything is allocated for them.
  const uint64_t bytes = uint64_t{w[3]} * 8 + uint64_t{w[4]} * 8 + uint64_t{w[5]} * 12 + uint64_t{w[6]} * 8 +
                         uint64_t{w[7]} * 12 + uint64_t{w[8]} * 8 + uint64_t{w[9]} * 8 + uint64_t{w[10]} * 8 +
                         uint64_t{w[11]} * 8;
  if (bytes > r.Left()) return r.Fail("vector mesh arrays past the end"), false;
  ReadFloats(r, w[3], &m->fillVerts);
  ReadIndices(r, w[4], 2, w[3], &m->edges, "vector mesh edge index out of range");
  ReadIndices(r, w[5], 3, w[3], &m->fillTris, "vector mesh triangle index out of range");
  ReadFloats(r, w[6], &m->lineVerts);
  ReadIndices(r, w[7], 3, w[6], &m->lineTris, "vector mesh line triangle index out of range");
  // A fringe edge joins two vertices and their fringe offsets.
  ReadIndices(r, w[8], 2, std::min(w[3], w[9]), &m->fillAAEdges, "vector fringe index out of range");
  ReadFloats(r, w[9], &m->fillAAOffsets);
  ReadIndices(r, w[10], 2, std::min(w[6], w[11]), &m->lineAAEdges, "vector line fringe index out of range");
  ReadFloats(r, w[11], &m->lineAAOffsets);
  return r.Ok();
}

bool ReadShape(Reader& r, int version, SWF_DictionaryItem* item, const std::vector<SWF_DictionaryItem>& earlier) {
  for (float& b : item->bounds) b = r.F32();
  uint32_t subs = r.Count(12, "vector subshape count past the end");
  item->subshapes.resize(subs);
  for (SWF_SubShape& s : item->subshapes) {
    uint32_t fills = r.U32(), lines = r.U32(), meshes = r.U32();
    if (!r.Ok()) return false;
    // Smallest sizes: a fill is at least its 4-byte kind, a line style is one 4-byte colour, a
    // mesh at least its header of 8 words.
    if (uint64_t{fills} * 4 + uint64_t{lines} * 4 + uint64_t{meshes} * 32 > r.Left())
      return r.Fail("vector style or mesh count past the end"), false;
    s.fills.resize(fills);
    for (SWF_FillStyle& f : s.fills) {
      f.kind = r.S32();
      if (f.kind == SWF_FILL_SOLID) {
        f.colour = r.U32();
      } else if (f.kind == SWF_FILL_GRADIENT) {
        f.gradient.gradientKind = r.S32();
        if (version >= 8) f.gradient.tpeIndex = r.S32();
        ReadAffine(r, &f.gradient.matrix);
        uint32_t g = r.Count(8, "vector gradient entries past the end");
        f.gradient.entries.resize(g);
        for (SWF_GradientEntry& e : f.gradient.entries) {
          e.ratio = r.S32();
          e.colour = r.U32();
        }
      } else if (f.kind == SWF_FILL_BITMAP) {
        f.bitmapMode = r.S32();
        f.bitmapCharId = r.S32();
        ReadAffine(r, &f.bitmapMatrix);
        // Just the items before this shape are searched, and the first one with the id decides: if
        // it is no bitmap the fill gets none, even when another item shares the id.
        for (size_t i = 0; i < earlier.size(); ++i)
          if (earlier[i].charId == f.bitmapCharId) {
            f.bitmapItem = static_cast<int32_t>(i);
            break;
          }
        if (f.bitmapItem >= 0 && earlier[static_cast<size_t>(f.bitmapItem)].type != SWF_ITEM_BITMAP) f.bitmapItem = -1;
      }
      if (!r.Ok()) return false;
    }
    s.lines.resize(lines);
    for (uint32_t& c : s.lines) c = r.U32();
    s.meshes.resize(meshes);
    for (SWF_Mesh& m : s.meshes)
      if (!ReadMesh(r, version, fills, lines, &m)) return false;
  }
  return r.Ok();
}

bool ReadBitmap(Reader& r, int version, SWF_Bitmap* b) {
  b->kind = r.S32();
  b->width = r.S32();
  b->height = r.S32();
  if (version >= 8) {
    b->tpeIndex = r.S32();
    return r.Ok();
  }
  const uint32_t n = r.U32(), a = r.U32(), p = r.U32();
  if (!r.Ok()) return false;
  // Added in 64 bits, so large lengths cannot wrap round to a small total.
  if (uint64_t{n} + a + p > r.Left()) return r.Fail("vector bitmap block past the end"), false;
  const size_t from = r.Pos();
  b->data = r.Skip(n);
  b->dataLength = n;
  b->alpha = r.Skip(a);
  b->alphaLength = a;
  b->palette = r.Skip(p);
  b->paletteLength = p;
  // The three blocks lie back to back and share one padding, counted from the first.
  r.Align4(from);
  return r.Ok();
}

void ReadBounds(Reader& r, float* b) {
  // Twips become pixels here: 2000 becomes 100. Shape bounds and object translations do not pass
  // through this and stay as stored.
  for (int i = 0; i < 4; ++i) b[i] = r.F32() * g_SWF_twipscale;
}

bool ReadTimeline(Reader& r, size_t items, SWF_Timeline* t) {
  t->kept = r.S32();
  uint32_t frames = r.U32();
  ReadBounds(r, t->bounds);
  uint32_t masks = r.U32();
  t->maskWidth = r.S32();
  t->maskHeight = r.S32();
  if (!r.Ok()) return false;
  // A frame takes at least 20 bytes: its object count and four bounds.
  if (frames > r.Left() / 20) return r.Fail("vector frame count past the end"), false;
  t->frames.resize(frames);
  for (SWF_Frame& f : t->frames) {
    uint32_t objects = r.Count(100, "vector object count past the end");
    ReadBounds(r, f.bounds);
    if (!r.Ok()) return false;
    // The first test ran before the 16 bytes of bounds were taken, so the count is tested again
    // before the resize. An object is 100 bytes: 4 words, 8 colour words, 4 bounds and 9 matrix
    // words.
    if (objects > r.Left() / 100) return r.Fail("vector object count past the end"), false;
    f.objects.resize(objects);
    for (SWF_TimelineObject& o : f.objects) {
      o.showsItem = r.S32();
      o.dictIndex = r.S32();
      o.depth = r.S32();
      o.clipDepth = r.S32();
      for (int32_t& m : o.mul) m = r.S32();
      for (int32_t& a : o.add) a = r.S32();
      ReadBounds(r, o.bounds);
      SWF_Affine m;
      ReadAffine(r, &m);
      o.matrix.SetIdentity();
      // Row-vector layout: the translation sits in row 3, where FromObject picks it up, still in
      // twips.
      o.matrix.m[0][0] = m.a;
      o.matrix.m[0][1] = m.b;
      o.matrix.m[1][0] = m.c;
      o.matrix.m[1][1] = m.d;
      o.matrix.m[3][0] = m.tx;
      o.matrix.m[3][1] = m.ty;
      if (o.showsItem != 0 && (o.dictIndex < 0 || static_cast<size_t>(o.dictIndex) >= items))
        return r.Fail("vector object names no dictionary item"), false;
    }
  }
  if (masks > r.Left() / 4) return r.Fail("vector mask count past the end"), false;
  // Multiplied in 64 bits and limited to 2^28 pixels, as in 16384 x 16384. Without masks the size
  // is not looked at.
  if (masks > 0 && (t->maskWidth <= 0 || t->maskHeight <= 0 || int64_t{t->maskWidth} * t->maskHeight > (int64_t{1} << 28)))
    return r.Fail("vector mask size out of range"), false;
  t->masks.resize(masks);
  for (SWF_Mask& m : t->masks) {
    m.length = r.U32();
    const size_t from = r.Pos();
    m.runs = r.Skip(m.length);
    r.Align4(from);
    if (!r.Ok()) return false;
  }
  return r.Ok();
}

}  // namespace

// Clears out first and again on failure, so a caller never gets half-read data. The error text is
// written just on failure.
bool SWF_Read(const uint8_t* data, size_t length, SWF_Data* out, std::string* error) {
  *out = SWF_Data{};
  if (data == nullptr) {
    if (error != nullptr) *error = "no vector data";
    return false;
  }
  Reader r(data, length);
  int32_t h = r.S32();
  uint32_t tables;
  // The top bit tells two layouts apart. Clear, the word is the table length and the version is 4;
  // set, the low 31 bits are the length and a version word follows, so 0x80000010 means 16 bytes
  // of tables.
  if (h >= 0) {
    tables = static_cast<uint32_t>(h);
    out->version = 4;
  } else {
    tables = static_cast<uint32_t>(h) & 0x7FFFFFFFu;
    out->version = r.S32();
  }
  if (r.Ok() && tables > 0) {
    const size_t from = r.Pos();
    out->jpegTables = r.Skip(tables);
    out->jpegTablesLength = tables;
    r.Align4(from);
  }
  uint32_t items = r.Count(8, "vector dictionary count past the end");
  out->dictionary.reserve(items);
  for (uint32_t i = 0; i < items && r.Ok(); ++i) {
    SWF_DictionaryItem item;
    item.type = r.S32();
    item.charId = r.S32();
    // The results are not tested because a failure sticks in r and ends the loop. Other item types
    // take just their 8 bytes but still get an entry, which keeps dictionary positions in step
    // with the file.
    if (item.type == SWF_ITEM_SHAPE) ReadShape(r, out->version, &item, out->dictionary);
    else if (item.type == SWF_ITEM_BITMAP) ReadBitmap(r, out->version, &item.bitmap);
    out->dictionary.push_back(std::move(item));
  }
  if (r.Ok()) ReadTimeline(r, out->dictionary.size(), &out->timeline);
  if (!r.Ok()) {
    if (error != nullptr) *error = r.Why();
    *out = SWF_Data{};
    return false;
  }
  return true;
}

void SWF_ExpandRuns(const uint8_t* runs, uint32_t length, uint8_t* mask, size_t size) {
  size_t at = 0;
  for (uint32_t i = 0; i < length && at < size; ++i) {
    const uint8_t c = runs[i];
    // The low 7 bits hold the run length less one, the top bit the value: 0x83 writes 4 ones, 0x03
    // writes 4 zeros. The run is cut at the end of the mask.
    const size_t n = std::min<size_t>((c & 0x7Fu) + 1u, size - at);
    std::memset(mask + at, c >> 7, n);
    at += n;
  }
}

uint32_t SWF_SampleGradient(const SWF_GradientFillStyleData& g, int p) {
  const auto& e = g.entries;
  if (e.empty()) return 0;
  p = std::clamp(p, 0, 255);
  if (p < e.front().ratio) return e.front().colour;
  size_t i = 0;
  while (i < e.size() && e[i].ratio < p) ++i;
  // Relies on entries in rising ratio order. Positions past the last entry take its colour, as
  // those before the first take the first one's.
  if (i >= e.size()) return e.back().colour;
  if (i == 0) return e[0].colour;
  const int64_t span = int64_t{e[i].ratio} - e[i - 1].ratio;
  // Weight of the upper entry in 256ths. With ratios 0 and 255 and p = 128, f = 32768 / 255 = 128,
  // so a channel going from 0 to 255 gives 128 * 255 / 256 = 127.
  const int64_t f = span == 0 ? 0 : ((int64_t{p} - e[i - 1].ratio) * 256) / span;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int64_t a = (e[i].colour >> shift) & 0xFF, b = (e[i - 1].colour >> shift) & 0xFF;
    const int64_t v = (f * a) / 256 + ((256 - f) * b) / 256;
    out |= static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 255)) << shift;
  }
  return out;
}

namespace {
// Bounds (minimum x, maximum x, minimum y, maximum y) as a box, each side
// truncated.
tagQXRECT BoxOf(const float* bounds) {
  // Clamped first because converting a float outside the int32_t range is undefined. Truncation
  // goes toward zero: -2.7 becomes -2.
  auto trunc = [](float v) { return static_cast<int32_t>(std::clamp(v, -1.0e9f, 1.0e9f)); };
  // The stored order is x, x, y, y while the box wants both minimums first, hence 0, 2, 1, 3.
  return {trunc(bounds[0]), trunc(bounds[2]), trunc(bounds[1]), trunc(bounds[3])};
}
}  // namespace

tagQXRECT SWF_TimelineBox(const SWF_Timeline& t) { return BoxOf(t.bounds); }

tagQXRECT SWF_FrameBox(const SWF_Frame& f) { return BoxOf(f.bounds); }
