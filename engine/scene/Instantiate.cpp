/*
 * Clones an object tree in passes. CloneTree first creates every object and component and notes
 * which clone belongs to which source; then each component's fields are recorded from the source
 * and played onto its copy. Activation is suspended throughout, so no component is activated
 * before its fields, references and pose are in place. Copying relies on Fields visiting the same
 * fields in the same order on both sides.
 */
#include "engine/scene/Instantiate.h"

#include <unordered_map>
#include <variant>

#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {
namespace {

using Value = std::variant<bool, int, float, std::string, Vector2, Vector3, Quaternion, Color, Object*, size_t>;

// Records a component's fields in visit order...
class Recorder final : public FieldVisitor {
 public:
  explicit Recorder(std::vector<Value>& tape) : tape_(tape) {}
  void Visit(const char*, bool& v) override { tape_.emplace_back(v); }
  void Visit(const char*, int& v) override { tape_.emplace_back(v); }
  void Visit(const char*, float& v) override { tape_.emplace_back(v); }
  void Visit(const char*, std::string& v) override { tape_.emplace_back(v); }
  void Visit(const char*, Vector2& v) override { tape_.emplace_back(v); }
  void Visit(const char*, Vector3& v) override { tape_.emplace_back(v); }
  void Visit(const char*, Quaternion& v) override { tape_.emplace_back(v); }
  void Visit(const char*, Color& v) override { tape_.emplace_back(v); }
  void VisitRef(const char*, RefField& ref) override { tape_.emplace_back(ref.Get()); }
  void VisitList(const char*, ListField& list) override {
    // The size goes first so that Player can resize before it reads the elements: a list of three
    // ints takes four slots, the size and then the ints.
    tape_.emplace_back(list.Size());
    for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(*this, i);
  }
  // A record takes no slot of its own; its fields lie on the tape in line with the others.
  void VisitRecord(const char*, RecordField& record) override { record.VisitFields(*this); }

 private:
  std::vector<Value>& tape_;
};

// ...and plays them back onto the clone, remapping references into the cloned subtree.
class Player final : public FieldVisitor {
 public:
  Player(const std::vector<Value>& tape, const std::unordered_map<const Object*, GameObject*>& map)
      : tape_(tape), map_(map) {}
  // Names are ignored and slots are matched by position alone. A slot of another type makes
  // std::get throw, so a component's Fields must not visit different fields on source and clone.
  void Visit(const char*, bool& v) override { v = std::get<bool>(tape_[pos_++]); }
  void Visit(const char*, int& v) override { v = std::get<int>(tape_[pos_++]); }
  void Visit(const char*, float& v) override { v = std::get<float>(tape_[pos_++]); }
  void Visit(const char*, std::string& v) override { v = std::get<std::string>(tape_[pos_++]); }
  void Visit(const char*, Vector2& v) override { v = std::get<Vector2>(tape_[pos_++]); }
  void Visit(const char*, Vector3& v) override { v = std::get<Vector3>(tape_[pos_++]); }
  void Visit(const char*, Quaternion& v) override { v = std::get<Quaternion>(tape_[pos_++]); }
  void Visit(const char*, Color& v) override { v = std::get<Color>(tape_[pos_++]); }
  void VisitRef(const char*, RefField& ref) override {
    Object* target = std::get<Object*>(tape_[pos_++]);
    if (!target) {
      ref.Clear();
      return;
    }
    // The map is keyed by object, so a reference to a component is looked up through its owner,
    // and the RefField then binds itself from the object it is given.
    GameObject* owner = detail::OwnerOf(target);
    auto it = map_.find(owner);
    if (it == map_.end()) {
      ref.SetFromGameObject(owner);  // outside the clone: keep pointing at the original
    } else {
      ref.SetFromGameObject(it->second);
    }
  }
  void VisitList(const char*, ListField& list) override {
    list.Resize(std::get<size_t>(tape_[pos_++]));
    for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(*this, i);
  }
  void VisitRecord(const char*, RecordField& record) override { record.VisitFields(*this); }

