// message_box_sdl.cpp -- the system alert over SDL's message box, parented
// to the main window when there is one.
#include <SDL2/SDL.h>

#include <vector>

#include "engine/platform/gl_context.h"
#include "engine/platform/message_box.h"

namespace {

// Copies the caller's buttons into SDL's records and blocks until the alert closes.
// MessageBox_Show reaches it through g_pMessageBoxShow, so replacing that pointer redirects every
// caller of MessageBox_Show.
int ShowSDL(const char* title, const char* text, const char* const* buttons, int buttonCount) {
  if (buttonCount <= 0 || buttons == nullptr) return -1;
  std::vector<SDL_MessageBoxButtonData> data(static_cast<size_t>(buttonCount));
  for (int i = 0; i < buttonCount; ++i) {
    SDL_MessageBoxButtonData& b = data[static_cast<size_t>(i)];
    b.flags = 0;
    // Return presses the first button and Escape the last, so the caller's order matters; a single
    // button gets both flags.
    if (i == 0) b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i == buttonCount - 1) b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    b.buttonid = i;
    b.text = buttons[i] ? buttons[i] : "";
  }
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_ERROR;
  box.window = static_cast<SDL_Window*>(GLContext_Window());  // stays above the game window
  box.title = title ? title : "";
  box.message = text ? text : "";
  box.numbuttons = buttonCount;
  // The box only points into data, so the vector must outlive the SDL call.
  box.buttons = data.data();
  // SDL stores the chosen buttonid here, which is the caller's index.
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
  return pressed;
}

}  // namespace

int (*g_pMessageBoxShow)(const char*, const char*, const char* const*, int) = ShowSDL;

int MessageBox_Show(const char* title, const char* text, const char* const* buttons, int buttonCount) {
  return g_pMessageBoxShow(title, text, buttons, buttonCount);
}
