// The main menu (scene 0): `Main` brings in the logo and the play button, starts the music,
// shows the privacy panel on the very first run, starts the ad service, answers the back key
// with the exit box and leaves for the loading screen on play. `ConcentAndPolicy` is the
// consent panel: accept or decline, stored, then the ad service starts.
#pragma once

#include "platform/component.h"

namespace cw {

class Main : public Component {
 public:
  static constexpr const char* kTypeName = "Main";
  static void describe(TypeBuilder<Main>& t);

  bool exitBox = true;
  ObjectId privacyPolicy;

  void start() override;
  void update() override;

  void play();
  void rate();
  void policyBtn();
  void okBtn();
  void BtnYes();
  void BtnNo();
  void ShowAd();
  void showBtns();
  void Btns();

 private:
  void setPlayInteractable(bool on);
  void setPrivacyButtonEnabled(bool on);
  void setPrivacyPanelActive(bool on);
};

class ConcentAndPolicy : public Component {
 public:
  static constexpr const char* kTypeName = "ConcentAndPolicy";
  static void describe(TypeBuilder<ConcentAndPolicy>& t);

  ObjectId consentPanel;
  ObjectId privacyPanel;

  void start() override;
  void Accept();
  void Decline();
  void ShowPrivacy();
  void PrivacyOkay();

 private:
  void decide(int consent);
  void setActive(ObjectId panel, const char* field, bool on);
};

}  // namespace cw
