// device_state.cpp -- storage of the shared device flags with their start values.
#include "engine/gfx/device_state.h"

bool g_GraphicsInitialised = false;
bool g_UsingGL2 = true;
bool g_SupportVBOs = true;
int g_RenderTargetActive = 1;
int g_DeviceWidth = 0;
int g_DeviceHeight = 0;
bool GR_3DMode = false;
bool g_InterpolatePixels = false;
bool g_KeepAspectRatio = false;

int g_DoReset = 0;
