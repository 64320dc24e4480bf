// room_frame_fixture.h -- a running room on the headless device for the frame
// tests: an object whose draw events record which pass ran, in which view and
// after how many clears, instances on layers (second-generation data) or in
// the active list, and the application surface at the device's size.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "engine/app/event_passes.h"
#include "engine/core/error.h"
#include "engine/core/rvalue.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/shader_manager.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/surface_target.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/transform.h"
#include "engine/gfx/window_view.h"
#include "engine/platform/gl_context.h"
#include "engine/room/default_camera.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_frame.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "tests/object/object_test_support.h"

namespace frametest {

struct Pass {
  int subtype;
  int view;
  int clears;  // clears made so far in the frame
  bool operator==(const Pass&) const = default;
};
inline void PrintTo(const Pass& p, std::ostream* os) {
  *os << "{" << p.subtype << ", view " << p.view << ", clears " << p.clears << "}";
}
inline std::vector<Pass> g_passes;
inline std::function<void(int subtype)> g_action;

inline void RecordPass(CInstance*, CInstance*) {
  g_passes.push_back({Current_Event_Number, Current_View, g_col});
  if (g_action) g_action(Current_Event_Number);
}

constexpr int kAllPasses[] = {DRAW_PRE, DRAW_BEGIN, DRAW_NORMAL, DRAW_END, DRAW_POST, DRAW_GUI_BEGIN, DRAW_GUI, DRAW_GUI_END};

class RoomFrameTest : public object_test::Fixture {
 protected:
  static constexpr int kWidth = 64, kHeight = 64;

  void SetUp() override { Open(kWidth, kHeight, true); }

  // Device of w x h; second-generation data draws through layers and cameras.
  void Open(int w, int h, bool secondGeneration) {
    Fixture::SetUp();
    ASSERT_TRUE(GLContext_Create(w, h, false));
    ASSERT_TRUE(GR_D3D_Init(nullptr, w, h, 0));
    INITIALIZE_Graphics_Draw();
    INITIALIZE_Graphics_Window();
    RoomFrame_Install();
    g_passes.clear();
    g_action = nullptr;
    object_test::g_onRun = RecordPass;
    g_isVireo = secondGeneration;
    if (g_isVireo) {
      CLayerManager::Init();
      g_CM.Clean();
      CreateDefaultCamera();
    }
    g_ApplicationSurface = kNoApplicationSurface;
    g_ApplicationWidth = w;
    g_ApplicationHeight = h;
    room.m_width = w;
    room.m_height = h;
    room.m_colour = 0x00FF00;  // green
    Run_Room = &room;
  }

  void TearDown() override {
    while (StackSP > 0) QXOSL_surface_reset_target();
    if (g_isVireo) {
      CLayerManager::CleanRoomLayers(&room);
      CLayerManager::Close();
    }
    room.m_Active = RoomInstanceList();
    Run_Room = nullptr;
    object_test::g_onRun = nullptr;
    g_action = nullptr;
    Shader_FreeAll();
    GR_D3D_End();
    TPageEntries_Clear();
    EmbeddedImages_Free();
    Texture_FreePages();
    g_CM.Clean();
    GLContext_Destroy();
    Fixture::TearDown();
  }

  // An object with the given draw events (all by default) and the object lists made.
  CObjectZU* DrawObject(int index, std::initializer_list<int> subtypes) {
    CObjectZU* o = AddObject(index);
    for (int s : subtypes) SetEvent(o, EVENT_DRAW, s);
    Create_Object_Lists();
    return o;
  }

  // An instance of object in the room: on a layer of depth 0 in
  // second-generation data, else appended to the active list.
  CInstance* Place(int object) {
    CInstance* i = Make(object);
    if (g_isVireo) {
      if (!layer) layer = CLayerManager::AddLayer(&room, 0, "main");
      CLayerManager::AddInstanceToLayer(&room, layer, i);
    }
    room.m_Active.first = object_test::g_room.front();
    room.m_Active.last = object_test::g_room.back();
    room.m_Active.count = static_cast<int>(object_test::g_room.size());
    return i;
  }

  std::vector<int> Subtypes() const {
    std::vector<int> s;
    for (const Pass& p : g_passes) s.push_back(p.subtype);
    return s;
  }

  // Pixel of the window at (x, y) from the top-left.
  uint32_t Pixel(int x, int y) {
    Graphics::Flush();
    return GR_D3D_GetPixel(x, y) & 0xFFFFFFu;
  }

  CRoom room;
  CLayer* layer = nullptr;
};

}  // namespace frametest
