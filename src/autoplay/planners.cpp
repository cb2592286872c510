#include "autoplay/planners.h"

#include <iterator>

#include "core/game_manager.h"

namespace cw {

namespace {

struct ScenePlanner {
  int scene;
  Planner planner;
};

// One row a scene, one a line, so that each stage adds its own.
// clang-format off
constexpr ScenePlanner kPlanners[] = {
    {SceneIndex::MainMenu, planMenu},
    {SceneIndex::BodyShop, planBodyShop},
    {SceneIndex::Interior, planInterior},
    {SceneIndex::Doors, planDoors},
    {SceneIndex::BackSide, planBackSide},
    {SceneIndex::FrontSide, planFrontSide},
    {SceneIndex::Wheels, planWheels},
    {SceneIndex::Paint, planPaint},
    {SceneIndex::Decoration, planDecor},
    {SceneIndex::TestDrive, planTestDrive},
    {SceneIndex::Final, planFinal},
    // Outside the sequence: reached only by --scene seats.
    {SceneIndex::Seats, planSeats},
};
// clang-format on

}  // namespace

Planner plannerFor(int scene) {
  for (const ScenePlanner& row : kPlanners) {
    if (row.scene == scene) return row.planner;
  }
  return nullptr;
}

}  // namespace cw
