// The export's rules that need no picture: the page name, the ratio presets and the page count.
#include "gallery/GallerySettings.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace korv::gallery;

namespace {

TEST(GalleryRules, ThePageNameIsASafeNameThatIsNotTheIndexPage)
{
    const QString notReadable = QStringLiteral("is not one line of printable characters without a leading dot");
    const QString indexPage = QStringLiteral("is the index page's own");
    struct Case {
        QString field;
        QString name;
        QString logged;  // part of the log line; none when empty
    };
    const QList<Case> cases{
        {"", "myIndex", {}},          {" ", "myIndex", {}},         {"  ", "  ", {}},
        {"gallery", "gallery", {}},   {"a/b", "a_b", {}},           {QStringLiteral("Été 2024"), QStringLiteral("Été 2024"), {}},
        {".", "myIndex", notReadable}, {"..", "myIndex", notReadable}, {"index", "myIndex", indexPage},
        {"INDEX", "myIndex", indexPage}, {"Index", "myIndex", indexPage}, {"index2", "index2", {}},
        {QString("x") + QChar(u'\0'), "x_", {}},
        // A hidden page, and names of more than one line or with characters no one sees.
        {"../x", "myIndex", notReadable}, {".hidden", "myIndex", notReadable},
        {"a\nb", "myIndex", notReadable}, {"a\tb", "myIndex", notReadable},
        {QStringLiteral("a\u2028b"), "myIndex", notReadable}, {QStringLiteral("a\u200Bb"), "myIndex", notReadable},
    };
    for (const Case& c : cases) {
        const korv::test::LogCapture log;
        EXPECT_EQ(pageNameOf(c.field), c.name) << c.field.toStdString();
        const QString lines = log.lines().join('\n');
        if (c.logged.isEmpty())
            EXPECT_TRUE(lines.isEmpty()) << c.field.toStdString() << ": " << lines.toStdString();
        else
            EXPECT_TRUE(lines.contains(c.logged)) << c.field.toStdString() << ": " << lines.toStdString();
    }
    // The log line shows an unseen character by its number.
    const korv::test::LogCapture log;
    pageNameOf("a\nb");
    EXPECT_TRUE(log.lines().join('\n').contains("\"a\\u000ab\"")) << log.lines().join('\n').toStdString();
}

TEST(GalleryRules, RatioPresetsDivideBeforeTheyMultiply)
{
    const QList<std::pair<int, int>> atWidth1000{{1, 1000}, {2, 666}, {3, 1500}, {4, 333},
                                                 {5, 750},  {6, 1332}, {7, 747}, {8, 558}};
    for (const auto& [index, height] : atWidth1000)
        EXPECT_EQ(ratioHeight(index, 1000), height) << index;
    // The height as typed: nothing to set.
    for (const int index : {0, 9, -1})
        EXPECT_EQ(ratioHeight(index, 1000), std::nullopt) << index;
    EXPECT_EQ(ratioHeight(8, 7), 0);
    EXPECT_EQ(ratioHeight(2, 0), 0);
}

TEST(GalleryRules, PagesHoldColumnsTimesRowsPhotos)
{
    struct Case {
        int photos;
        int columns;
        int rows;
        int pages;
    };
    const QList<Case> cases{
        {24, 4, 6, 1}, {25, 4, 6, 2}, {1, 4, 6, 1}, {0, 4, 6, 0},
        // No column or row counts as one.
        {3, 0, 1, 3}, {3, 1, 0, 3}, {3, -2, -2, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageCount(c.photos, c.columns, c.rows), c.pages) << c.photos << " at " << c.columns << "x" << c.rows;
}

}  // namespace
