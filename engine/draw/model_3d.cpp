// model_3d.cpp -- legacy 3D models, their table and their "100" text format.
#include "engine/draw/model_3d.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/buffer.h"
#include "engine/data/buffer_table.h"
#include "engine/data/load_save.h"
#include "engine/draw/graphics_recorder.h"
#include "engine/draw/prim_builder_3d.h"
#include "engine/gfx/draw.h"

namespace {

// Keeps 3D models as lists of ModelEntry instructions in a table indexed by id. Script calls build
// entries with Entry and pass them through AddTo to C3D_Model::Add, while ReadText fills a model
// from text in one go. Draw looks for a recording made for the requested texture. If there is none
// to use, it sets the shared g_pRecorder and replays the entries through the primitive builder, so
// the vertices land in the recording and not on the screen. Later draws with that texture reuse
// it. The slot layout of a kind must agree between the GR_3DM_ calls, Replay, ModelEntry_IsInteger
// and the text format.
std::vector<C3D_Model*> g_TheModels;  // ids are slots; null slots are free
// Destroying a model does not lower this, even for the last slot; GR_3DM_FreeAll sets it back to
// 0.
int g_ModelNumb = 0;                   // slots in use (the highest used + 1)

// Kinds run from 0 to 15, and ParseEntry refuses a line outside them. A new kind also needs its
// case in Replay, ModelEntry_ShapeVertices and, for integers, ModelEntry_IsInteger.
constexpr int kKinds = 16;

// The colour slot of the coloured vertex kinds, or -1.
int ColourSlot(int kind) {
  // The colour follows the position and whatever normal and texture coordinates the kind has: kind
  // 5 has 3 + 2 floats before it, kind 7 has 3 + 3, kind 9 has 3 + 3 + 2. Its alpha is in the slot
  // after it.
  switch (kind) {
    case 3: return 3;
    case 5: return 5;
    case 7: return 6;
    case 9: return 8;
    default: return -1;
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Lines of the text: CR, LF and NUL bytes end a line and are skipped before one.
class LineReader {
 public:
  // The reader keeps the pointer without copying, so the bytes must outlive it.
  LineReader(const char* data, size_t length) : data_(data), length_(length) {}
  // Empty lines vanish because a whole run of terminators is skipped: "100\r\n\r\n3" gives "100"
  // and then "3". A last line without a terminator is still returned.
  bool Next(std::string* line) {
    while (pos_ < length_ && (data_[pos_] == '\r' || data_[pos_] == '\n' || data_[pos_] == '\0')) ++pos_;
    if (pos_ >= length_) return false;
    const size_t start = pos_;
    while (pos_ < length_ && data_[pos_] != '\r' && data_[pos_] != '\n' && data_[pos_] != '\0') ++pos_;
    line->assign(data_ + start, pos_ - start);
    return true;
  }

 private:
  const char* data_;
  size_t length_;
  size_t pos_ = 0;
};

bool RestIsBlank(const char* p) {
  while (IsBlank(*p)) ++p;
  return *p == '\0';
}

// Accepts a kind and exactly ten numbers separated by blanks. On failure the entry may be half
// filled, so the caller must drop it.
bool ParseEntry(const std::string& line, ModelEntry* out) {
  const char* p = line.c_str();
  char* end = nullptr;
  errno = 0;
  const long kind = std::strtol(p, &end, 10);
  // The character after the kind must be a blank or the end, so "3.5" is refused and not read as
  // kind 3.
  if (end == p || errno != 0 || kind < 0 || kind >= kKinds || (*end != '\0' && !IsBlank(*end))) return false;
  out->kind = static_cast<int32_t>(kind);
  p = end;
  for (int slot = 0; slot < 10; ++slot) {
    // strtod alone would split "1.0-2.0" into two numbers; asking for a blank first refuses it,
    // and a line that ends too early as well.
    if (!IsBlank(*p) && slot > 0) return false;
    errno = 0;
    const double d = std::strtod(p, &end);
    if (end == p || !std::isfinite(d)) return false;
    p = end;
    if (ModelEntry_IsInteger(out->kind, slot)) {
      // The text holds integers with decimals, so the fraction is dropped: 255.9000 becomes 255.
      const double t = std::trunc(d);
      // A colour may be written signed or unsigned. Both -1 and 4294967295 pass and end up as the
      // same 32 bits.
      const double high = slot == ColourSlot(out->kind) ? 4294967295.0 : 2147483647.0;
      if (t < -2147483648.0 || t > high) return false;
      // The detour through 64 bits keeps the upper half of the unsigned range defined; casting
      // 4294967295.0 straight to int32_t would not be.
      out->v[slot].i = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(t)));
    } else {
      // A finite double can still be too large for a float, such as 1e39, and is refused here.
      const auto f = static_cast<float>(d);
      if (!std::isfinite(f)) return false;
      out->v[slot].f = f;
    }
  }
  // An eleventh value makes the whole line invalid.
  return RestIsBlank(p);
}

// A primitive kind kept as a float, as a builder kind.
int KindOf(float f) { return f >= -1e6f && f <= 1e6f ? static_cast<int>(f) : 0; }

// Fills the slots in order and leaves the rest zero. At most ten floats fit. Where a kind holds an
// integer among its floats, callers pass 0 as a placeholder and then write the slot's i member.
ModelEntry Entry(int kind, std::initializer_list<float> floats) {
  ModelEntry e;
  e.kind = kind;
  int i = 0;
  for (float f : floats) e.v[i++].f = f;
  return e;
}

// An id that names no model is ignored silently, which lets the GR_3DM_ calls below go without
// checks of their own.
void AddTo(int id, const ModelEntry& e) {
  if (C3D_Model* m = GR_3DM_Get(id)) m->Add(e);
}

}  // namespace

