/*
 * Turns a JSON scene file into a callable that fills a World, keeping checking and building apart.
 * prepareScene parses the text and lets Checker walk the whole document; the first failure is
 * thrown as a ContentError and comes back as an error string. On success the returned builder
 * holds the parsed document and walks it three times: objects first, then components with their
 * fields, then the active flags. These walks look up and convert values without testing them
 * again, so they depend on Checker having accepted the same document. fileSceneLoader puts a scene
 * index in front of this, with SceneFiles supplying the file name.
 */
#include "platform/scene_loader.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/colliders.h"
#include "platform/particles.h"
#include "platform/sprite.h"
#include "platform/text_label.h"
#include "platform/ui_button.h"

namespace cw {

using nlohmann::json;

// Lets the builder call SceneObject::attach directly. addComponent would bring in companions
// first, reset the new component and call awakePending at once; here the fields have to be filled
// from the file and the companions settled afterwards.
struct SceneBuildAccess {
  static Component* attach(SceneObject& object, const ComponentType& type) {
    return object.attach(type.create(), type);
  }
};

// Keeps the address of TYPE, not a copy, so the type has to outlive the registry. Adding another
// type with the same name replaces the earlier entry.
void ComponentRegistry::add(const ComponentType& type) {
  types_[type.name] = &type;
}

// Returns null for an unknown name. Checker turns that into an error, which is why buildComponents
// can dereference the result directly.
const ComponentType* ComponentRegistry::find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

void registerPlatformComponents(ComponentRegistry& registry) {
  registry.add<SpriteRenderer>();
  registry.add<BoxCollider>();
  registry.add<Rigidbody>();
  registry.add<Camera>();
  registry.add<AudioSource>();
  registry.add<ParticleSystem>();
  registry.add<Animator>();
  registry.add<UIButton>();
  registry.add<TextLabel>();
}

namespace {

// A checking failure: carries the message up to the one place that adds the file name.
struct ContentError {
  // The place of the failure is already in front of the text; fail puts it there.
  std::string message;
};

// Callers count on this not returning: checkComponent, for one, uses its type pointer right after
// the null test that calls it. The parts are joined with a colon, so "object 'menu'" and "unknown
// key 'tga'" give "object 'menu': unknown key 'tga'".
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw ContentError{where + ": " + what};
}

// Both bounds are inclusive, so 3 and 4 accept a colour with or without alpha. Whole numbers and
// fractions both count as numbers.
bool isNumberArray(const json& v, std::size_t lo, std::size_t hi) {
  if (!v.is_array() || v.size() < lo || v.size() > hi) return false;
  for (const json& e : v) {
    if (!e.is_number()) return false;
  }
  return true;
}

// An empty list passes; a list holding a null or a number does not.
bool isStringArray(const json& v) {
  if (!v.is_array()) return false;
  for (const json& e : v) {
    if (!e.is_string()) return false;
  }
  return true;
}

// The wording completes the sentence "Type.field must be ..." in checkComponent. A new FieldKind
// needs an entry here, in fits and in setField.
const char* expected(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool:
      return "true or false";
    case FieldKind::Int:
      return "an integer";
    case FieldKind::Float:
      return "a number";
    case FieldKind::String:
      return "a string";
    case FieldKind::Vec2:
      return "[x, y]";
    case FieldKind::Vec3:
      return "[x, y, z]";
    case FieldKind::Color:
      return "[r, g, b] or [r, g, b, a]";
    case FieldKind::StringList:
      return "a list of strings";
    case FieldKind::ObjectRef:
      return "an object path or null";
    case FieldKind::ObjectRefList:
      return "a list of object paths";
    case FieldKind::Clip:
      return "a clip name";
    case FieldKind::ClipList:
      return "a list of clip names";
    case FieldKind::Json:
      return "any value";
  }
  return "";
}

