// camera.cpp -- camera matrices (2D and perspective views), publishing them
// to the renderer, the follow step, camera scripts, and the camera table with
// its lookups and saved-game records.
#include "engine/gfx/camera.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/collector.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/buffer.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/transform.h"
#include "engine/gfx/view_room.h"

// Turns a camera's room rectangle into view and projection matrices, hands them to the renderer,
// and keeps the table of cameras. The field setters change only numbers; the matrices follow when
// a Build method runs, or when the dirty flag makes CameraUpdate or ApplyMatrices rebuild them.
// Built matrices pass through SetViewMat and SetProjMat, which keep the inverses and the product
// in step. The table owns its cameras in ascending id order, while m_active and m_roomCameras
// merely borrow pointers and must be cleared or renewed when a camera is freed.
CameraHooks g_CameraHooks;
RoomViewHooks g_RoomViewHooks;
CCameraManager g_CM;
int g_DefaultCameraID = -1;

namespace {
constexpr float kNegDegToRad = -0.017453292f;
constexpr float kRadToDeg = 57.29577951f;

// Numbers a matrix 0 to 15 row by row, so 11 is m[2][3] and 12 to 14 are the translation.
float El(const qxMatrix& m, int n) { return m.m[n / 4][n % 4]; }

qxMatrix Identity() {
  qxMatrix m;
  m.SetIdentity();
  return m;
}

qxVector3 Normalised(float x, float y, float z) {
  float sq = x * x + y * y + z * z;
  if (sq == 0.0f) return {0, 0, 0};
  float inv = 1.0f / std::sqrt(sq);
  return {x * inv, y * inv, z * inv};
}

float Length3(float x, float y, float z) {
  float sq = x * x + y * y + z * z;
  return sq == 0.0f ? 0.0f : std::sqrt(sq);
}

// Saved-game items are 4-byte little-endian s32 and f32 values; an f32 goes
// through the buffer's s32 item as its bit pattern (same bytes, same alignment).
void PutS32(IBuffer* b, int32_t v) {
  RValue r;
  r.v64 = 0;
  r.v32 = v;
  r.flags = 0;
  r.kind = VALUE_INT32;
  b->Write(buffer_s32, &r);
}
void PutF32(IBuffer* b, float v) {
  int32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutS32(b, bits);
}
// On a short buffer *out keeps its old value, so GetMatrix can stop with its first elements
// already replaced.
bool GetF32(IBuffer* b, float* out) {
  int32_t bits;
  if (!b->ReadS32(&bits)) return false;
  std::memcpy(out, &bits, sizeof bits);
  return true;
}
void PutMatrix(IBuffer* b, const qxMatrix& m) {
  for (int i = 0; i < 16; ++i) PutF32(b, El(m, i));
}
bool GetMatrix(IBuffer* b, qxMatrix* m) {
  for (int i = 0; i < 16; ++i)
    if (!GetF32(b, &m->m[i / 4][i % 4])) return false;
  return true;
}

}  // namespace

// Applies the border rule, then the room, then the speed limit. With size 640, border 100, pos 0
// and f = 600, 600 + 100 passes 640, so n = 60; a speed of 4 cuts that to 4. As the limit comes
// last, a view outside the room returns to it gradually.
float View_FollowAxis(float f, float border, float size, float pos, float speed, bool clamp, int roomSize) {
  float n;
  // Borders that meet leave no free zone, so the view centres on f.
  if (2 * border >= size)
    n = f - size / 2;
  else if (f - border < pos)
    n = f - border;
  else if (f + border > pos + size)
    n = f + border - size;
  else
    n = pos;
  if (clamp) {
    if (n < 0) n = 0;
    // Comes after the test for 0 and so wins when the room is smaller than the view: room 300 and
    // size 640 give n = -340.
    if (static_cast<float>(roomSize) < n + size) n = static_cast<float>(roomSize) - size;
  }
  if (speed >= 0) {
    if (n < pos && pos - n > speed) n = pos - speed;
    if (n > pos && n - pos > speed) n = pos + speed;
  }
  return n;
}

// ---- CCamera

