// room_frame.cpp -- the frame of the running room: the application surface,
// Pre-Draw, each visible view (or the whole room) with Draw Begin, the room's
// content and Draw End, Post-Draw, the surface stack check, the application
// surface drawn into the window, the GUI passes and the cursor sprite.
#include "engine/room/room_frame.h"

#include <cmath>

#include "engine/core/error.h"
#include "engine/core/profiler.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/surface_target.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/transform.h"
#include "engine/gfx/window_view.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/room/default_camera.h"
#include "engine/room/gui_view.h"
#include "engine/room/room.h"
#include "engine/room/room_draw.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_rect.h"
#include "engine/sprite/sprite_table.h"

int g_OldApplicationWidth = -1, g_OldApplicationHeight = -1;

namespace {

// The legacy 3D switch and the perspective flag, switched off for a pass and
// put back afterwards.
struct Saved3D {
  bool mode = GR_3DMode;
  bool perspective = set_perspective;
  void Off() const { GR_3D_Set_Mode(false); }
  void Restore() const {
    GR_3D_Set_Mode(mode);
    GR_D3D_Set_Perspective(perspective);
  }
};

struct SavedScale {
  float x = g_DisplayScaleX, y = g_DisplayScaleY;
  void One() const { g_DisplayScaleX = g_DisplayScaleY = 1; }
  void Restore() const {
    g_DisplayScaleX = x;
    g_DisplayScaleY = y;
  }
};

tagQXRECT RoomExtents() { return {g_roomExtents[0], g_roomExtents[1], g_roomExtents[2], g_roomExtents[3]}; }

// The whole of a rectangle as view area: through the default camera in
// second-generation data, else the plain 2D view area.
void SetArea(float x, float y, float w, float h) {
  if (g_isVireo)
    UpdateDefaultCamera(x, y, w, h, 0);
  else
    GR_D3D_Set_View_Area(x, y, w, h, 0);
}

// First of a frame: the application surface exists at the application size while
// scripts want it, and is freed while they do not.
void PrepareApplicationSurface() {
  if (g_AppSurfaceEnabled) {
    if (!g_bUsingAppSurface) {
      g_ApplicationWidth = g_OldApplicationWidth;
      g_ApplicationHeight = g_OldApplicationHeight;
    }
    if (g_ApplicationSurface < 0 || !GR_Surface_Exists(g_ApplicationSurface)) {
      int id = g_GraphicsInitialised ? GR_Surface_Create(g_ApplicationWidth, g_ApplicationHeight, -1) : -1;
      if (id < 0) {
        // No surface can be made (no device, or no size yet): this frame
        // draws straight into the window and the next one tries again.
        g_OldApplicationWidth = g_ApplicationWidth;
        g_OldApplicationHeight = g_ApplicationHeight;
        g_ApplicationSurface = kNoApplicationSurface;
        g_ApplicationWidth = g_DeviceWidth;
        g_ApplicationHeight = g_DeviceHeight;
        g_bUsingAppSurface = false;
        return;
      }
      g_ApplicationSurface = id;
      wind_regionwidth = g_ApplicationWidth;
      wind_regionheight = g_ApplicationHeight;
    }
    if (g_NewApplicationSize) {
      g_NewApplicationSize = false;
      if (GR_Surface_Resize(g_ApplicationSurface, g_NewApplicationWidth, g_NewApplicationHeight)) {
        g_ApplicationWidth = g_NewApplicationWidth;
        g_ApplicationHeight = g_NewApplicationHeight;
      }
    }
  } else {
    if (g_bUsingAppSurface && g_ApplicationWidth > 0 && g_ApplicationHeight > 0) {
      g_OldApplicationWidth = g_ApplicationWidth;
      g_OldApplicationHeight = g_ApplicationHeight;
    }
    g_ApplicationWidth = g_DeviceWidth;
    g_ApplicationHeight = g_DeviceHeight;
    if (g_ApplicationSurface >= 0 && GR_Surface_Exists(g_ApplicationSurface))
      GR_Surface_Free(g_ApplicationSurface, true);
    g_ApplicationSurface = kNoApplicationSurface;
  }
  g_bUsingAppSurface = g_AppSurfaceEnabled;
}

// After Pre-Draw, in a room with views: each visible view into its port (or
// its own surface).
void DrawViews(CRoom* room) {
  if (room->m_clearScreen) RoomDraw_ClearToWindowColour();
  for (int i = 0; i < 8; ++i) {
    Current_View = i;
    const CViewZU& v = room->m_views[i];
    if (!v.visible) continue;
    SavedScale scale;
    RSurface* own = v.surfaceId != -1 ? GR_Surface_Get(v.surfaceId) : nullptr;
    if (own != nullptr) {
      Graphics::Flush();
      // A surface that cannot take drawing leaves the view on the current target.
      if (QXOSL_surface_set_target_ext(0, v.surfaceId)) {
        g_CurrViewSurfaceTexture = GR_Texture_Get_Surface(own->texture);
        GR_D3D_Set_View_Port(0, 0, own->width, own->height);
      } else {
        own = nullptr;
      }
    }
    if (own == nullptr) {
      GR_D3D_Set_View_Port(static_cast<int>(static_cast<float>(v.xport) * g_DisplayScaleX),
                           static_cast<int>(static_cast<float>(v.yport) * g_DisplayScaleY),
                           static_cast<int>(static_cast<float>(v.wport) * g_DisplayScaleX),
                           static_cast<int>(static_cast<float>(v.hport) * g_DisplayScaleY));
    }
    if (g_isVireo) {
      g_CM.SetActiveCamera(v.cameraId);
      if (CCamera* camera = g_CM.GetActiveCamera()) camera->Begin();
      // The begin script may have destroyed the camera: look it up again.
      if (CCamera* camera = g_CM.GetActiveCamera()) camera->ApplyMatrices();
    } else {
      GR_D3D_Set_View_Area(v.xview, v.yview, v.wview, v.hview, v.angle);
    }
    DrawTheRoom(RoomExtents());
    if (own != nullptr) {
      QXOSL_surface_reset_target();
      g_CurrViewSurfaceTexture = nullptr;
    }
    scale.Restore();
    if (g_isVireo) {
      if (CCamera* camera = g_CM.GetActiveCamera()) camera->End();
      g_CM.SetActiveCamera(-1);
    }
  }
  Current_View = 0;  // the passes after the views see no view being drawn
  Graphics::Flush();
}

// After Pre-Draw, in a room without views: the whole room into the
// application size.
void DrawWholeRoom(CRoom* room) {
  Current_View = 0;
  Graphics::Flush();
  GR_D3D_Set_View_Port(0, 0, g_ApplicationWidth, g_ApplicationHeight);
  float w = room ? static_cast<float>(room->m_width) : static_cast<float>(g_ApplicationWidth);
  float h = room ? static_cast<float>(room->m_height) : static_cast<float>(g_ApplicationHeight);
  SetArea(0, 0, w, h);
  DrawTheRoom(RoomExtents());
}

// The legacy background slots of one kind, drawn tiled over rect.
void DrawBackgrounds(CRoom* room, const tagQXRECT& rect, bool foreground) {
  for (const CBackZU& b : room->m_backgrounds) {
    if (!b.visible || b.foreground != foreground || !Background_Exists(b.index)) continue;
    Background_Data(b.index)->DrawTiled(b.x, b.y, b.xscale, b.yscale, b.htiled, b.vtiled,
                                        static_cast<float>(rect.left), static_cast<float>(rect.top),
                                        static_cast<float>(rect.right - rect.left),
                                        static_cast<float>(rect.bottom - rect.top), b.blend, b.alpha);
  }
}

// The content of a room without layers, through the lightest drawer that
// covers what it holds.
void DrawLayerlessContent(CRoom* room, const tagQXRECT& rect) {
  GR_3D_Set_Depth(12000);
  DrawBackgrounds(room, rect, false);
  bool particles = ParticleSystem_LargestDepth() > -1e9f;
  bool instances = room->m_Active.first != nullptr;
  bool tiles = room->m_tileCount != 0;
  if (tiles)
    DoSlowDrawRoom(rect);
  else if (particles && instances)
    DrawInstancesParticlesOnly(rect);
  else if (particles)
    DoSlowDrawRoom(rect);
  else if (instances)
    DrawInstancesOnly(rect);
  else
    DoSlowDrawRoom(rect);
  GR_3D_Set_Depth(-12000);
  DrawBackgrounds(room, rect, true);
  GR_3D_Set_Depth(-13000);
}

void DrawCursor() {
  if (!Sprite_Exists(Cursor_Sprite)) return;
  qxMatrix view;
  view.SetIdentity();
  view.m[3][0] = -static_cast<float>(g_DeviceWidth) / 2;
  view.m[3][1] = -static_cast<float>(g_DeviceHeight) / 2;
  view.m[3][2] = 16000;
  Graphics::SetMatrix(MATRIX_VIEW, view.Data());
  bool cull = CSprite::ms_ignoreCull;
  CSprite::ms_ignoreCull = true;
  Sprite_Data(Cursor_Sprite)
      ->Draw(Cursor_Subimage, static_cast<float>(g_MousePosX[0]), static_cast<float>(g_MousePosY[0]), 1, 1, 0,
             0xFFFFFF, 1);
  CSprite::ms_ignoreCull = cull;
}

}  // namespace

