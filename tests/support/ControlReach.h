#pragma once

// Whether each control of a panel reaches its own setting: a table of a person's steps, one a
// control, and of the setting each should change, checked against the panel read into its plain
// settings before and after every step.

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace korv::test {

template <class Settings>
struct ControlReach {
    const char* control;
    // The person's step on the control: clicks and keys on the visible window.
    std::function<void()> step;
    // What of the settings the control should set, as text ("1" for a box on, a colour's name).
    std::function<QString(const Settings&)> reached;
    QString expected;
};

// For each row in the table's order: after its step what the row reaches is the row's expected
// value, and what every other row reaches is as it was before the step. A control read from
// another's place, or two swapped, fails both ways.
template <class Settings>
void expectEachControlReachesItsSetting(const QList<ControlReach<Settings>>& rows,
                                        const std::function<Settings()>& read)
{
    for (const ControlReach<Settings>& row : rows) {
        SCOPED_TRACE(row.control);
        const Settings before = read();
        EXPECT_NE(row.reached(before), row.expected) << "the step would change nothing";
        row.step();
        if (::testing::Test::HasFatalFailure())
            return;
        const Settings after = read();
        EXPECT_EQ(row.reached(after), row.expected);
        for (const ControlReach<Settings>& other : rows) {
            if (&other != &row) {
                EXPECT_EQ(other.reached(after), other.reached(before)) << other.control << " changed too";
            }
        }
    }
}

}  // namespace korv::test