CCamera::CCamera()
    : m_id(-1),
      m_proj(Identity()),
      m_view(Identity()),
      m_viewProj{},
      m_invProj(Identity()),
      m_invView(Identity()),
      m_invViewProj{},
      m_viewX(0), m_viewY(0), m_viewW(0), m_viewH(0),
      m_speedX(0), m_speedY(0),
      m_borderX(0), m_borderY(0),
      m_angle(0),
      m_target(-1),
      m_beginScript(-1), m_endScript(-1), m_updateScript(-1),
      m_is2D(true),
      m_dirty(false) {}

// Needs m_view and m_proj in place. Vectors are rows, so view times projection takes a room point
// to clip space. Between the two setter calls of a Build method the product mixes the new view
// with the old projection.
void CCamera::Derive() {
  qxMatrix::Multiply(&m_viewProj, &m_view, &m_proj);
  qxMatrix inv = m_viewProj;
  if (inv.Invert()) m_invViewProj = inv;  // a singular product keeps the last inverse
  Update2D();
}

void CCamera::SetViewMat(const qxMatrix& m) {
  m_view = m;
  qxMatrix inv = m;
  if (inv.Invert()) m_invView = inv;
  Derive();
}

void CCamera::SetProjMat(const qxMatrix& m) {
  m_proj = m;
  qxMatrix inv = m;
  if (inv.Invert()) m_invProj = inv;
  Derive();
}

// Flat means that x and y do not affect depth in the view and that the listed projection elements
// are zero. Element 11 makes w depend on depth, so a perspective projection fails the test.
void CCamera::Update2D() {
  static const int kProjZero[] = {1, 2, 4, 6, 8, 9, 11};
  bool flat = El(m_view, 2) == 0.0f && El(m_view, 6) == 0.0f;
  for (int n : kProjZero) flat = flat && El(m_proj, n) == 0.0f;
  m_is2D = flat;
}

// Expects size and angle to be set; m_viewX and m_viewY are not written. The eye stands 16000
// before the plane z = 0, so near 1 and far 32000 cover z from -15999 to 16000.
void CCamera::Build2DView(float cx, float cy) {
  float a = m_angle * kNegDegToRad;
  qxVector3 eye = {cx, cy, -16000}, at = {cx, cy, 0}, up = {std::sin(a), std::cos(a), 0};
  qxMatrix view, proj;
  qxMatrix::LookAtLH(&view, &eye, &at, &up);
  qxMatrix::OrthoLH(&proj, m_viewW, m_viewH, 1, 32000);
  SetViewMat(view);
  SetProjMat(proj);
  m_dirty = false;
}

// Puts the eye as far from the plane z = 0 as the view is wide. A 640 x 480 view gets a near plane
// 1 wide and 0.75 high at distance 1, which grows to 640 x 480 at distance 640, so that plane
// shows the same area as in 2D.
void CCamera::Build3DView(float cx, float cy) {
  float a = m_angle * kNegDegToRad;
  qxVector3 eye = {cx, cy, -m_viewW}, at = {cx, cy, 0}, up = {std::sin(a), std::cos(a), 0};
  qxMatrix view, proj;
  qxMatrix::LookAtLH(&view, &eye, &at, &up);
  // A zero width gives a zero height, which the builder refuses (identity).
  qxMatrix::PerspectiveLH(&proj, 1, m_viewW != 0 ? -(m_viewH / m_viewW) : 0.0f, 1, 32000);
  SetViewMat(view);
  SetProjMat(proj);
  m_dirty = false;
}

// Keeps the kind of projection the camera has. Element 11 is zero in the identity matrix too, so a
// new camera becomes 2D.
void CCamera::Rebuild(float cx, float cy) {
  if (El(m_proj, 11) != 0.0f)
    Build3DView(cx, cy);
  else
    Build2DView(cx, cy);
}