// Decides whether setField may convert the value. The two must agree: a shape let through here is
// read there with get and plain indexing, with no further test.
bool fits(FieldKind kind, const json& v) {
  switch (kind) {
    case FieldKind::Bool:
      return v.is_boolean();
    // A number written as 3.0 is a floating-point value to the JSON library, so it is refused for
    // an integer field, while 3 passes.
    case FieldKind::Int:
      return v.is_number_integer() && v.get<std::int64_t>() >= INT32_MIN &&
             v.get<std::int64_t>() <= INT32_MAX;
    case FieldKind::Float:
      return v.is_number();
    case FieldKind::String:
      return v.is_string();
    case FieldKind::Vec2:
      return isNumberArray(v, 2, 2);
    case FieldKind::Vec3:
      return isNumberArray(v, 3, 3);
    case FieldKind::Color:
      return isNumberArray(v, 3, 4);
    case FieldKind::StringList:
      return isStringArray(v);
    // Null is a valid reference and becomes an empty ObjectId in setField. Entries of an
    // ObjectRefList have to be strings, so null is not accepted there.
    case FieldKind::ObjectRef:
      return v.is_string() || v.is_null();
    case FieldKind::ObjectRefList:
      return isStringArray(v);
    case FieldKind::Clip:
      return v.is_string();
    case FieldKind::ClipList:
      return isStringArray(v);
    // The value is stored as it stands, so its shape is left to the field's own check, if it has
    // one.
    case FieldKind::Json:
      return true;
  }
  return false;
}