// Tells ParseEntry and Text which union member a slot uses, and must match what Replay reads.
// Kinds 11 and 12 keep a closed flag in slot 8 and the steps in slot 9; kind 13 has no flag, so
// its steps are in slot 8.
bool ModelEntry_IsInteger(int kind, int slot) {
  if (slot == ColourSlot(kind)) return true;
  if (kind == 11 || kind == 12) return slot == 8 || slot == 9;
  if (kind == 13) return slot == 8;
  return false;
}

int64_t ModelEntry_ShapeVertices(const ModelEntry& e) {
  // The circles of the round shapes have 3 to 128 steps.
  const auto steps = [](int32_t wanted) { return static_cast<int64_t>(wanted < 3 ? 3 : wanted > 128 ? 128 : wanted); };
  // These counts follow the shapes of the primitive builder, with strips and fans counted as
  // separate triangles, and its Circle clamps steps to the same range. A change to a shape there
  // needs the same change here.
  switch (e.kind) {
    case 10: return 36;
    // With 24 steps, each cap has 24 triangles (72 vertices) and the side 48 (144), together 288.
    // An open cylinder is counted as if closed, which keeps this an upper bound.
    case 11: return 12 * steps(e.v[9].i);  // top fan, side strip, bottom fan
    case 12: return 9 * steps(e.v[9].i);   // side strip, bottom fan
    case 13: {
      const int64_t s = steps(e.v[8].i);
      // 24 steps give 12 rings of 48 triangles, so 6 * 24 * 12 = 1728 vertices.
      return 6 * s * ((s + 1) / 2);  // a strip of each ring
    }
    case 14:
    case 15: return 6;
    default: return 0;
  }
}

// Dividing by 990 overestimates how often the store is carried over, since the builder's limits
// are 999 or 1000 and up to three of those places hold carried vertices. For 2000 vertex entries
// the result is 6000 + 3 * (2 + 1) = 6009.
int64_t Model_MostVertices(int64_t shapeVertices, int64_t vertexEntries) {
  return shapeVertices + 3 * vertexEntries + (vertexEntries > 0 ? 3 * (vertexEntries / 990 + 1) : 0);
}

namespace {

bool IsVertexKind(int kind) { return kind >= 2 && kind <= 9; }

void TellModelTooLarge(const char* what) {
  dbg_csol->Output("3D model: the recording would hold more than %lld vertices; %s\n",
                   static_cast<long long>(kModelMaxVertices), what);
}

}  // namespace

C3D_Model::~C3D_Model() { DropRecorders(); }

