// Which files the batch sort acts on: the criteria of its panel against one file at a time,
// with small files made for the test and labels from a stand-in.
#include "platform/color/IccProfile.h"
#include "platform/paths/FileLabels.h"
#include "services/QVFileProperty.h"
#include "services/SortCriteria.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using korv::services::SortCriteria;
using korv::services::fileMeetsCriteria;

namespace {

// Labels as a test sets them; a file it does not know has none.
class Labels final : public korv::platform::FileLabels {
public:
    // An unknown path reads as label 0, while a path inserted with std::nullopt reads as no answer
    // at all; the cases below use that second form for a label that cannot be read.
    std::optional<int> labelNumber(const QString& path) const override { return byPath.value(path, 0); }
    QHash<QString, std::optional<int>> byPath;
};

// The files are made once for the whole suite in one temporary folder and are only read by the
// tests, so every case can share them.
class SortCriteriaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer because it is static: it lives from here until TearDownTestSuite, and
        // path() is usable only in between.
        s_dir = new QTemporaryDir;
        using korv::test::convert;
        // photo.jpg and photo.JPG are two files that differ only in the case of the extension, so
        // the extension cases can tell a case-exact equality from a containment that ignores case.
        for (const char* name : {"photo.jpg", "photo.JPG", "holiday2024.jpg", "IMG_0001.jpeg"})
            convert({"-size", "64x48", "xc:teal", path(name)});
        // Both formats are 1920 by 40, so the same width criterion is checked on a JPEG and a PNG.
        convert({"-size", "1920x40", "gradient:white-black", path("wide.jpg")});
        convert({"-size", "1920x40", "gradient:white-black", path("wide.png")});
        // Stored 1920 by 1080; the case below expects a width of 1080, the size as the photo is
        // seen, not as it is stored.
        korv::test::makeCameraJpeg(path("turned.jpg"), 1920, 1080, 6);
        convert({"-size", "64x48", "xc:teal", path("comment.jpg")});
        // "Boxes of apples" holds an "x" but no "X", which lets the comment cases show that
        // containment ignores case.
        korv::test::exiftoolWrite(path("comment.jpg"), {"-UserComment=Boxes of apples"});
        // A file that is not an image, with an "x" in its bytes: its width reads 0 and it has no
        // comment or profile, so the comment search does not look at the file's contents.
        QFile text(path("notes.txt"));
        // An ASSERT in a static function only returns from it early; the files not yet written are
        // then missing from every test.
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("x marks the spot\n");
        text.close();
        // A name as some file systems store it: "e" and a combining accent.
        convert({"-size", "8x8", "xc:teal", path(QStringLiteral("cafe\u0301.jpg"))});
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QString path(const QString& name) { return s_dir->filePath(name); }
    // Narrow names are read as UTF-8 so that both overloads reach the same folder entry.
    static QString path(const char* name) { return path(QString::fromUtf8(name)); }

    // Turns on only the image criterion; the other criteria keep their defaults, which are off, as
    // the "no criterion on" case shows.
    static SortCriteria image(int property, int comparison, const QString& value)
    {
        SortCriteria criteria;
        criteria.imagePropertyOn = true;
        criteria.imageProperty = property;
        criteria.imageComparison = comparison;
        criteria.imageValue = value;
        return criteria;
    }
    // Takes the criteria by value so that calls can nest: name(…, image(…)) returns criteria with
    // both the image and the name criterion on.
    static SortCriteria name(int part, int comparison, const QString& value, SortCriteria criteria = {})
    {
        criteria.nameOn = true;
        criteria.namePart = part;
        criteria.nameComparison = comparison;
        criteria.nameValue = value;
        return criteria;
    }
    // The number goes in the field `label`; the same nesting as in name() applies, so label(…,
    // name(…)) turns on all three.
    static SortCriteria label(int test, int number, SortCriteria criteria = {})
    {
        criteria.labelOn = true;
        criteria.labelTest = test;
        criteria.label = number;
        return criteria;
    }

    static QTemporaryDir* s_dir;
};

QTemporaryDir* SortCriteriaTest::s_dir = nullptr;

// Indices with no named constant here: name part 1 compares the extension, and label test 1 means
// "is not".
constexpr int kExtension = 1;
constexpr int kIsNot = 1;