// Brings the matrices up to date, then reads the visible rectangle back out of them, so that
// matrices set directly also decide the view area, whatever m_viewX and its neighbours hold.
void CCamera::ApplyMatrices() {
  if (m_dirty) Rebuild(m_viewX + m_viewW / 2, m_viewY + m_viewH / 2);
  float x, y, w, h, angle;
  if (El(m_proj, 11) != 0.0f) {
    int rw = 1, rh = 1;
    if (!RoomView_Size(&rw, &rh)) rw = rh = 1;
    x = y = angle = 0;
    w = static_cast<float>(rw);
    h = static_cast<float>(rh);
  } else {
    // Clip space runs from -1 to 1, so twice the first row of the inverse is the room vector
    // across the whole view, and its length is the width. The second row gives the height.
    const qxMatrix& m = m_invViewProj;
    w = Length3(2 * El(m, 0), 2 * El(m, 1), 2 * El(m, 2));
    h = Length3(2 * El(m, 4), 2 * El(m, 5), 2 * El(m, 6));
    x = El(m_invView, 12) - w / 2;
    y = El(m_invView, 13) - h / 2;
    angle = 0;
    if (h != 0.0f) {
      float ux = 2 * El(m, 4) / h, uy = 2 * El(m, 5) / h;
      uy = uy > 1.0f ? 1.0f : (uy < -1.0f ? -1.0f : uy);
      // The view's up axis is (sin -angle, cos -angle): a positive x part
      // means an angle above 180 degrees.
      angle = std::acos(uy) * kRadToDeg;
      // acos yields only 0 to 180. At angle 270 the up axis is (1, 0): acos(0) gives 90, which
      // becomes 270 here.
      if (ux > 0) angle = 360.0f - angle;
    }
  }
  SetViewArea(x, y, w, h, angle);
  // The flip for a render target is made on a copy, so m_proj still matches its inverse.
  qxMatrix proj = m_proj;
  if (g_RenderTargetActive >= 0)
    for (auto& row : proj.m) row[1] = -row[1];  // the window's rows run bottom-up
  Graphics::SetMatrices(nullptr, m_view.Data(), proj.Data());
}

// An update script takes the place of following. Following rebuilds the matrices even when the
// view has not moved, so it replaces matrices set directly.
void CCamera::CameraUpdate() {
  if (m_updateScript != -1) {
    // Read before the script runs, because no member may be touched afterwards until the lookup
    // has found the camera.
    const int id = m_id;
    RunScript(m_updateScript);
    // The script may have destroyed this camera.
    if (g_CM.GetCamera(id) == nullptr) return;
  } else if (m_target >= 0 && g_CameraHooks.followTarget != nullptr) {
    float ix = 0, iy = 0;
    if (g_CameraHooks.followTarget(m_target, &ix, &iy)) {
      int rw = 0, rh = 0;
      bool room = RoomView_Size(&rw, &rh);
      float fx = std::floor(ix), fy = std::floor(iy);
      float nx = View_FollowAxis(fx, m_borderX, m_viewW, m_viewX, m_speedX, room, rw);
      float ny = View_FollowAxis(fy, m_borderY, m_viewH, m_viewY, m_speedY, room, rh);
      m_viewX = nx;
      m_viewY = ny;
      Rebuild(nx + m_viewW / 2, ny + m_viewH / 2);
    }
  }
  if (m_dirty) Rebuild(m_viewX + m_viewW / 2, m_viewY + m_viewH / 2);
}

// Without g_fJSGarbageCollection the script needs the manager's instance, otherwise the global
// object, passed as null. If the one needed is missing, the script is skipped.
void CCamera::RunScript(int script) {
  if (script == -1 || g_CameraHooks.runScript == nullptr) return;
  CInstance* self = nullptr;
  if (!g_fJSGarbageCollection) {
    self = g_CM.ScriptInstance();
    if (self == nullptr) return;
  } else if (g_pGlobal == nullptr) {
    return;
  }
  g_CameraHooks.runScript(script, m_id, self);
}

void CCamera::Begin() { RunScript(m_beginScript); }
void CCamera::End() { RunScript(m_endScript); }

// The camera's axes stand in the columns of the view matrix, its position in the translation row
// of the inverse.
qxVector3 CCamera::GetCamPos() const { return {El(m_invView, 12), El(m_invView, 13), El(m_invView, 14)}; }
qxVector3 CCamera::GetCamDir() const { return Normalised(El(m_view, 2), El(m_view, 6), El(m_view, 10)); }
qxVector3 CCamera::GetCamUp() const { return Normalised(El(m_view, 1), El(m_view, 5), El(m_view, 9)); }
qxVector3 CCamera::GetCamRight() const { return Normalised(El(m_view, 0), El(m_view, 4), El(m_view, 8)); }