// The two counters must go back to zero together with the entries, because Add measures new
// entries against them. Dropping the recordings makes the next Draw replay the new content.
void C3D_Model::Clear() {
  entries_.clear();
  shapeVertices_ = vertexEntries_ = 0;
  toldFull_ = false;
  DropRecorders();
}

int64_t C3D_Model::MostVertices() const { return Model_MostVertices(shapeVertices_, vertexEntries_); }

// The bound is computed from running sums, so adding does not walk the list. Begins and ends count
// as no vertices.
void C3D_Model::Add(const ModelEntry& entry) {
  const int64_t shape = ModelEntry_ShapeVertices(entry), vertex = IsVertexKind(entry.kind) ? 1 : 0;
  if (Model_MostVertices(shapeVertices_ + shape, vertexEntries_ + vertex) > kModelMaxVertices) {
    // The message appears once until Clear. A refusal does not close the model: a single vertex
    // can still fit after a large ellipsoid was left out.
    if (!toldFull_) TellModelTooLarge("what is added past it is left out");
    toldFull_ = true;
    return;
  }
  // Capacity starts at 32 and doubles from there, so long models do not reallocate on each call.
  if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.empty() ? 32 : entries_.size() * 2);
  entries_.push_back(entry);
  shapeVertices_ += shape;
  vertexEntries_ += vertex;
}

// The model owns its recorders. The next pointer is read before the delete, as it lives in the
// recorder being freed.
void C3D_Model::DropRecorders() {
  for (GraphicsRecorder* r = head_; r != nullptr;) {
    GraphicsRecorder* next = r->next;
    delete r;
    r = next;
  }
  head_ = tail_ = nullptr;
}

int C3D_Model::RecorderCount() const {
  int n = 0;
  for (const GraphicsRecorder* r = head_; r != nullptr; r = r->next) ++n;
  return n;
}

// The texture goes to begins and shapes; vertex entries draw with the texture of the begin before
// them. Where the calls end up depends on g_pRecorder.
void C3D_Model::Replay(int64_t tex) const {
  for (const ModelEntry& e : entries_) {
    const ModelEntry::Value* v = e.v;
    const auto colour = [&](int slot) { return static_cast<uint32_t>(v[slot].i); };
    switch (e.kind) {
      // The kind was stored as a float. A NaN or huge value from a file becomes 0 in KindOf, for
      // which the builder emits nothing.
      case 0: GR_3D_Primitive_Begin(KindOf(v[0].f), tex); break;
      case 1: GR_3D_Primitive_End(); break;
      case 2: GR_3D_Vertex(v[0].f, v[1].f, v[2].f); break;
      case 3: GR_3D_Vertex_Color(v[0].f, v[1].f, v[2].f, colour(3), v[4].f); break;
      case 4: GR_3D_Vertex_Texture(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f); break;
      case 5: GR_3D_Vertex_Texture_Color(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, colour(5), v[6].f); break;
      case 6: GR_3D_Vertex_N(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f); break;
      case 7: GR_3D_Vertex_N_Color(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, colour(6), v[7].f); break;
      case 8: GR_3D_Vertex_N_Texture(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, v[6].f, v[7].f); break;
      case 9:
        GR_3D_Vertex_N_Texture_Color(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, v[6].f, v[7].f, colour(8),
                                     v[9].f);
        break;
      case 10: GR_3D_Draw_Block(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, tex, v[6].f, v[7].f); break;
      case 11:
        // Any nonzero flag counts as closed, since a loaded text may hold values other than 0 and
        // 1.
        GR_3D_Draw_Cylinder(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, tex, v[6].f, v[7].f, v[8].i != 0,
                            v[9].i);
        break;
      case 12:
        GR_3D_Draw_Cone(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, tex, v[6].f, v[7].f, v[8].i != 0, v[9].i);
        break;
      case 13: GR_3D_Draw_Ellipsoid(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, tex, v[6].f, v[7].f, v[8].i); break;
      case 14: GR_3D_Draw_Wall(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, tex, v[6].f, v[7].f); break;
      case 15: GR_3D_Draw_Floor(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, tex, v[6].f, v[7].f); break;
      default: break;
    }
  }
}

