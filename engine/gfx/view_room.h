// view_room.h -- what cameras and window views need of the current room
// (built later): its size and its eight views, behind hooks whose defaults
// answer "no room".
#pragma once

struct RoomViewInfo {
  bool visible;
  int surface;  // surface the view draws into, -1 none
  int camera;   // camera id, -1 none
};

struct RoomViewHooks {
  // Size of the current room; false when there is none.
  bool (*roomSize)(int* width, int* height) = nullptr;
  // View 0-7 of the current room; false when there is no room.
  bool (*roomView)(int view, RoomViewInfo* info) = nullptr;
};
extern RoomViewHooks g_RoomViewHooks;

inline bool RoomView_Size(int* width, int* height) {
  return g_RoomViewHooks.roomSize != nullptr && g_RoomViewHooks.roomSize(width, height);
}
inline bool RoomView_Get(int view, RoomViewInfo* info) {
  return g_RoomViewHooks.roomView != nullptr && g_RoomViewHooks.roomView(view, info);
}
