// dialog_presenter.h -- the running program's dialog presenter: messages in
// the error window, questions in a Yes/No system alert; text entry and
// login have no window on this platform and answer as cancelled.
#pragma once

#include "engine/services/dialogs.h"

class AlertDialogPresenter : public DialogPresenter {
 public:
  void ShowInput(int id, const char* label, const char* defaultText) override;
  void ShowQuestion(int id, const char* label) override;
  void ShowMessage(int id, const char* caption, const char* text) override;
  void ShowLogin(int id, const char* user, const char* password) override;
  bool Pump() override { return false; }
};

// Installs the presenter in the dialog layer.
void DialogPresenter_Install();
