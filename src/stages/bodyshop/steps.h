// The body shop's own steps beside the shared ones (toolkit/stage_steps.h): switching an arrow
// button panel of the robot arms on and off, and finding a dot inside its own set.
#pragma once

namespace cw {

class Component;
class SceneObject;

/// Enables the box collider and the tap button of every child of PANEL.
void switchOnPanel(const Component& caller, SceneObject& panel);
/// Disables them, after stopping the moves of the arm's "hook" and "rod": a finger still on an
/// arrow gets no touch-up from a switched-off button, and the move it started would carry on.
void switchOffArmPanel(const Component& caller, SceneObject& panel);

/// Dot N of the dot set SET, "dot" + N among its children; nullptr after an error line. The
/// sheet-dot sets and the weld-dot sets use the same names, so a dot is never looked up by name
/// across the scene.
SceneObject* dotOf(const Component& caller, SceneObject& set, int n);

}  // namespace cw
