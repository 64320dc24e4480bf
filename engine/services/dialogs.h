// dialogs.h -- the asynchronous dialogs scripts open (a text or number, a
// yes/no question, a message, a user name and password): each request is
// queued as an asynchronous request, one dialog is on screen at a time
// (the oldest), and its answer raises the dialog event (subtype 63) with a
// map in async_load. A presenter shows the dialogs and reports the answers.
#pragma once

#include "engine/data/async_requests.h"

enum DialogKind : int32_t { DIALOG_INPUT = 0, DIALOG_QUESTION = 1, DIALOG_MESSAGE = 2, DIALOG_LOGIN = 3 };

// Subtype of the dialog event.
constexpr int kDialogEventSubtype = 63;

struct DIALOG_REQ_CONTEXT : HTTP_REQ_CONTEXT {
  DIALOG_REQ_CONTEXT(DialogKind kind, const char* first, const char* second, const char* third);
  ~DIALOG_REQ_CONTEXT() override;
  // Shows the oldest queued dialog.
  static void Kick();

  DialogKind m_kind;
  char* m_pFirst = nullptr;   // caption; a login's user name
  char* m_pSecond = nullptr;  // prompt or message; a login's password
  char* m_pThird = nullptr;   // default answer of an input
  DIALOG_REQ_CONTEXT* m_pNextDialog = nullptr;
};

// The head of the dialog queue (newest first) and the id on screen (-1 none).
extern DIALOG_REQ_CONTEXT* g_pFirstDialog;
extern int g_idDialogShown;

// Shows dialogs and lets the player answer. The answer comes back through
// the InputQuery::Answer* calls, either from within a Show call, from Pump,
// or later from the presenter's own event handling on the main thread.
// id is the request shown, -1 for a blocking form.
class DialogPresenter {
 public:
  virtual ~DialogPresenter() = default;
  virtual void ShowInput(int id, const char* caption, const char* label, const char* defaultText) = 0;
  virtual void ShowQuestion(int id, const char* label) = 0;
  virtual void ShowMessage(int id, const char* caption, const char* text) = 0;
  virtual void ShowLogin(int id, const char* user, const char* password) = 0;
  // Gives the player a chance to answer; the blocking forms call it while
  // they wait. False when no answer can come any more (the wait ends as a
  // cancel).
  virtual bool Pump() = 0;
  // The request on screen is gone without an answer (the game ended and
  // dropped it): whatever shows it goes away.
  virtual void Withdraw(int id) { (void)id; }
};

// The presenter in use: the one installed, else one that answers every
// dialog at once as cancelled (status 0).
DialogPresenter& Dialog_Presenter();
// Installs a presenter (null: back to the default); answers the previous.
DialogPresenter* Dialog_InstallPresenter(DialogPresenter* presenter);

namespace InputQuery {
int InputAsync(const char* caption, const char* text, const char* defaultText);
int QuestionAsync(const char* caption, const char* text);
int ShowMessageASync(const char* caption, const char* text);
int LoginASync(const char* user, const char* password);
// Marks the request done with the status and the answer text (copied).
void SetResult(int id, int status, const char* text);
// Marks a login done: text holds the user name, a zero byte and the
// password, n bytes up to the end of the password; n 0 is a cancel.
void SetUserNamePassword(int id, int n, const char* text);

// The presenter's answers for the dialog on screen (or a blocking form).
void AnswerInput(const char* text);  // null: closed with Exit
void AnswerQuestion(bool yes);
void AnswerMessage();
void AnswerLogin(const char* user, const char* password);  // null user: cancelled
// A message or question closed without an answer (or never shown): status 0
// and an empty result; a blocking question takes it as no.
void AnswerCancelled();

// Blocking forms: wait, pumping the presenter, until answered.
bool Input(const char* caption, const char* text, const char* defaultText, char** out);  // out: malloc'd copy
bool Question(const char* caption, const char* text);
}  // namespace InputQuery

// Drops every queued dialog from the queue (the records stay on the request
// list, which owns them); for the end of a game and tests.
void Dialog_Reset();
