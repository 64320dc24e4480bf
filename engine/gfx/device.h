// device.h -- the device's outer face: start-up and shutdown, frames, view
// port, view area with its culling rectangle, fog and the eight lights.
#pragma once

#include <cstdint>

struct TextureTableEntry;

extern int region_width, region_height;
extern int g_ViewPortX, g_ViewPortY, g_ViewPortW, g_ViewPortH;
extern float g_ViewAreaX, g_ViewAreaY, g_ViewAreaW, g_ViewAreaH, g_ViewAreaA;
extern int g_roomExtents[4];
extern int g_transRoomExtents[4];
extern bool g_transRoomExtentsDirty;
extern bool g_ProjIsOrtho;
extern float g_ProjNear, g_ProjFar;
extern int g_SolidWhiteTexture;
extern TextureTableEntry* g_SolidWhiteTexturePtr;

extern float g_LightAmbient[4];
extern float g_LightColour[8][4];
extern float g_LightPos[8][4];
extern float g_LightRange[8];
extern int g_LightTypes[8];
extern uint32_t g_LightFlags;
extern int g_HighestUsedLight, g_NumUsedDirectionalLights, g_NumUsedPointLights, g_MaxUsedLights;

// Opens the device on the current GL context (the window layer made it).
bool GR_D3D_Init(void* window, int width, int height, int flags);
// Bits per pixel of the display: 32 on this platform. The device opens only
// on a display of 16 or 32.
int DisplayColorDepth();
// Reads the driver's limits and features (called by GR_D3D_Init).
void GetOpenGLInfo();
// Closes the device: the blank texture, surfaces, frozen buffers and vertex
// data, then whatever the shutdown's display and texture finalisers have not
// given back already (a device started over a running one ends here whole).
void GR_D3D_End();
// Shutdown: gives back the display's GL resources -- the vertex builder's and
// the shader manager's objects, the blank texture, every texture's GL objects
// (render targets too) -- then deletes the builder's and the shader tables.
void FINALIZE_Graphics_Display();
bool GR_D3D_Start_Frame();
bool GR_D3D_Finish_Frame(bool flip);
bool GR_D3D_Refresh();
void GR_D3D_Set_View_Port(int x, int y, int w, int h);
void GR_D3D_Set_View_Area(float x, float y, float w, float h, float angle);
void GR_D3D_Set_Region(int w, int h);
void GR_D3D_Get_Region(int& w, int& h);
void GR_D3D_Set_Perspective(bool on);
void SetViewExtents(float x, float y, float w, float h, float angle);
// The view area globals and the room extents from the rectangle, without
// touching the matrices (cameras set their own).
void SetViewArea(float x, float y, float w, float h, float angle);
void DirtyRoomExtents();
void UpdateTransRoomExtents();
// Reads the w x h rectangle at (x, y), rows from the top, into out (w*h*4 bytes).
bool Graphics_GrabScreenRect(int x, int y, int w, int h, uint8_t* out);
uint32_t GR_D3D_GetPixel(int x, int y);
void GR_D3D_Set_Fog(bool on, uint32_t colour, short start, short end);
void _SetFogDistances();
void GR_3D_Set_Ambient(uint32_t colour);
void GR_3D_Light_Define_Direction(int light, float dx, float dy, float dz, uint32_t colour);
void GR_3D_Light_Define_Point(int light, float x, float y, float z, float range, uint32_t colour);
void GR_3D_Light_Enable(int light, bool on);
void GR_3D_Light_Set_Ambient();
void GR_3D_Light_Update(int light);
void GR_3D_Light_Process();
void GR_D3D_Lights_Resume();
void _CreateBlankTexture();
void _DestroyBlankTexture();
