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
/// The back side: glue, clips, a bumper hammered on, its lights, a spoiler, "no" and "next".
void planBackSide(Autoplay& player);
/// The front side: bonnet, engine parts, the two spots, the wrench, the bay and "next".
void planFrontSide(Autoplay& player);
/// The wheels: a design, each wheel's tyre fitted and screwed on with the machine, then "next".
void planWheels(Autoplay& player);
/// The paint shop: the paint buttons in view, in an order drawn from the seed, then "next".
void planPaint(Autoplay& player);
/// The decoration studio: a car, one or two sticker designs, the fire sticker and a light, drawn
/// from the seed, each dragged onto the car, then "next".
void planDecor(Autoplay& player);
/// The doors: call the parts, place them, drive the screws, glue the seal line, then "next".
void planDoors(Autoplay& player);
/// The seats: fetch and place the parts, hammer the rods, drive the sixteen screws, fit the seats.
void planSeats(Autoplay& player);
/// The test drive: keep out of the lane of the next hurdle, then "next".
void planTestDrive(Autoplay& player);

}  // namespace cw