// V must already be known to hold three numbers; isNumberArray or fits has established that for
// the callers here.
Vec3 vec3(const json& v) {
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// Object paths from the root, as references name them, to what the build made of them.
using PathMap = std::map<std::string, ObjectId, std::less<>>;

// Validates one parsed scene by throwing at the first fault, so the public results are complete
// only once checkScene has returned. It gathers all paths and component types before checking the
// objects, and keeps that knowledge in paths_ and objects_ for the reference and operation checks.
class Checker {
 public:
  explicit Checker(const ComponentRegistry& registry) : registry_(registry) {}

  /// The file's typed-tween defaults; a scene without them gets the facility's own.
  TweenSettings tweenSettings;
  /// Every image and clip the file names.
  std::vector<NamedResource> resources;

  void checkScene(const json& scene) {
    if (!scene.is_object()) fail("scene", "the file must hold a JSON object");
    for (auto it = scene.begin(); it != scene.end(); ++it) {
      if (it.key() == "tweenSettings") {
        // The parser gives either the settings or an error text, so the text has to be ruled out
        // before the settings are taken.
        auto parsed = parseTweenSettings(it.value());
        if (const auto* error = std::get_if<std::string>(&parsed)) fail("scene", *error);
        tweenSettings = std::get<TweenSettings>(parsed);
      } else if (it.key() != "objects") {
        fail("scene", "unknown key '" + it.key() + "'");
      }
    }
    // The contains test comes first because indexing a const JSON object needs the key to exist.
    if (!scene.contains("objects") || !scene["objects"].is_array()) {
      fail("scene", "'objects' must be a list");
    }
    // This walk has to finish before the next begins: the first object in the file may refer to
    // the last one, or send it an operation.
    for (const json& o : scene["objects"])
      collectPaths(o, "");
    for (const json& o : scene["objects"])
      checkObject(o, "");
  }

 private:
  // A root object's path is its bare name; below that, parent "rodhook1/hook" and name "rod" give
  // "rodhook1/hook/rod". buildObjects composes paths the same way, and the two must stay alike or
  // references checked here would not be found in the build.
  static std::string pathOf(const json& object, const std::string& parent) {
    const std::string name = object.value("name", "");
    return parent.empty() ? name : parent + "/" + name;
  }

  // Fails only on a missing or non-string name, since no path can be formed without one. Other
  // malformed parts are passed over here and reported by checkObject, which can say more exactly
  // what is wrong.
  void collectPaths(const json& object, const std::string& parent) {
    if (!object.is_object() || !object.contains("name") || !object["name"].is_string()) {
      fail(parent.empty() ? "scene" : "object '" + parent + "'", "every object needs a \"name\"");
    }
    const std::string path = pathOf(object, parent);
    // Only the keys matter to the checker. The ids stay empty here, because no object exists yet;
    // the build fills a PathMap of its own.
    paths_.emplace(path, ObjectId{});
    // Siblings with the same name have the same path and so share this entry, with the types of
    // both gathered in it.
    Found& found = objects_[path];
    found.name = object["name"].get<std::string>();
    if (object.contains("components") && object["components"].is_array()) {
      for (const json& c : object["components"]) {
        const ComponentType* type = c.is_object() && c.contains("type") && c["type"].is_string()
                                        ? registry_.find(c["type"].get<std::string>())
                                        : nullptr;
        // An unknown or malformed component is skipped for now; checkComponent reports it in the
        // second walk.
        if (!type) continue;
        found.types.push_back(type);
        // Companions count as present because addMissingCompanions attaches those the file leaves
        // out. Repeats in the list do no harm, since it is only searched.
        found.types.insert(found.types.end(), type->required.begin(), type->required.end());
      }
    }
    if (object.contains("children") && object["children"].is_array()) {
      for (const json& c : object["children"])
        collectPaths(c, path);
    }
  }

  // Checks the object's own keys before going down to its children, so a fault in a parent is
  // reported ahead of one in its subtree. The name needs no test here because collectPaths has
  // been over every object.
  void checkObject(const json& object, const std::string& parent) {
    const std::string path = pathOf(object, parent);
    const std::string where = "object '" + path + "'";
    for (auto it = object.begin(); it != object.end(); ++it) {
      const std::string& key = it.key();
      const json& v = it.value();
      if (key == "name") continue;
      if (key == "tag") {
        if (!v.is_string()) fail(where, "\"tag\" must be a string");
      } else if (key == "active") {
        if (!v.is_boolean()) fail(where, "\"active\" must be true or false");
      } else if (key == "position" || key == "rotation" || key == "scale") {
        if (!isNumberArray(v, 3, 3)) fail(where, "\"" + key + "\" must be [x, y, z]");
      } else if (key == "components") {
        if (!v.is_array()) fail(where, "\"components\" must be a list");
        for (const json& c : v)
          checkComponent(c, path, where);
      } else if (key == "children") {
        if (!v.is_array()) fail(where, "\"children\" must be a list");
      } else {
        // Unknown keys are errors rather than ignored, so a misspelt "postion" is reported instead
        // of leaving the object at its default place.
        fail(where, "unknown key '" + key + "'");
      }
    }
    // The key loop has already confirmed that this is a list, whatever the order of the keys.
    if (object.contains("children")) {
      for (const json& c : object["children"])
        checkObject(c, path);
    }
  }

  // For each field the order matters: the name is looked up, then the kind is tested, and only
  // then do the later checks read strings out of the value.
  void checkComponent(const json& component, const std::string& path, const std::string& where) {
    if (!component.is_object() || !component.contains("type") || !component["type"].is_string()) {
      fail(where, "every component needs a \"type\"");
    }
    const std::string typeName = component["type"];
    const ComponentType* type = registry_.find(typeName);
    if (!type) fail(where, "unknown component '" + typeName + "'");
    for (auto it = component.begin(); it != component.end(); ++it) {
      // These two keys belong to every component entry and are not fields of the class;
      // buildComponents skips them in the same way.
      if (it.key() == "type" || it.key() == "enabled") {
        if (it.key() == "enabled" && !it.value().is_boolean()) {
          fail(where, typeName + ": \"enabled\" must be true or false");
        }
        continue;
      }
      const FieldInfo* field = type->field(it.key());
      if (!field) fail(where, typeName + ": unknown field '" + it.key() + "'");
      if (!fits(field->kind, it.value())) {
        fail(where, typeName + "." + it.key() + " must be " + expected(field->kind));
      }
      checkReferences(*field, it.value(), where, typeName);
      noteResources(*field, it.value(), where + ": " + typeName + "." + field->name);
      // A receiverField marks a field that holds an operation's name, with the receiving object
      // named by another field of the same component.
      if (!field->receiverField.empty()) checkSent(*field, component, where, typeName);
      if (field->check) checkValue(*field, it.value(), path, where, typeName);
    }
  }

  // Records names without looking for the files. Empty names are left out, and a name used twice
  // is recorded twice, each time with its own user.
  void noteResources(const FieldInfo& field, const json& v, const std::string& user) {
    const bool clips = field.kind == FieldKind::Clip || field.kind == FieldKind::ClipList;
    if (!clips && !field.namesImages) return;
    const NamedResource::Kind kind = clips ? NamedResource::Clip : NamedResource::Image;
    auto note = [&](const json& name) {
      if (name.is_string() && !name.get<std::string>().empty())
        resources.push_back({kind, name.get<std::string>(), user});
    };
    if (v.is_array()) {
      for (const json& name : v)
        note(name);
    } else {
      note(v);
    }
  }

  // An operation named in a field must be one the receiving object's components have.
  void checkSent(const FieldInfo& field, const json& component, const std::string& where,
                 const std::string& typeName) {
    const std::string operation = component[field.name].get<std::string>();
    // The receiver's own check may not have run yet, as the keys are visited one at a time, so its
    // kind is tested here. A receiver that is null or left out means there is nothing to check.
    const json receiver = component.value(field.receiverField, json());
    if (operation.empty() || !receiver.is_string()) return;  // it sends nothing
    const std::string target = receiver.get<std::string>();
    requireOperation(target, operation, where, typeName + "." + field.name);
  }

  // Runs the field's own check, where an empty string means the value is accepted. The view
  // collects the operations the value sends to its own object, and these are looked up only after
  // the check has passed.
  void checkValue(const FieldInfo& field, const json& value, const std::string& path,
                  const std::string& where, const std::string& typeName) {
    View view(*this, path, where + ": " + typeName + "." + field.name);
    const std::string error = field.check(value, view);
    if (!error.empty()) fail(where, typeName + "." + field.name + ": " + error);
    for (const std::string& operation : view.sent)
      requireOperation(path, operation, where, typeName + "." + field.name);
  }

  // One component with the operation is enough, and companions count too.
  void requireOperation(const std::string& target, const std::string& operation,
                        const std::string& where, const std::string& sender) {
    const auto it = objects_.find(target);
    if (it == objects_.end()) return;  // a missing object is the reference check's to report
    for (const ComponentType* type : it->second.types) {
      if (type->operation(operation)) return;
    }
    fail(where, sender + " sends '" + operation + "', which no component of '" + target + "' has");
  }

  // Needs fits to have run, since each entry that is not null is read as a string. Paths are
  // matched in full from the root, so a child's bare name does not match.
  void checkReferences(const FieldInfo& field, const json& v, const std::string& where,
                       const std::string& typeName) {
    auto check = [&](const json& ref) {
      if (ref.is_null()) return;
      if (!paths_.contains(ref.get<std::string>())) {
        fail(where, typeName + "." + field.name + " refers to '" + ref.get<std::string>() +
                        "', which is not in the scene");
      }
    };
    if (field.kind == FieldKind::ObjectRef) check(v);
    if (field.kind == FieldKind::ObjectRefList) {
      for (const json& ref : v)
        check(ref);
    }
  }

  // What the file says of one object: its name and the classes of its components (with the
  // companions they bring).
  struct Found {
    std::string name;
    std::vector<const ComponentType*> types;
  };

  // The file as a field's own check sees it, from the component's object at BASE.
  class View : public SceneFileView {
   public:
    View(Checker& checker, std::string base, std::string user)
        : checker_(checker), base_(std::move(base)), user_(std::move(user)) {}
    // An empty path asks about the component's own object; a path with no object gives nullopt.
    std::optional<std::string> objectAt(std::string_view path) const override {
      const auto it = checker_.objects_.find(below(path));
      if (it == checker_.objects_.end()) return std::nullopt;
      return it->second.name;
    }
    bool hasComponent(std::string_view path, std::string_view typeName) const override {
      const auto it = checker_.objects_.find(below(path));
      if (it == checker_.objects_.end()) return false;
      for (const ComponentType* type : it->second.types) {
        if (type->name == typeName) return true;
      }
      return false;
    }
    void sendsToOwnObject(std::string_view name) override { sent.emplace_back(name); }
    void namesImage(std::string_view path) override {
      if (!path.empty())
        checker_.resources.push_back({NamedResource::Image, std::string(path), user_});
    }

    // Filled during one call of the field's check and read by checkValue straight afterwards.
    std::vector<std::string> sent;

   private:
    // With base "menu", the path "play" gives "menu/play" and an empty path gives "menu".
    std::string below(std::string_view path) const {
      return path.empty() ? base_ : base_ + "/" + std::string(path);
    }
    Checker& checker_;
    std::string base_;
    std::string user_;
  };

  const ComponentRegistry& registry_;
  PathMap paths_;
  std::map<std::string, Found, std::less<>> objects_;
};

// Writes one checked value through an untyped address. Each cast is valid only if the field's kind
// matches the member's real type, and each read only if fits accepted the value.
void setField(Component& component, const FieldInfo& field, const json& v, const PathMap& paths) {
  void* address = field.address(component);
  auto ref = [&](const json& r) {
    // at would throw for an unknown path, but checkReferences has refused those. All objects are
    // created before the first field is set, so a reference to a later object resolves as well.
    return r.is_null() ? ObjectId{} : paths.at(r.get<std::string>());
  };
  switch (field.kind) {
    case FieldKind::Bool:
      *static_cast<bool*>(address) = v.get<bool>();
      break;
    case FieldKind::Int:
      *static_cast<int*>(address) = v.get<int>();
      break;
    case FieldKind::Float:
      *static_cast<float*>(address) = v.get<float>();
      break;
    case FieldKind::String:
      *static_cast<std::string*>(address) = v.get<std::string>();
      break;
    case FieldKind::Vec2:
      *static_cast<Vec2*>(address) = {v[0].get<float>(), v[1].get<float>()};
      break;
    case FieldKind::Vec3:
      *static_cast<Vec3*>(address) = vec3(v);
      break;
    // Alpha is optional: [1, 0.5, 0] has three entries, so the fourth becomes 1.
    case FieldKind::Color:
      *static_cast<Color*>(address) = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                                       v.size() > 3 ? v[3].get<float>() : 1.0f};
      break;
    case FieldKind::StringList:
      *static_cast<std::vector<std::string>*>(address) = v.get<std::vector<std::string>>();
      break;
    case FieldKind::ObjectRef:
      *static_cast<ObjectId*>(address) = ref(v);
      break;
    case FieldKind::ObjectRefList: {
      auto& list = *static_cast<std::vector<ObjectId>*>(address);
      // The component may start with default entries, and the file's list replaces them rather
      // than adding to them.
      list.clear();
      for (const json& r : v)
        list.push_back(ref(r));
      break;
    }
    case FieldKind::Clip:
      *static_cast<AudioClip*>(address) = {v.get<std::string>()};
      break;
    case FieldKind::ClipList: {
      auto& list = *static_cast<std::vector<AudioClip>*>(address);
      list.clear();
      for (const json& c : v)
        list.push_back({c.get<std::string>()});
      break;
    }
    case FieldKind::Json:
      *static_cast<json*>(address) = v;
      break;
  }
}

