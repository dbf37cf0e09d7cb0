/*
 * Checks SafeName's three static helpers against fixed expectations. sanitize turns a slash or a
 * NUL into "_" and keeps every other character, and it gives no result for names that stand for a
 * folder itself: empty, "." and "..". join adds a sanitized name to a folder with exactly one
 * slash between them, and it fails where sanitize fails or the folder is empty. isInside accepts
 * only paths strictly below the folder.
 */
#include "platform/paths/SafeName.h"

#include <gtest/gtest.h>

using korv::platform::SafeName;

TEST(SafeName, Sanitize)
{
    struct Case {
        QString in;
        std::optional<QString> out;
    };
    // The NUL is appended as a QChar because a C string literal would end at it; it is expected to
    // become "_", as a slash does.
    const QString withNul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b.jpg");
    const Case cases[] = {
        {"photo.jpg", QString("photo.jpg")},
        {"../../etc/passwd", QString(".._.._etc_passwd")},
        {"/", QString("_")},
        {withNul, QString("a_b.jpg")},
        {"  ", QString("  ")},
        {".hidden", QString(".hidden")},
        {"...", QString("...")},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
    };
    // Streaming the input names the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(SafeName::sanitize(c.in), c.out) << c.in.toStdString();
}

TEST(SafeName, JoinKeepsTheResultInsideTheFolder)
{
    EXPECT_EQ(SafeName::join("/data/out/", "a.jpg"), QString("/data/out/a.jpg"));
    EXPECT_EQ(SafeName::join("/data/out", "a.jpg"), QString("/data/out/a.jpg"));
    // The doubled trailing slash collapses to one. The slashes in the name are replaced, so
    // "x/../../y" stays a single entry inside the folder.
    EXPECT_EQ(SafeName::join("/data/out//", "x/../../y"), QString("/data/out/x_.._.._y"));
    EXPECT_EQ(SafeName::join("/", "a"), QString("/a"));
    EXPECT_EQ(SafeName::join("/data/out/", ".."), std::nullopt);
    EXPECT_EQ(SafeName::join("/data/out/", "."), std::nullopt);
    EXPECT_EQ(SafeName::join("/data/out/", ""), std::nullopt);
    EXPECT_EQ(SafeName::join("", "a.jpg"), std::nullopt);
}

TEST(SafeName, IsInside)
{
    EXPECT_TRUE(SafeName::isInside("/data/out", "/data/out/a.jpg"));
    EXPECT_TRUE(SafeName::isInside("/data/out/", "/data/out/sub/a.jpg"));
    EXPECT_FALSE(SafeName::isInside("/data/out", "/data/out"));
    EXPECT_FALSE(SafeName::isInside("/data/out", "/data/out/"));
    // This path shares the folder's text as a prefix but is a sibling, so a plain prefix test
    // would not be enough.
    EXPECT_FALSE(SafeName::isInside("/data/out", "/data/outside.jpg"));
    // The path begins with the folder but climbs out through "..", so it does not count as inside.
    EXPECT_FALSE(SafeName::isInside("/data/out", "/data/out/../secret"));
    EXPECT_FALSE(SafeName::isInside("/data/out", ""));
}
