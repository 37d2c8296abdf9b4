// A notification with any number of listeners. Connect returns the connection that keeps
// the listener: the listener goes when its connection is disconnected, destroyed or
// overwritten, so an owner that keeps its connections as members is never called after it
// has gone, and no listener can replace another.
// Listeners run in the order they connected. One disconnected while the signal fires is not
// called after that; one connected meanwhile is called from the next firing on; a signal
// that goes while it fires calls no further listener. A listener that throws stops the
// firing: the exception reaches the one who fired, the later listeners are not called.
// A connection may outlive its signal.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TConnection {
public:
  TConnection() = default;
  explicit TConnection(std::function<void()> release) : release_(std::move(release)) {}
  TConnection(TConnection&& other) noexcept : release_(std::exchange(other.release_, nullptr)) {}
  TConnection& operator=(TConnection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      release_ = std::exchange(other.release_, nullptr);
    }
    return *this;
  }
  ~TConnection() { Disconnect(); }
  void Disconnect() {
    if (auto release = std::exchange(release_, nullptr)) release();
  }

private:
  std::function<void()> release_;
};

template <class... Args>
class TSignal {
public:
  using Listener = std::function<void(Args...)>;
  TSignal() = default;
  TSignal(const TSignal&) = delete;
  TSignal& operator=(const TSignal&) = delete;
  ~TSignal() {
    for (const auto& slot : *slots_) slot->Live = false;
  }

  // An empty listener connects nothing: the connection returned is not connected.
  [[nodiscard]] TConnection Connect(Listener listener) {
    if (!listener) return {};
    auto slot = std::make_shared<Slot>(Slot{std::move(listener), true});
    slots_->push_back(slot);
    return TConnection([list = std::weak_ptr<Slots>(slots_), weak = std::weak_ptr<Slot>(slot)] {
      const auto gone = weak.lock();
      if (!gone) return;
      gone->Live = false;
      if (const auto listed = list.lock()) std::erase(*listed, gone);
    });
  }
  // Calls every listener connected now; each gets the same arguments (a reference argument,
  // such as an abort flag, is shared: a later listener sees what an earlier one wrote).
  void operator()(Args... args) const {
    const Slots now = *slots_;
    for (const auto& slot : now)
      if (slot->Live) slot->Call(args...);
  }
  bool Empty() const { return slots_->empty(); }
  std::size_t Count() const { return slots_->size(); }

private:
  struct Slot {
    Listener Call;
    bool Live;
  };
  using Slots = std::vector<std::shared_ptr<Slot>>;
  std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};
