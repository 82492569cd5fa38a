#pragma once
// Multicast callbacks. Subscribers are identified by (owner, member function) so they can be
// unsubscribed by the same pair; a subscriber whose owner has been destroyed is skipped.
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

template <class... Args>
class Event {
 public:
  template <class C>
  void Subscribe(C* owner, void (C::*method)(Args...)) {
    Subscriber s;
    s.owner = Ref<Object>(static_cast<Object*>(owner));
    s.ownerPtr = owner;
    static_assert(sizeof(method) <= sizeof(s.method), "member function pointer too large");
    std::memcpy(s.method, &method, sizeof(method));
    s.thunk = [](void* o, const unsigned char* m, Args... args) {
      void (C::*fn)(Args...);
      std::memcpy(&fn, m, sizeof(fn));
      (static_cast<C*>(o)->*fn)(args...);
    };
    subscribers_.push_back(std::move(s));
  }

  template <class C>
  void Unsubscribe(C* owner, void (C::*method)(Args...)) {
    unsigned char key[sizeof(Subscriber::method)] = {};
    std::memcpy(key, &method, sizeof(method));
    for (size_t i = 0; i < subscribers_.size(); ++i) {
      const Subscriber& s = subscribers_[i];
      if (s.ownerPtr == owner && std::memcmp(s.method, key, sizeof(key)) == 0) {
        subscribers_.erase(subscribers_.begin() + static_cast<long>(i));
        return;  // one subscription removed per call, as multicast delegates do
      }
    }
  }

  /// A callback owned by `owner` (skipped once the owner is gone); returns a token for Unsubscribe.
  int Subscribe(Object* owner, std::function<void(Args...)> fn) {
    Subscriber s;
    s.owner = Ref<Object>(owner);
    s.ownerPtr = owner;
    s.function = std::move(fn);
    s.token = ++lastToken_;
    subscribers_.push_back(std::move(s));
    return lastToken_;
  }
  void Unsubscribe(int token) {
    for (size_t i = 0; i < subscribers_.size(); ++i)
      if (subscribers_[i].token == token) {
        subscribers_.erase(subscribers_.begin() + static_cast<long>(i));
        return;
      }
  }

  /// Calls every live subscriber in subscription order. Subscriptions added during the call wait
  /// for the next raise.
  void Raise(Args... args) {
    const size_t n = subscribers_.size();
    for (size_t i = 0; i < n && i < subscribers_.size(); ++i) {
      Subscriber& s = subscribers_[i];
      if (s.ownerPtr && !s.owner) continue;
      if (s.function) {
        auto fn = s.function;  // the callback may unsubscribe itself
        fn(args...);
      } else {
        s.thunk(s.ownerPtr, s.method, args...);
      }
    }
  }

  bool HasSubscribers() const { return !subscribers_.empty(); }
  size_t SubscriberCount() const { return subscribers_.size(); }
  void Clear() { subscribers_.clear(); }

 private:
  struct Subscriber {
    Ref<Object> owner;
    void* ownerPtr = nullptr;
    alignas(void*) unsigned char method[16] = {};
    void (*thunk)(void*, const unsigned char*, Args...) = nullptr;
    std::function<void(Args...)> function;
    int token = 0;
  };
  std::vector<Subscriber> subscribers_;
  int lastToken_ = 0;
};

}  // namespace engine
