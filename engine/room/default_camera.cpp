// default_camera.cpp -- the default camera and the cache of its set-ups.
#include "engine/room/default_camera.h"

#include <cmath>

#include "engine/core/qx_rvalue.h"  // g_OSLMathEpsilon
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/device.h"

// Keeps the default camera pointed at the area to be drawn and remembers finished set-ups, so that
// a repeated 2D request costs a copy instead of a matrix build. An update looks the request up in
// the slots, builds and stores it on a miss, then activates the camera and applies its matrices.
// Slots are stamped with GraphicsPerf::ms_frameCount, and those stamps settle which slot is given
// up when none is free.
CachedDefaultCamera CachedDefaultCameras[kCachedDefaultCameras];

namespace {

// A NaN on either side fails the comparison, so a request holding one is never found in the cache.
bool Near(float a, float b) { return std::fabs(static_cast<double>(a) - static_cast<double>(b)) <= g_OSLMathEpsilon; }

void SetRectangle(CCamera* c, float x, float y, float w, float h, float angle) {
  c->SetViewX(x);
  c->SetViewY(y);
  c->SetViewWidth(w);
  c->SetViewHeight(h);
  c->SetViewAngle(angle);
}

}  // namespace

void CreateDefaultCamera() {
  CCamera* camera = g_CM.CreateCamera();
  g_DefaultCameraID = camera->GetID();
}

CCamera* FindCachedCamera(float x, float y, float w, float h, float angle) {
  for (CachedDefaultCamera& slot : CachedDefaultCameras) {
    if (slot.lastUsed == -1) continue;
    const CCamera& c = slot.camera;
    if (Near(c.GetViewX(), x) && Near(c.GetViewY(), y) && Near(c.GetViewWidth(), w) && Near(c.GetViewHeight(), h) &&
        Near(c.GetViewAngle(), angle)) {
      slot.lastUsed = GraphicsPerf::ms_frameCount;
      return &slot.camera;
    }
  }
  return nullptr;
}

void CacheCamera(CCamera* camera) {
  if (camera == nullptr) return;
  CachedDefaultCamera* target = nullptr;
  for (CachedDefaultCamera& slot : CachedDefaultCameras)
    if (slot.lastUsed == -1) {
      target = &slot;
      break;
    }
  if (target == nullptr) {
    target = &CachedDefaultCameras[0];
    for (CachedDefaultCamera& slot : CachedDefaultCameras)
      if (slot.lastUsed < target->lastUsed) target = &slot;
    // The target holds the smallest stamp, so if even that lies after the current frame, every
    // slot's does, and nothing is stored.
    if (target->lastUsed > GraphicsPerf::ms_frameCount) return;
  }
  target->lastUsed = GraphicsPerf::ms_frameCount;
  target->camera.CopyFrom(camera);
}

void UpdateDefaultCamera(float x, float y, float w, float h, float angle) {
  CCamera* camera = g_CM.GetCamera(g_DefaultCameraID);
  if (camera == nullptr) return;
  if (camera->Is2D()) {
    if (CCamera* cached = FindCachedCamera(x, y, w, h, angle)) {
      camera->CopyFrom(cached);
    } else {
      SetRectangle(camera, x, y, w, h, angle);
      // The view is built before CacheCamera runs, so the slot receives a finished set-up. A
      // request of x 100, y 50, width 640, height 480 looks at (420, 290).
      camera->Build2DView(x + w / 2, y + h / 2);
      CacheCamera(camera);
    }
    g_CM.SetActiveCamera(g_DefaultCameraID);
    camera->ApplyMatrices();
    return;
  }
  // A perspective default camera looks at the area from its width away; its
  // published view area is the request, not the whole room.
  SetRectangle(camera, x, y, w, h, angle);
  camera->Build3DView(x + w / 2, y + h / 2);
  g_CM.SetActiveCamera(g_DefaultCameraID);
  camera->ApplyMatrices();
  SetViewArea(x, y, w, h, angle);
}
