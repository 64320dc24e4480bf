// menus.h -- the application's menus as this platform keeps them: the titles
// that follow the game's name, the full-screen item and view menu that the
// window options hide, and the About panel.
#pragma once

#include <string>

struct AppMenus {
  std::string title;  // main menu, its item and the game menu
  std::string about;  // "About <name>"
  std::string hide;   // "Hide <name>"
  std::string quit;   // "Quit <name>"
  bool fullScreenItemEnabled = true;
  bool fullScreenItemHidden = false;
  bool viewMenuHidden = false;
};
extern AppMenus g_AppMenus;

// The game's name becomes the menus' titles.
void Menus_SetGameName(const char* name);
// Without full-screen switching (screen flag 0x80 clear) the full-screen
// item is disabled and hidden and the view menu hidden.
void Menus_ApplyWindowOptions(int screenFlags);
// The About panel's title and text: with a game name its name, the version
// "%d.%d.%d" and the copyright; without one the plain panel.
void Menus_AboutPanel(std::string* title, std::string* text);
// The About menu item's action: this platform's window has no menu bar, so
// nothing in the program calls it.
void showAboutWindow();
