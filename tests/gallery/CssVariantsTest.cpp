// The stylesheets no export calls yet: the pattern variants of the float and grid layouts, the
// two slideshows and the responsive tile grid.
#include "gallery/cCssCreate.h"
#include "support/CommaLocale.h"
#include "support/GalleryGolden.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using korv::gallery::CssArguments;
using korv::gallery::PatternArguments;
using korv::gallery::ResponsiveGridArguments;
using korv::gallery::SlideshowArguments;
using korv::test::fileBytes;
using korv::test::firstDifference;
using korv::test::goldenStylesheet;

namespace {

// Only QVcss is made ahead. The slideshow and tile-grid sheets go in their own folders under the
// gallery folder, and the golden test shows those folders get made by the builders themselves.
class Variants : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(folder() + "QVcss"));
    }
    QString folder() const { return m_root.path() + QStringLiteral("/gallery/"); }
    QString gallerySheet() const { return folder() + QStringLiteral("QVcss/qvGScss.css"); }
    QString slideSheet() const { return folder() + QStringLiteral("QVSlideShowcss/qvlmrSlideshow.css"); }
    QString gridSheet() const { return folder() + QStringLiteral("QVResponsiveGridCss/qvlmrResponsiveGrid.css"); }
    CssArguments gallery() const { return korv::test::goldenCssArguments(folder()); }
    SlideshowArguments slideshow() const { return korv::test::goldenSlideshow(folder()); }
    ResponsiveGridArguments tiles() const { return korv::test::goldenResponsiveGrid(folder()); }

    // A builder's file, after checking that the builder says it was written.
    static QString text(const StylesheetWrite& write)
    {
        // The file is read from the path the builder reports, not from a fixed name, so a wrong
        // output path shows up as a missing or different file.
        EXPECT_TRUE(write.written) << write.reason.toStdString();
        return QString::fromUtf8(fileBytes(write.path));
    }

    // Each golden file with the call that writes it.
    struct Golden {
        // The call takes the builder as an argument, so one builder can be shared across all five
        // golden files.
        const char* file;
        std::function<StylesheetWrite(cCssCreate&)> call;
    };
    QList<Golden> goldens() const
    {
        const int columns = korv::test::kGoldenColumns;
        // The lambdas capture this, so they may be called only while the fixture exists. The
        // column count is captured by value.
        return {
            {"pattern-float.css", [this](cCssCreate& b) { return b.hCreateCss(gallery(), korv::test::goldenPattern()); }},
            {"pattern-grid.css",
             [this, columns](cCssCreate& b) { return b.hCreateCssGridMod2(gallery(), korv::test::goldenPattern(), columns); }},
            {"slideshow-fading.css", [this](cCssCreate& b) { return b.hCreateSlideShowCss(slideshow()); }},
            {"slideshow-sliding.css", [this](cCssCreate& b) { return b.hCreateSlideSliderShowCss(slideshow()); }},
            {"responsive-grid.css", [this](cCssCreate& b) { return b.hCreateResponsiveGridCss(tiles()); }},
        };
    }
    void expectGoldens()
    {
        // One builder writes every golden file twice. Neither the previous variant nor the first
        // call of the same variant may change a single byte.
        cCssCreate builder;
        for (const Golden& golden : goldens()) {
            const QByteArray expected = goldenStylesheet(QLatin1String(golden.file));
            ASSERT_FALSE(expected.isEmpty()) << golden.file;
            for (int call = 0; call < 2; ++call) {
                const StylesheetWrite write = golden.call(builder);
                EXPECT_TRUE(write.written) << golden.file;
                // firstDifference is printed so a mismatch shows where the bytes part, not just
                // that they differ.
                EXPECT_EQ(fileBytes(write.path), expected) << golden.file << ", " << firstDifference(fileBytes(write.path), expected);
            }
        }
    }

    // The text without the breakpoint rules, which run from the first media rule to the tail.
    static QString withoutBreakpoints(QString css)
    {
        // The variants and their sisters differ in how many breakpoints they write. Cutting from
        // the first "@media" up to the page navigation rule leaves only the text they should
        // share.
        const qsizetype start = css.indexOf(QStringLiteral("@media"));
        return css.remove(start, css.indexOf(QStringLiteral(".qvLMpageNav {")) - start);
    }

private:
    QTemporaryDir m_root;
};

