/*
 * Posts tasks, steps an Engine frame by frame and compares the order in which the tasks ran. Post
 * takes no engine, so the queue is state that the engines share.
 */
#include "platform/time/MainThread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/loop/Engine.h"

namespace kivo::testing {
namespace {

TEST(MainThreadTest, TasksRunOnALaterFrameInDueOrderAndAFailureStopsNoOther) {
    Engine engine;
    std::vector<std::string> ran;
    MainThread::Post([&] { ran.push_back("late"); }, 0.05);
    MainThread::Post([&] {
        ran.push_back("first");
        MainThread::Post([&] { ran.push_back("posted by a task"); });
    });
    MainThread::Post([] { throw std::runtime_error("boom"); });
    MainThread::Post([&] { ran.push_back("after the failure"); });
    EXPECT_TRUE(ran.empty());
    engine.RunFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "after the failure"}));
    engine.RunFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "after the failure", "posted by a task"}));
    engine.RunFrames(2);
    EXPECT_EQ(ran.back(), "late");
    MainThread::Post([&] { ran.push_back("dropped"); });
    // Building a second Engine has to discard what is still queued, although the first one is
    // still in scope.
    Engine next;
    next.RunFrames(1);
    EXPECT_NE(ran.back(), "dropped");
}

}  // namespace
}  // namespace kivo::testing