// Takes over what the camera shows. Id, target, speeds, borders and scripts stay its own, so the
// table order is not disturbed.
void CCamera::CopyFrom(const CCamera* o) {
  if (o == nullptr) return;
  m_proj = o->m_proj;
  m_view = o->m_view;
  m_viewProj = o->m_viewProj;
  m_invProj = o->m_invProj;
  m_invView = o->m_invView;
  m_invViewProj = o->m_invViewProj;
  m_viewX = o->m_viewX;
  m_viewY = o->m_viewY;
  m_viewW = o->m_viewW;
  m_viewH = o->m_viewH;
  m_angle = o->m_angle;
}

// Writes 112 items, 448 bytes: the id, six matrices of 16, nine floats and six integers. No tag or
// length is stored, so DeSerialize must read the same items in the same order.
void CCamera::Serialize(IBuffer* b) const {
  PutS32(b, m_id);
  PutMatrix(b, m_proj);
  PutMatrix(b, m_view);
  PutMatrix(b, m_viewProj);
  PutMatrix(b, m_invProj);
  PutMatrix(b, m_invView);
  PutMatrix(b, m_invViewProj);
  const float floats[] = {m_viewX, m_viewY, m_viewW, m_viewH, m_speedX, m_speedY, m_borderX, m_borderY, m_angle};
  for (float f : floats) PutF32(b, f);
  const int32_t ints[] = {m_target, m_beginScript, m_endScript, m_updateScript, m_is2D ? 1 : 0, m_dirty ? 1 : 0};
  for (int32_t i : ints) PutS32(b, i);
}

bool CCamera::DeSerialize(IBuffer* b) {
  if (!b->ReadS32(&m_id) || !GetMatrix(b, &m_proj) || !GetMatrix(b, &m_view) || !GetMatrix(b, &m_viewProj) ||
      !GetMatrix(b, &m_invProj) || !GetMatrix(b, &m_invView) || !GetMatrix(b, &m_invViewProj))
    return false;
  float* floats[] = {&m_viewX, &m_viewY, &m_viewW, &m_viewH, &m_speedX, &m_speedY, &m_borderX, &m_borderY, &m_angle};
  for (float* f : floats)
    if (!GetF32(b, f)) return false;
  int32_t* ints[] = {&m_target, &m_beginScript, &m_endScript, &m_updateScript};
  for (int32_t* i : ints)
    if (!b->ReadS32(i)) return false;
  int32_t is2D = 0, dirty = 0;
  if (!b->ReadS32(&is2D) || !b->ReadS32(&dirty)) return false;
  m_is2D = is2D != 0;
  m_dirty = dirty != 0;
  return true;
}

// ---- CCameraManager

CCameraManager::~CCameraManager() {
  // Clean keeps the pointer array for reuse, so it is freed separately.
  Clean();
  if (m_cameras != nullptr) MEM_FREE(m_cameras);
}

// Adds at the end, so the camera's id must lie above those present. Capacity doubles: 1, 2, 4, 8.
// Growing moves pointers, not cameras.
void CCameraManager::Append(CCamera* camera) {
  if (m_cameras == nullptr || m_count >= m_capacity) {
    int capacity = m_cameras == nullptr ? (m_capacity > 0 ? m_capacity : 1) : m_count * 2;
    if (capacity < 1) capacity = 1;
    m_cameras = static_cast<CCamera**>(MEM_REALLOC(m_cameras, sizeof(CCamera*) * static_cast<size_t>(capacity)));
    m_capacity = capacity;
  }
  m_cameras[m_count++] = camera;
}

// Ids count up and are not given again after DestroyCamera, which keeps the table ascending. The
// object is built in a block from the memory manager, so freeing takes an explicit destructor call
// and then MEM_FREE.
CCamera* CCameraManager::CreateCamera() {
  void* block = MEM_ALLOC_CLEAR(sizeof(CCamera));
  auto* camera = new (block) CCamera();
  camera->SetID(m_nextID++);
  Append(camera);
  return camera;
}

