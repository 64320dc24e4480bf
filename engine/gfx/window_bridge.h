// window_bridge.h -- the window calls of the engine's window built-ins: the
// window's size, position and centring, the mouse position and cursor, the
// screens' visible rectangles and the full-screen request.
#pragma once

struct WindowRect;

extern bool g_CursorHidden;
extern int gMainWindowCursor;  // -1: no cursor
extern bool g_NeedsResizeAfterFullScreen;
extern bool wind_fullscreen;
extern int g_WindowWidth, g_WindowHeight;
extern int g_WindowClientX, g_WindowClientY;
// The name and copyright the window and the menus show (copies), or null.
extern char* DisplayedGameName;
extern char* DisplayedCopyright;

// What the bridge needs of the shell above it; null does nothing.
// Filled by the shell at start-up:
//   updateRoomSize: fits the view to the window after a size change
struct WindowBridgeHooks {
  void (*updateRoomSize)() = nullptr;
};
extern WindowBridgeHooks g_WindowBridgeHooks;

// The bounds of the screen the window is on.
void ScreenOfWindow(WindowRect* r);
void HideMouseCursor();
void ShowMouseCursor();
void SetWindowSize(int width, int height);
void SetWindowPosition(int x, int y);
void Window_Center();
int GetWindowX();
int GetWindowY();
void SetMousePosition(int x, int y);
// Number of screens; *out a new memory-manager array of 8 doubles per screen.
int Display_Get_Visible_Rects(double** out, double left, double top, double right, double bottom);

// Window calls of the engine's window built-ins.
void GR_Window_Set_FullScreen(bool on);
bool GR_Window_Get_FullScreen();
void GR_Window_Set_Size(int width, int height);
void GR_Window_Set_Cursor(int cursor);
int GR_Window_Get_Cursor();
