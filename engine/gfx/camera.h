// camera.h -- cameras: a room rectangle (position, size, angle) turned into
// view and projection matrices, following an instance, and the camera table
// g_CM with its ids, room camera list and saved-game records.
#pragma once

#include <cstdint>

#include "engine/gfx/matrix.h"

struct CInstance;
class IBuffer;
struct QXRoomView;

// What cameras need of instances and scripts, which are built later; the
// defaults follow nothing and run no script.
struct CameraHooks {
  // Position of what a camera follows: a target from INSTANCE_FIRST_ID on is an
  // instance id, below an object index (its first instance, descendants
  // included, that is neither marked nor deactivated); the bounding box is
  // brought up to date first. False when there is none.
  bool (*followTarget)(int target, float* x, float* y) = nullptr;
  // Runs script with self and other both set to self (null: the global
  // object), with the camera's id as the current object meanwhile.
  void (*runScript)(int script, int cameraId, CInstance* self) = nullptr;
  // The plain instance camera scripts run on (made at room start).
  CInstance* (*createScriptInstance)() = nullptr;
  void (*deleteScriptInstance)(CInstance* instance) = nullptr;
};
extern CameraHooks g_CameraHooks;

class CCamera {
 public:
  CCamera();

  void SetViewMat(const qxMatrix& m);
  void SetProjMat(const qxMatrix& m);
  qxMatrix GetViewMat() const { return m_view; }
  qxMatrix GetProjMat() const { return m_proj; }
  qxMatrix GetViewProjMat() const { return m_viewProj; }
  qxMatrix GetInvViewMat() const { return m_invView; }
  qxMatrix GetInvProjMat() const { return m_invProj; }
  qxMatrix GetInvViewProjMat() const { return m_invViewProj; }

  void Build2DView(float cx, float cy);
  void Build3DView(float cx, float cy);
  void ApplyMatrices();
  void CameraUpdate();
  void Begin();
  void End();

  qxVector3 GetCamPos() const;
  qxVector3 GetCamDir() const;
  qxVector3 GetCamUp() const;
  qxVector3 GetCamRight() const;
  void CopyFrom(const CCamera* other);

  void Serialize(IBuffer* buffer) const;
  // False (the camera partly read) when the buffer ends inside the record.
  bool DeSerialize(IBuffer* buffer);

  int GetID() const { return m_id; }
  void SetID(int id) { m_id = id; }
  float GetViewX() const { return m_viewX; }
  void SetViewX(float v) { m_viewX = v; }
  float GetViewY() const { return m_viewY; }
  void SetViewY(float v) { m_viewY = v; }
  float GetViewWidth() const { return m_viewW; }
  void SetViewWidth(float v) { m_viewW = v; }
  float GetViewHeight() const { return m_viewH; }
  void SetViewHeight(float v) { m_viewH = v; }
  float GetViewSpeedX() const { return m_speedX; }
  void SetViewSpeedX(float v) { m_speedX = v; }
  float GetViewSpeedY() const { return m_speedY; }
  void SetViewSpeedY(float v) { m_speedY = v; }
  float GetViewBorderX() const { return m_borderX; }
  void SetViewBorderX(float v) { m_borderX = v; }
  float GetViewBorderY() const { return m_borderY; }
  void SetViewBorderY(float v) { m_borderY = v; }
  float GetViewAngle() const { return m_angle; }
  void SetViewAngle(float v) { m_angle = v; }
  int GetTargetInstance() const { return m_target; }
  void SetTargetInstance(int v) { m_target = v; }
  int GetBeginScript() const { return m_beginScript; }
  void SetBeginScript(int v) { m_beginScript = v; }
  int GetEndScript() const { return m_endScript; }
  void SetEndScript(int v) { m_endScript = v; }
  int GetUpdateScript() const { return m_updateScript; }
  void SetUpdateScript(int v) { m_updateScript = v; }

  void SetViewDirty() { m_dirty = true; }
  bool IsViewDirty() const { return m_dirty; }
  bool Is2D() const { return m_is2D; }
  bool IsOrthoProj() const { return m_proj.m[2][3] == 0.0f; }
  void Update2D();

 private:
  void Rebuild(float cx, float cy);
  void Derive();
  void RunScript(int script);

  int m_id;
  qxMatrix m_proj, m_view, m_viewProj, m_invProj, m_invView, m_invViewProj;
  float m_viewX, m_viewY, m_viewW, m_viewH;
  float m_speedX, m_speedY;
  float m_borderX, m_borderY;
  float m_angle;
  int m_target;
  int m_beginScript, m_endScript, m_updateScript;
  bool m_is2D;
  bool m_dirty;
};

class CCameraManager {
 public:
  CCameraManager() = default;
  ~CCameraManager();
  CCameraManager(const CCameraManager&) = delete;
  CCameraManager& operator=(const CCameraManager&) = delete;

  CCamera* CreateCamera();
  CCamera* CreateCameraFromView(const QXRoomView* view);
  CCamera* CloneCamera(int id);
  void DestroyCamera(int id);
  CCamera* GetCamera(int id);
  CCamera* GetActiveCamera() const { return m_active; }
  void SetActiveCamera(int id);
  void BuildRoomCameraList();
  void StartRoom();
  void EndRoom();
  void Clean();
  void Serialize(IBuffer* buffer) const;
  // False when the buffer ends inside the table; what was read completely is kept.
  bool DeSerialize(IBuffer* buffer);
  // Replaces every camera with those of staged (a manager a saved game was
  // read into), which is left empty; no camera is active and the next id
  // lies past every id either manager gave. The room camera list is the
  // caller's to rebuild.
  void TakeCamerasFrom(CCameraManager& staged);
  // Registers the camera and view built-ins.
  // Defined in engine/builtins/camera_builtins.cpp: the built-ins sit in builtins, above gfx.
  static void SetupOSLFunctions();

  int Count() const { return m_count; }
  int NextID() const { return m_nextID; }
  CCamera* At(int index) const { return index >= 0 && index < m_count ? m_cameras[index] : nullptr; }
  CInstance* ScriptInstance() const { return m_scriptInstance; }

 private:
  int FindIndex(int id);
  void Append(CCamera* camera);

  int m_nextID = 0;
  CCamera* m_active = nullptr;
  CInstance* m_scriptInstance = nullptr;
  CCamera** m_cameras = nullptr;
  CCamera* m_roomCameras[9] = {};
  int m_capacity = 1;
  int m_count = 0;
  int m_cachedIndex = 0;
};

// One axis of following a point at f: the view position pos (of extent size)
// moved so f stays border inside it, kept inside [0, roomSize] when clamp is
// set, and moved at most speed (a negative speed has no limit).
float View_FollowAxis(float f, float border, float size, float pos, float speed, bool clamp, int roomSize);

extern CCameraManager g_CM;
extern int g_DefaultCameraID;

// A view record of the room chunk (56 bytes, all i32; the angle is not stored).
struct QXRoomView {
  int32_t visible;
  int32_t viewX, viewY, viewW, viewH;
  int32_t portX, portY, portW, portH;
  int32_t borderH, borderV;
  int32_t speedH, speedV;
  int32_t object;
};
static_assert(sizeof(QXRoomView) == 56);
