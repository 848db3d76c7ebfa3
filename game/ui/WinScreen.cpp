/*
 * Presents a won run, pays the coin bonus and leads on to the shop. Show draws the bonus, starts
 * the multiplier wheel and advances the saved level. The player then takes the plain bonus, or
 * watches a video for the bonus times the wheel's result; both ways end in OnRewardCoin. The
 * buttons are greyed and disabled as soon as one is tapped, and get their looks back only if the
 * video yields no reward. Steps that must outlive this screen are run on the UI manager.
 */
#include "game/ui/WinScreen.h"

#include <string>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/data/DataBaseManager.h"
#include "game/data/Extensions.h"
#include "game/run/HandController.h"
#include "game/services/MediationManager.h"
#include "game/services/QV_Config.h"
#include "game/services/QV_Data.h"
#include "game/services/SDKManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UIManager.h"

namespace CoreUI {
namespace {

/// The glossy button sprites come in colours by name: "UI/Button/<colour>/<size>".
constexpr std::string_view BUTTON_SPRITE = "UI/Button/";

/// A colour washed to a dim grey of the same lightness.
glm::vec4 Greyed(glm::vec4 colour) {
  // Weighted brightness squeezed into 0.25..0.75, so black and white both end up as mid greys:
  // pure green has luma 0.59 and becomes 0.545. Alpha is kept.
  const float luma = glm::dot(glm::vec3(colour), glm::vec3(0.3f, 0.59f, 0.11f));
  return {glm::vec3(0.25f + luma * 0.5f), colour.a};
}

/// "UI/Button/green/680x210" -> "UI/Button/grey/680x210"; empty for other sprites.
std::string GreySprite(std::string_view path) {
  if (!path.starts_with(BUTTON_SPRITE)) return {};
  const std::string_view rest = path.substr(BUTTON_SPRITE.size());
  // The slash ends the colour name, and everything from it on is kept, so the grey sprite has the
  // same size. A path without that slash gives an empty result.
  const auto slash = rest.find('/');
  if (slash == std::string_view::npos) return {};
  return std::string(BUTTON_SPRITE) + "grey" + std::string(rest.substr(slash));
}

}  // namespace

void WinScreen::Awake() {
  if (adsBtn) adsBtn->onClick.AddListener([this] { OnClickAdsButton(); });
  if (tksBtn) tksBtn->onClick.AddListener([this] { OnClickThanksButton(); });
}

void WinScreen::Show(int bullet) {
  ShowMoney();
  if (bulletTxt) bulletTxt->SetText(std::to_string(bullet));
  // The upper bound is exclusive, hence the + 1 that lets MAX_BONUS itself come up.
  coinBonus = Engine::Random::Current().Range(MIN_BONUS, MAX_BONUS + 1);
  if (coinBonusTxt) coinBonusTxt->SetText(std::to_string(coinBonus));
  if (wheel) {
    // Keeps the video button's amount in step with the wheel: with a bonus of 40, a multiplier of
    // 3 shows 120.
    wheel->StartChoosing([this](int m) {
      if (adsCoinTxt) adsCoinTxt->SetText(std::to_string(m * coinBonus));
    });
  }
  // Shrunk before the screen is activated, so the buttons do not flash at full size before their
  // delayed tweens begin.
  if (adsBtn) adsBtn->GetTransform().SetLocalScale(glm::vec3(0.0f));
  if (tksBtn) tksBtn->GetTransform().SetLocalScale(glm::vec3(0.0f));
  GetGameObject().SetActive(true);
  CoreSound::SoundManager::PlayOnce("Win");
  // The video claim is offered first, the plain one 0.75 s later.
  if (adsBtn) Engine::Tweens::Scale(adsBtn->GetTransform(), 1.0f, 0.5f).SetDelay(0.5f);
  if (tksBtn) Engine::Tweens::Scale(tksBtn->GetTransform(), 1.0f, 0.5f).SetDelay(1.25f);

  DataCore::DataBaseManager* data = DataCore::DataBaseManager::Instance();
  // The level just won is read before the saved one moves on; the rating check and the analytics
  // event below both need the old number.
  const int level = data ? data->GetCurrentLevel() : 1;
  if (data) {
    // The saturating add stops at the int limit instead of overflowing.
    data->SetCurrentLevel(Extensions::SaturatingAdd(level, 1));
    data->CutDataLevelValue();
  }
  if (HandController* hand = HandController::instance->Get()) hand->ClearMap();

  // Asks for a rating only while the stored status is 0, from the configured level on and with the
  // popup switched on. If the configured level is 5, winning level 5 already qualifies.
  if (data && data->GetRateViewStatus() == 0 &&
      level >= QuorvaneSDK::QV_Data::GetIntData(QuorvaneSDK::QV_Config::FIREBASE_RATING_LOCATION) &&
      QuorvaneSDK::QV_Data::GetBoolData(QuorvaneSDK::QV_Config::FIREBASE_RATING_POPUP)) {
    if (UIManager* ui = UIManager::Instance->Get()) {
      ui->StartDelayAction(1.0f, [] {
        if (UIManager* later = UIManager::Instance->Get()) later->SpawnRateView();
      });
    }
  }
  if (QuorvaneSDK::SDKManager* sdk = QuorvaneSDK::SDKManager::Instance())
    sdk->PushWinLevelFirebase(level);
}

void WinScreen::SetButtonsInteractable(bool interactable) {
  if (adsBtn) adsBtn->SetInteractable(interactable);
  if (tksBtn) tksBtn->SetInteractable(interactable);
  GreyButtons(!interactable);
}

// `greyed_` holds the original looks and also tells whether the buttons are grey now: empty means
// normal.
void WinScreen::GreyButtons(bool grey) {
  if (!grey) {
    for (const Look& look : greyed_) {
      Engine::Graphic* graphic = look.graphic.Get();
      // Graphics destroyed in the meantime are skipped.
      if (!graphic) continue;
      graphic->SetColor(look.colour);
      if (auto* image = dynamic_cast<Engine::Image*>(graphic); image && !look.sprite.empty())
        image->SetSprite(look.sprite);
    }
    greyed_.clear();
    return;
  }
  // A second greying would record the grey looks as the originals, and the real ones would be
  // lost.
  if (!greyed_.empty()) return;
  std::vector<Engine::Graphic*> graphics;
  for (Engine::Button* button : {adsBtn.Get(), tksBtn.Get()}) {
    if (button) button->GetGameObject().GetComponentsInChildren<Engine::Graphic>(graphics, true);
  }
  for (Engine::Graphic* graphic : graphics) {
    // The colour is saved before it is changed. The sprite stays empty unless it is swapped below,
    // which tells the restoring loop to leave it alone.
    Look look{Engine::Ref<Engine::Graphic>(graphic), graphic->Color(), {}};
    if (auto* image = dynamic_cast<Engine::Image*>(graphic)) {
      const std::string greySprite = GreySprite(image->SpritePath());
      if (!greySprite.empty()) {
        look.sprite = image->SpritePath();
        image->SetSprite(greySprite);
      }
    }
    graphic->SetColor(Greyed(look.colour));
    greyed_.push_back(std::move(look));
  }
}

void WinScreen::OnClickThanksButton() {
  CoreSound::SoundManager::PlayOnce("UI");
  // Disabled before paying, so a quick second tap cannot collect the bonus twice.
  SetButtonsInteractable(false);
  OnRewardCoin(coinBonus);
}

void WinScreen::OnClickAdsButton() {
  CoreSound::SoundManager::PlayOnce("UI");
  SetButtonsInteractable(false);
  QuorvaneSDK::MediationManager* mediation = QuorvaneSDK::MediationManager::Instance();
  if (!mediation) {
    SetButtonsInteractable(true);
    return;
  }
  // The screen may be gone by the time the video ends.
  mediation->ShowRewarded([self = Engine::Ref<WinScreen>(this)](bool success) {
    WinScreen* screen = self.Get();
    if (!screen) return;
    if (!success) {
      screen->SetButtonsInteractable(true);
      return;
    }
    // The wheel is stopped only once the video has been rewarded, so the multiplier is settled at
    // this moment and not at the tap. Without a wheel the plain bonus is paid.
    const int m = screen->wheel ? screen->wheel->StopChoosing() : 1;
    screen->OnRewardCoin(m * screen->coinBonus);
  });
}

void WinScreen::OnRewardCoin(int amount) {
  DataCore::DataBaseManager* data = DataCore::DataBaseManager::Instance();
  const int c = data ? data->GetMoney() : 0;
  const int total = Extensions::SaturatingAdd(c, amount);
  // The new total is stored before any coin flies, so leaving during the animation does not lose
  // the reward.
  if (data) data->SetMoney(total);
  if (!rewardEffect || !moneyEffectTrans) return;
  const auto openShop = [] {
    // On the UI manager, so that the step outlives this screen.
    if (UIManager* ui = UIManager::Instance->Get()) {
      ui->StartDelayAction(0.5f, [] {
        if (UIManager* later = UIManager::Instance->Get()) later->SpawnShopScreen(true, 1);
      });
    }
  };
  // Money already at the int limit rises no further: no coins can fly, but the run goes on.
  if (total <= c) {
    openShop();
    return;
  }
  // The effect counts from the old amount to the new one for display only. The money label is held
  // by Ref and checked on each call, since it may be gone while coins are still in flight.
  rewardEffect->StartEffect(
      c, total, rewardEffect->GetTransform(), *moneyEffectTrans, COIN_ITEMS,
      [money = moneyUI](float time, int currentValue, int endValue) {
        if (MoneyUIController* label = money.Get())
          label->StartChangingMoney(time, currentValue, endValue);
      },
      openShop);
}

void WinScreen::ShowMoney() {
  if (moneyUI) moneyUI->Show();
}

void WinScreen::ChangingMoney(float time, int currentValue, int endValue) {
  if (moneyUI) moneyUI->StartChangingMoney(time, currentValue, endValue);
}

}  // namespace CoreUI
