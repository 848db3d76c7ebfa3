/*
 * Runs one endless coroutine for each activation, cycling through a fixed table of labels.
 */
#include "game/ui/LoadingScreenUI.h"

#include <array>

namespace CoreUI {
namespace {

constexpr std::array<const char*, 4> LABELS = {"Loading", "Loading.", "Loading..", "Loading..."};

}  // namespace

void LoadingScreenUI::OnEnable() {
  StartCoroutine(WaitingCorou(), "WaitingCorou");
}

Engine::Routine LoadingScreenUI::WaitingCorou() {
  if (loadingTxt) loadingTxt->SetText(LABELS[0]);
  int c = 0;
  // Deactivating the object ends this routine.
  while (true) {
    co_await Engine::Seconds{STEP_TIME};
    if (loadingTxt) loadingTxt->SetText(LABELS[static_cast<std::size_t>(c)]);
    // Since c starts at 0, the first label is written again after the first wait and stays up for
    // two steps.
    c = (c + 1) % 4;
  }
}

}  // namespace CoreUI
