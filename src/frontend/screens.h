// The small screens around the stages: the loading screen (scene 1) whose bar fills at one unit
// a second before the body shop loads; the final screen (scene 11) that pops the finished car
// and leads home or to a new car; and the rating prompt that the back side stage shows.
#pragma once

#include "platform/component.h"

namespace cw {

class LoadingScene : public Component {
 public:
  static constexpr const char* kTypeName = "LoadingScene";
  static void describe(TypeBuilder<LoadingScene>& t);

  bool isOk = false;

  void start() override;
  void update() override;
};

class Final : public Component {
 public:
  static constexpr const char* kTypeName = "Final";
  static void describe(TypeBuilder<Final>& t);

  void start() override;
  void home();
  void replay();
  void rate() {}
  void Btns();

 private:
  void leaveFor(int scene);
};

class RateUs : public Component {
 public:
  static constexpr const char* kTypeName = "RateUs";
  static void describe(TypeBuilder<RateUs>& t);

  ObjectId rateUsBox;

  void BtnYes();
  void BtnNo();

 private:
  void close();
};

}  // namespace cw