void DrawTheRoom(const tagQXRECT& rect) {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_DRAW_THE_ROOM);
  RoomDraw_SetExtents(rect);
  CRoom* room = Run_Room;
  if (room != nullptr) {
    if (room->m_showColour)
      GR_Draw_Clear(0xFF000000u | room->m_colour);
    else if (g_isVireo || GR_3DMode)
      Graphics::Clear(0, 1.0f, 0, CLEAR_DEPTH_STENCIL);
  }
  ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_BEGIN);
  // The ground a Draw Begin pass lays under the room goes to the driver now,
  // to be drawn while the instances are.
  Graphics::SubmitWork();
  if (room != nullptr) {
    if (room->m_pFirstLayer != nullptr)
      DrawRoomLayers(rect);
    else
      DrawLayerlessContent(room, rect);
  }
  ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_END);
}

void Draw_Room() {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_DRAW_ROOM);
  CRoom* room = Run_Room;
  PrepareApplicationSurface();

  // Pre-Draw, over the whole window.
  Saved3D pre;
  if (g_isVireo) pre.Off();
  GR_D3D_Set_View_Port(0, 0, g_DeviceWidth, g_DeviceHeight);
  SetArea(0, 0, static_cast<float>(g_DeviceWidth), static_cast<float>(g_DeviceHeight));
  g_DisplayScaleX = g_DisplayScaleY = 1;
  bool clear = room != nullptr && room->m_clearDisplayBuffer && g_bUsingAppSurface;
  bool cleared = ExecutePreDrawEvent(RoomExtents(), EVENT_DRAW, DRAW_PRE, clear);
  if (g_isVireo) pre.Restore();

  bool onSurface = g_bUsingAppSurface && QXOSL_surface_set_target_ext(0, g_ApplicationSurface);
  UpdateViews();
  if (room != nullptr && room->m_pFirstLayer == nullptr) room->SortTiles();
  if (room != nullptr && room->m_enableViews)
    DrawViews(room);
  else
    DrawWholeRoom(room);
  if (onSurface) QXOSL_surface_reset_target();

  // Post-Draw, over the whole window.
  Saved3D post;
  post.Off();
  GR_D3D_Set_View_Port(0, 0, g_DeviceWidth, g_DeviceHeight);
  GR_D3D_Set_View_Area(0, 0, static_cast<float>(g_DeviceWidth), static_cast<float>(g_DeviceHeight), 0);
  SavedScale scale;
  scale.One();
  if (clear && !cleared) RoomDraw_ClearToWindowColour();
  ExecuteDrawEvent(RoomExtents(), EVENT_DRAW, DRAW_POST);

  if (StackSP != 0) {
    // A script left a target set: what follows would land in its surface.
    Error_Show("Unbalanced surface stack. You MUST use surface_reset_target() for each set.", false);
    Current_View = 0;
    return;
  }
  scale.Restore();
  if (g_isVireo) GR_3D_Set_Depth(0);
  if (g_Application_Surface_Autodraw && g_bUsingAppSurface)
    RenderSurface_AspectAdjusted(g_ApplicationSurface, 0, 0, g_DeviceWidth, g_DeviceHeight, g_KeepAspectRatio, false,
                                 true);

  post.Restore();
  Saved3D gui;
  gui.Off();
  if (!g_isVireo) GR_3D_Set_Depth(0);
  g_InGUI_Zone = true;
  SetGuiView();
  tagQXRECT guiRect = RoomExtents();
  ExecuteDrawEvent(guiRect, EVENT_DRAW, DRAW_GUI_BEGIN);
  ExecuteDrawEvent(guiRect, EVENT_DRAW, DRAW_GUI);
  ExecuteDrawEvent(guiRect, EVENT_DRAW, DRAW_GUI_END);
  g_InGUI_Zone = false;

  DrawCursor();
  gui.Restore();
  Current_View = 0;
}