 private:
  const std::vector<Value>& tape_;
  const std::unordered_map<const Object*, GameObject*>& map_;
  // Next slot to read; it starts at 0, so each component pair needs a new Player and a freshly
  // filled tape.
  size_t pos_ = 0;
};

// Builds the copy parent first and fills `map` and `pairs` for the whole subtree. Declared fields
// are left for later, since a reference may point to an object that is not cloned yet.
GameObject* CloneTree(const GameObject* src, Transform* parent, std::unordered_map<const Object*, GameObject*>& map,
                      std::vector<std::pair<Component*, Component*>>& pairs) {
  GameObject* dst = GameObject::Create(src->name, parent);
  dst->layer = src->layer;
  dst->SetActive(src->activeSelf());
  Transform* st = src->transform();
  dst->transform()->SetLocalPosition(st->localPosition());
  dst->transform()->SetLocalRotation(st->localRotation());
  dst->transform()->SetLocalScale(st->localScale());
  map[src] = dst;
  // The transform comes with the object rather than from the registry, so it is paired separately.
  pairs.emplace_back(st, dst->transform());
  for (const auto& c : src->components()) {
    std::unique_ptr<Component> made = ComponentRegistry::Get().Create(c->TypeName());
    assert(made && "Instantiate: the component type is not registered");
    // Components are added in source order, because the Instantiate overload for a component finds
    // its match by index.
    Component* copy = dst->AddComponent(std::move(made));
    copy->SetEnabled(c->enabled());
    pairs.emplace_back(c.get(), copy);
  }
  for (Transform* child : st->children()) CloneTree(child->gameObject(), dst->transform(), map, pairs);
  return dst;
}

void ActivateTree(GameObject* go) {
  // An inactive object ends the walk for its whole branch.
  if (!go->activeInHierarchy()) return;
  Engine& engine = Engine::Get();
  // Indexing and reading the size again each time keeps the loop valid if activation adds
  // components; the child loop does the same.
  for (size_t i = 0; i < go->components().size(); ++i) engine.ActivateComponent(go->components()[i].get());
  for (size_t i = 0; i < go->transform()->children().size(); ++i)
    ActivateTree(go->transform()->children()[i]->gameObject());
}

GameObject* CloneWithPose(const GameObject* original, Transform* parent, const Vector3* position,
                          const Quaternion* rotation) {
  Engine& engine = Engine::Get();
  std::unordered_map<const Object*, GameObject*> map;
  std::vector<std::pair<Component*, Component*>> pairs;
  // Must come before the first object is created and be matched by ResumeActivation below.
  engine.SuspendActivation();
  GameObject* clone = CloneTree(original, parent, map, pairs);
  std::vector<Value> tape;
  for (auto& [src, dst] : pairs) {
    // One tape serves every pair, and clearing it puts this component's first field at slot 0.
    tape.clear();
    Recorder rec(tape);
    src->Fields(rec);
    Player play(tape, map);
    dst->Fields(play);
  }
  // A separate loop, so OnCloned can rely on the fields of the entire clone being set.
  for (auto& [src, dst] : pairs) dst->OnCloned();
  // The world pose is set after the field pass, which therefore cannot overwrite it, and before
  // activation, so components start at their final place.
  if (position) clone->transform()->SetPosition(*position);
  if (rotation) clone->transform()->SetRotation(*rotation);
  engine.ResumeActivation();
  ActivateTree(clone);
  return clone;
}

}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  // Null pose pointers keep the copied local pose: a source at local (1, 2, 3) gives a clone at
  // (1, 2, 3) relative to `parent`.
  return CloneWithPose(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
  // Only position and rotation are replaced; the local scale stays as copied.
  return CloneWithPose(original, parent, &position, &rotation);
}

}  // namespace engine
