// menus.cpp -- menu titles from the game's name, the full-screen item's
// state, and the About panel shown as a system alert.
#include "engine/app/menus.h"

#include <cstdio>

#include "engine/app/app_delegate.h"
#include "engine/datafile/game_options.h"
#include "engine/platform/message_box.h"

AppMenus g_AppMenus;

void Menus_SetGameName(const char* name) {
  std::string n = name ? name : "";
  g_AppMenus.title = n;
  g_AppMenus.about = "About " + n;
  g_AppMenus.hide = "Hide " + n;
  g_AppMenus.quit = "Quit " + n;
}

void Menus_ApplyWindowOptions(int screenFlags) {
  // Bit 0x80 alone decides: 0x81 enables and shows the item, 0x7F disables and hides it along with
  // the View menu.
  const bool allowed = (screenFlags & 0x80) != 0;
  g_AppMenus.fullScreenItemEnabled = allowed;
  g_AppMenus.fullScreenItemHidden = !allowed;
  g_AppMenus.viewMenuHidden = !allowed;
}

void Menus_AboutPanel(std::string* title, std::string* text) {
  if (DisplayedGameName == nullptr || DisplayedGameName[0] == '\0') {
    *title = "About";
    text->clear();
    return;
  }
  char version[48];
  // Three ints of at most 11 characters, two dots and the terminator need 36 bytes, so 48 cannot
  // truncate.
  snprintf(version, sizeof version, "%d.%d.%d", g_OptionsMajorVersion, g_OptionsMinorVersion, g_OptionsBuildVersion);
  *title = std::string("About ") + DisplayedGameName;
  *text = std::string(DisplayedGameName) + "\nVersion " + version;
  const char* copyright = DisplayedCopyright ? DisplayedCopyright : "";
  if (copyright[0] != '\0') *text += std::string("\n") + copyright;
}

void showAboutWindow() {
  std::string title, text;
  Menus_AboutPanel(&title, &text);
  static const char* const kOk[] = {"OK"};
  MessageBox_Show(title.c_str(), text.c_str(), kOk, 1);
}