TEST_F(SortCriteriaTest, EachCriterionAndTheirOrder)
{
    using C = SortCriteria;
    // photo.jpg has label 3 and holiday2024.jpg has one that cannot be read; every other file
    // reads as 0. So "label is 0" fails on the unreadable one, while "is not 0" passes on it.
    Labels labels;
    labels.byPath.insert(path("photo.jpg"), 3);
    labels.byPath.insert(path("holiday2024.jpg"), std::nullopt);

    struct Case {
        const char* what;
        SortCriteria criteria;
        QString file;
        bool acted;
    };
    // Each criterion alone, then the combinations. When a criterion that is on fails, the answer
    // is false whatever follows. An unknown index in a criterion that is on neither passes nor
    // fails: the file meets the criteria only if some other criterion that is on passes, and it
    // meets none when that criterion is on alone.
    const Case cases[] = {
        {"extension equals JPG, photo.jpg", name(kExtension, C::Equals, "JPG"), path("photo.jpg"), false},
        {"extension equals JPG, photo.JPG", name(kExtension, C::Equals, "JPG"), path("photo.JPG"), true},
        {"extension contains jp, photo.JPG", name(kExtension, C::Contains, "jp"), path("photo.JPG"), true},
        {"extension contains jp, photo.jpg", name(kExtension, C::Contains, "jp"), path("photo.jpg"), true},
        {"extension contains jp, notes.txt", name(kExtension, C::Contains, "jp"), path("notes.txt"), false},
        {"name ends with 2024", name(C::BaseName, C::EndsWith, "2024"), path("holiday2024.jpg"), true},
        {"name ends with jpg (the extension is no part)", name(C::BaseName, C::EndsWith, "jpg"), path("holiday2024.jpg"), false},
        {"name begins with holi", name(C::BaseName, C::BeginsWith, "holi"), path("holiday2024.jpg"), true},
        {"name begins with Holi (case counts)", name(C::BaseName, C::BeginsWith, "Holi"), path("holiday2024.jpg"), false},
        {"name ends with 2024 keeps case apart", name(C::BaseName, C::EndsWith, "O"), path("photo.jpg"), false},
        {"name equals the name without extension", name(C::BaseName, C::Equals, "holiday2024"), path("holiday2024.jpg"), true},
        {"name equals the whole name", name(C::BaseName, C::Equals, "holiday2024.jpg"), path("holiday2024.jpg"), false},
        {"name contains img, any case", name(C::BaseName, C::Contains, "img"), path("IMG_0001.jpeg"), true},
        {"a composed name matches its decomposed file", name(C::BaseName, C::Contains, QStringLiteral("caf\u00e9")),
         path(QStringLiteral("cafe\u0301.jpg")), true},

        {"width equals 1920", image(C::PixelWidth, C::Equals, "1920"), path("wide.jpg"), true},
        {"width equals 1920, PNG", image(C::PixelWidth, C::Equals, "1920"), path("wide.png"), true},
        {"width equals 1920.0 (text, not number)", image(C::PixelWidth, C::Equals, "1920.0"), path("wide.jpg"), false},
        {"width begins with 19", image(C::PixelWidth, C::BeginsWith, "19"), path("wide.jpg"), true},
        {"height equals 40", image(C::PixelHeight, C::Equals, "40"), path("wide.jpg"), true},
        {"width of a turned photo as it is seen", image(C::PixelWidth, C::Equals, "1080"), path("turned.jpg"), true},
        {"a text file's width reads 0", image(C::PixelWidth, C::Equals, "0"), path("notes.txt"), true},
        {"comment contains x", image(C::UserComment, C::Contains, "x"), path("comment.jpg"), true},
        {"comment contains X, any case", image(C::UserComment, C::Contains, "X"), path("comment.jpg"), true},
        {"comment contains x, text file", image(C::UserComment, C::Contains, "x"), path("notes.txt"), false},
        {"comment begins with Boxes", image(C::UserComment, C::BeginsWith, "Boxes"), path("comment.jpg"), true},
        {"comment of a photo without one", image(C::UserComment, C::Contains, "x"), path("photo.jpg"), false},
        {"profile contains srgb", image(C::ColorProfile, C::Contains, "srgb"), path("photo.jpg"), true},
        {"profile equals its name",
         image(C::ColorProfile, C::Equals, korv::platform::IccProfile::sRGB().name()), path("photo.jpg"), true},
        {"profile of a text file", image(C::ColorProfile, C::Contains, "srgb"), path("notes.txt"), false},
        {"any other comparison index is equality", image(C::PixelWidth, 9, "1920"), path("wide.jpg"), true},

        {"label is 3", label(C::LabelIs, 3), path("photo.jpg"), true},
        {"label is 3, unlabelled", label(C::LabelIs, 3), path("photo.JPG"), false},
        {"label is 0, unlabelled", label(C::LabelIs, 0), path("photo.JPG"), true},
        {"label is 0, unreadable", label(C::LabelIs, 0), path("holiday2024.jpg"), false},
        {"label is not 0, labelled", label(kIsNot, 0), path("photo.jpg"), true},
        {"label is not 0, unreadable", label(kIsNot, 0), path("holiday2024.jpg"), true},
        {"label is not 0, unlabelled", label(kIsNot, 0), path("photo.JPG"), false},

        {"no criterion on", SortCriteria{}, path("photo.jpg"), false},
        {"a failing image criterion ends it", name(C::BaseName, C::Contains, "photo", image(C::PixelWidth, C::Equals, "1")),
         path("photo.jpg"), false},
        {"image and name pass", name(C::BaseName, C::Contains, "wide", image(C::PixelWidth, C::Equals, "1920")),
         path("wide.jpg"), true},
        {"image and name pass, label fails",
         label(C::LabelIs, 5, name(C::BaseName, C::Contains, "wide", image(C::PixelWidth, C::Equals, "1920"))),
         path("wide.jpg"), false},
        {"a failing name criterion ends it", label(kIsNot, 5, name(C::BaseName, C::Contains, "zzz")), path("photo.jpg"),
         false},
        {"an unknown property leaves it to the name", name(C::BaseName, C::Contains, "photo", image(7, C::Equals, "1")),
         path("photo.jpg"), true},
        {"an unknown property alone acts on nothing", image(7, C::Equals, "1"), path("photo.jpg"), false},
        {"an unknown name comparison leaves it to the label", label(C::LabelIs, 3, name(C::BaseName, 9, "zzz")),
         path("photo.jpg"), true},
        {"an unknown name comparison alone acts on nothing", name(C::BaseName, 9, "photo"), path("photo.jpg"), false},
        {"an unknown name comparison keeps the image's answer",
         name(C::BaseName, 9, "zzz", image(C::PixelWidth, C::Equals, "1920")), path("wide.jpg"), true},
    };
    // The case's text goes into the failure message, so a failing row is named rather than
    // numbered.
    for (const Case& c : cases)
        EXPECT_EQ(fileMeetsCriteria(c.criteria, c.file, labels), c.acted) << c.what;
}