// The objects as built, in the file's pre-order. The later passes walk the file in that order
// too and take each object from here, not by its path: two siblings may share a name (a path
// then names the first, for references), and each keeps its own components and flags.
struct Built {
  std::vector<ObjectId> objects;
  // Position of the next object to hand out. It has to go back to zero before another pass starts.
  std::size_t next = 0;
  // Each pass must call this exactly once per object and before going down to the children, or
  // later objects receive the wrong data. The lookup is dereferenced untested, so the objects must
  // all still exist.
  SceneObject& take(World& world) { return *world.get(objects[next++]); }
};

// Creates the tree with names, tags and transforms only; components wait until every path has an
// id.
void buildObjects(World& world, const json& objects, SceneObject* parent,
                  const std::string& parentPath, PathMap& paths, Built& built) {
  for (const json& o : objects) {
    const std::string name = o["name"];
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    SceneObject& object = world.createObject(name, parent);
    // try_emplace keeps an id already stored, so a second sibling of the same name does not take
    // over the path.
    paths.try_emplace(path, object.id());
    // Recorded before the recursion below, which is what makes the list pre-order.
    built.objects.push_back(object.id());
    object.setTag(o.value("tag", ""));
    // A transform part the file leaves out is not touched, so the object keeps what createObject
    // gave it.
    if (o.contains("position")) object.setLocalPosition(vec3(o["position"]));
    if (o.contains("rotation")) object.setLocalEulerAngles(vec3(o["rotation"]));
    if (o.contains("scale")) object.setLocalScale(vec3(o["scale"]));
    if (o.contains("children")) buildObjects(world, o["children"], &object, path, paths, built);
  }
}

