// The process-wide holders as the first caller finds them; kept in its own executable so that
// no other test can have written them before.
#include "services/cKeepNumber.h"
#include "services/cNSStringHandling.h"
#include "services/cSelectedFunction.h"

#include <gtest/gtest.h>

TEST(SharedState, HoldersAreEmptyUntilFirstWrittenAndCopyWhatTheyAreGiven)
{
    cSelectedFunction& selected = cSelectedFunction::sharedModel();
    cKeepNumber& number = cKeepNumber::sharedNumber();
    EXPECT_EQ(selected.myString(), std::nullopt);
    EXPECT_EQ(number.myNumberString(), std::nullopt);
    EXPECT_EQ(&selected, &cSelectedFunction::sharedModel());
    EXPECT_EQ(&number, &cKeepNumber::sharedNumber());

    // With nothing stored the first numbering call counts from 0 and stores "1".
    EXPECT_EQ(cNSStringHandling().hNumbering("", "a.jpg", 1, "_", "", 2, "0", "0"), "a_01.jpg");
    EXPECT_EQ(number.myNumberString(), QString("1"));

    QString key = "textWM";
    selected.setMyString(key);
    key.append("-changed");
    EXPECT_EQ(cSelectedFunction::sharedModel().myString(), QString("textWM"));
    selected.setMyString("");
    EXPECT_EQ(selected.myString(), QString(""));
}