void RenderSurface_AspectAdjusted(int surface, int x, int y, int w, int h, bool keepAspect, bool, bool setStates) {
  Graphics::Flush();
  RSurface* s = GR_Surface_Get(surface);
  if (s == nullptr || GR_Texture_Get_Surface(s->texture) == nullptr) return;
  if (setStates) {
    for (int state : {RS_CULLMODE, RS_ZENABLE, RS_LIGHTING, RS_FOGENABLE, RS_ALPHABLENDENABLE, RS_ALPHATESTENABLE,
                      RS_STENCILENABLE})
      Graphics::SetRenderState(state, 0);
  }
  float sw = static_cast<float>(s->width), sh = static_cast<float>(s->height);
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  float left = 0, top = 0, pw = fw, ph = fh;
  if (keepAspect && sw > 0 && sh > 0) {
    float a = sw / sh;
    if (fw / a < fh) {
      ph = sh / sw * fw;
      top = (fh - ph) / 2;
    } else if (fw / a > fh) {
      pw = a * fh;
      left = (fw - pw) / 2;
    }
  }
  const float px = static_cast<float>(x) + left, py = static_cast<float>(y) + top;
  if (!GR_Surface_CopyToWindow(surface, px, py, pw, ph, setStates)) GR_Surface_DrawStretched(surface, px, py, pw, ph, 0xFFFFFF, 1);
  Graphics::Flush();
  if (setStates) g_States.Force();
}
