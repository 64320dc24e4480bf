// dialog_presenter.cpp -- the program's dialog presenter and its seams.
#include "engine/app/dialog_presenter.h"

#include <cstdint>
#include <cstring>

#include "engine/app/app_delegate.h"
#include "engine/app/message_window.h"
#include "engine/core/console.h"
#include "engine/core/launch_options.h"
#include "engine/datafile/rom_disk.h"
#include "engine/gfx/general_font_table.h"
#include "engine/gfx/window_view.h"
#include "engine/platform/text_dialog.h"

namespace {

// The text dialog draws with the debug font of the built-in file table.
TextDialogFont DialogFont() {
  TextDialogFont font;
  const uint8_t* sheet = RomDisk::Load(kRomDiskDebugFont);
  const size_t size = RomDisk::Size(kRomDiskDebugFont);
  uint32_t w = 0, h = 0;
  if (sheet != nullptr && size >= 16) {
    std::memcpy(&w, sheet + 4, 4);
    std::memcpy(&h, sheet + 8, 4);
  }
  if (w > 0 && h > 0 && size >= 16 + static_cast<size_t>(w) * h * 4) {
    font.rgba = sheet + 16;
    font.width = static_cast<int>(w);
    font.height = static_cast<int>(h);
  }
  font.glyphs = GeneralFontTable;
  font.first = kGeneralFontFirst;
  font.last = kGeneralFontLast;
  return font;
}

const char* Caption(const char* caption) {
  if (caption != nullptr && caption[0] != '\0') return caption;
  return g_pWindowCaption ? g_pWindowCaption : "";
}

void AnswerInput(int button, const char* const* texts, int) {
  InputQuery::AnswerInput(button == 0 ? texts[0] : nullptr);
}

void AnswerLogin(int button, const char* const* texts, int count) {
  if (button == 0 && count == 2) {
    InputQuery::AnswerLogin(texts[0], texts[1]);
  } else {
    InputQuery::AnswerLogin(nullptr, nullptr);
  }
}

// Yes (the first button) and No answer a question; Escape or closing its
// window cancels it.
void AnswerQuestion(int button, const char* const*, int) {
  if (button == kTextDialogCancelled) {
    InputQuery::AnswerCancelled();
  } else {
    InputQuery::AnswerQuestion(button == 0);
  }
}

void AnswerMessage(int button, const char* const*, int) {
  if (button == 0) {
    InputQuery::AnswerMessage();
  } else {
    InputQuery::AnswerCancelled();
  }
}

// Opens the text dialog unless the run shows no windows; false when it is
// not shown (the caller answers as cancelled then). Where a window was
// asked for and none could be shown, the console says so once.
bool Open(const TextDialogRequest& request, TextDialogAnswer answer) {
  if (g_fHeadless) return false;
  if (TextDialog_Open(request, DialogFont(), answer)) return true;
  static bool told = false;
  if (!told) {
    told = true;
    rel_csol->Output("No dialog window can be shown here: each dialog is answered as cancelled\n");
  }
  return false;
}

}  // namespace

void AlertDialogPresenter::ShowInput(int, const char* caption, const char* label, const char* defaultText) {
  TextDialogRequest request;
  request.caption = Caption(caption);
  request.prompt = label;
  request.fields[0].text = defaultText;
  request.fieldCount = 1;
  if (!Open(request, AnswerInput)) InputQuery::AnswerInput(nullptr);
}

void AlertDialogPresenter::ShowQuestion(int, const char* label) {
  TextDialogRequest request;
  request.caption = Caption(nullptr);
  request.prompt = label;
  request.fieldCount = 0;
  request.buttons[0] = "Yes";
  request.buttons[1] = "No";
  if (!Open(request, AnswerQuestion)) InputQuery::AnswerCancelled();
}

void AlertDialogPresenter::ShowMessage(int, const char* caption, const char* text) {
  TextDialogRequest request;
  request.caption = Caption(caption);
  request.prompt = text;
  request.fieldCount = 0;
  request.buttons[0] = "OK";
  request.buttonCount = 1;
  if (!Open(request, AnswerMessage)) InputQuery::AnswerCancelled();
}

void AlertDialogPresenter::ShowLogin(int, const char* user, const char* password) {
  TextDialogRequest request;
  request.caption = Caption(nullptr);
  request.fields[0] = {"User name", user, false};
  request.fields[1] = {"Password", password, true};
  request.fieldCount = 2;
  if (!Open(request, AnswerLogin)) InputQuery::AnswerLogin(nullptr, nullptr);
}

bool AlertDialogPresenter::Pump() {
  if (!TextDialog_IsOpen()) return false;
  Message_PumpModalEvents();
  g_ShellClock.sleep(10000);
  return true;
}

void AlertDialogPresenter::Withdraw(int) { TextDialog_Close(); }

void DialogPresenter_Install() {
  static AlertDialogPresenter presenter;
  Dialog_InstallPresenter(&presenter);
}