TEST_F(Variants, TheGoldenArgumentsGiveTheGoldenFilesTwice) { expectGoldens(); }

TEST_F(Variants, ACommaDecimalLocaleChangesNoByte)
{
    const korv::test::CommaLocale german;
    ASSERT_TRUE(german.problem().isEmpty()) << german.problem().toStdString();
    expectGoldens();
}

TEST_F(Variants, WithoutThePatternTheVariantsDifferFromTheirSistersOnlyInTheirBreakpoints)
{
    const QString floatSister = withoutBreakpoints(text(cCssCreate().hCreateCss9(gallery())));
    const QString gridSister = withoutBreakpoints(text(cCssCreate().hCreateCssGridMod9(gallery(), 4)));
    const QString box = QStringLiteral(".qvSsPatternBox {\ncontent: \"\";\ntop: 0;\nleft: 0;\nposition: absolute;\n"
                                       "display: block;\nwidth: 100%;\nheight: 100%;\n}\n\n");
    // Every value except 1 leaves the pattern off. The float variant still writes exactly one
    // pattern box rule, which the grid variant does not.
    for (const int enabled : {0, 2, -1}) {
        PatternArguments pattern = korv::test::goldenPattern();
        pattern.patternEnabled = enabled;
        QString floatVariant = withoutBreakpoints(text(cCssCreate().hCreateCss(gallery(), pattern)));
        ASSERT_EQ(floatVariant.count(box), 1) << enabled;
        // Once the box rule is removed, the float variant must equal the plain float file outside
        // the breakpoints.
        EXPECT_EQ(floatVariant.remove(box), floatSister) << enabled;
        EXPECT_EQ(withoutBreakpoints(text(cCssCreate().hCreateCssGridMod2(gallery(), pattern, 4))), gridSister) << enabled;
    }
    // The float variant reads four column widths.
    CssArguments four = gallery();
    // Keeping only the first four column widths must still give the golden file, so the float
    // variant reads no further than four.
    four.columnWidths = four.columnWidths.mid(0, 4);
    EXPECT_EQ(text(cCssCreate().hCreateCss(four, korv::test::goldenPattern())).toUtf8(),
              goldenStylesheet(QStringLiteral("pattern-float.css")));
}

TEST_F(Variants, ThePatternGridsSevenBreakpointsRaiseTheColumns)
{
    const QList<std::pair<int, QList<int>>> cases{
        {2, {2, 1, 2, 2, 2, 2, 2}},        {3, {1, 2, 2, 3, 3, 3, 3}},        {6, {2, 3, 4, 5, 5, 5, 6}},
        {12, {4, 6, 8, 9, 10, 10, 12}},    {20, {8, 10, 14, 15, 16, 17, 20}},
    };
    const QList<int> widths{400, 700, 1000, 1200, 1400, 1600, 1800};
    for (const auto& [n, columns] : cases) {
        QString expected;
        for (int i = 0; i < widths.size(); ++i)
            expected += QStringLiteral("@media (min-width: %1px) {\n.qvLMimages { grid-template-columns: repeat(%2, 1fr); }}\n\n")
                            .arg(widths[i])
                            .arg(columns[i]);
        // The seven media rules must run back to back, in width order, directly before the page
        // navigation rule.
        EXPECT_TRUE(text(cCssCreate().hCreateCssGridMod2(gallery(), korv::test::goldenPattern(), n))
                        .contains(expected + ".qvLMpageNav {\n"))
            << n;
    }
}