void C3D_Model::Draw(float x, float y, float z, int64_t texture) {
  if (g_pRecorder != nullptr) return;  // never while another model records
  // The low bit is cleared as in the builder's PlainColour, so the value compares equal to the one
  // the recording was made with.
  const uint32_t drawColour = Draw_Color & ~1u;
  for (GraphicsRecorder* r = head_; r != nullptr; r = r->next) {
    if (r->textureArg != texture) continue;
    if (r->StillValid()) {
      // Colour 1 marks a recording that does not follow the draw colour. It cannot be mistaken for
      // a real one, because drawColour has its low bit clear.
      if (r->colour != 1 && r->colour != drawColour) r->ChangeColour(drawColour);
      r->Draw(x, y, z);
      return;
    }
    (r->previous != nullptr ? r->previous->next : head_) = r->next;
    (r->next != nullptr ? r->next->previous : tail_) = r->previous;
    // The stale recorder is already unlinked from both neighbours or the list ends. The loop must
    // stop here, as its step would read the freed recorder; a fresh one is made below.
    delete r;
    break;
  }
  // Reached when no usable recording exists for this texture, so the list holds at most one
  // recorder for a texture value.
  auto* r = new GraphicsRecorder;
  r->colour = drawColour;
  r->textureArg = texture;
  r->texture = GraphicsRecorder::Resolve(texture);
  r->previous = tail_;
  (tail_ != nullptr ? tail_->next : head_) = r;
  tail_ = r;
  // While this is set, the builder's Emit hands primitives to the recorder. It must be null again
  // before r->Draw, or later primitives would be added to this recording.
  g_pRecorder = r;
  Replay(texture);
  g_pRecorder = nullptr;
  if (r->outOfMemory) {
    dbg_csol->Output("3D model: out of memory for its recording; it is not drawn\n");
    return;  // the empty recording stays, so the next draw does not try again
  }
  // Uncoloured vertices and shapes take the draw colour; kinds 3, 5, 7 and 9 bring their own. A
  // model of kinds 0, 3 and 1 therefore gets colour 1 and is not recoloured when the draw colour
  // changes.
  bool followsDrawColour = false;
  for (const ModelEntry& e : entries_)
    if (e.kind != 0 && e.kind != 1 && ColourSlot(e.kind) < 0) followsDrawColour = true;
  if (!followsDrawColour) r->colour = 1;
  r->Draw(x, y, z);
}

std::string C3D_Model::Text(bool forFile) const {
  std::string out = "100\n" + std::to_string(entries_.size()) + "\n";
  char number[64];
  for (const ModelEntry& e : entries_) {
    out += std::to_string(e.kind);
    for (int slot = 0; slot < 10; ++slot) {
      // A double holds each 32-bit integer exactly. Colours are written signed, so 4294967295 is
      // saved as -1.0000 and ParseEntry restores the same bits.
      const double d = ModelEntry_IsInteger(e.kind, slot) ? static_cast<double>(e.v[slot].i) : e.v[slot].f;
      // The file form pads to ten characters and the buffer form does not; ParseEntry reads both,
      // as strtod skips the padding. Four decimals are kept, so 0.00004 is saved as 0.0000. The
      // largest float needs under 50 characters.
      std::snprintf(number, sizeof number, forFile ? " %10.4f" : " %.4f", d);
      out += number;
    }
    out += "\n";
  }
  return out;
}

bool C3D_Model::ReadText(const char* data, size_t length) {
  // Clearing first means that a failed read leaves the model empty instead of keeping its old
  // entries.
  Clear();
  if (data == nullptr) return false;
  LineReader lines(data, length);
  std::string line;
  if (!lines.Next(&line) || line != "100") return false;
  if (!lines.Next(&line)) return false;
  char* end = nullptr;
  errno = 0;
  const long long count = std::strtoll(line.c_str(), &end, 10);
  if (end == line.c_str() || errno != 0 || count < 0 || !RestIsBlank(end)) return false;
  // The entries are collected apart and moved in at the end, so a damaged line leaves nothing
  // behind. No space is reserved from the stated count: a huge count over a short text simply
  // fails at the first missing line. Lines beyond the count are not read.
  std::vector<ModelEntry> read;
  int64_t shapes = 0, vertices = 0;
  for (long long i = 0; i < count; ++i) {
    ModelEntry e;
    if (!lines.Next(&line) || !ParseEntry(line, &e)) return false;  // short file or a damaged line
    shapes += ModelEntry_ShapeVertices(e);
    vertices += IsVertexKind(e.kind) ? 1 : 0;
    // Tested after each entry, so reading stops as soon as the bound is passed. Unlike Add, which
    // leaves out one entry, this refuses the whole text.
    if (Model_MostVertices(shapes, vertices) > kModelMaxVertices) {
      TellModelTooLarge("it is not loaded");
      return false;
    }
    read.push_back(e);
  }
  // The counters are set with the entries so that later Add calls continue from the right totals.
  entries_ = std::move(read);
  shapeVertices_ = shapes;
  vertexEntries_ = vertices;
  return true;
}

