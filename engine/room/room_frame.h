// room_frame.h -- one frame of the running room: the application surface, the
// draw-event passes in their fixed order, each visible view (or the whole
// room) drawn, the surface presented in the window, the GUI passes and the
// cursor; the per-frame view update and the window region of a room.
#pragma once

struct tagQXRECT;

// Application surface size / span of the visible view ports.
extern float g_DisplayScaleX, g_DisplayScaleY;
// Size the application surface takes again when it is switched back on.
extern int g_OldApplicationWidth, g_OldApplicationHeight;

// The frame (the step calls it while automatic drawing is on).
void Draw_Room();
// One view's content over rect: clear, Draw Begin, layers or the content of
// a room without layers, Draw End.
void DrawTheRoom(const tagQXRECT& rect);
// View follow (or the cameras' follow step), the window views and the
// display scale; once per frame before the views are drawn.
void UpdateViews();
// Position of what a view or camera follows: above 99999 an instance id,
// else an object index (its first instance, descendants included, that is
// neither marked nor deactivated); its bounding box is brought up to date.
// False when there is none.
bool RoomFrame_FollowTarget(int target, float* x, float* y);
// The window region of the running room (room start, saved game loaded).
void Draw_Room_SetSize();
// Draws a surface into (x, y, w, h) of the window, letterboxed when the
// aspect is kept; with setStates the states that would change the picture
// are switched off on the device around the draw.
void RenderSurface_AspectAdjusted(int surface, int x, int y, int w, int h, bool keepAspect, bool unused,
                                  bool setStates);

// Start values of the frame's settings (display scale 1, the GUI defaults).
void RoomFrame_Reset();
// Serves the hooks of the surface stack, the window views and the cameras.
void RoomFrame_Install();
