/*
 * Checks how ExitSchedule treats the wall clock between ticks. start records a first time, and
 * each tick compares the new time with the last one to report whether an exit time was crossed,
 * with the messages that go with it. Only a step back of more than twelve hours counts as midnight
 * passing.
 */
#include "core/session/sessionrecords.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(ExitScheduleClock, OnlyAStepBackOfMoreThanHalfADayIsTheNextDay) {
    const struct {
        const char* previous;
        const char* now;
        const char* exitTime;
        bool exits;
    } cases[] = {
        {"10:01:00", "10:00:59", "14:00", false}, // a correction of one second
        {"10:01:00", "09:00:00", "14:00", false},
        {"10:01:00", "09:00:00", "09:30", false}, // times inside the step back are not reached again
        {"22:00:00", "10:00:00", "23:00", false}, // exactly twelve hours back is still today
        {"22:00:00", "09:59:00", "23:00", true},  // more than twelve hours back: midnight passed
        {"23:55:00", "00:05:00", "00:01", true},
        {"23:55:00", "00:05:00", "23:58", true},
        {"23:55:00", "00:05:00", "00:06", false},
    };
    // Each case builds a fresh schedule with the exit time in both lists, so an exit yields two
    // messages. For example, 23:55 to 00:05 rolls the day: 23:58 and 00:01 lie in the crossed
    // span, but 00:06 is still ahead.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.previous) + " -> " + c.now + " exit " + c.exitTime);
        ExitSchedule schedule({QString::fromLatin1(c.exitTime)}, {QString::fromLatin1(c.exitTime)});
        schedule.start(QString::fromLatin1(c.previous));
        const ExitSchedule::Tick tick = schedule.tick(QString::fromLatin1(c.now));
        EXPECT_EQ(tick.exitProgram, c.exits);
        EXPECT_EQ(tick.messages.size(), c.exits ? 2 : 0);
    }
}

// The one-second step back neither exits nor counts as a new day. Later ticks measure from
// 10:00:59, so only the move from 10:20 to 10:31 crosses 10:30.
TEST(ExitScheduleClock, AfterAStepBackTheTimerGoesOnFromTheNewTime) {
    ExitSchedule schedule({"10:30"}, {});
    schedule.start("10:01:00");
    EXPECT_FALSE(schedule.tick("10:00:59").exitProgram);
    EXPECT_FALSE(schedule.tick("10:20:00").exitProgram);
    EXPECT_TRUE(schedule.tick("10:31:00").exitProgram);
}