// A class that needs a companion (a button needs its box) gets one fitted to the object, as at
// run time, when the scene file gave none.
void addMissingCompanions(SceneObject& object) {
  // attach appends to the list being walked, so the count is fixed beforehand and each component
  // is fetched by index rather than through an iterator that growth could invalidate.
  const std::size_t count = object.components().size();
  for (std::size_t i = 0; i < count; ++i) {
    for (const ComponentType* companion : object.components()[i]->type().required) {
      if (object.getComponent(*companion)) continue;
      SceneBuildAccess::attach(object, *companion)->reset();
    }
  }
}

void buildComponents(World& world, const json& objects, const PathMap& paths,
                     const ComponentRegistry& registry, Built& built) {
  for (const json& o : objects) {
    SceneObject& object = built.take(world);
    if (o.contains("components")) {
      for (const json& c : o["components"]) {
        const ComponentType& type = *registry.find(c["type"].get<std::string>());
        // Only the fields named in the file are written below; the others keep the values the
        // component was created with.
        Component* component = SceneBuildAccess::attach(object, type);
        component->setEnabled(c.value("enabled", true));
        for (auto it = c.begin(); it != c.end(); ++it) {
          if (it.key() == "type" || it.key() == "enabled") continue;
          setField(*component, *type.field(it.key()), it.value(), paths);
        }
      }
      // Runs after all listed components are attached. Inside the loop, a button listed ahead of
      // its own box would be given a second one.
      addMissingCompanions(object);
    }
    if (o.contains("children")) buildComponents(world, o["children"], paths, registry, built);
  }
}