TEST_F(SortCriteriaTest, NamePartsAndLabelTexts)
{
    // Built without labels, since only the name parts are read here.
    const QVFileProperty props;
    // The parts come in the order whole name, extension, base name. Only the last dot of the
    // file's own name counts: archive.tar.gz gives "gz" and "archive.tar". A name with no dot, or
    // with only a leading one as in .hidden, has an empty extension. The dot in the folder v1.2 is
    // ignored. A relative path keeps the extension's case.
    const struct {
        const char* path;
        QStringList parts;
    } names[] = {
        {"/p/photo.jpg", {"photo.jpg", "jpg", "photo"}},
        {"/p/archive.tar.gz", {"archive.tar.gz", "gz", "archive.tar"}},
        {"/p/README", {"README", "", "README"}},
        {"/p/.hidden", {".hidden", "", ".hidden"}},
        {"/p/v1.2/notes", {"notes", "", "notes"}},
        {"relative.PNG", {"relative.PNG", "PNG", "relative"}},
    };
    for (const auto& n : names)
        EXPECT_EQ(props.hGetFileNameProps(QString::fromUtf8(n.path)), n.parts) << n.path;

    Labels labels;
    labels.byPath.insert("/p/red.jpg", 6);
    labels.byPath.insert("/p/locked.jpg", std::nullopt);
    const QVFileProperty labelled(&labels);
    // The label is given as its number in text; an unknown file gives "0", and a label that cannot
    // be read gives "none", not an empty string.
    EXPECT_EQ(labelled.qvGetFileLabel("/p/red.jpg"), "6");
    EXPECT_EQ(labelled.qvGetFileLabel("/p/plain.jpg"), "0");
    EXPECT_EQ(labelled.qvGetFileLabel("/p/locked.jpg"), "none");
}

}  // namespace
