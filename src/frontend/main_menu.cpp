/*
 * Runs the main menu and the consent and privacy panels. At the start the logo moves in, and the
 * operation names passed to steps::play carry the sequence on through showBtns to Btns. The
 * FirstTimeGamePlay setting picks the path: at zero the privacy panel opens and okBtn later sets
 * up the ads and stores 1, otherwise the banner and ad setup come at once. ConcentAndPolicy stores
 * the player's answer under ConsentSet, the same key that ShowAd fills when it is absent.
 */
#include "frontend/main_menu.h"

#include "ads/mob_ads_network.h"
#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/ui_button.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

// The logo drops in, then "play" slides up; the exit box comes in on the back key and leaves
// aside when the player stays.
constexpr Row kLogoIn{Motion::Move, {2.03f, 0.95f, 1}, 1, 0, Ease::OutBounce};
constexpr Row kPlayIn{Motion::Move, {4.66f, -1.96f, 1}, 1, 0.1f, Ease::OutBack};
constexpr Row kExitBoxIn{Motion::Move, {0, 0, 1}, 0.5f, 0, Ease::OutElastic};
constexpr Row kExitBoxOut{Motion::Move, {15, 0, 1}, 0.5f, 0, Ease::Linear};

}  // namespace

void Main::describe(TypeBuilder<Main>& t) {
  // The strings "showBtns" and "Btns" are also what steps::play is given below, so renaming one
  // means changing both places.
  t.field("exitBox", &Main::exitBox)
      .field("privacyPolicy", &Main::privacyPolicy)
      .op("play", &Main::play)
      .op("rate", &Main::rate)
      .op("policyBtn", &Main::policyBtn)
      .op("okBtn", &Main::okBtn)
      .op("BtnYes", &Main::BtnYes)
      .op("BtnNo", &Main::BtnNo)
      .op("ShowAd", &Main::ShowAd)
      .op("showBtns", &Main::showBtns)
      .op("Btns", &Main::Btns);
}

void Main::start() {
  // This flag says that the back key may open the exit box, not that the box is showing.
  exitBox = true;
  setStageAspect(world());
  world().setFullScreen(false);
  // The music can still be running from an earlier visit to the menu, so it is started only when
  // silent.
  if (auto* music = findComponent<AudioSource>(*this, "BgSound"); music && !music->isPlaying()) {
    music->play();
  }
  if (world().settings().get(SettingKey::FirstTimeGamePlay) != 0) {
    log().info("2nd Time Play");
    if (MobAdsNetwork* ads = MobAdsNetwork::Get(*this)) ads->showBanner();
    ShowAd();
  } else {
    log().info("1st Time Play");
    setPrivacyPanelActive(true);
  }
  steps::play(*this, findObject(*this, "logo"), kLogoIn, "showBtns");
}

void Main::update() {
  if (!exitBox || !world().input().backKeyDown()) return;
  // Both buttons are switched off before the box moves in, so they do not react behind it; BtnNo
  // switches them on again.
  setPlayInteractable(false);
  setPrivacyButtonEnabled(false);
  steps::play(*this, findObject(*this, "exitbox"), kExitBoxIn);
}

void Main::showBtns() {
  // Runs after the logo's move, so the animator is enabled only once the logo is in place.
  if (auto* animator = findComponent<Animator>(*this, "logo")) animator->setEnabled(true);
  steps::play(*this, findObject(*this, "play"), kPlayIn, "Btns");
}

void Main::Btns() {
  if (auto* animator = findComponent<Animator>(*this, "play")) animator->setEnabled(true);
}

// Does nothing once the ads are initialised, so start() and okBtn can both call it. Consent is
// tested with has() because a decline is stored as 0: get() could not tell it from a missing
// answer, and the 1 would overwrite it.
void Main::ShowAd() {
  MobAdsNetwork* ads = MobAdsNetwork::Get(*this);
  if (!ads || ads->initialized) return;
  // A decline recorded on the consent panel is the player's choice: only a first start
  // records consent.
  if (!world().settings().has(SettingKey::ConsentSet))
    world().settings().set(SettingKey::ConsentSet, 1);
  ads->InitializeAds();
}

