// default_camera.h -- the default camera: the camera through which the
// window, a surface target and a room without views are drawn in
// second-generation data, with a cache of its last 16 set-ups so that
// drawing the same area again reuses their matrices.
#pragma once

#include "engine/gfx/camera.h"

constexpr int kCachedDefaultCameras = 16;

// One earlier set-up of the default camera; lastUsed is the frame number it
// was last taken in, -1 for a free slot.
struct CachedDefaultCamera {
  CCamera camera;
  int lastUsed = -1;
};
extern CachedDefaultCamera CachedDefaultCameras[kCachedDefaultCameras];

// Makes the default camera (the caller has cleaned the camera table) and
// names it in g_DefaultCameraID.
void CreateDefaultCamera();
// Points the default camera at the room rectangle and makes it the active
// camera with its matrices applied; nothing without a default camera.
void UpdateDefaultCamera(float x, float y, float w, float h, float angle);
// Copies the camera's set-up into a free slot, else into the least recently
// used one (never into one stamped after the current frame).
void CacheCamera(CCamera* camera);
// The first cached set-up whose rectangle and angle lie within the math
// epsilon of the request (its slot stamped with the current frame), or null.
CCamera* FindCachedCamera(float x, float y, float w, float h, float angle);
