#include "engine/scene/SceneLoader.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "engine/core/ContentPath.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/JsonValues.h"

namespace engine {
namespace {

using json = nlohmann::json;

struct LoadError : std::exception {
  explicit LoadError(std::string m) : message(std::move(m)) {}
  const char* what() const noexcept override { return message.c_str(); }
  std::string message;
};

[[noreturn]] void Fail(const std::string& file, const std::string& path, const std::string& what) {
  throw LoadError{file + ": " + (path.empty() ? "/" : path) + ": " + what};
}

// One application of a component's fields: the component's own entry or a prefab override.
struct FieldSource {
  Component* component;
  const json* fields;
  std::string jsonPath;
  std::string file;
  GameObject* refRoot;  // null: references resolve from the scene's roots
};

struct LoadContext {
  std::string contentDir;
  Scene* scene;                      // the scene the objects will join (for absolute paths)
  std::vector<GameObject*> created;  // every object, in file order (pre-order)
  std::vector<GameObject*> roots;    // roots of this load
  std::vector<FieldSource> sources;
  std::vector<std::shared_ptr<const json>> prefabDocs;  // keeps prefab JSON alive for the passes
  int depth = 0;
  int nesting = 0;  // object levels of the file being built
};

// `file` is named by content (a prefab) and must stay in the content folder, unless `checked`:
// the scene files of the build list, which the scene manager checks when it reads content/build.json.
json ReadJsonFile(const std::string& contentDir, const std::string& file, bool checked = false) {
  std::string full = contentDir + "/" + file, text, why;
  if (!checked && !ContentPath::Resolve(contentDir, file, full, why)) Fail(file, "", why);
  if (!ContentPath::ReadFile(full, ContentPath::kMaxJsonBytes, text, why)) Fail(file, "", why);
  try {
    return json::parse(text);
  } catch (const json::exception& e) {  // syntax, and numbers out of range such as 1e400
    Fail(file, "", std::string("not valid JSON: ") + e.what());
  }
}

// Objects nest at most this deep in one file (prefab instances count on top, up to 16 files):
// deeper is a broken or hostile file, and the loader recurses per level.
constexpr int kMaxNesting = 64;

// A parsed file kept while its size and modification time stay the same.
struct CachedDoc {
  int64_t mtimeNs = 0;
  int64_t size = 0;
  std::shared_ptr<const json> doc;
};

std::shared_ptr<const json> ReadCachedDoc(std::unordered_map<std::string, CachedDoc>& cache,
                                          const std::string& contentDir, const std::string& file, bool checked) {
  const std::string full = contentDir + "/" + file;
  // One stat for both: a load asks for several files, and each call into the system counts.
  struct stat st {};
  if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::make_shared<const json>(ReadJsonFile(contentDir, file, checked));  // names the fault
  const int64_t mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  const int64_t size = static_cast<int64_t>(st.st_size);
  CachedDoc& c = cache[full];
  if (!c.doc || c.mtimeNs != mtimeNs || c.size != size) {
    c.doc.reset();
    c.doc = std::make_shared<const json>(ReadJsonFile(contentDir, file, checked));
    c.mtimeNs = mtimeNs;
    c.size = size;
  }
  return c.doc;
}

// The engine's parsed files and its prefab assets.
struct LoaderState {
  std::unordered_map<std::string, CachedDoc> prefabDocs;  // by full path
  std::unordered_map<std::string, CachedDoc> sceneDocs;   // by full path; a few only
  std::map<std::string, Ref<GameObject>> assets;          // by file, relative to the content folder
};

LoaderState& State() { return EngineContext::Current().Get<LoaderState>(); }

// Every stage instantiates the same prefabs: each file is parsed once per engine and its tree
// shared, for as long as the file's size and modification time stay the same.
std::shared_ptr<const json> ReadPrefabDoc(const std::string& contentDir, const std::string& file) {
  return ReadCachedDoc(State().prefabDocs, contentDir, file, false);
}

// The scenes last loaded stay parsed: a stage played again (a restart, the next attempt, after
// the entry scene) is not parsed again. A few are kept, not every stage of the session.
std::shared_ptr<const json> ReadSceneDoc(const std::string& contentDir, const std::string& file) {
  constexpr size_t kKept = 4;
  std::unordered_map<std::string, CachedDoc>& cache = State().sceneDocs;
  if (cache.size() >= kKept && !cache.count(contentDir + "/" + file)) cache.clear();
  return ReadCachedDoc(cache, contentDir, file, true);
}

// The key naming a component's type: "type", or "component" for a component that has a field
// called "type" of its own (an obstacle's kind, say); then "type" is an ordinary field.
const char* TypeKey(const json& entry) { return entry.contains("component") ? "component" : "type"; }

// Transform::Find without its copies of each name: at each level the first live child of the
// name. Every object of the load exists when references are resolved.
GameObject* FindBelow(const Transform* t, std::string_view path) {
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
    const Transform* next = nullptr;
    for (const Transform* c : t->children())
      if (c->gameObject()->name == part && !c->gameObject()->IsDestroyPending()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
    if (slash == std::string_view::npos) return t->gameObject();
    start = slash + 1;
  }
}

// FindByPath over the load's roots (`root` null) or below `root`.
GameObject* FindIndexed(LoadContext& ctx, GameObject* root, const std::string& path) {
  if (root) return path.empty() || path == "." ? root : FindBelow(root->transform(), path);
  // A path from the roots tries every root of its first name, in order.
  const size_t slash = path.find('/');
  const std::string_view first = std::string_view(path).substr(0, slash);
  for (GameObject* r : ctx.roots)
    if (r->name == first) {
      if (slash == std::string::npos) return r;
      if (GameObject* go = FindBelow(r->transform(), std::string_view(path).substr(slash + 1))) return go;
    }
  return nullptr;
}

GameObject* FindByPath(const std::vector<GameObject*>& roots, GameObject* root, const std::string& path) {
  if (root) {
    if (path.empty() || path == ".") return root;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (GameObject* r : roots)
    if (r->name == first) {
      if (slash == std::string::npos) return r;
      Transform* t = r->transform()->Find(path.substr(slash + 1));
      if (t) return t->gameObject();
    }
  return nullptr;
}

// Reads a component's fields from JSON. Pass 1 sets plain values and checks names and types;
// pass 2 resolves references, once every object of the file exists.
class JsonReader final : public FieldVisitor {
 public:
  JsonReader(LoadContext& ctx, const FieldSource& src, bool resolveRefs)
      : ctx_(ctx), src_(src), resolveRefs_(resolveRefs), typeKey_(TypeKey(*src.fields)) {}

  void Visit(const char* name, bool& v) override { Read(name, v); }
  void Visit(const char* name, int& v) override { Read(name, v); }
  void Visit(const char* name, float& v) override { Read(name, v); }
  void Visit(const char* name, std::string& v) override { Read(name, v); }
  void Visit(const char* name, Vector2& v) override { Read(name, v); }
  void Visit(const char* name, Vector3& v) override { Read(name, v); }
  void Visit(const char* name, Quaternion& v) override { Read(name, v); }
  void Visit(const char* name, Color& v) override { Read(name, v); }

  void VisitRef(const char* name, RefField& ref) override {
    const json* j = Find(name);
    if (!j || !resolveRefs_) return;
    ResolveRef(*j, ref, name);
  }

  void VisitList(const char* name, ListField& list) override {
    const json* j = Find(name);
    if (!j) return;
    std::string path = PathOf(name);
    if (!j->is_array()) Fail(src_.file, path, "wrong value type: expected a list");
    // Sizes are set by the value pass, where a later source (an override) wins. The reference
    // pass visits the sources again in order and must not resize: that would wipe the values an
    // override gave the list.
    if (!resolveRefs_) list.Resize(j->size());
    const size_t n = std::min(j->size(), list.Size());
    for (size_t i = 0; i < n; ++i) {
      elements_.push_back({&(*j)[i], &path, i});
      list.VisitElement(*this, i);
      elements_.pop_back();
    }
  }

  void VisitRecord(const char* name, RecordField& record) override {
    const json* j = Find(name);
    if (!j) return;
    std::string path = PathOf(name);
    if (!j->is_object())
      Fail(src_.file, path, std::string("wrong value type: expected an object (a ") + record.TypeName() + " record)");
    records_.push_back({j, path, {}});
    record.VisitFields(*this);
    const Record done = std::move(records_.back());
    records_.pop_back();
    if (resolveRefs_) return;
    for (auto it = j->begin(); it != j->end(); ++it)
      if (std::find(done.visited.begin(), done.visited.end(), it.key()) == done.visited.end())
        Fail(src_.file, path + "/" + it.key(), "unknown field \"" + it.key() + "\" for record " + record.TypeName());
  }

  /// Field names present in the JSON that the component does not declare.
  void CheckUnknown(const std::vector<std::string_view>& visited) const {
    for (auto it = src_.fields->begin(); it != src_.fields->end(); ++it) {
      const std::string& key = it.key();
      if (key == typeKey_ || key == "enabled" || key == "path") continue;
      if (std::find(visited.begin(), visited.end(), key) == visited.end())
        Fail(src_.file, src_.jsonPath + "/" + key,
             "unknown field \"" + key + "\" for component " + src_.component->TypeName());
    }
  }
  // Names a component declares are literals in its Fields(): views of them stay valid.
  std::vector<std::string_view> visited;

 private:
  // A list element: its value, and its path made only when a message needs it (lists of bones
  // run long, and nearly every load refuses nothing).
  struct Element {
    const json* value;
    const std::string* listPath;  // the list's path, alive while its elements are read
    size_t index;
  };
  // A record being read: its object, its path and the fields it declared so far.
  struct Record {
    const json* value;
    std::string path;
    std::vector<std::string_view> visited;
  };

  // The names seen are noted in the value pass only: the reference pass checks nothing.
  const json* Find(const char* name) {
    if (!name) return elements_.empty() ? nullptr : elements_.back().value;
    const std::string_view key(name);  // measured once, not at every comparison of the lookup
    if (!records_.empty()) {
      Record& r = records_.back();
      if (!resolveRefs_) r.visited.push_back(key);
      auto it = r.value->find(key);
      return it == r.value->end() ? nullptr : &*it;
    }
    if (elements_.empty() && !resolveRefs_) visited.push_back(key);
    if (elements_.empty() && key == typeKey_) return nullptr;
    auto it = src_.fields->find(key);
    return it == src_.fields->end() ? nullptr : &*it;
  }
  std::string PathOf(const char* name) const {
    if (!name) return *elements_.back().listPath + "/" + std::to_string(elements_.back().index);
    return (records_.empty() ? src_.jsonPath : records_.back().path) + "/" + name;
  }

  template <class T>
  void Read(const char* name, T& v) {
    if (resolveRefs_) return;  // plain values were set by the value pass
    const json* j = Find(name);
    if (!j) return;
    std::string why;
    if (!JsonValues::Read(*j, v, why)) Fail(src_.file, PathOf(name), "wrong value type: " + why);
  }

  void ResolveRef(const json& j, RefField& ref, const char* name) {
    if (j.is_null()) {
      ref.Clear();
      return;
    }
    GameObject* target = nullptr;
    std::string shown;
    if (j.is_object() && j.contains("prefab") && j["prefab"].is_string()) {
      std::string file = j["prefab"].get<std::string>();
      std::string err;
      target = SceneLoader::LoadPrefabAsset(ctx_.contentDir, file, err);
      if (!target) Fail(src_.file, PathOf(name), "missing reference: prefab " + file + " did not load (" + err + ")");
      shown = file;
    } else if (j.is_string()) {
      std::string p = j.get<std::string>();
      shown = p;
      GameObject* root = src_.refRoot;
      if (p.rfind("./", 0) == 0) {
        p = p.substr(2);
        if (!root) root = src_.component->gameObject()->transform()->root()->gameObject();
      }
      target = FindIndexed(ctx_, root, p);
      if (!target && !root) {
        // Objects already in the scene (prefab instances added to a loaded scene).
        std::vector<GameObject*> existing;
        ctx_.scene->GetRootGameObjects(existing);
        target = FindByPath(existing, nullptr, p);
      }
      if (!target) Fail(src_.file, PathOf(name), "missing reference: no object at \"" + shown + "\"");
    } else {
      Fail(src_.file, PathOf(name), "wrong value type: a reference is a path string, null or {\"prefab\": FILE}");
    }
    if (!ref.SetFromGameObject(target))
      Fail(src_.file, PathOf(name), std::string("missing reference: \"") + shown + "\" has no " + ref.TypeName());
  }

  LoadContext& ctx_;
  const FieldSource& src_;
  bool resolveRefs_;
  const char* typeKey_;  // looked up once: every field read compares against it
  std::vector<Element> elements_;
  std::vector<Record> records_;
};

void ApplyTransform(const json& j, GameObject* go, const std::string& file, const std::string& path) {
  Transform* t = go->transform();
  std::string why;
  if (auto it = j.find("position"); it != j.end()) {
    Vector3 p;
    if (!JsonValues::Read(*it, p, why)) Fail(file, path + "/position", "wrong value type: " + why);
    t->SetLocalPosition(p);
  }
  if (auto it = j.find("rotation"); it != j.end()) {
    Quaternion q;
    if (!JsonValues::Read(*it, q, why)) Fail(file, path + "/rotation", "wrong value type: " + why);
    t->SetLocalRotation(q);
  }
  if (auto it = j.find("scale"); it != j.end()) {
    Vector3 s;
    if (!JsonValues::Read(*it, s, why)) Fail(file, path + "/scale", "wrong value type: " + why);
    t->SetLocalScale(s);
  }
}

void ApplyHeader(const json& j, GameObject* go, const std::string& file, const std::string& path) {
  if (auto it = j.find("name"); it != j.end()) {
    if (!it->is_string()) Fail(file, path + "/name", "wrong value type: expected a string");
    go->name = it->get<std::string>();
  }
  if (auto it = j.find("layer"); it != j.end()) {
    if (!it->is_number_integer()) Fail(file, path + "/layer", "wrong value type: expected an integer");
    // Checked at full width: 4294967296 must not wrap to layer 0.
    if (it->is_number_unsigned() ? it->get<uint64_t>() > 31 : (it->get<int64_t>() < 0 || it->get<int64_t>() > 31))
      Fail(file, path + "/layer", "layer " + it->dump() + " is outside 0..31");
    go->layer = it->get<int>();
  }
  if (auto it = j.find("active"); it != j.end()) {
    if (!it->is_boolean()) Fail(file, path + "/active", "wrong value type: expected true or false");
    go->SetActive(it->get<bool>());
  }
  ApplyTransform(j, go, file, path);
}

// A generated file names the script that writes it; the root of a prefab file may say so too.
const char* const kGeneratedByKey = "generatedBy";
const std::vector<std::string> kObjectKeys = {"name",  "active",     "layer",    "position", "rotation",
                                              "scale", "components", "children", "prefab",   "overrides"};

GameObject* BuildObject(LoadContext& ctx, const json& j, const std::string& file, const std::string& path,
                        Transform* parent, GameObject* refRoot);

void AddComponents(LoadContext& ctx, const json& j, GameObject* go, const std::string& file, const std::string& path,
                   GameObject* refRoot) {
  auto it = j.find("components");
  if (it == j.end()) return;
  if (!it->is_array()) Fail(file, path + "/components", "wrong value type: expected a list of components");
  for (size_t i = 0; i < it->size(); ++i) {
    const json& cj = (*it)[i];
    std::string cpath = path + "/components/" + std::to_string(i);
    if (!cj.is_object() || !cj.contains(TypeKey(cj)) || !cj[TypeKey(cj)].is_string())
      Fail(file, cpath, "a component needs a \"type\" (or \"component\") string");
    const std::string typeKey = TypeKey(cj);
    std::string type = cj[typeKey].get<std::string>();
    Component* c = nullptr;
    if (type == Transform::kTypeName) {
      c = go->transform();
    } else {
      std::unique_ptr<Component> made = ComponentRegistry::Get().Create(type);
      if (!made) Fail(file, cpath + "/" + typeKey, "unknown component type \"" + type + "\"");
      c = go->AddComponent(std::move(made));
    }
    if (auto e = cj.find("enabled"); e != cj.end()) {
      if (!e->is_boolean()) Fail(file, cpath + "/enabled", "wrong value type: expected true or false");
      c->SetEnabled(e->get<bool>());
    }
    ctx.sources.push_back({c, &cj, cpath, file, refRoot});
  }
}

GameObject* BuildPrefabInstance(LoadContext& ctx, const json& j, const std::string& file, const std::string& path,
                                Transform* parent) {
  if (!j["prefab"].is_string()) Fail(file, path + "/prefab", "wrong value type: expected a file name");
  if (++ctx.depth > 16) Fail(file, path + "/prefab", "prefabs nest too deep (a prefab contains itself?)");
  std::string prefabFile = j["prefab"].get<std::string>();
  try {
    ctx.prefabDocs.push_back(ReadPrefabDoc(ctx.contentDir, prefabFile));
  } catch (const LoadError& e) {
    Fail(file, path + "/prefab", e.message);  // name the instance as well as the unreadable file
  }
  const json& doc = *ctx.prefabDocs.back();
  if (!doc.is_object()) Fail(prefabFile, "", "a prefab file is one object");
  const int nesting = ctx.nesting;
  ctx.nesting = 0;
  GameObject* root = BuildObject(ctx, doc, prefabFile, "", parent, nullptr);
  ctx.nesting = nesting;
  --ctx.depth;
  ApplyHeader(j, root, file, path);
  if (auto ov = j.find("overrides"); ov != j.end()) {
    if (!ov->is_array()) Fail(file, path + "/overrides", "wrong value type: expected a list");
    for (size_t i = 0; i < ov->size(); ++i) {
      const json& o = (*ov)[i];
      std::string opath = path + "/overrides/" + std::to_string(i);
      if (!o.is_object() || !o.contains(TypeKey(o)) || !o[TypeKey(o)].is_string())
        Fail(file, opath, "an override needs a \"type\" (or \"component\") string");
      std::string target;
      if (auto p = o.find("path"); p != o.end()) {
        if (!p->is_string()) Fail(file, opath + "/path", "wrong value type: expected a path string");
        target = p->get<std::string>();
      }
      Transform* t = target.empty() ? root->transform() : root->transform()->Find(target);
      if (!t) Fail(file, opath + "/path", "missing reference: no object \"" + target + "\" in " + prefabFile);
      std::string type = o[TypeKey(o)].get<std::string>();
      Component* c = t->gameObject()->GetComponentByTypeName(type);
      if (!c) {
        if (!ComponentRegistry::Get().Has(type) && type != Transform::kTypeName)
          Fail(file, opath + "/type", "unknown component type \"" + type + "\"");
        Fail(file, opath + "/type", "\"" + target + "\" in " + prefabFile + " has no " + type);
      }
      if (auto e = o.find("enabled"); e != o.end() && e->is_boolean()) c->SetEnabled(e->get<bool>());
      // Overrides live in the scene file: plain paths resolve from the scene, "./" from the instance.
      ctx.sources.push_back({c, &o, opath, file, nullptr});
    }
  }
  return root;
}

GameObject* BuildObject(LoadContext& ctx, const json& j, const std::string& file, const std::string& path,
                        Transform* parent, GameObject* refRoot) {
  if (!j.is_object()) Fail(file, path, "wrong value type: expected an object");
  if (ctx.nesting >= kMaxNesting)
    Fail(file, path, "objects nest deeper than " + std::to_string(kMaxNesting) + " levels");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end() &&
        !(path.empty() && it.key() == kGeneratedByKey))
      Fail(file, path + "/" + it.key(), "unknown field \"" + it.key() + "\" for an object");
  GameObject* go;
  if (j.contains("prefab")) {
    go = BuildPrefabInstance(ctx, j, file, path, parent);
  } else {
    auto name = j.find("name");  // a name of the wrong type is refused by ApplyHeader
    go = GameObject::Create(name != j.end() && name->is_string() ? name->get<std::string>() : "GameObject", parent);
    ctx.created.push_back(go);
    ApplyHeader(j, go, file, path);
    AddComponents(ctx, j, go, file, path, refRoot ? refRoot : (ctx.depth > 0 ? go : nullptr));
    if (!refRoot && ctx.depth > 0) refRoot = go;  // the root of a prefab file
  }
  if (!parent && ctx.depth == 0) ctx.roots.push_back(go);
  if (auto ch = j.find("children"); ch != j.end()) {
    if (!ch->is_array()) Fail(file, path + "/children", "wrong value type: expected a list of objects");
    ++ctx.nesting;
    for (size_t i = 0; i < ch->size(); ++i)
      BuildObject(ctx, (*ch)[i], file, path + "/children/" + std::to_string(i), go->transform(),
                  j.contains("prefab") ? nullptr : refRoot);
    --ctx.nesting;
  }
  return go;
}

void ApplyFields(LoadContext& ctx) {
  for (const FieldSource& src : ctx.sources) {
    JsonReader reader(ctx, src, false);
    src.component->Fields(reader);
    reader.CheckUnknown(reader.visited);
  }
  for (const FieldSource& src : ctx.sources) {
    JsonReader reader(ctx, src, true);
    src.component->Fields(reader);
  }
  // Each component is checked once, with all its fields set, and a refusal names the last entry
  // that set them: a stage's override of a prefab, rather than the prefab that it overrides.
  std::vector<const Component*> checked;
  for (auto it = ctx.sources.rbegin(); it != ctx.sources.rend(); ++it) {
    const FieldSource& src = *it;
    if (std::find(checked.begin(), checked.end(), src.component) != checked.end()) continue;
    checked.push_back(src.component);
    std::string why;
    if (!src.component->Validate(why))
      Fail(src.file, src.jsonPath, "object \"" + src.component->gameObject()->name + "\": " + why);
  }
}

// Creation steps in file order, for the objects that are active.
void Activate(GameObject* go) {
  if (!go->activeInHierarchy()) return;
  Engine& engine = Engine::Get();
  for (size_t i = 0; i < go->components().size(); ++i) engine.ActivateComponent(go->components()[i].get());
  for (size_t i = 0; i < go->transform()->children().size(); ++i)
    Activate(go->transform()->children()[i]->gameObject());
}

bool Build(const std::string& contentDir, const std::string& file, const json& doc, Scene& scene, bool asPrefab,
           GameObject** prefabRoot, std::string& error) {
  Engine& engine = Engine::Get();
  SceneManager& sm = engine.sceneManager();
  LoadContext ctx;
  ctx.contentDir = contentDir;
  ctx.scene = &scene;
  engine.SuspendActivation();
  std::vector<GameObject*> builtRoots;
  try {
    if (asPrefab) {
      ctx.depth = 1;
      GameObject* root = BuildObject(ctx, doc, file, "", nullptr, nullptr);
      builtRoots.push_back(root);
      ctx.roots.push_back(root);
    } else {
      if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        Fail(file, "", "a scene file is {\"objects\": [...]}");
      const json& objects = doc["objects"];
      for (size_t i = 0; i < objects.size(); ++i)
        builtRoots.push_back(BuildObject(ctx, objects[i], file, "/objects/" + std::to_string(i), nullptr, nullptr));
    }
    ApplyFields(ctx);
  } catch (const std::exception& e) {
    // A LoadError names the JSON path; a JSON exception (a value of a type no check above
    // expected) at least names the file rather than ending the game.
    const auto* load = dynamic_cast<const LoadError*>(&e);
    error = load ? load->message : file + ": /: " + e.what();
    // Objects of a root that failed half-way are roots of their own in the scene list. Gather
    // them while every created object is still alive: destroying a root frees its subtree.
    std::vector<GameObject*> doomed = builtRoots;
    for (GameObject* go : ctx.created)
      if (go && !go->transform()->parent() && std::find(doomed.begin(), doomed.end(), go) == doomed.end())
        doomed.push_back(go);
    for (GameObject* go : doomed) engine.DestroyImmediate(go);
    engine.ResumeActivation();
    return false;
  }
  engine.ResumeActivation();
  if (asPrefab) {
    GameObject* root = builtRoots.front();
    // Assets live outside every loaded scene and never get their steps; Instantiate clones them
    // into the active scene.
    sm.assetScene().AdoptSubtree(root);
    *prefabRoot = root;
    return true;
  }
  for (GameObject* r : builtRoots)
    if (r->scene() != &scene) scene.AdoptSubtree(r);
  for (GameObject* r : builtRoots) Activate(r);
  return true;
}

}  // namespace

bool SceneLoader::LoadSceneFromText(const std::string& contentDir, const std::string& fileName, const std::string& text,
                                    Scene& scene, std::string& error) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    error = fileName + ": /: not valid JSON: " + e.what();
    return false;
  }
  return Build(contentDir, fileName, doc, scene, false, nullptr, error);
}

bool SceneLoader::LoadScene(const std::string& contentDir, const std::string& file, Scene& scene, std::string& error) {
  std::shared_ptr<const json> doc;
  try {
    doc = ReadSceneDoc(contentDir, file);
  } catch (const LoadError& e) {
    error = e.message;
    return false;
  }
  return Build(contentDir, file, *doc, scene, false, nullptr, error);
}

GameObject* SceneLoader::LoadPrefabAsset(const std::string& contentDir, const std::string& file, std::string& error) {
  auto& assets = State().assets;
  if (auto it = assets.find(file); it != assets.end() && it->second) return it->second.Get();
  std::shared_ptr<const json> doc;
  try {
    doc = ReadPrefabDoc(contentDir, file);
  } catch (const LoadError& e) {
    error = e.message;
    return nullptr;
  }
  GameObject* root = nullptr;
  if (!Build(contentDir, file, *doc, Engine::Get().sceneManager().assetScene(), true, &root, error)) return nullptr;
  assets[file] = root;
  return root;
}

void SceneLoader::ClearPrefabAssets() {
  if (LoaderState* state = EngineContext::Current().Find<LoaderState>()) state->assets.clear();
}

}  // namespace engine