void Main::play() {
  if (MobAdsNetwork* ads = MobAdsNetwork::Get(*this)) ads->HideBanner();
  SoundManager::RandomEffect(*this, &SoundManager::arraybuttonSounds);
  world().loadScene(SceneIndex::Loading);
}

void Main::rate() {
  if (MobAdsNetwork* ads = MobAdsNetwork::Get(*this)) ads->RateUs();
}

void Main::policyBtn() {
  // From here update() ignores the back key, until okBtn sets the flag again.
  exitBox = false;
  setPlayInteractable(false);
  setPrivacyPanelActive(true);
}

void Main::okBtn() {
  // The panel can also be opened by policyBtn on later runs. The setting is then already 1, so
  // this block is skipped and the panel just closes.
  if (world().settings().get(SettingKey::FirstTimeGamePlay) == 0) {
    ShowAd();
    world().settings().set(SettingKey::FirstTimeGamePlay, 1);
  }
  setPrivacyPanelActive(false);
  exitBox = true;
  setPlayInteractable(true);
}

void Main::BtnYes() {
  world().backend().quit();
}

// Reverses what update() did on the back key: both buttons work again and the box moves from x 0
// out to x 15.
void Main::BtnNo() {
  setPlayInteractable(true);
  setPrivacyButtonEnabled(true);
  steps::play(*this, findObject(*this, "exitbox"), kExitBoxOut);
}

void Main::setPlayInteractable(bool on) {
  if (auto* button = findComponent<UIButton>(*this, "play")) button->interactable = on;
}

void Main::setPrivacyButtonEnabled(bool on) {
  if (auto* button = findComponent<VorlButton>(*this, "privacy")) button->setEnabled(on);
}

void Main::setPrivacyPanelActive(bool on) {
  // The panel is reached by its stored reference because a look-up by name finds active objects
  // only, and an inactive panel has to be switched on here.
  if (SceneObject* panel = referencedObject(*this, privacyPolicy, "privacyPolicy"))
    panel->setActive(on);
}

// ---------------------------------------------------------------------------------------------

void ConcentAndPolicy::describe(TypeBuilder<ConcentAndPolicy>& t) {
  t.field("consentPanel", &ConcentAndPolicy::consentPanel)
      .field("privacyPanel", &ConcentAndPolicy::privacyPanel)
      .op("Accept", &ConcentAndPolicy::Accept)
      .op("Decline", &ConcentAndPolicy::Decline)
      .op("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy)
      .op("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);
}

void ConcentAndPolicy::start() {
  // Tests that an answer exists, not what it is: a stored 0 also keeps the consent panel closed.
  if (world().settings().has(SettingKey::ConsentSet)) {
    if (MobAdsNetwork* ads = MobAdsNetwork::Get(*this)) ads->InitializeAds();
    setActive(consentPanel, "consentPanel", false);
  } else {
    setActive(consentPanel, "consentPanel", true);
  }
}

void ConcentAndPolicy::Accept() {
  decide(1);
}

void ConcentAndPolicy::Decline() {
  decide(0);
}

void ConcentAndPolicy::decide(int consent) {
  // The answer is stored before the ads are initialised, so a read of ConsentSet during that call
  // finds the new value.
  world().settings().set(SettingKey::ConsentSet, consent);
  setActive(consentPanel, "consentPanel", false);
  if (MobAdsNetwork* ads = MobAdsNetwork::Get(*this)) ads->InitializeAds();
}

void ConcentAndPolicy::ShowPrivacy() {
  setActive(privacyPanel, "privacyPanel", true);
}

void ConcentAndPolicy::PrivacyOkay() {
  setActive(privacyPanel, "privacyPanel", false);
}

// The field name serves only the error line written when the reference is unset or its object is
// gone.
void ConcentAndPolicy::setActive(ObjectId panel, const char* field, bool on) {
  if (SceneObject* o = referencedObject(*this, panel, field)) o->setActive(on);
}

}  // namespace cw
