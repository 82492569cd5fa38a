/*
 * Walks the persistent scene and then the active one, turning their objects into either a JSON
 * tree or a 64-bit number. For JSON, DumpScene hands each component a JsonWriter, whose Visit
 * calls fill that component's "fields" object as the component reports its values. For the number,
 * one running hash is threaded through the helpers, so the order of scenes, objects and values is
 * part of the result. Both start from the engine's scene manager and keep no state between calls.
 */
#include "engine/scene/StateDump.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/OutputFile.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/JsonValues.h"

namespace engine {
namespace {

using ojson = nlohmann::ordered_json;

constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Updates `h` in place, so successive calls act as one continuous byte stream and swapping two
// calls changes the result.
void HashBytes(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= kFnvPrime;
  }
}

// Hashes the exact bit pattern, with no tolerance: a difference in the last bit of a coordinate
// gives another hash.
void HashFloat(uint64_t& h, float v) {
  v += 0.0f;  // −0 and +0 hash alike
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  HashBytes(h, &bits, sizeof bits);
}

void HashPose(uint64_t& h, const GameObject& go) {
  HashBytes(h, go.name.data(), go.name.size());
  const unsigned char active = go.activeInHierarchy() ? 1 : 0;
  HashBytes(h, &active, 1);
  const Vector3 p = go.transform()->position();
  const Quaternion q = go.transform()->rotation();
  for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) HashFloat(h, v);
}

// A named value becomes a key of `out_`, while an unnamed one is appended to the list being
// visited, if there is one.
class JsonWriter final : public FieldVisitor {
 public:
  explicit JsonWriter(ojson& out) : out_(out) {}
  void Visit(const char* n, bool& v) override { Put(n, v); }
  void Visit(const char* n, int& v) override { Put(n, v); }
  void Visit(const char* n, float& v) override { Put(n, v); }
  void Visit(const char* n, std::string& v) override { Put(n, v); }
  void Visit(const char* n, Vector2& v) override { Put(n, JsonValues::Write(v)); }
  void Visit(const char* n, Vector3& v) override { Put(n, JsonValues::Write(v)); }
  void Visit(const char* n, Quaternion& v) override { Put(n, JsonValues::Write(v)); }
  void Visit(const char* n, Color& v) override { Put(n, JsonValues::Write(v)); }
  void VisitRef(const char* n, RefField& ref) override {
    Object* o = ref.Get();
    // An unset reference is written as JSON null, which stays distinct from the empty path of an
    // object without an owner.
    Put(n, o ? ojson(ObjectPath(o)) : ojson(nullptr));
  }
  void VisitList(const char* n, ListField& list) override {
    ojson arr = ojson::array();
    // Saving the outer list lets lists nest. It must be restored before Put, so that an unnamed
    // inner list is appended to its parent rather than to itself.
    ojson* saved = list_;
    list_ = &arr;
    for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(*this, i);
    list_ = saved;
    Put(n, std::move(arr));
  }
  void VisitRecord(const char* n, RecordField& record) override {
    ojson fields = ojson::object();
    // A fresh writer starts with no current list, so the record's named fields land in `fields`
    // even when the record is itself a list element.
    JsonWriter inner(fields);
    record.VisitFields(inner);
    Put(n, std::move(fields));
  }

 private:
  template <class T>
  void Put(const char* n, T&& v) {
    if (!n && list_) {
      list_->push_back(ojson(std::forward<T>(v)));
    } else if (n) {
      out_[n] = ojson(std::forward<T>(v));
    }
  }
  ojson& out_;
  ojson* list_ = nullptr;
};

void DumpScene(const Scene& scene, ojson& objects) {
  for (const auto& go : scene.objects()) {
    ojson o;
    o["name"] = go->name;
    o["scene"] = scene.name();
    o["active"] = go->activeInHierarchy();
    o["activeSelf"] = go->activeSelf();
    o["layer"] = go->layer;
    o["position"] = JsonValues::Write(go->transform()->position());
    o["rotation"] = JsonValues::Write(go->transform()->rotation());
    o["scale"] = JsonValues::Write(go->transform()->lossyScale());
    Transform* parent = go->transform()->parent();
    o["parent"] = parent ? ojson(ObjectPath(parent->gameObject())) : ojson(nullptr);
    ojson comps = ojson::array();
    for (const auto& c : go->components()) {
      ojson cj;
      cj["type"] = c->TypeName();
      cj["enabled"] = c->enabled();
      ojson fields = ojson::object();
      JsonWriter w(fields);
      c->Fields(w);
      cj["fields"] = std::move(fields);
      comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    objects.push_back(std::move(o));
  }
}

}  // namespace

std::string ObjectPath(const Object* o) {
  const GameObject* go = detail::OwnerOf(const_cast<Object*>(o));
  if (!go) return "";
  std::string path = go->name;
  // Prepends each ancestor up to the root: "Leaf" becomes "Child/Leaf", then "Root/Child/Leaf".
  for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
  return path;
}

nlohmann::ordered_json DumpState() {
  SceneManager& sm = Engine::Get().sceneManager();
  ojson root;
  root["scene"] = sm.GetActiveScene().name();
  root["buildIndex"] = sm.GetActiveScene().buildIndex();
  ojson objects = ojson::array();
  DumpScene(sm.persistentScene(), objects);
  DumpScene(sm.GetActiveScene(), objects);
  root["objects"] = std::move(objects);
  return root;
}

bool WriteStateDump(const std::string& file, std::string& error) {
  return OutputFile::Write(file, DumpState().dump(2) + "\n", error);
}

uint64_t PoseHash() {
  SceneManager& sm = Engine::Get().sceneManager();
  const Scene* scenes[] = {&sm.persistentScene(), &sm.GetActiveScene()};
  uint64_t h = kFnvOffset;
  bool anyBody = false;
  for (const Scene* s : scenes)
    for (const auto& go : s->objects())
      if (go->GetComponentByTypeName("Rigidbody")) {
        HashPose(h, *go);
        anyBody = true;
      }
  if (anyBody) return h;
  // Reached only when neither scene has a body, so `h` still holds its starting value. A single
  // body in either scene leaves all bodiless objects out of the hash.
  for (const Scene* s : scenes)
    for (const auto& go : s->objects()) HashPose(h, *go);
  return h;
}

std::string HashText(uint64_t hash) {
  // Sixteen digits plus the terminator; leading zeros are kept, so 255 gives "00000000000000ff".
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

}  // namespace engine
