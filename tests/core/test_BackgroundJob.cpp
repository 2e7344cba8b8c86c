// A background job: its result comes back by value to the thread that started it, and what it
// raised is raised there.
#include "rtl/BackgroundJob.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

TEST(BackgroundJob, GivesItsResultByValueOnce) {
    auto Input = std::make_unique<std::string>("teht\xE4v\xE4t");
    TBackgroundJob<std::string> Job([Text = std::move(Input)] { return *Text + " luettu"; });
    EXPECT_TRUE(Job.Pending());
    EXPECT_EQ(Job.Take(), "teht\xE4v\xE4t luettu");
    EXPECT_FALSE(Job.Pending());
    EXPECT_FALSE(Job.Done());
}

TEST(BackgroundJob, WhatTheWorkRaisesIsRaisedAtTheTaking) {
    TBackgroundJob<int> Job([]() -> int { throw std::runtime_error("ei onnistunut"); });
    EXPECT_THROW(Job.Take(), std::runtime_error);
    EXPECT_FALSE(Job.Pending());
}

TEST(BackgroundJob, ANewJobInItsPlaceWaitsForTheOldOne) {
    int Old = 0;
    TBackgroundJob<int> Job([&Old] { return Old = 1; });
    Job = TBackgroundJob<int>([] { return 2; });
    EXPECT_EQ(Old, 1) << "the old job ended before its place was taken";
    EXPECT_EQ(Job.Take(), 2);
}

}  // namespace