CCamera* CCameraManager::CreateCameraFromView(const QXRoomView* v) {
  if (v == nullptr) return nullptr;
  CCamera* c = CreateCamera();
  c->SetViewX(static_cast<float>(v->viewX));
  c->SetViewY(static_cast<float>(v->viewY));
  c->SetViewWidth(static_cast<float>(v->viewW));
  c->SetViewHeight(static_cast<float>(v->viewH));
  c->SetViewSpeedX(static_cast<float>(v->speedH));
  c->SetViewSpeedY(static_cast<float>(v->speedV));
  c->SetViewBorderX(static_cast<float>(v->borderH));
  c->SetViewBorderY(static_cast<float>(v->borderV));
  c->SetViewAngle(0);
  c->SetTargetInstance(v->object);
  c->Build2DView(c->GetViewX() + c->GetViewWidth() / 2, c->GetViewY() + c->GetViewHeight() / 2);
  return c;
}

// The copy gets its own id. Passing the matrices through the setters derives its inverses, product
// and 2D flag, and preserves matrices that do not match the rectangle.
CCamera* CCameraManager::CloneCamera(int id) {
  CCamera* src = GetCamera(id);
  if (src == nullptr) return nullptr;
  CCamera* c = CreateCamera();
  c->SetViewX(src->GetViewX());
  c->SetViewY(src->GetViewY());
  c->SetViewWidth(src->GetViewWidth());
  c->SetViewHeight(src->GetViewHeight());
  c->SetViewSpeedX(src->GetViewSpeedX());
  c->SetViewSpeedY(src->GetViewSpeedY());
  c->SetViewBorderX(src->GetViewBorderX());
  c->SetViewBorderY(src->GetViewBorderY());
  c->SetViewAngle(src->GetViewAngle());
  c->SetTargetInstance(src->GetTargetInstance());
  c->SetBeginScript(src->GetBeginScript());
  c->SetEndScript(src->GetEndScript());
  c->SetUpdateScript(src->GetUpdateScript());
  c->SetViewMat(src->GetViewMat());
  c->SetProjMat(src->GetProjMat());
  return c;
}

// Tries the last hit first but checks its id, so an index left over from a removal merely costs a
// scan.
int CCameraManager::FindIndex(int id) {
  if (id == -1) return -1;
  if (m_cachedIndex >= 0 && m_cachedIndex < m_count && m_cameras[m_cachedIndex] != nullptr &&
      m_cameras[m_cachedIndex]->GetID() == id)
    return m_cachedIndex;
  for (int i = 0; i < m_count; ++i) {
    CCamera* c = m_cameras[i];
    if (c == nullptr) continue;
    if (c->GetID() > id) return -1;  // ascending ids: it is not there
    if (c->GetID() == id) {
      m_cachedIndex = i;
      return i;
    }
  }
  return -1;
}

CCamera* CCameraManager::GetCamera(int id) {
  for (CCamera* c : m_roomCameras)
    if (c != nullptr && c->GetID() == id) return c;
  int i = FindIndex(id);
  return i >= 0 ? m_cameras[i] : nullptr;
}

void CCameraManager::SetActiveCamera(int id) { m_active = id == -1 ? nullptr : GetCamera(id); }

// The order matters: the active pointer is dropped, the camera freed, the gap closed with ids
// still ascending, and then the room list rebuilt, since it may hold the freed pointer and
// GetCamera reads that list first.
void CCameraManager::DestroyCamera(int id) {
  int i = FindIndex(id);
  if (i < 0) return;
  CCamera* c = m_cameras[i];
  if (m_active == c) m_active = nullptr;
  c->~CCamera();
  MEM_FREE(c);
  for (int k = i + 1; k < m_count; ++k) m_cameras[k - 1] = m_cameras[k];
  m_cameras[--m_count] = nullptr;
  BuildRoomCameraList();
}

// Slot 0 is for the default camera, slots 1 to 8 for views 0 to 7. An id that is not found leaves
// its slot null.
void CCameraManager::BuildRoomCameraList() {
  for (CCamera*& c : m_roomCameras) c = nullptr;
  int i = FindIndex(g_DefaultCameraID);
  if (i >= 0) m_roomCameras[0] = m_cameras[i];
  for (int v = 0; v < 8; ++v) {
    RoomViewInfo info{};
    if (!RoomView_Get(v, &info)) break;
    int k = FindIndex(info.camera);
    if (k >= 0) m_roomCameras[1 + v] = m_cameras[k];
  }
}

