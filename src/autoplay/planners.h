// What the autoplay player does next in each scene: one planner per scene, in a file of its own
// (src/autoplay/<stage>_planner.cpp), that queues the next gesture (or a pause) on the player
// from what the scene shows now. A new stage adds its planner here and one row to the table in
// planners.cpp; a scene without a planner plays by itself.
#pragma once

namespace cw {

class Autoplay;

using Planner = void (*)(Autoplay& player);

/// The planner of scene SCENE; nullptr when the scene needs no player.
Planner plannerFor(int scene);

/// The menu: answer an open exit box with "no", the privacy panel on a first run, then play.
void planMenu(Autoplay& player);
/// The final screen: home.
void planFinal(Autoplay& player);
/// The body shop: steer the arms, trace the sheets, weld and hammer, then "next".
void planBodyShop(Autoplay& player);
/// The interior: fetch and place the parts, screw, glue and tighten, then "next".
void planInterior(Autoplay& player);
/// The seats: fetch and place the parts, hammer the rods, drive the sixteen screws, fit the seats.
void planSeats(Autoplay& player);
/// The test drive: keep out of the lane of the next hurdle, then "next".
void planTestDrive(Autoplay& player);

}  // namespace cw
