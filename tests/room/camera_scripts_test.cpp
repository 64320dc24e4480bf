// camera_scripts_test.cpp -- the camera built-ins inside the room frame: the
// active camera inside and right after a view's draw events, camera_apply
// publishing the view area, and cameras that destroy themselves from their
// own begin, update or end script while the room is drawn.
#include "engine/core/collector.h"
#include "engine/core/function_table.h"
#include "engine/core/link_record.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/script.h"
#include "engine/object/event.h"
#include "tests/builtins/builtin_call.h"
#include "tests/room/room_frame_fixture.h"

namespace {

using builtin_test::Call;
using builtin_test::Fn;
using frametest::g_action;
using test_qx::Num;

std::vector<int> g_scriptCameras;  // the camera each script run was for

// A camera script that destroys its own camera through the built-in.
QXRValue& DestroyOwnCamera(CInstance*, CInstance*, QXRValue& result, int, QXRValue**) {
  g_scriptCameras.push_back(Current_Object);
  Call(Fn("camera_destroy"), {Num(Current_Object)});
  return result;
}
// A camera script that notes the active camera.
QXRValue& NoteActive(CInstance*, CInstance*, QXRValue& result, int, QXRValue**) {
  g_scriptCameras.push_back(static_cast<int>(Call(Fn("camera_get_active"), {}).val));
  return result;
}
const CompiledFunctionEntry g_destroyEntry{"destroy_own_camera", CompiledFunction(DestroyOwnCamera)};
const CompiledFunctionEntry g_noteEntry{"note_active", CompiledFunction(NoteActive)};
constexpr int kDestroy = 0, kNote = 1;

class CameraScripts : public frametest::RoomFrameTest {
 protected:
  void SetUp() override {
    RoomFrameTest::SetUp();
    FINALIZE_Code_Function();
    CCameraManager::SetupOSLFunctions();
    Script_Table_Begin(2);
    auto* destroy = new CScript("destroy_own_camera");
    destroy->m_pFunc = &g_destroyEntry;
    Script_Table_Set(kDestroy, destroy);
    auto* note = new CScript("note_active");
    note->m_pFunc = &g_noteEntry;
    Script_Table_Set(kNote, note);
    g_CM.StartRoom();  // the instance camera scripts run on
    g_scriptCameras.clear();
    room.m_enableViews = true;
  }
  void TearDown() override {
    g_CM.EndRoom();
    Script_Init();
    FINALIZE_Code_Function();
    RoomFrameTest::TearDown();
  }
  // A visible 32 x 32 view in port (x, 0) through a new camera of the room
  // rectangle at (roomX, 0); the camera's id.
  int View(int index, int x, float roomX) {
    const int id = static_cast<int>(
        Call(Fn("camera_create_view"), {Num(roomX), Num(0), Num(32), Num(32)}).val);
    CViewZU& v = room.m_views[index];
    v.visible = true;
    v.xport = x;
    v.yport = 0;
    v.wport = 32;
    v.hport = 32;
    v.cameraId = id;
    return id;
  }
};

TEST_F(CameraScripts, ActiveCameraIsTheViewsOwnDuringItsDrawEventsAndNoneAfter) {
  DrawObject(0, {DRAW_BEGIN, DRAW_END});
  Place(0);
  const int first = View(0, 0, 100);
  View(1, 32, 200);
  room.m_views[1].cameraId = -1;  // a view without a camera comes right after
  Call(Fn("camera_set_end_script"), {Num(first), Num(kNote)});
  std::vector<int> active;
  g_action = [&](int) { active.push_back(static_cast<int>(Call(Fn("camera_get_active"), {}).val)); };
  Draw_Room();
  EXPECT_EQ(active, (std::vector<int>{first, first, -1, -1}));
  EXPECT_EQ(g_scriptCameras, std::vector<int>{first});  // its end script still sees it
}

TEST_F(CameraScripts, ApplyPublishesTheCamerasViewArea) {
  const int id = static_cast<int>(Call(Fn("camera_create_view"), {Num(48), Num(24), Num(64), Num(32)}).val);
  EXPECT_EQ(Call(Fn("camera_apply"), {Num(id)}).val, -1);
  EXPECT_NEAR(g_ViewAreaX, 48, 1e-3);
  EXPECT_NEAR(g_ViewAreaY, 24, 1e-3);
  EXPECT_NEAR(g_ViewAreaW, 64, 1e-3);
  Call(Fn("camera_apply"), {});
  EXPECT_TRUE(Display_Error_Message != nullptr);
}

// Run under the address sanitizer, a use of the freed camera fails here.
TEST_F(CameraScripts, CameraDestroyedByItsOwnScriptIsNotUsedAfterwards) {
  DrawObject(0, {DRAW_NORMAL});
  Place(0);
  for (const char* setter : {"camera_set_begin_script", "camera_set_end_script", "camera_set_update_script"}) {
    SCOPED_TRACE(setter);
    g_scriptCameras.clear();
    frametest::g_passes.clear();
    const int id = View(0, 0, 0);
    const int other = View(1, 32, 100);
    Call(Fn(setter), {Num(id), Num(kDestroy)});
    UpdateViews();
    Draw_Room();
    EXPECT_EQ(g_scriptCameras, std::vector<int>{id});
    EXPECT_EQ(g_CM.GetCamera(id), nullptr);
    // After the views the default camera is active again.
    ASSERT_NE(g_CM.GetActiveCamera(), nullptr);
    EXPECT_EQ(g_CM.GetActiveCamera()->GetID(), g_DefaultCameraID);
    // The next view still draws through its own camera.
    EXPECT_EQ(frametest::g_passes.size(), 2u);
    // Another frame with the view naming the gone camera draws nothing through it.
    UpdateViews();
    Draw_Room();
    EXPECT_EQ(g_scriptCameras.size(), 1u);
    Call(Fn("camera_destroy"), {Num(other)});
  }
}

}  // namespace