void CCameraManager::StartRoom() {
  if (m_scriptInstance == nullptr && g_CameraHooks.createScriptInstance != nullptr)
    m_scriptInstance = g_CameraHooks.createScriptInstance();
  BuildRoomCameraList();
}

void CCameraManager::EndRoom() {
  if (m_scriptInstance != nullptr && g_CameraHooks.deleteScriptInstance != nullptr)
    g_CameraHooks.deleteScriptInstance(m_scriptInstance);
  m_scriptInstance = nullptr;
}

// Ids start again at 0. The script instance is forgotten, not deleted, so a caller that still
// needs it must save it first, as TakeCamerasFrom does.
void CCameraManager::Clean() {
  for (int i = 0; i < m_count; ++i) {
    if (m_cameras[i] == nullptr) continue;
    m_cameras[i]->~CCamera();
    MEM_FREE(m_cameras[i]);
    m_cameras[i] = nullptr;
  }
  m_count = 0;
  m_nextID = 0;
  m_cachedIndex = 0;
  m_active = nullptr;
  m_scriptInstance = nullptr;
  for (CCamera*& c : m_roomCameras) c = nullptr;
}

// Each slot starts with 1 or 0, and an empty one has nothing more. The next id is not stored;
// loading derives it.
void CCameraManager::Serialize(IBuffer* b) const {
  PutS32(b, m_count);
  for (int i = 0; i < m_count; ++i) {
    if (m_cameras[i] == nullptr) {
      PutS32(b, 0);
      continue;
    }
    PutS32(b, 1);
    m_cameras[i]->Serialize(b);
  }
}

bool CCameraManager::DeSerialize(IBuffer* b) {
  // DestroyCamera looks cameras up by id, so null slots have to be shifted out here.
  while (m_count > 0) {
    if (m_cameras[0] == nullptr) {
      for (int k = 1; k < m_count; ++k) m_cameras[k - 1] = m_cameras[k];
      --m_count;
      continue;
    }
    DestroyCamera(m_cameras[0]->GetID());
  }
  int32_t count = 0;
  if (!b->ReadS32(&count)) return false;
  // Loaded ids stay as saved while they ascend; a camera saved without an id,
  // or with one that would repeat or break the order, takes a fresh id, and
  // new cameras are numbered past every loaded one.
  int highest = -1;
  for (int32_t e = 0; e < count; ++e) {
    int32_t present = 0;
    if (!b->ReadS32(&present)) return false;
    if (present <= 0) continue;
    void* block = MEM_ALLOC_CLEAR(sizeof(CCamera));
    auto* c = new (block) CCamera();
    if (!c->DeSerialize(b)) {
      c->~CCamera();
      MEM_FREE(c);
      return false;
    }
    // With m_nextID at 0, saved ids 3, 5, 5, 2 become 3, 5, 6, 7, and the next new camera gets 8.
    if (c->GetID() < 0 || c->GetID() <= highest) {
      int fresh = m_nextID > highest + 1 ? m_nextID : highest + 1;
      c->SetID(fresh);
    }
    highest = c->GetID();
    if (m_nextID <= highest) m_nextID = highest + 1;
    Append(c);
  }
  m_cachedIndex = 0;
  return true;
}

// Moves the pointer array instead of copying cameras. Script instance and next id are read first
// because Clean resets both.
void CCameraManager::TakeCamerasFrom(CCameraManager& staged) {
  CInstance* script = m_scriptInstance;
  int next = m_nextID > staged.m_nextID ? m_nextID : staged.m_nextID;
  Clean();
  if (m_cameras != nullptr) MEM_FREE(m_cameras);
  m_cameras = staged.m_cameras;
  m_capacity = staged.m_capacity;
  m_count = staged.m_count;
  m_nextID = next;
  m_scriptInstance = script;
  // With its array gone, staged frees no camera when it is destroyed.
  staged.m_cameras = nullptr;
  staged.m_capacity = 1;
  staged.m_count = 0;
  staged.m_nextID = 0;
  staged.m_cachedIndex = 0;
  staged.m_active = nullptr;
  for (CCamera*& c : staged.m_roomCameras) c = nullptr;
}