TEST_F(Variants, TheSlidesStackTheirPhotosAndShareOneCycle)
{
    // The three placeholders are the z-index, the image name with its extension replaced by
    // "jpeg", and the cycle length in seconds.
    const QString slide = QStringLiteral(".slideProp {\nposition: absolute;\ntop: 0;\nleft: 0;\nz-index: %1;\n"
                                         "display: flex;\nalign-items: center;\nwidth: 100%;\nheight: 100%;\n"
                                         "transform: translateX( 800px );\n"
                                         "background-image: url( ../QVSsImages/%2);\n"
                                         "animation: opaqTransition %3s cubic-bezier(0, 0, 0, 0.97) infinite;\n}\n\n");
    struct Case {
        QList<QStringList> photos;
        QString seconds;
        QString first;     // the first slide's rule; empty for none
        QString followers; // the rules of the later slides
    };
    // The expected cycles fit the whole seconds multiplied by one more than the number of photos
    // kept. Five seconds with one photo gives 10, and 7.9 is cut to 7 for 14. "x" gives 0, and
    // three seconds with two kept photos gives 9.
    const QList<Case> cases{
        {{{"file:///p/one.jpg"}}, "5", slide.arg("1", "one.jpeg", "10"), ""},
        {{{"file:///p/one.jpg"}}, "7.9", slide.arg("1", "one.jpeg", "14"), ""},
        {{{"file:///p/one.jpg"}}, "x", slide.arg("1", "one.jpeg", "0"), ""},
        {{}, "5", "", ""},
        // An entry without its photo is left out; the others keep their order.
        {{{"file:///p/a.b.tif"}, {}, {""}, {"file:///p/two.png"}}, "3", slide.arg("2", "a.b.jpeg", "9"),
         ".slideProp.slide1 {\nz-index: 1;\nbackground-image: url( ../QVSsImages/two.jpeg);\nanimation-delay: 3s;\n}\n\n"},
        // Durations are reckoned in 32 bits.
        {{{"file:///p/one.jpg"}}, "2147483647", slide.arg("1", "one.jpeg", "-2"), ""},
    };
    for (const Case& c : cases) {
        SlideshowArguments a = slideshow();
        a.slidePhotos = c.photos;
        a.slideSeconds = c.seconds;
        const QString css = text(cCssCreate().hCreateSlideSliderShowCss(a));
        // The slide rules start after the rule that follows the title selector. The search finds
        // its closing "}\n\n" and skips those three characters.
        const qsizetype rules = css.indexOf(QStringLiteral(".qvSstitle {"));
        const QString slides = css.mid(css.indexOf(QStringLiteral("}\n\n"), rules) + 3);
        // With no photos kept, only the keyframes remain after the title rule.
        EXPECT_EQ(slides, c.first + c.followers
                              + "@keyframes opaqTransition {\n3% { transform: translateX( 0 ); }\n"
                                "25% { transform: translateX( 0 ); }\n28% { transform: translateX( -800px ); }\n"
                                "100% { transform: translateX( -800px ); }\n}\n\n")
            << c.seconds.toStdString();
    }
}

TEST_F(Variants, OnlyTheValueOneSwitchesAShadowOrPatternOnAndOnlyZeroMakesRoundDots)
{
    // Shadow and pattern switches are compared against 1, so 0, 2 and -1 must all leave both
    // slideshows without shadows and without pattern rules.
    for (const int off : {0, 2, -1}) {
        SlideshowArguments a = slideshow();
        a.shadowEnabled = off;
        a.pattern.patternEnabled = off;
        for (const QString& css : {text(cCssCreate().hCreateSlideShowCss(a)), text(cCssCreate().hCreateSlideSliderShowCss(a))}) {
            EXPECT_FALSE(css.contains("box-shadow")) << off;
            EXPECT_FALSE(css.contains("QVlmPatterns")) << off;
            EXPECT_FALSE(css.contains(".qvSsPatternBox")) << off;
        }
    }
    // The dot shape is a string, and only the exact "0" gives round dots. Empty, "1" and "00" do
    // not.
    const QList<std::pair<QString, bool>> shapes{{"0", true}, {"", false}, {"1", false}, {"00", false}};
    for (const auto& [shape, round] : shapes) {
        SlideshowArguments a = slideshow();
        a.dotShape = shape;
        EXPECT_EQ(text(cCssCreate().hCreateSlideShowCss(a)).contains("border-radius: 50%;"), round) << shape.toStdString();
    }
}

TEST_F(Variants, TheSlidingSlideshowReplacesTheFadingOnesFile)
{
    cCssCreate builder;
    // Both slideshows write to the same path, so the sliding file, written last, replaces the
    // fading one.
    EXPECT_TRUE(builder.hCreateSlideShowCss(slideshow()).written);
    EXPECT_TRUE(builder.hCreateSlideSliderShowCss(slideshow()).written);
    EXPECT_EQ(fileBytes(slideSheet()), goldenStylesheet(QStringLiteral("slideshow-sliding.css")));
    // mySlideshowCsscode holds the text of the last slideshow written.
    EXPECT_EQ(builder.mySlideshowCsscode.toUtf8(), goldenStylesheet(QStringLiteral("slideshow-sliding.css")));
    // No second file or leftover is left beside the replaced one.
    EXPECT_EQ(QDir(folder() + "QVSlideShowcss").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"qvlmrSlideshow.css"});
    // The folders' icon travels with the program.
    EXPECT_FALSE(QImage(QStringLiteral(":/gallery/Lumamosaic_folderIcon2.png")).isNull());
}