// Activation last, so the whole tree exists when flags flow down it; children first, so a
// deactivated parent does not hide its children's own flags.
void applyActive(World& world, const json& objects, Built& built) {
  for (const json& o : objects) {
    // Taken before the recursion to stay in pre-order, although the flag is applied after the
    // children.
    SceneObject& object = built.take(world);
    if (o.contains("children")) applyActive(world, o["children"], built);
    if (!o.value("active", true)) object.setActive(false);
  }
}

}  // namespace

std::variant<SceneBuilder, std::string> prepareScene(const std::filesystem::path& file,
                                                     const ComponentRegistry& registry,
                                                     std::vector<NamedResource>* resources) {
  std::ifstream in(file);
  if (!in) return "scene file " + file.string() + ": cannot be read";
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, a syntax error gives a discarded value instead of a throw. The
  // shared pointer keeps the document alive inside the builder after this function returns, and
  // copies of the builder share it.
  auto scene = std::make_shared<json>(json::parse(text.str(), nullptr, false));
  if (scene->is_discarded()) return "scene file " + file.string() + ": not valid JSON";
  Checker checker(registry);
  try {
    checker.checkScene(*scene);
  } catch (const ContentError& e) {
    return "scene file " + file.string() + ": " + e.message;
  }
  // Reached only when the check has passed; on an error the caller's list is left as it was.
  if (resources) *resources = std::move(checker.resources);
  // The registry is held by reference and must outlive the builder. The settings are copied
  // because the checker is gone by the time the builder runs.
  return SceneBuilder([scene, &registry, settings = checker.tweenSettings](World& world) {
    world.tweens().setSettings(settings);
    PathMap paths;
    const json& objects = (*scene)["objects"];
    Built built;
    buildObjects(world, objects, nullptr, "", paths, built);
    buildComponents(world, objects, paths, registry, built);
    // buildComponents has used up the list, so the next pass starts again from the first object.
    // buildObjects only appends and leaves the position at zero.
    built.next = 0;
    applyActive(world, objects, built);
  });
}

// A repeated index replaces the file and a repeated name moves to the new index. Returns itself so
// that calls can be chained.
SceneFiles& SceneFiles::add(int index, std::string file, std::string name) {
  files_[index] = std::move(file);
  if (!name.empty()) names_[std::move(name)] = index;
  return *this;
}

std::filesystem::path SceneFiles::file(const std::filesystem::path& contentDir, int index) const {
  const auto it = files_.find(index);
  return it == files_.end() ? std::filesystem::path() : contentDir / "scenes" / it->second;
}

// Names are tried before numbers, so a scene named "2" wins over index 2. A number must use up the
// whole text: "3x" stops at the x and gives nullopt, as do empty text and an index with no scene.
std::optional<int> SceneFiles::parse(std::string_view text) const {
  if (const auto it = names_.find(text); it != names_.end()) return it->second;
  int index = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  if (error != std::errc() || end != text.data() + text.size() || !files_.contains(index)) {
    return std::nullopt;
  }
  return index;
}

// The returned loader owns its copies of the directory, scene table and callback but refers to the
// registry and log, which must outlive it. The file is read afresh on each call. An empty builder
// tells the caller that there is nothing to build.
SceneLoader fileSceneLoader(std::filesystem::path contentDir, SceneFiles scenes,
                            const ComponentRegistry& registry, Log& log,
                            std::function<void()> onBadFile) {
  return [contentDir = std::move(contentDir), scenes = std::move(scenes), &registry, &log,
          onBadFile = std::move(onBadFile)](int index) -> SceneBuilder {
    const std::filesystem::path file = scenes.file(contentDir, index);
    if (file.empty()) {
      log.error("scene " + std::to_string(index) + ": the game has no such scene; staying in " +
                "the current scene");
      return {};
    }
    // With an error code, exists returns false on a file system error instead of throwing, so that
    // case is logged as a missing file.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      log.error("scene " + std::to_string(index) + ": no scene file " + file.string() +
                "; staying in the current scene");
      return {};
    }
    auto prepared = prepareScene(file, registry);
    if (auto* error = std::get_if<std::string>(&prepared)) {
      log.error(*error);
      if (onBadFile) onBadFile();
      return {};
    }
    return std::get<SceneBuilder>(std::move(prepared));
  };
}

}  // namespace cw
