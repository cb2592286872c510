#include "autoplay/planners.h"

#include <iterator>

#include "core/game_manager.h"

namespace cw {

namespace {

struct ScenePlanner {
  int scene;
  Planner planner;
};

// One row a scene, so that each stage adds its own line.
// One row a line, kept so by hand: each stage adds its own row.
// clang-format off
constexpr ScenePlanner kPlanners[] = {
    {SceneIndex::MainMenu, planMenu},
    {SceneIndex::BodyShop, planBodyShop},
    {SceneIndex::Interior, planInterior},
    {SceneIndex::Wheels, planWheels},
    {SceneIndex::Paint, planPaint},
    {SceneIndex::Decoration, planDecor},
    {SceneIndex::Doors, planDoors},
    {SceneIndex::TestDrive, planTestDrive},
    {SceneIndex::MainMenu, planMenu},     {SceneIndex::BodyShop, planBodyShop},
    {SceneIndex::BackSide, planBackSide}, {SceneIndex::TestDrive, planTestDrive},
    {SceneIndex::MainMenu, planMenu},       {SceneIndex::BodyShop, planBodyShop},
    {SceneIndex::FrontSide, planFrontSide}, {SceneIndex::TestDrive, planTestDrive},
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
