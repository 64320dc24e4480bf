// dialog_presenter.cpp -- the program's dialog presenter and its seams.
#include "engine/app/dialog_presenter.h"

#include "engine/app/message_window.h"
#include "engine/app/message_window_dialogs.h"
#include "engine/gfx/window_view.h"
#include "engine/platform/message_box.h"

void AlertDialogPresenter::ShowInput(int, const char*, const char*) { InputQuery::AnswerInput(nullptr); }

void AlertDialogPresenter::ShowQuestion(int, const char* label) {
  static const char* const kButtons[] = {"Yes", "No"};
  Message_PumpModalEvents();
  int pressed = g_pMessageBoxShow(g_pWindowCaption ? g_pWindowCaption : "", label ? label : "", kButtons, 2);
  Message_PumpModalEvents();
  InputQuery::AnswerQuestion(pressed == 0);
}

void AlertDialogPresenter::ShowMessage(int id, const char* caption, const char* text) {
  showMessage(caption, text, id);  // the error window's OK answers the dialog
}

void AlertDialogPresenter::ShowLogin(int, const char*, const char*) { InputQuery::AnswerLogin(nullptr, nullptr); }

void DialogPresenter_Install() {
  static AlertDialogPresenter presenter;
  Dialog_InstallPresenter(&presenter);
}
