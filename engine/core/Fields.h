#pragma once
// Field reflection: each component lists its serialized fields once, in `Fields(FieldVisitor&)`.
// The scene loader, Instantiate and the state dump are visitors over that one list.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;
class Component;
class FieldVisitor;

/// Type-erased access to a `Ref<T>` field.
class RefField {
 public:
  virtual ~RefField() = default;
  virtual Object* Get() const = 0;
  /// Points the field at `go` (or the component of the field's type on it). False if `go` has none.
  virtual bool SetFromGameObject(GameObject* go) = 0;
  virtual void Clear() = 0;
  /// Name of the referenced type, for messages.
  virtual const char* TypeName() const = 0;
};

/// Type-erased access to a `std::vector<T>` field.
class ListField {
 public:
  virtual ~ListField() = default;
  virtual size_t Size() const = 0;
  virtual void Resize(size_t n) = 0;
  virtual void VisitElement(FieldVisitor& v, size_t i) = 0;
};

/// Type-erased access to a record field: a plain struct held by value that lists its own fields
/// with `void Fields(FieldVisitor&)` and names itself with `static constexpr const char*
/// kRecordName` (a laser's pattern step, a spline's control point). In a scene file a record is
/// a JSON object with those fields; lists of records are lists of such objects.
class RecordField {
 public:
  virtual ~RecordField() = default;
  virtual void VisitFields(FieldVisitor& v) = 0;
  /// Name of the record type, for messages.
  virtual const char* TypeName() const = 0;
};

/// The most a content-driven size may be: an int field's value or a list field's length. The scene
/// loader refuses a file that asks for more, naming the field and the limit; the other visitors
/// see a plain field. Written next to the field it bounds:
///   v("maxParticles", maxParticles, Limit{kMaxParticles});
struct Limit {
  int most;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Visit(const char* name, bool& v) = 0;
  virtual void Visit(const char* name, int& v) = 0;
  virtual void Visit(const char* name, float& v) = 0;
  virtual void Visit(const char* name, std::string& v) = 0;
  virtual void Visit(const char* name, Vector2& v) = 0;
  virtual void Visit(const char* name, Vector3& v) = 0;
  virtual void Visit(const char* name, Quaternion& v) = 0;
  virtual void Visit(const char* name, Color& v) = 0;
  virtual void VisitRef(const char* name, RefField& ref) = 0;
  virtual void VisitList(const char* name, ListField& list) = 0;
  /// A record's fields are visited by the record itself; visitors that only look for top-level
  /// values (tools reading one field) may leave it alone.
  virtual void VisitRecord(const char* /*name*/, RecordField& /*record*/) {}
  virtual void VisitLimited(const char* name, int& v, Limit /*limit*/) { Visit(name, v); }
  virtual void VisitLimited(const char* name, ListField& list, Limit /*limit*/) { VisitList(name, list); }

  template <class T>
  void operator()(const char* name, T& value);
  template <class T>
  void operator()(const char* name, T& value, Limit limit);
};

namespace detail {

GameObject* OwnerOf(Object* o);  // a component's game object, or the game object itself

template <class T>
class RefAdapter final : public RefField {
 public:
  explicit RefAdapter(Ref<T>& r) : ref_(r) {}
  Object* Get() const override { return ref_.Get(); }
  bool SetFromGameObject(GameObject* go) override;
  void Clear() override { ref_.Reset(); }
  const char* TypeName() const override;

 private:
  Ref<T>& ref_;
};

template <class T>
class ListAdapter final : public ListField {
 public:
  explicit ListAdapter(std::vector<T>& v) : v_(v) {}
  size_t Size() const override { return v_.size(); }
  void Resize(size_t n) override { v_.resize(n); }
  void VisitElement(FieldVisitor& vis, size_t i) override {
    if constexpr (std::is_same_v<T, bool>) {
      bool b = v_[i];
      vis(nullptr, b);
      v_[i] = b;
    } else {
      vis(nullptr, v_[i]);
    }
  }

 private:
  std::vector<T>& v_;
};

template <class T>
class RecordAdapter final : public RecordField {
 public:
  explicit RecordAdapter(T& r) : rec_(r) {}
  void VisitFields(FieldVisitor& v) override { rec_.Fields(v); }
  const char* TypeName() const override { return T::kRecordName; }

 private:
  T& rec_;
};

template <class T>
concept Record = requires(T& t, FieldVisitor& v) {
  t.Fields(v);
  T::kRecordName;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

}  // namespace detail

template <class T>
void FieldVisitor::operator()(const char* name, T& value) {
  if constexpr (std::is_enum_v<T>) {
    static_assert(sizeof(T) == sizeof(int), "serialized enums are 32-bit");
    int i = static_cast<int>(value);
    Visit(name, i);
    value = static_cast<T>(i);
  } else if constexpr (detail::IsRef<T>::value) {
    detail::RefAdapter adapter(value);
    VisitRef(name, adapter);
  } else if constexpr (detail::IsVector<T>::value) {
    detail::ListAdapter adapter(value);
    VisitList(name, adapter);
  } else if constexpr (detail::Record<T>) {
    detail::RecordAdapter adapter(value);
    VisitRecord(name, adapter);
  } else {
    Visit(name, value);
  }
}

template <class T>
void FieldVisitor::operator()(const char* name, T& value, Limit limit) {
  if constexpr (detail::IsVector<T>::value) {
    detail::ListAdapter adapter(value);
    VisitLimited(name, adapter, limit);
  } else {
    static_assert(std::is_same_v<T, int>, "a Limit bounds an int or a list");
    VisitLimited(name, value, limit);
  }
}

}  // namespace engine
