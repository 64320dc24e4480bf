// path.h -- paths: points with speed factors, straight or smooth, open or
// closed, the polyline travelled along them, the edits and transforms, and
// the registry of paths by index with their names ("PATH" chunk).
#pragma once

#include <cstdint>

struct DataChunk;

struct PathPoint {
  float x, y, speed;  // speed in percent, 100 = normal
};
struct PathInternalPoint {
  float x, y, speed, l;  // l: length along the polyline up to this point
};

// The fallback point GetPoint answers for an index outside the points.
extern const PathPoint g_wayPoint;

// Precision (smoothing depth) the path code handles.
constexpr int PATH_MAX_PRECISION = 8;

class CPath {
 public:
  CPath() = default;
  ~CPath() { Clear(); }
  CPath(const CPath&) = delete;
  CPath& operator=(const CPath&) = delete;

  PathPoint GetPoint(int n) const;
  void SetKind(int kind);
  void SetClosed(bool closed);
  void SetPrecision(int precision);
  void Clear();
  int AddPoint(float x, float y, float speed);
  // AddPoint for a route being built: on a straight open path the smoothed
  // points and the length grow by the one point (the same sums a full
  // recompute makes), so a route of n points costs n, not n * n. False,
  // the path as it was, when memory cannot hold the point.
  bool AppendRoutePoint(float x, float y, float speed);
  void InsertPoint(int n, float x, float y, float speed);
  void ChangePoint(int n, float x, float y, float speed);
  void DeletePoint(int n);

  void GetPosition(float t, float* x, float* y, float* speed) const;
  float XPosition(float t) const;
  float YPosition(float t) const;
  float Speed(float t) const;
  void Center(float* cx, float* cy) const;

  void Reverse();
  void Mirror();
  void Flip();
  void Shift(float dx, float dy);
  void Rotate(float degrees);
  void Scale(float sx, float sy);
  void Append(const CPath* other);
  void Assign(const CPath* other);
  void Draw(float x, float y, bool absolute) const;

  float GetPathLength() const { return m_length; }
  float GetPathTime() const { return m_time; }
  int GetCount() const { return m_count; }
  int GetKind() const { return m_kind; }
  bool GetClosed() const { return m_closed; }
  int GetPrecision() const { return m_precision; }
  int GetInternalCount() const { return m_internalCount; }
  const PathInternalPoint* GetInternal() const { return m_internal; }

  // Takes kind, closed, precision and points from a record; false when the
  // record does not fit the image (the path is left as it was then).
  bool LoadFromChunk(DataChunk& chunk, uint32_t recordOffset);
  void Free() { delete this; }

 private:
  void ComputeInternal();
  void ComputeLinear();
  void ComputeCurved();
  void ComputeLength();
  void HandlePiece(int depth, PathInternalPoint a, PathInternalPoint b, PathInternalPoint c);
  void AddInternalPoint(float x, float y, float speed);
  // Room for n points; false (the path as it was, told on the debug
  // console) when the memory cannot be had.
  bool ReservePoints(int n);
  void ShiftNoCompute(float dx, float dy);

  PathPoint* m_points = nullptr;
  int m_count = 0;
  int m_capacity = 0;
  int m_kind = 0;
  bool m_closed = true;
  int m_precision = 4;
  PathInternalPoint* m_internal = nullptr;
  int m_internalCount = 0;
  int m_internalCapacity = 0;
  float m_length = 0;
  float m_time = 0;
};

// ---- the registry
void INITIALIZE_Path();
void Path_Init();
bool Path_Load(DataChunk& chunk);
void Path_Quit();
int Path_Number();
bool Path_Exists(int index);
const char* Path_Name(int index);
int Path_Find(const char* name);
CPath* Path_Data(int index);
int Path_Add();
bool Path_Delete(int index);
int Path_Duplicate(int index);
bool Path_Assign(int target, int source);

// Registers the "PATH" reader with the data-file loader and serves
// instances' path queries from the registry.
void Path_Register();
