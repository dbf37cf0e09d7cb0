// The placeholder tags of the watermark text: replaced by each photo's values as its file holds
// them (written by exiftool), and inserted from the Text tab of the real window.
#include "WatermarkWindow.h"

#include "engine/QVImageHandling.h"
#include "platform/graphics/TextLayout.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/NotificationCenter.h"
#include "services/mMeta.h"
#include "support/Fixtures.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

using korv::platform::ImageProperties;
using korv::platform::ImageSource;
using korv::test::tick;

namespace {

// A 4000 × 3000 photo with two creators, a date, keywords and usage terms.
class Placeholders : public ::testing::Test {
protected:
    // Builds the two photos once for the whole suite, before its first test, and keeps them in
    // statics that every test reads. IMG_1.jpg gets its 4000 × 3000 size and 300 pixels per inch
    // from convert, and then its metadata from exiftool. bare.png gets no exiftool step, so it
    // stays without IPTC or EXIF.
    static void SetUpTestSuite()
    {
        // Made on the heap so that the folder and its files last across all tests of the suite;
        // deleting it in TearDownTestSuite removes them.
        s_dir = new QTemporaryDir;
        s_photo = s_dir->filePath(QStringLiteral("IMG_1.jpg"));
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("4000x3000"), QStringLiteral("xc:#8090a0"),
                             QStringLiteral("-density"), QStringLiteral("300"), QStringLiteral("-units"),
                             QStringLiteral("PixelsPerInch"), s_photo});
        // By-line and Keywords are each written more than once to make repeated IPTC entries. The
        // cases expect only the first creator, "Ann", and all three keywords joined as "sea; sun;
        // sand".
        korv::test::exiftoolWrite(
            s_photo, {QStringLiteral("-IPTC:By-line=Ann"), QStringLiteral("-IPTC:By-line=Bob"),
                      QStringLiteral("-IPTC:By-lineTitle=Photographer"),
                      QStringLiteral("-EXIF:DateTimeOriginal=2021:06:30 14:05:09"),
                      QStringLiteral("-IPTC:Keywords=sea"), QStringLiteral("-IPTC:Keywords=sun"),
                      QStringLiteral("-IPTC:Keywords=sand"), QStringLiteral("-IPTC:Headline=Beach"),
                      QStringLiteral("-XMP-xmpRights:UsageTerms=No reuse"), QStringLiteral("-EXIF:UserComment=Low tide")});
        s_bare = s_dir->filePath(QStringLiteral("bare.png"));
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("xc:white"), s_bare});
    }
    static void TearDownTestSuite() { delete s_dir; }

    // Reads the photo's properties through ImageSource and expands them with a fresh QVWatermark.
    // name is the value that <[IMGFN]> takes; it defaults to empty.
    static QString expand(const QString& text, const QString& photo, const QString& name = QString())
    {
        const ImageSource source(photo);
        return QVWatermark().hExpandPhotoPropertyTags(text, source.properties(), name);
    }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QString s_photo;
    static inline QString s_bare;
};

