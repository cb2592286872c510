/*
 * Turns the world into one JSON value, walking from the root objects down through their children.
 * Ids that no longer resolve to an object are left out. The optional parts of an object (kept,
 * sprite, collider) appear only when they apply, so a reader has to test for them, while the
 * component and child lists are there even when empty. The default nlohmann object sorts its keys,
 * so the order of the assignments here does not show in the output.
 */
#include "platform/state_dump.h"

#include "platform/colliders.h"
#include "platform/sprite.h"
#include "platform/world.h"

namespace cw {

namespace {

nlohmann::json vec(Vec3 v) {
  return {v.x, v.y, v.z};
}

// Recurses once per level of children, so each object's entry holds its whole subtree. Inactive
// objects are dumped as well, told apart by the two active flags.
nlohmann::json dumpObject(World& world, SceneObject& o) {
  nlohmann::json j;
  j["name"] = o.name();
  j["activeSelf"] = o.activeSelf();
  j["activeInHierarchy"] = o.activeInHierarchy();
  j["tag"] = o.tag();
  j["localPosition"] = vec(o.localPosition());
  j["position"] = vec(o.position());
  j["localRotation"] = vec(o.localEulerAngles());
  j["rotation"] = vec(o.eulerAngles());
  j["localScale"] = vec(o.localScale());
  if (o.keptAcrossLoads()) j["kept"] = true;
  if (const auto* sprite = o.getComponent<SpriteRenderer>()) {
    j["sprite"] = {{"image", sprite->image},
                   {"color", {sprite->color.r, sprite->color.g, sprite->color.b, sprite->color.a}},
                   {"size", {sprite->size.x, sprite->size.y}},
                   {"sortingOrder", sprite->sortingOrder}};
  }
  if (const auto* box = o.getComponent<BoxCollider>()) {
    j["collider"] = {{"enabled", box->enabled()},
                     {"center", vec(box->center())},
                     {"size", vec(box->size())},
                     {"isTrigger", box->isTrigger()}};
  }
  // Made an array up front, since a default json value would come out as null for an object
  // without components.
  nlohmann::json components = nlohmann::json::array();
  for (const auto& c : o.components()) {
    components.push_back({{"type", c->type().name}, {"enabled", c->enabled()}});
  }
  j["components"] = components;
  nlohmann::json children = nlohmann::json::array();
  for (ObjectId id : o.children()) {
    if (SceneObject* child = world.get(id)) children.push_back(dumpObject(world, *child));
  }
  j["children"] = children;
  return j;
}

}  // namespace

nlohmann::json dumpWorld(World& world) {
  nlohmann::json j;
  j["scene"] = world.currentScene();
  j["time"] = world.time().time;
  j["frame"] = world.time().frame;
  j["fullScreen"] = world.fullScreen();
  const Vec2 screen = world.backend().screenSize();
  j["screen"] = {screen.x, screen.y};
  nlohmann::json objects = nlohmann::json::array();
  // Only roots are listed here; other objects are reached through their parents, so none is
  // written twice.
  for (ObjectId id : world.roots()) {
    if (SceneObject* o = world.get(id)) objects.push_back(dumpObject(world, *o));
  }
  j["objects"] = objects;
  nlohmann::json settings = nlohmann::json::object();
  for (const auto& [key, value] : world.settings().values())
    settings[key] = value;
  j["settings"] = settings;
  return j;
}

}  // namespace cw