// ---- the table ----

int GR_3DM_Create() {
  // The lowest free slot is taken, so ids are reused: after creating 0, 1 and 2 and destroying 1,
  // the next model is 1 again.
  int slot = 0;
  while (slot < g_ModelNumb && g_TheModels[static_cast<size_t>(slot)] != nullptr) ++slot;
  if (slot >= static_cast<int>(g_TheModels.size())) g_TheModels.resize(g_TheModels.size() + 16, nullptr);
  g_TheModels[static_cast<size_t>(slot)] = new C3D_Model;
  if (slot >= g_ModelNumb) g_ModelNumb = slot + 1;
  return slot;
}

// The bound is the used count, not the size of the vector, which grows 16 slots at a time. A
// destroyed model's slot yields null as well.
C3D_Model* GR_3DM_Get(int id) {
  if (id < 0 || id >= g_ModelNumb) return nullptr;
  return g_TheModels[static_cast<size_t>(id)];
}

void GR_3DM_Destroy(int id) {
  C3D_Model* m = GR_3DM_Get(id);
  if (m == nullptr) return;
  delete m;
  g_TheModels[static_cast<size_t>(id)] = nullptr;
}

void GR_3DM_FreeAll() {
  for (C3D_Model*& m : g_TheModels) {
    delete m;
    m = nullptr;
  }
  g_TheModels.clear();
  g_ModelNumb = 0;
}

void GR_3DM_Clear(int id) {
  if (C3D_Model* m = GR_3DM_Get(id)) m->Clear();
}

bool GR_3DM_LoadFromFile(int id, const char* path) {
  C3D_Model* m = GR_3DM_Get(id);
  if (m == nullptr || path == nullptr) return false;
  // The model is emptied before the file is read, so an unreadable file leaves it without entries
  // too.
  m->Clear();
  int length = 0;
  unsigned char* bytes = LoadSave::_ReadFile(path, &length);
  if (bytes == nullptr) return false;
  const bool ok = m->ReadText(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length > 0 ? length : 0));
  MEM_FREE(bytes);
  return ok;
}

bool GR_3DM_LoadFromBuffer(int id, int buffer) {
  C3D_Model* m = GR_3DM_Get(id);
  if (m == nullptr) return false;
  m->Clear();
  IBuffer* b = GetIBuffer(buffer);
  if (b == nullptr || b->m_pData == nullptr) return false;
  // The smaller of the used and the full size is read, from the start of the buffer.
  const int used = b->m_UsedSize < b->m_Size ? b->m_UsedSize : b->m_Size;
  return m->ReadText(reinterpret_cast<const char*>(b->m_pData), static_cast<size_t>(used > 0 ? used : 0));
}

bool GR_3DM_SaveToFile(int id, const char* path) {
  C3D_Model* m = GR_3DM_Get(id);
  if (m == nullptr || path == nullptr || *path == '\0') return false;
  const std::string text = m->Text(true);
  // Written beside the old file and moved over it once complete.
  return LoadSave::_WriteFile(path, text.data(), static_cast<int>(text.size()));
}

bool GR_3DM_SaveToBuffer(int id, int buffer) {
  C3D_Model* m = GR_3DM_Get(id);
  IBuffer* b = GetIBuffer(buffer);
  if (m == nullptr || b == nullptr) return false;
  const std::string text = m->Text(false);
  RValue value;
  value.pRefString = RefString::Create(text.c_str());
  value.flags = 0;
  value.kind = VALUE_STRING;
  // The reference to the string is released once the write is done, whatever its status.
  const int status = b->Write(buffer_text, &value);
  FREE_RValue(&value);
  // The buffer is rewound even when the write failed.
  b->Seek(buffer_seek_start, 0);
  return status == 0;
}