TEST_F(Placeholders, TagsBecomeThePhotosValues)
{
    struct Case {
        const char* text;
        const char* photo;
        const char* expanded;
    };
    // <[IMGFN]> gives the name that was passed, "Trip-001.jpg", not the file's own "IMG_1.jpg".
    // <[IMGCD]> keeps the date exactly as it is stored. Tags match only as written, so the
    // lower-case <[imgw]> and the unknown <[IMGX]> pass through.
    const Case cases[] = {
        {"<[IPTCCREA]> <[IMGCD]>", "IMG_1.jpg", "Ann 2021:06:30 14:05:09"},
        {"<[IMGW]>x<[IMGH]>", "IMG_1.jpg", "4000x3000"},
        {"<[IMGDPI]> dpi, <[IMGD]> bits, <[IMGCM]>", "IMG_1.jpg", "300 dpi, 8 bits, RGB"},
        {"<[IPTCKEYW]>", "IMG_1.jpg", "sea; sun; sand"},
        {"<[IPTCFUNC]>: <[IPTCHEAD]>, <[IPTCTERM]>", "IMG_1.jpg", "Photographer: Beach, No reuse"},
        {"<[IMGEUC]> / <[IMGEUC]>", "IMG_1.jpg", "Low tide / Low tide"},
        {"<[IMGFN]>", "IMG_1.jpg", "Trip-001.jpg"},
        // Without IPTC or EXIF every such tag turns into nothing.
        {"<[IPTCHEAD]>!", "bare.png", "!"},
        {"<[IMGCD]><[IPTCCREA]><[IPTCKEYW]><[IMGEUC]>", "bare.png", ""},
        // Text that is no tag stays as typed.
        {"© <[IMGX]> <[imgw]>", "IMG_1.jpg", "© <[IMGX]> <[imgw]>"},
    };
    for (const Case& c : cases) {
        // The case names only a file, which is looked up in the suite's folder; the case text is
        // printed when a check fails.
        const QString photo = s_dir->filePath(QLatin1String(c.photo));
        EXPECT_EQ(expand(QString::fromUtf8(c.text), photo, QStringLiteral("Trip-001.jpg")), QString::fromUtf8(c.expanded))
            << c.text;
    }
}

// An entry that is there but empty leaves its tag; a missing one removes it.
TEST_F(Placeholders, EmptyAndMissingEntriesDiffer)
{
    struct Case {
        const char* text;
        const char* group;
        const char* key;
        QVariant value;
        const char* expanded;
    };
    // An empty string, or a list whose first entry is empty, keeps the tag as typed. A key absent
    // from the group, or an empty list, removes it. In the second case only DateTimeOriginal is
    // set, so UserComment is missing. The Byline case keeps its tag although "Bob" follows,
    // because only the first entry is read.
    const Case cases[] = {
        {"[<[IMGEUC]>]", "{Exif}", "UserComment", QString(), "[<[IMGEUC]>]"},
        {"[<[IMGEUC]>]", "{Exif}", "DateTimeOriginal", QStringLiteral("x"), "[]"},
        {"[<[IPTCKEYW]>]", "{IPTC}", "Keywords", QStringList{QString()}, "[<[IPTCKEYW]>]"},
        {"[<[IPTCKEYW]>]", "{IPTC}", "Keywords", QStringList(), "[]"},
        {"[<[IPTCCREA]>]", "{IPTC}", "Byline", QStringList{QString(), QStringLiteral("Bob")}, "[<[IPTCCREA]>]"},
        {"[<[IPTCCAP]>]", "{IPTC}", "CaptionAbstract", QStringLiteral("Low <[IPTCCAP]> tide"), "[Low <[IPTCCAP]> tide]"},
    };
    for (const Case& c : cases) {
        ImageProperties properties;
        // Each case starts from empty properties that hold just the one entry.
        properties.setGroupValue(QLatin1String(c.group), QLatin1String(c.key), c.value);
        EXPECT_EQ(QVWatermark().hExpandPhotoPropertyTags(QLatin1String(c.text), properties, QString()),
                  QLatin1String(c.expanded))
            << c.text << " " << c.key;
    }
    // Whole numbers as digits, fractions with a point, whatever the language.
    ImageProperties numbers;
    numbers.setValue(QStringLiteral("PixelWidth"), 4000);
    // These values pin the number format. 299.5 keeps its point, 1234567.0 is written as 1234567
    // rather than in exponent form, and 72.0 becomes 72. <[IMGCP]> has no value and vanishes,
    // which leaves " .".
    numbers.setValue(QStringLiteral("DPIHeight"), 299.5);
    numbers.setValue(QStringLiteral("Depth"), 1234567.0);
    numbers.setValue(QStringLiteral("ColorModel"), 72.0);
    EXPECT_EQ(QVWatermark().hExpandPhotoPropertyTags(QStringLiteral("<[IMGW]> <[IMGDPI]> <[IMGD]> <[IMGCM]> <[IMGCP]>."),
                                                     numbers, QString()),
              QStringLiteral("4000 299.5 1234567 72 ."));
}

