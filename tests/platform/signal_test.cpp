/*
 * Tests TSignal and TConnection: listeners run in connection order at each firing, and each stays
 * connected only while its TConnection handle lives and has not been disconnected. The cases cover
 * moving and overwriting handles, connecting and disconnecting from inside a firing, a signal
 * destroyed while it fires, handles that outlive their signal, a reference argument shared by
 * listeners, and a listener that throws. The table-driven tests build fresh state for each case,
 * so one case cannot leak listeners into the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Signal.h"

namespace {

using Names = std::vector<std::string>;

TEST(Signal, ListenersHearEveryFiringInTheOrderTheyConnected) {
  TSignal<int> signal;
  Names heard;
  std::vector<TConnection> connections;
  for (const char* name : {"a", "b", "c"})
    connections.push_back(signal.Connect([&heard, name](int value) { heard.push_back(name + std::to_string(value)); }));
  // The three handles kept in `connections` hold the listeners; a handle that was thrown away
  // would have dropped its listener.
  EXPECT_EQ(signal.Count(), 3u);
  signal(1);
  signal(2);
  EXPECT_EQ(heard, (Names{"a1", "b1", "c1", "a2", "b2", "c2"}));
}

TEST(Signal, AnEmptyListenerConnectsNothing) {
  TSignal<> signal;
  // A null listener gives a handle with nothing behind it, and calling Disconnect on it must do
  // nothing.
  TConnection connection = signal.Connect(nullptr);
  EXPECT_TRUE(signal.Empty());
  EXPECT_NO_THROW(signal());
  connection.Disconnect();
  EXPECT_TRUE(signal.Empty());
}

// Two listeners, "first" and "second", each kept by its own connection; the case does
// something to the connections, then the signal fires once.
struct st_TwoListeners {
  TSignal<> Signal;
  Names Heard;
  // These are optional so that a case can destroy a handle with reset() while the struct, and its
  // signal, still live.
  std::optional<TConnection> First;
  std::optional<TConnection> Second;
  // Kept outlives every case's Act, so a listener moved into it must still be heard at the firing.
  TConnection Kept;
  TConnection Listen(const std::string& name) {
    return Signal.Connect([this, name] { Heard.push_back(name); });
  }
};

TEST(Signal, AConnectionKeepsItsListenerUntilItGoes) {
  struct Case {
    const char* Name;
    std::function<void(st_TwoListeners&)> Act;
    Names Expected;
  } cases[] = {
      {"left alone", [](st_TwoListeners&) {}, {"first", "second"}},
      {"destroyed", [](st_TwoListeners& l) { l.First.reset(); }, {"second"}},
      {"disconnected", [](st_TwoListeners& l) { l.First->Disconnect(); }, {"second"}},
      {"disconnected twice, then destroyed",
       [](st_TwoListeners& l) {
         l.First->Disconnect();
         l.First->Disconnect();
         l.First.reset();
       },
       {"second"}},
      {"moved into a handle that stays, the old handle destroyed",
       [](st_TwoListeners& l) {
         // The move hands the listener to Kept; destroying the emptied source handle afterwards
         // must not disconnect it.
         l.Kept = std::move(*l.First);
         l.First.reset();
       },
       {"first", "second"}},
      {"moved into a handle that goes",
       [](st_TwoListeners& l) {
         // `passing` is destroyed when the lambda returns, so "first" is gone before the signal
         // fires.
         TConnection passing(std::move(*l.First));
         l.First.reset();
       },
       {"second"}},
      {"overwritten by a new connection", [](st_TwoListeners& l) { *l.First = l.Listen("third"); },
       {"second", "third"}},
      {"moved onto the other's handle", [](st_TwoListeners& l) { *l.Second = std::move(*l.First); }, {"first"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    st_TwoListeners l;
    l.First = l.Listen("first");
    l.Second = l.Listen("second");
    // Assigning over a handle drops the listener it held: overwriting First leaves "second" and
    // then "third", which connected later, and moving onto Second leaves only "first".
    c.Act(l);
    l.Signal();
    EXPECT_EQ(l.Heard, c.Expected);
    // The count matching what was heard shows that a dropped listener is removed from the signal,
    // not just silenced.
    EXPECT_EQ(l.Signal.Count(), c.Expected.size());
  }
}

// Listeners a, b and c; during the first firing one of them changes the connections.
struct st_Changing {
  TSignal<> Signal;
  Names Heard;
  std::map<std::string, TConnection> Connections;
  void Listen(const std::string& name, const std::string& actor, const std::function<void(st_Changing&)>& act) {
    // `done` lives in each listener's copy of the lambda, so the action runs only at the first
    // firing. Assigning to an existing map entry destroys the old handle, which is how "replaces
    // itself" moves "a" to the end.
    Connections[name] = Signal.Connect([this, name, actor, act, done = false]() mutable {
      Heard.push_back(name);
      if (name == actor && !done) {
        done = true;
        act(*this);
      }
    });
  }
};

TEST(Signal, ChangesDuringAFiringAreSafeAndCountFromTheNextListener) {
  // Erasing the map entry destroys its TConnection, which disconnects that listener.
  const auto drop = [](const char* name) { return [name](st_Changing& s) { s.Connections.erase(name); }; };
  struct Case {
    const char* Name;
    const char* Actor;
    std::function<void(st_Changing&)> Act;
    Names FirstFiring;
    Names SecondFiring;
  } cases[] = {
      {"a listener disconnects itself", "a", drop("a"), {"a", "b", "c"}, {"b", "c"}},
      {"a listener disconnects a later one", "a", drop("b"), {"a", "c"}, {"a", "c"}},
      {"a listener disconnects an earlier one", "b", drop("a"), {"a", "b", "c"}, {"b", "c"}},
      {"the last listener disconnects itself", "c", drop("c"), {"a", "b", "c"}, {"a", "b"}},
      {"a listener disconnects every one", "a", [](st_Changing& s) { s.Connections.clear(); }, {"a"}, {}},
      {"a listener connects a new one", "b",
       [](st_Changing& s) { s.Listen("d", "", nullptr); },
       {"a", "b", "c"},
       {"a", "b", "c", "d"}},
      {"a listener replaces itself", "a",
       [](st_Changing& s) { s.Listen("a", "", nullptr); },
       {"a", "b", "c"},
       {"b", "c", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    st_Changing s;
    // In the first firing, a listener disconnected later in the list is already skipped, while one
    // connected during the firing is heard only from the second firing on.
    for (const char* name : {"a", "b", "c"}) s.Listen(name, c.Actor, c.Act);
    s.Signal();
    EXPECT_EQ(s.Heard, c.FirstFiring);
    s.Heard.clear();
    s.Signal();
    EXPECT_EQ(s.Heard, c.SecondFiring);
  }
}

TEST(Signal, ASignalThatGoesWhileItFiresCallsNoFurtherListener) {
  auto signal = std::make_unique<TSignal<>>();
  Names heard;
  TConnection a = signal->Connect([&] {
    heard.push_back("a");
    // This destroys the signal while its call operator is still running; the firing must stop here
    // without calling b.
    signal.reset();
  });
  TConnection b = signal->Connect([&] { heard.push_back("b"); });
  (*signal)();
  EXPECT_EQ(heard, (Names{"a"}));
  EXPECT_EQ(signal, nullptr);
  // The connections outlive their signal: disconnecting one and destroying both are safe.
  a.Disconnect();
}

TEST(Signal, ConnectionsOutliveTheirSignal) {
  TConnection kept;
  TConnection moved;
  {
    TSignal<int> signal;
    kept = signal.Connect([](int) {});
    moved = signal.Connect([](int) {});
  }
  // Moving and disconnecting handles whose signal no longer exists must not reach the signal.
  TConnection other(std::move(moved));
  kept.Disconnect();
  kept = std::move(other);
}

// The progress event passes its abort flag by reference: every listener reads and writes
// the same flag.
TEST(Signal, AReferenceArgumentIsSharedByEveryListener) {
  TSignal<int, bool&> progress;
  Names heard;
  // The flag is written through the reference, so the later listener and the caller see it: at 60
  // the reader hears "abort".
  TConnection stopper = progress.Connect([](int percent, bool& abort) {
    if (percent >= 50) abort = true;
  });
  TConnection reader = progress.Connect([&](int percent, bool& abort) {
    heard.push_back(std::to_string(percent) + (abort ? " abort" : " go on"));
  });
  for (int percent : {10, 60}) {
    bool abort = false;
    progress(percent, abort);
    EXPECT_EQ(abort, percent >= 50);
  }
  EXPECT_EQ(heard, (Names{"10 go on", "60 abort"}));
}

TEST(Signal, AListenerThatThrowsStopsTheFiringOnly) {
  TSignal<> signal;
  Names heard;
  bool thrown = false;
  TConnection a = signal.Connect([&] { heard.push_back("a"); });
  TConnection b = signal.Connect([&] {
    heard.push_back("b");
    if (!thrown) {
      thrown = true;
      throw std::runtime_error("once");
    }
  });
  TConnection c = signal.Connect([&] { heard.push_back("c"); });
  // `thrown` makes b throw only once. The exception leaves the call before c runs, and all
  // connections stay, so the next firing reaches all three.
  EXPECT_THROW(signal(), std::runtime_error);
  EXPECT_EQ(heard, (Names{"a", "b"}));
  heard.clear();
  signal();
  EXPECT_EQ(heard, (Names{"a", "b", "c"}));
}

}  // namespace
