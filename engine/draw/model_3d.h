// model_3d.h -- legacy 3D models: lists of drawing instructions filled by
// scripts, kept in a table by id, saved and loaded in the "100" text format
// (files and buffers), and drawn from a recording made on their first draw
// with each texture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GraphicsRecorder;

// The vertices one model's recording may hold (each one 36 bytes: 144 MiB),
// counted from its entries before they are taken: a file or buffer past it
// is not loaded, an entry a script adds past it is not added.
constexpr int64_t kModelMaxVertices = int64_t{1} << 22;

// One instruction: its kind (0 begin, 1 end, 2-9 vertices, 10-15 shapes) and
// ten 32-bit values, floats except where the kind holds an integer.
struct ModelEntry {
  int32_t kind = 0;
  union Value {
    float f;
    int32_t i;
  } v[10] = {};
};

class C3D_Model {
 public:
  C3D_Model() = default;
  C3D_Model(const C3D_Model&) = delete;
  C3D_Model& operator=(const C3D_Model&) = delete;
  ~C3D_Model();

  void Clear();
  void Add(const ModelEntry& entry);  // recordings made before keep showing the old entries
  void Draw(float x, float y, float z, int64_t texture);
  // The "100" text; forFile picks the file's number form over the buffer's.
  std::string Text(bool forFile) const;
  // Replaces the entries with those of the text; false (and no entries)
  // for text that is not a whole, well-formed model.
  bool ReadText(const char* data, size_t length);

  // Every entry as its primitive-builder call, the texture passed to begins
  // and shapes (what a recording is made from).
  void Replay(int64_t texture) const;

  const std::vector<ModelEntry>& Entries() const { return entries_; }
  // The most vertices the recording of the entries can hold.
  int64_t MostVertices() const;
  int RecorderCount() const;
  const GraphicsRecorder* FirstRecorder() const { return head_; }

 private:
  void DropRecorders();

  std::vector<ModelEntry> entries_;
  int64_t shapeVertices_ = 0;   // what the entries' shapes record at the most
  int64_t vertexEntries_ = 0;   // entries of a single vertex
  bool toldFull_ = false;       // the refusal of an added entry was told
  GraphicsRecorder* head_ = nullptr;
  GraphicsRecorder* tail_ = nullptr;
};

// Whether an entry kind holds an integer in value slot i.
bool ModelEntry_IsInteger(int kind, int slot);
// The most vertices a shape entry records (0 for the other kinds).
int64_t ModelEntry_ShapeVertices(const ModelEntry& entry);
// The most vertices a recording of entries with these counts holds: a
// vertex of a strip or a fan makes up to three, and the builder carries up
// to three over each time it passes its store.
int64_t Model_MostVertices(int64_t shapeVertices, int64_t vertexEntries);

int GR_3DM_Create();
void GR_3DM_Destroy(int id);
void GR_3DM_Clear(int id);
C3D_Model* GR_3DM_Get(int id);  // null for an id that names no model
bool GR_3DM_LoadFromFile(int id, const char* path);
bool GR_3DM_LoadFromBuffer(int id, int buffer);
bool GR_3DM_SaveToFile(int id, const char* path);
bool GR_3DM_SaveToBuffer(int id, int buffer);
void GR_3DM_Draw(int id, float x, float y, float z, int64_t texture);
void GR_3DM_Primitive_Begin(int id, int kind);
void GR_3DM_Primitive_End(int id);
void GR_3DM_Vertex(int id, float x, float y, float z);
void GR_3DM_Vertex_Color(int id, float x, float y, float z, int32_t colour, float alpha);
void GR_3DM_Vertex_Texture(int id, float x, float y, float z, float u, float v);
void GR_3DM_Vertex_Texture_Color(int id, float x, float y, float z, float u, float v, int32_t colour, float alpha);
void GR_3DM_Vertex_N(int id, float x, float y, float z, float nx, float ny, float nz);
void GR_3DM_Vertex_N_Color(int id, float x, float y, float z, float nx, float ny, float nz, int32_t colour,
                           float alpha);
void GR_3DM_Vertex_N_Texture(int id, float x, float y, float z, float nx, float ny, float nz, float u, float v);
void GR_3DM_Vertex_N_Texture_Color(int id, float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                   int32_t colour, float alpha);
void GR_3DM_Block(int id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat, float vrepeat);
void GR_3DM_Cylinder(int id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat, float vrepeat,
                     bool closed, int steps);
void GR_3DM_Cone(int id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat, float vrepeat,
                 bool closed, int steps);
void GR_3DM_Ellipsoid(int id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat, float vrepeat,
                      int steps);
void GR_3DM_Wall(int id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat, float vrepeat);
void GR_3DM_Floor(int id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat, float vrepeat);
// Every model destroyed (tests and shutdown).
void GR_3DM_FreeAll();

// The 28 d3d_model_ rows.
void Model3D_RegisterFunctions();