// Each tag of the typed text is replaced once: a value that holds tags goes in as it stands.
TEST_F(Placeholders, ValuesGoInAsTextAndAreNeverExpandedAgain)
{
    ImageProperties properties;
    // Each value is a tag or holds tags. The cases check that these come out as literal text and
    // are never expanded a second time.
    properties.setGroupValue(ImageProperties::kExif, QStringLiteral("UserComment"), QStringLiteral("<[IPTCCAP]>"));
    properties.setGroupValue(QStringLiteral("{IPTC}"), QStringLiteral("CaptionAbstract"),
                             QStringLiteral("Sea <[IMGEUC]><[IPTCKEYW]>"));
    properties.setGroupValue(QStringLiteral("{IPTC}"), QStringLiteral("Keywords"), QStringList{QStringLiteral("<[IMGFN]>")});
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"<[IMGEUC]> <[IPTCCAP]>", "<[IPTCCAP]> Sea <[IMGEUC]><[IPTCKEYW]>"},
        {"<[IPTCCAP]>|<[IPTCKEYW]>|<[IMGFN]>", "Sea <[IMGEUC]><[IPTCKEYW]>|<[IMGFN]>|a.jpg"},
        {"<[IMGEUC]><[IMGEUC]>", "<[IPTCCAP]><[IPTCCAP]>"},
    };
    // In the second case the Keywords value "<[IMGFN]>" goes in literally, while the typed
    // <[IMGFN]> becomes "a.jpg".
    for (const auto& c : cases)
        EXPECT_EQ(QVWatermark().hExpandPhotoPropertyTags(QLatin1String(c.text), properties, QStringLiteral("a.jpg")),
                  QLatin1String(c.expanded))
            << c.text;
    // Bounded: past the limit nothing is expanded at all.
    const QString text = QStringLiteral("ab<[IPTCCAP]>");
    // The expansion "ab" + "Sea " + "<[IMGEUC]>" + "<[IPTCKEYW]>" is 2 + 4 + 10 + 12 = 28
    // characters. That fits a limit of 35, but 28 is over 27, so the second call returns nullopt.
    EXPECT_EQ(QVWatermark().expandedPhotoPropertyTags(text, properties, QString(), 35),
              std::optional<QString>(QStringLiteral("abSea <[IMGEUC]><[IPTCKEYW]>")));
    EXPECT_EQ(QVWatermark().expandedPhotoPropertyTags(text, properties, QString(), 27), std::nullopt);
}

// Usage terms as the metadata panel writes them, and a damaged XMP block that reads as missing.
TEST_F(Placeholders, TermsFromTheMetadataPanelAndDamagedBlocks)
{
    const QString copy = s_dir->filePath(QStringLiteral("terms.jpg"));
    // Converting the bare PNG gives a JPEG with no metadata, so the terms can only come from what
    // mMeta writes.
    korv::test::convert({s_bare, copy});
    mMeta meta;
    QLineEdit terms(QStringLiteral("Editorial use only"));
    // hAddIPTCdata reads the terms from the panel's field, which here points at a local line edit
    // holding the text.
    meta.tfIPTCCopyRightTerms = &terms;
    ASSERT_EQ(meta.hAddIPTCdata(copy, 1), QStringLiteral("OK"));
    EXPECT_EQ(expand(QStringLiteral("<[IPTCTERM]>"), copy), QStringLiteral("Editorial use only"));

    const QString damaged = s_dir->filePath(QStringLiteral("damaged.jpg"));
    // In the damaged file the name and the date still expand, while the usage terms come out
    // empty, as if missing.
    korv::test::makeDamagedXmpJpeg(damaged, 64, 48);
    EXPECT_EQ(expand(QStringLiteral("<[IPTCNAME]>|<[IPTCTERM]>|<[IMGCD]>"), damaged),
              QStringLiteral("Harbour||2024:05:06 07:08:09"));
}

