/*
 * Tests drive QtEventLoop only through its public calls: ProcessMessages with a timeout in
 * milliseconds, 0 or WaitForever, AddTimer and RemoveTimer, Post, Run with Terminate,
 * SetExceptionHandler and TickCount. Callbacks run only while the test pumps the loop, and they
 * capture test locals by reference, so each test pumps until a flag or string shows the expected
 * dispatch happened.
 */
#include "platform/qt/qt_event_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "qt_app_fixture.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Each test gets a fresh loop inside the Qt application that QtAppTest sets up, so no timers or
// posted work carry over between tests.
class QtEventLoopTest : public QtAppTest {
 protected:
  QtEventLoop loop_;
};

// Qt may wake a wait for its own housekeeping, but an idle loop must sleep, not spin.
TEST_F(QtEventLoopTest, IdleWaitsSleepInsteadOfSpinning) {
  int waits = 0;
  const auto start = Clock::now();
  while (Clock::now() - start < milliseconds(300)) {
    loop_.ProcessMessages(100);
    ++waits;
  }
  // 300 ms of 100 ms waits should take about 3 calls; the bound of 10 leaves room for Qt's own
  // wakeups, while a loop that returned at once would count thousands.
  EXPECT_LE(waits, 10);
}

TEST_F(QtEventLoopTest, WaitEndsAtTheFirstEventBeforeTheDeadline) {
  bool fired = false;
  const auto id = loop_.AddTimer(30, [&] { fired = true; });
  const auto start = Clock::now();
  while (!fired)
    loop_.ProcessMessages(60'000);
  // The 30 ms timer is the only event, so returning far sooner than the 60 s deadline shows the
  // wait ended on the timer.
  EXPECT_LT(Clock::now() - start, milliseconds(30'000));
  // Timers repeat, so this one is removed before `fired` goes out of scope.
  loop_.RemoveTimer(id);
}

TEST_F(QtEventLoopTest, PostedWorkRunsInOrderAfterWhatWasQueued) {
  std::string order;
  loop_.Post([&] {
    order += 'a';
    // Posted while 'a' runs, so it queues behind 'b', which was posted earlier: the expected order
    // is "abc".
    loop_.Post([&] { order += 'c'; });
  });
  loop_.Post([&] { order += 'b'; });
  loop_.ProcessMessages(0);
  while (order.size() < 3)
    loop_.ProcessMessages(1000);
  EXPECT_EQ(order, "abc");
}

TEST_F(QtEventLoopTest, WaitForeverReturnsAfterADispatch) {
  bool ran = false;
  loop_.Post([&] { ran = true; });
  // WaitForever returns only after something was dispatched; the posted callback is the only work,
  // so `ran` is already true.
  loop_.ProcessMessages(EventLoop::WaitForever);
  EXPECT_TRUE(ran);
}

TEST_F(QtEventLoopTest, TimerRepeatsUntilItRemovesItself) {
  int fires = 0;
  EventLoop::TimerId id = 0;
  // Callbacks run only inside ProcessMessages, so `id` is assigned before the lambda first reads
  // it by reference.
  id = loop_.AddTimer(5, [&] {
    if (++fires == 3) loop_.RemoveTimer(id);
  });
  bool later = false;
  // At 100 ms this timer gives the 5 ms one time for many more than 3 fires, so a count of exactly
  // 3 shows the removal made from its own callback held.
  loop_.AddTimer(100, [&] { later = true; });
  while (!later)
    loop_.ProcessMessages(EventLoop::WaitForever);
  EXPECT_EQ(fires, 3);
}

// A modal box pumps the loop from inside a callback: timers and posted work go on there.
TEST_F(QtEventLoopTest, NestedLoopInsideACallbackKeepsDispatching) {
  int ticks = 0;
  const auto ticker = loop_.AddTimer(5, [&] { ++ticks; });
  bool nestedDone = false;
  loop_.Post([&] {
    bool closed = false;
    loop_.AddTimer(50, [&] { closed = true; });
    // This inner pump runs inside a posted callback; the 5 ms ticker must still fire during the 50
    // ms it lasts.
    while (!closed)
      loop_.ProcessMessages(EventLoop::WaitForever);
    nestedDone = true;
  });
  while (!nestedDone)
    loop_.ProcessMessages(EventLoop::WaitForever);
  EXPECT_GE(ticks, 2);
  loop_.RemoveTimer(ticker);
}

TEST_F(QtEventLoopTest, TerminateEndsRun) {
  loop_.AddTimer(10, [&] { loop_.Terminate(); });
  EXPECT_FALSE(loop_.Terminated());
  loop_.Run();
  EXPECT_TRUE(loop_.Terminated());
}

TEST_F(QtEventLoopTest, ExceptionFromACallbackReachesTheHandlerAndTheLoopGoesOn) {
  std::vector<std::string> errors;
  loop_.SetExceptionHandler([&](const std::exception& e) { errors.push_back(e.what()); });
  bool after = false;
  loop_.Post([] { throw std::runtime_error("boom"); });
  loop_.Post([&] { after = true; });
  while (!after)
    loop_.ProcessMessages(1000);
  EXPECT_EQ(errors, std::vector<std::string>{"boom"});
}

TEST_F(QtEventLoopTest, TickCountIsMillisecondsIn31Bits) {
  const std::uint32_t before = loop_.TickCount();
  std::this_thread::sleep_for(milliseconds(20));
  const std::uint32_t after = loop_.TickCount();
  EXPECT_LE(after, 0x7FFFFFFFu);
  // Masking the difference keeps it right across a wrap: before 0x7FFFFFF0 and after 0x4 give
  // 0x80000014 unmasked, 0x14 = 20 masked.
  EXPECT_GE((after - before) & 0x7FFFFFFFu, 20u);
}

}  // namespace
}  // namespace platform
