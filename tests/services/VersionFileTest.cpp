// The version file of the update check: which bodies announce a build, and the sheet's text.
#include "services/VersionFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

using korv::services::PublishedVersion;
using korv::services::VersionFile;

namespace {

TEST(VersionFile, WellFormedBodiesGiveTheirThreeFields)
{
    // Each case pairs a body with the version, build and note it must give; the build cases show
    // that leading blanks, a sign and trailing letters are accepted, and that a value too large
    // for an int such as 99999999999 comes out as INT_MAX.
    const struct {
        QByteArray body;
        const char* version;
        int build;
        const char* note;
    } cases[] = {
        {"5.2;120;New filters", "5.2", 120, "New filters"},
        // Fields after the third are not read, so a ";" in the note cuts it.
        {"5.2;120;New filters;more", "5.2", 120, "New filters"},
        {"5.2; 120;x", "5.2", 120, "x"},
        {"5.2;\t120;x", "5.2", 120, "x"},
        {"5.2;120abc;x", "5.2", 120, "x"},
        {"5.2;+121;x", "5.2", 121, "x"},
        {"5.2;-3;x", "5.2", -3, "x"},
        {"5.2;99999999999;x", "5.2", INT_MAX, "x"},
        {"5.2;120;", "5.2", 120, ""},
        // A line break at the end belongs to the note.
        {"5.2;120;Faster\n", "5.2", 120, "Faster\n"},
        {"6.0 \xc3\xa9t\xc3\xa9;130;Fen\xc3\xaatres", "6.0 été", 130, "Fenêtres"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        // The problem text starts as "unchanged" so that the check at the end proves a successful
        // parse leaves it untouched.
        QString problem = QStringLiteral("unchanged");
        const std::optional<PublishedVersion> published = VersionFile::parse(c.body, &problem);
        ASSERT_TRUE(published);
        EXPECT_EQ(published->version, QString::fromUtf8(c.version));
        EXPECT_EQ(published->build, c.build);
        EXPECT_EQ(published->note, QString::fromUtf8(c.note));
        EXPECT_EQ(problem, QStringLiteral("unchanged"));
    }
}

// Each failing body must make parse return nothing and set the exact problem text; an empty body
// and an HTML page each count as one field.
TEST(VersionFile, OtherBodiesAnnounceNothingAndSayWhy)
{
    const struct {
        QByteArray body;
        const char* problem;
    } cases[] = {
        {"5.2;abc;notes", "the build of the version file is no number"},
        {"5.2;;notes", "the build of the version file is no number"},
        {"5.2;-;notes", "the build of the version file is no number"},
        {"5.2;120", "the version file holds 2 field(s), not three"},
        {"5.2", "the version file holds 1 field(s), not three"},
        {"", "the version file holds 1 field(s), not three"},
        {"<html><body>Not found</body></html>", "the version file holds 1 field(s), not three"},
        {"5.2;120;\xff\xfe", "the version file is not UTF-8 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        QString problem;
        // parse must give an empty optional here, so nothing is announced for these bodies.
        EXPECT_FALSE(VersionFile::parse(c.body, &problem));
        EXPECT_EQ(problem, QLatin1String(c.problem));
    }
}

// The sheet's text is the version, a space, then the note, and it comes only when the published
// build is above the running one.
TEST(VersionFile, OnlyANewerBuildGivesTheSheetsText)
{
    const PublishedVersion published{QStringLiteral("5.2"), 120, QStringLiteral("New filters")};
    EXPECT_EQ(VersionFile::notice(published, 119), QStringLiteral("5.2 New filters"));
    // INT_MIN as the running build still gets the text.
    EXPECT_EQ(VersionFile::notice(published, INT_MIN), QStringLiteral("5.2 New filters"));
    // An equal build (120), a newer running build (121) and INT_MAX all give an empty QString.
    for (const int running : {120, 121, INT_MAX})
        EXPECT_EQ(VersionFile::notice(published, running), QString()) << running;
}

}  // namespace