// A value holding control characters, marks or broken UTF-16 is written and drawn as text.
TEST_F(Placeholders, OddCharactersInValuesAreDrawnAsText)
{
    // The value holds a NUL, a tab, U+200F and an unpaired high surrogate U+D800. Expansion must
    // keep all of them unchanged, and drawing the value must still give an image.
    QString comment = QStringLiteral("a");
    comment += QChar(0);
    comment += QStringLiteral("\tb");
    comment += QChar(0x200F);
    comment += QChar(0xD800);
    comment += QStringLiteral("c");
    ImageProperties properties;
    properties.setGroupValue(ImageProperties::kExif, QStringLiteral("UserComment"), comment);
    const QString expanded = QVWatermark().hExpandPhotoPropertyTags(QStringLiteral("[<[IMGEUC]>]"), properties, QString());
    EXPECT_EQ(expanded, QLatin1Char('[') + comment + QLatin1Char(']'));
    korv::platform::TextStyle style;
    style.size = 24;
    style.color = korv::platform::Color::white();
    const korv::platform::Image drawn = QVImageHandling().imageWithAttributedString(expanded, style);
    ASSERT_FALSE(drawn.isNull());
    // At size 24 the text must draw wider than 20 pixels, so the odd characters do not stop the
    // drawing early.
    EXPECT_GT(drawn.width(), 20);
}

class PlaceholderInsertion : public korv::test::WatermarkWindow {};

TEST_F(PlaceholderInsertion, TheChosenTagGoesInWhiteAtTheEndAndThePreviewIsRedrawn)
{
    const QString photo = photos() + QStringLiteral("a.png");
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("64x48"), QStringLiteral("xc:teal"), photo});
    addPhotos({photo});
    // The live preview is turned on so that each change emits previewCalled.
    tick(gui().cbShowPreview);
    int redraws = 0;
    // The connection uses this local object as its context, so it ends with the test and the
    // lambda never outlives redraws.
    QObject counter;
    QObject::connect(&nib->collectionViewController, &cCollectionViewController::previewCalled, &counter,
                     [&redraws] { ++redraws; });

    QPlainTextEdit* text = wm().tvWaterMarkText;
    const QString typed = text->toPlainText();
    ASSERT_FALSE(typed.isEmpty());
    text->setFocus();
    // The cursor is moved to the start, so the check below shows that the tag is appended at the
    // end, not at the cursor.
    QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(text->textCursor().position(), 0);

    choose(wm().pubPhotoProperties, QStringLiteral("File name"));
    redraws = 0;
    click(wm().btnInsertPhotoProperty);
    EXPECT_EQ(text->toPlainText(), typed + QStringLiteral("<[IMGFN]>"));
    EXPECT_EQ(redraws, 1);
    // Every character of the tag is white; the text before it keeps its own colour.
    for (int back = 1; back <= 10; ++back) {
        QTextCursor at(text->document());
        at.movePosition(QTextCursor::End);
        // The cursor's charFormat is that of the character before it. back 1 to 9 therefore cover
        // the 9 characters of "<[IMGFN]>", and back 10 reaches the last typed character, which
        // must not be white.
        at.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, back - 1);
        EXPECT_EQ(at.charFormat().foreground().color() == QColor(Qt::white), back <= 9) << back;
    }
    // The output names' own pop-up and text are not touched.
    EXPECT_FALSE(gui().tvFileName->toPlainText().contains(QStringLiteral("<[IMGFN]>")));

    // With no placeholder chosen nothing is appended, and the preview is still redrawn.
    korv::platform::selectItemAtIndex(wm().pubPhotoProperties, -1);
    // The count is reset, so that only the redraw from this click is counted.
    redraws = 0;
    click(wm().btnInsertPhotoProperty);
    EXPECT_EQ(text->toPlainText(), typed + QStringLiteral("<[IMGFN]>"));
    EXPECT_EQ(redraws, 1);
    // The pop-up has one item for each tag in photoPropertyTag().
    EXPECT_EQ(QVWatermark::photoPropertyTag().size(), wm().pubPhotoProperties->count());
}

}  // namespace
