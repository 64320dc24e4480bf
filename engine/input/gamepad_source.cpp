// gamepad_source.cpp -- the pad slots filled from the platform's game
// controllers: controller i is pad i, with its connection and device name.
#include "engine/input/gamepad_source.h"

#include "engine/core/console.h"
#include "engine/input/gamepad.h"
#include "engine/input/gamepad_mapping.h"
#include "engine/platform/gamepad_sdl.h"

// Keeps the pad slots in step with the attached controllers. GamepadInitM builds the pads and
// hands over the mappings already in the database, and later ones arrive through
// GamepadMappingAddedM. Each GamepadUpdateM reads controller i into pad i and turns what it finds
// into connection changes, until GamepadQuitM destroys the pads.
static_assert(kControllerSlots == kGamepadSlots, "one controller slot per pad");

void GamepadInitM() {
  ZUGamePad::SetGamePadCount(kGamepadSlots);
  rel_csol->Output("GamepadInitM");
  for (int i = 0; i < kGamepadSlots; ++i) {
    // Deleting the old pad first lets this run again without leaking the earlier set.
    delete ZUGamePad::ms_ppGamePads[i];
    ZUGamePad::ms_ppGamePads[i] = new ZUGamePad(kControllerButtons, kControllerAxes);
    g_PadType[i] = 0;
  }
  if (!Controllers_Open()) return;
  // Oldest first, so a newer mapping of the same controller wins.
  int count = 0;
  for (SGamepadMapping* m = SGamepadMapping::s_pGPDatabaseEntries; m; m = m->next) ++count;
  // The list links only from newer to older, so each round walks from the head again. With three
  // mappings n runs 2, 1, 0 and hands over the oldest, the middle and the newest.
  for (int n = count - 1; n >= 0; --n) {
    SGamepadMapping* m = SGamepadMapping::s_pGPDatabaseEntries;
    for (int i = 0; i < n; ++i) m = m->next;
    if (m->text) Controllers_AddMapping(m->text);
  }
}

void GamepadQuitM() {
  for (int i = 0; i < ZUGamePad::msGamePadCount; ++i) {
    delete ZUGamePad::ms_ppGamePads[i];
    ZUGamePad::ms_ppGamePads[i] = nullptr;
  }
  for (int& type : g_PadType) type = 0;
  ZUGamePad::SetGamePadCount(0);
  rel_csol->Output("GamepadQuitM\n");
  Controllers_Close();
}

void GamepadUpdateM() {
  if (!Controllers_IsOpen()) return;
  Controllers_Update();
  for (int i = 0; i < kGamepadSlots && i < ZUGamePad::msGamePadCount; ++i) {
    ZUGamePad* pad = ZUGamePad::ms_ppGamePads[i];
    if (!pad) continue;
    float buttons[kControllerButtons];
    float axes[kControllerAxes];
    bool replaced = false;
    ControllerRead read = Controllers_Read(i, &replaced, buttons, axes);
    if (read == ControllerRead::None) {
      g_PadType[i] = 0;
      if (pad->IsConnected()) {
        pad->SetDeviceId("");
        pad->SetConnected(false);
      }
      continue;
    }
    // Another controller took this position: the old one is lost first.
    if (replaced && pad->IsConnected()) pad->SetConnected(false);
    if (read == ControllerRead::Unrecognised) {
      g_PadType[i] = 0;
      // Such a controller shows as connected under a fixed name, but its buttons and axes are not
      // passed to the pad.
      if (!pad->IsConnected()) {
        pad->SetDeviceId("Unrecognised Controller");
        pad->SetConnected(true);
      }
      continue;
    }
    g_PadType[i] = 2;
    pad->UpdateCounts(kControllerButtons, kControllerAxes);
    // Also true just after a replacement, because the pad was disconnected above. The swap thus
    // gives a loss and a new connection within one step.
    if (!pad->IsConnected()) {
      pad->SetDeviceId("iOS Extended Controller");
      pad->SetConnected(true);
    }
    pad->Update(buttons, axes);
  }
}

bool GamepadSupportedM() { return true; }
void GamepadReportFailureM() {}

int TranslateGamepadButtonM(int device, int constant) { return TranslateIOSGamepadButton(device, constant); }
int TranslateGamepadAxisM(int device, int constant) { return TranslateIOSGamepadAxis(device, constant); }

void GamepadMappingAddedM(const char* text) { Controllers_AddMapping(text); }
