// dialog_presenter.h -- the running program's dialog presenter: every
// dialog (text entry, login, message, question) in a text dialog window of
// its own (the platform's), which the game plays on beside; "-headless"
// shows none of them and answers each as cancelled, as does a run where no
// window can be shown.
#pragma once

#include "engine/services/dialogs.h"

class AlertDialogPresenter : public DialogPresenter {
 public:
  void ShowInput(int id, const char* caption, const char* label, const char* defaultText) override;
  void ShowQuestion(int id, const char* label) override;
  void ShowMessage(int id, const char* caption, const char* text) override;
  void ShowLogin(int id, const char* user, const char* password) override;
  // While the text dialog is open: takes the window events (the dialog's
  // answer among them) and waits 0.01 s.
  bool Pump() override;
  void Withdraw(int id) override;
};

// Installs the presenter in the dialog layer.
void DialogPresenter_Install();