TEST_F(Variants, TheTileGridsSwitchesChooseItsRules)
{
    struct Case {
        int magnify;
        int pattern;
        QStringList between;  // the selectors between the container's backdrop and the pattern box
    };
    // Hover set to 1 adds four hover and image rules. Pattern set to 1 adds the container's
    // ::before rule. Any other values, such as 2 and -1, add neither.
    const QList<Case> cases{
        {1, 0, {".qvlmrImage img:hover {", ".qvlmrImage4 img:hover {", ".qvlmrImage img {", ".qvlmrImage4 img {"}},
        {1, 1,
         {".qvlmrImage img:hover {", ".qvlmrImage4 img:hover {", ".qvlmrImage img {", ".qvlmrImage4 img {",
          ".qvlmrResponsiveGrid-container::before {"}},
        {0, 1, {".qvlmrResponsiveGrid-container::before {"}},
        {0, 0, {}},
        {2, -1, {}},
    };
    for (const Case& c : cases) {
        ResponsiveGridArguments a = tiles();
        a.magnifyOnHover = c.magnify;
        a.pattern.patternEnabled = c.pattern;
        const QString css = text(cCssCreate().hCreateResponsiveGridCss(a));
        // The section runs from the container's backdrop line to the pattern box rule. Lines
        // ending in "{" within it are taken as selectors.
        const qsizetype start = css.indexOf(QStringLiteral("background-color:#101010;}\n\n"));
        const QString middle = css.mid(start, css.indexOf(QStringLiteral(".qvSsPatternBox {")) - start);
        QStringList selectors;
        for (const QString& line : middle.split(QLatin1Char('\n')))
            if (line.endsWith(QLatin1Char('{')))
                selectors << line;
        EXPECT_EQ(selectors, c.between) << c.magnify << ", " << c.pattern;
        // The centred container rule is written whatever the switches are.
        EXPECT_TRUE(css.contains(".qvlmrResponsiveGrid-container {\nmax-width: 1200px;\nmargin: 0 auto;\n}\n\n"));
    }
}

TEST_F(Variants, TheTileGridsBackdropAndFontFollowTheArguments)
{
    ResponsiveGridArguments a = tiles();
    a.lightboxBackgroundColor = {1.0, 1.0, 1.0};
    a.lightboxBackgroundOpacity = QStringLiteral("0.5");
    // This name is not among the known fonts, so Trirong must be written in each of the three
    // places that take the chosen font.
    a.fontFamilyName = QStringLiteral("Comic Sans");
    const QString css = text(cCssCreate().hCreateResponsiveGridCss(a));
    EXPECT_TRUE(css.contains("background-color: rgba(255.000000,255.000000,255.000000,0.5);\n"));
    // The caption text, the description and the lightbox caption.
    EXPECT_EQ(css.count("font-family: 'Trirong', serif;\n"), 3);
    EXPECT_FALSE(css.contains("Kanit"));
}

TEST_F(Variants, AFolderThatCannotBeMadeLeavesNoFileBehind)
{
    // Plain files stand where the two stylesheet folders would go, so neither folder can be made.
    for (const QString& taken : {folder() + "QVSlideShowcss", folder() + "QVResponsiveGridCss"}) {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    cCssCreate builder;
    for (const StylesheetWrite& write :
         {builder.hCreateSlideShowCss(slideshow()), builder.hCreateSlideSliderShowCss(slideshow()),
          builder.hCreateResponsiveGridCss(tiles())}) {
        EXPECT_FALSE(write.written) << write.path.toStdString();
        EXPECT_FALSE(write.reason.isEmpty());
    }
    // The blocking files keep their contents.
    EXPECT_EQ(fileBytes(folder() + "QVSlideShowcss"), "mine");
    EXPECT_EQ(fileBytes(folder() + "QVResponsiveGridCss"), "mine");
    // A sorted listing of the gallery folder shows that no folder under another name and no stray
    // file was made.
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"QVResponsiveGridCss", "QVSlideShowcss", "QVcss"}));
}

}  // namespace
