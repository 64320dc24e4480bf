// window_view.h -- the window's copy of the room views on screen, turning
// window positions (the mouse) into room positions and back, and the few
// window settings kept beside them (region, size limits, colour, caption).
#pragma once

#include <cstdint>

constexpr int kWindowViews = 32;

struct WindowView {
  bool defined;
  float viewX, viewY, viewW, viewH;  // view area in room units
  float portX, portY, portW, portH;  // port on the application surface, in its pixels
  float angle;                       // degrees
  int surface;                       // surface the view draws into, -1 none
  int camera;                        // camera of the view, -1 none
};

extern WindowView g_WindowViews[kWindowViews];
extern int g_WindowViewCount;

extern bool g_AppSurfaceEnabled, g_bUsingAppSurface;
extern int wind_regionwidth, wind_regionheight;
extern int g_WindowMinWidth, g_WindowMaxWidth, g_WindowMinHeight, g_WindowMaxHeight;
extern uint32_t g_OutsideViewColour;
extern char* g_pWindowCaption;
extern bool g_DontMoveWindow;

// What the conversions need of the GL view, the game options, the room
// drawing and the data-file header (built later); the defaults describe a
// window the size of the device without letterboxing.
// Start-up fills keepAspectRatio and displayScale (engine/room/room_frame_hooks.cpp);
// it leaves null:
//   clientSize: on this platform the device size is the client size
struct WindowViewHooks {
  void (*clientSize)(int* width, int* height) = nullptr;      // default: the device size
  bool (*keepAspectRatio)() = nullptr;                         // default: off
  void (*displayScale)(float* x, float* y) = nullptr;          // default: 1 x 1
};
extern WindowViewHooks g_WindowViewHooks;

void INITIALIZE_Graphics_Window();

void GR_Window_View_Define(int index, float portX, float portY, float portW, float portH, float viewX, float viewY,
                           float viewW, float viewH, float angle, int surface, int camera);
void GR_Window_View_UnDefine(int index);
// Window to room through one view; nothing is written through an
// out-of-range, undefined or empty-port view.
void GR_Window_View_Convert(int index, int x, int y, int& rx, int& ry);
// Room to window through one view; the rounded input when it cannot convert.
void GR_Window_View_Convert_World(int index, float x, float y, int& wx, int& wy);
int GR_Window_Views_Get_ID(int x, int y);
// Window to room through the view under the position (the unconverted
// position when the view visited last cannot convert).
void GR_Window_Views_Convert(int x, int y, int& rx, int& ry);

int GR_Window_Mouse_Get_X();
int GR_Window_Mouse_Get_Y();
int GR_Window_View_Mouse_Get_X(int view);
int GR_Window_View_Mouse_Get_Y(int view);
int GR_Window_Views_Mouse_Get_X(int device);
int GR_Window_Views_Mouse_Get_Y(int device);

void Get_FullScreenOffset(int& left, int& top, int& right, int& bottom);

int GR_Window_Get_Region_Width();
int GR_Window_Get_Region_Height();
void GR_Window_Set_Min_Width(int w);
void GR_Window_Set_Max_Width(int w);
void GR_Window_Set_Min_Height(int h);
void GR_Window_Set_Max_Height(int h);
void GR_Window_Set_Rectangle(int x, int y, int w, int h);
void GR_Window_Set_Color(uint32_t colour);
uint32_t GR_Window_Get_Color();
void GR_Window_Set_Caption(const char* text, bool force);
const char* GR_Window_Get_Caption();
