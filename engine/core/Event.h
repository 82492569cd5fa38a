#pragma once
// Multicast callbacks. Subscribers are identified by (owner, member function) so they can be
// unsubscribed by the same pair; a subscriber whose owner has been destroyed is skipped.
// Unsubscribing inside a raise takes effect at once without disturbing the others' turns.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

template <class... Args>
class Event {
 public:
  // Room for the usual few subscribers from the start: subscribing in the middle of play (a panel
  // that comes up during a ride) then takes nothing from the heap.
  Event() { subscribers_.reserve(kReservedSubscribers); }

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
      if (!s.removed && s.ownerPtr == owner && std::memcmp(s.method, key, sizeof(key)) == 0) {
        Remove(i);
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
      if (!subscribers_[i].removed && subscribers_[i].token == token) {
        Remove(i);
        return;
      }
  }

  /// Calls every live subscriber in subscription order. Subscriptions added during the call wait
  /// for the next raise; one removed during the call is not called after its removal.
  void Raise(Args... args) {
    // Removals during the raise only mark their entry, so no index shifts under the loop.
    ++raising_;
    const size_t n = subscribers_.size();
    for (size_t i = 0; i < n; ++i) {
      Subscriber& s = subscribers_[i];
      if (s.removed || (s.ownerPtr && !s.owner)) continue;
      if (s.function) {
        auto fn = s.function;  // the callback may unsubscribe itself
        fn(args...);
      } else {
        s.thunk(s.ownerPtr, s.method, args...);
      }
    }
    if (--raising_ == 0 && removedCount_ > 0) {
      subscribers_.erase(
          std::remove_if(subscribers_.begin(), subscribers_.end(), [](const Subscriber& s) { return s.removed; }),
          subscribers_.end());
      removedCount_ = 0;
    }
  }

  bool HasSubscribers() const { return SubscriberCount() > 0; }
  size_t SubscriberCount() const { return subscribers_.size() - removedCount_; }

 private:
  static constexpr size_t kReservedSubscribers = 4;
  struct Subscriber {
    Ref<Object> owner;
    void* ownerPtr = nullptr;
    alignas(void*) unsigned char method[16] = {};
    void (*thunk)(void*, const unsigned char*, Args...) = nullptr;
    std::function<void(Args...)> function;
    int token = 0;
    bool removed = false;  // unsubscribed during a raise; erased when the raise ends
  };

  void Remove(size_t i) {
    if (raising_ == 0) {
      subscribers_.erase(subscribers_.begin() + static_cast<long>(i));
      return;
    }
    subscribers_[i].removed = true;
    ++removedCount_;
  }

  std::vector<Subscriber> subscribers_;
  size_t removedCount_ = 0;
  int raising_ = 0;
  int lastToken_ = 0;
};

}  // namespace engine