void GR_3DM_Draw(int id, float x, float y, float z, int64_t texture) {
  if (C3D_Model* m = GR_3DM_Get(id)) m->Draw(x, y, z, texture);
}

// Builder kinds are small numbers, which a float holds exactly: 4 is stored as 4.0 and replayed as
// 4.
void GR_3DM_Primitive_Begin(int id, int kind) { AddTo(id, Entry(0, {static_cast<float>(kind)})); }
void GR_3DM_Primitive_End(int id) { AddTo(id, Entry(1, {})); }
void GR_3DM_Vertex(int id, float x, float y, float z) { AddTo(id, Entry(2, {x, y, z})); }
void GR_3DM_Vertex_Color(int id, float x, float y, float z, int32_t colour, float alpha) {
  // The 0 holds the colour's place so that alpha lands in slot 4.
  ModelEntry e = Entry(3, {x, y, z, 0, alpha});
  e.v[3].i = colour;
  AddTo(id, e);
}
void GR_3DM_Vertex_Texture(int id, float x, float y, float z, float u, float v) {
  AddTo(id, Entry(4, {x, y, z, u, v}));
}
void GR_3DM_Vertex_Texture_Color(int id, float x, float y, float z, float u, float v, int32_t colour, float alpha) {
  ModelEntry e = Entry(5, {x, y, z, u, v, 0, alpha});
  e.v[5].i = colour;
  AddTo(id, e);
}
void GR_3DM_Vertex_N(int id, float x, float y, float z, float nx, float ny, float nz) {
  AddTo(id, Entry(6, {x, y, z, nx, ny, nz}));
}
void GR_3DM_Vertex_N_Color(int id, float x, float y, float z, float nx, float ny, float nz, int32_t colour,
                           float alpha) {
  ModelEntry e = Entry(7, {x, y, z, nx, ny, nz, 0, alpha});
  e.v[6].i = colour;
  AddTo(id, e);
}
void GR_3DM_Vertex_N_Texture(int id, float x, float y, float z, float nx, float ny, float nz, float u, float v) {
  AddTo(id, Entry(8, {x, y, z, nx, ny, nz, u, v}));
}
void GR_3DM_Vertex_N_Texture_Color(int id, float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                   int32_t colour, float alpha) {
  // This kind fills all ten slots, so it has no room for a further value.
  ModelEntry e = Entry(9, {x, y, z, nx, ny, nz, u, v, 0, alpha});
  e.v[8].i = colour;
  AddTo(id, e);
}
void GR_3DM_Block(int id, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v) {
  AddTo(id, Entry(10, {x1, y1, z1, x2, y2, z2, h, v}));
}
void GR_3DM_Cylinder(int id, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v,
                     bool closed, int steps) {
  ModelEntry e = Entry(11, {x1, y1, z1, x2, y2, z2, h, v});
  e.v[8].i = closed ? 1 : 0;
  // The steps are stored as given. They are clamped when counted and when drawn, so a saved text
  // keeps the script's number.
  e.v[9].i = steps;
  AddTo(id, e);
}
void GR_3DM_Cone(int id, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v, bool closed,
                 int steps) {
  ModelEntry e = Entry(12, {x1, y1, z1, x2, y2, z2, h, v});
  e.v[8].i = closed ? 1 : 0;
  e.v[9].i = steps;
  AddTo(id, e);
}
void GR_3DM_Ellipsoid(int id, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v,
                      int steps) {
  ModelEntry e = Entry(13, {x1, y1, z1, x2, y2, z2, h, v});
  e.v[8].i = steps;
  AddTo(id, e);
}
void GR_3DM_Wall(int id, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v) {
  AddTo(id, Entry(14, {x1, y1, z1, x2, y2, z2, h, v}));
}
void GR_3DM_Floor(int id, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v) {
  AddTo(id, Entry(15, {x1, y1, z1, x2, y2, z2, h, v}));
}
