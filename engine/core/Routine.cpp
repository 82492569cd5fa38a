#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = Wait::Frame;
  resumeFrame = Time::frameCount + 1;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = Wait::Time;
  resumeTime = Time::time + w.seconds;
  return {};
}

void Routine::DestroyChain(std::coroutine_handle<promise_type> h) {
  while (h) {
    auto child = h.promise().wait == Wait::Child ? h.promise().child : std::coroutine_handle<promise_type>{};
    h.destroy();
    h = child;
  }
}

bool Routine::Step(std::coroutine_handle<promise_type> h, int frame, float time) {
  promise_type& p = h.promise();
  switch (p.wait) {
    case Wait::Frame:
      if (frame < p.resumeFrame) return false;
      break;
    case Wait::Time:
      if (time < p.resumeTime) return false;
      break;
    case Wait::Child:
      if (!Step(p.child, frame, time)) return false;
      p.child.destroy();
      p.child = {};
      break;
    case Wait::None:
      break;
  }
  p.wait = Wait::None;
  h.resume();
  return h.done();
}

}  // namespace engine
