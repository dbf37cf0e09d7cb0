// The gallery stylesheets as files: the golden float and grid files, the web-font table, the
// rules that a few arguments switch, and files that cannot be written.
#include "gallery/cCssCreate.h"
#include "support/CommaLocale.h"
#include "support/GalleryGolden.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using korv::gallery::CssArguments;
using korv::test::fileBytes;
using korv::test::goldenCssArguments;
using korv::test::goldenStylesheet;

namespace {

// Each test gets a fresh temporary root with gallery/QVcss already made, because the stylesheet
// path lies inside QVcss. The helpers run a new cCssCreate each time, so no builder state carries
// over between calls within a test.
class Stylesheets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An assertion in SetUp stops the test before its body runs, so no test writes into a root
        // that failed to appear.
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(folder() + "QVcss"));
    }
    // The folder path ends in a slash, so the names joined to it ("QVcss", "missing/",
    // "elsewhere.css") need none of their own.
    QString folder() const { return m_root.path() + QStringLiteral("/gallery/"); }
    QString stylesheet() const { return folder() + QStringLiteral("QVcss/qvGScss.css"); }
    CssArguments golden() const { return goldenCssArguments(folder()); }

    QString floatText(const CssArguments& a)
    {
        // A failed write is recorded with its reason but does not stop the test. The file is still
        // read, so the comparisons that follow fail on whatever bytes are there.
        const StylesheetWrite write = cCssCreate().hCreateCss9(a);
        EXPECT_TRUE(write.written) << write.reason.toStdString();
        return QString::fromUtf8(fileBytes(stylesheet()));
    }
    QString gridText(const CssArguments& a, int columns)
    {
        const StylesheetWrite write = cCssCreate().hCreateCssGridMod9(a, columns);
        EXPECT_TRUE(write.written) << write.reason.toStdString();
        return QString::fromUtf8(fileBytes(stylesheet()));
    }
    // The declarations of the first rule with this selector line ("div.qvLMimg img {").
    static QStringList rule(const QString& css, const QString& opening, int occurrence = 0)
    {
        // The search is for the selector as a whole line, with a newline on each side. That keeps
        // ".qvLMimg img {" from matching inside "div.qvLMimg img {". Occurrence 0 is the first
        // match, and each later pass resumes one character past the previous match.
        qsizetype at = -1;
        for (int i = 0; i <= occurrence; ++i) {
            at = css.indexOf(QLatin1Char('\n') + opening + QLatin1Char('\n'), at + 1);
            // A missing selector returns a one-element list that cannot equal any expected
            // declaration list, so the failure message shows "<no rule>".
            if (at < 0)
                return {QStringLiteral("<no rule>")};
        }
        // Two is added to skip the leading newline and the newline after the selector. For
        // example, a match at 10 with a 14-character selector starts the body at 26.
        const qsizetype start = at + opening.size() + 2;
        // The body runs up to the first line that begins with "}". Splitting on newlines gives one
        // element per declaration, in file order.
        return css.mid(start, css.indexOf(QStringLiteral("\n}"), start) - start).split(QLatin1Char('\n'));
    }

private:
    // The temporary directory and everything written under it are removed when the fixture is
    // destroyed.
    QTemporaryDir m_root;
};

TEST_F(Stylesheets, TheGoldenArgumentsGiveTheGoldenFilesAndASecondCallTheSameBytes)
{
    const QByteArray floatFile = goldenStylesheet(QStringLiteral("float.css"));
    const QByteArray gridFile = goldenStylesheet(QStringLiteral("grid.css"));
    // An empty golden file would make every byte comparison below meaningless, so its absence
    // stops the test here.
    ASSERT_FALSE(floatFile.isEmpty());
    ASSERT_FALSE(gridFile.isEmpty());

    cCssCreate builder;
    const StylesheetWrite first = builder.hCreateCss9(golden());
    EXPECT_TRUE(first.written);
    EXPECT_EQ(first.path, stylesheet());
    EXPECT_EQ(fileBytes(stylesheet()), floatFile);
    // The builder keeps the text it wrote in myCsscode. That text must match the file byte for
    // byte.
    EXPECT_EQ(builder.myCsscode.toUtf8(), floatFile);
    EXPECT_EQ(builder.myFontFamilyChoice, "font-family: 'Exo 2', sans-serif;\n");
    // A second call on the same builder must write identical bytes. This shows the fields set by
    // the first call do not pile up or change the output.
    ASSERT_TRUE(builder.hCreateCss9(golden()).written);
    EXPECT_EQ(fileBytes(stylesheet()), floatFile);

    // The grid layout writes to the same qvGScss.css path and replaces the float file.
    ASSERT_TRUE(builder.hCreateCssGridMod9(golden(), korv::test::kGoldenColumns).written);
    EXPECT_EQ(fileBytes(stylesheet()), gridFile);
    ASSERT_TRUE(builder.hCreateCssGridMod9(golden(), korv::test::kGoldenColumns).written);
    EXPECT_EQ(fileBytes(stylesheet()), gridFile);
    // Hidden entries are listed as well, so any leftover temporary or backup file beside the
    // stylesheet would fail this check.
    EXPECT_EQ(QDir(folder() + "QVcss").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"qvGScss.css"});
}

TEST_F(Stylesheets, TheFontNameChoosesItsLineExactlyAndAnyOtherGivesTrirong)
{
    // The names are matched exactly. A different case ("exo"), a trailing space ("Roboto ") or an
    // empty name all fall through to Trirong, which is the only serif line.
    const QList<std::pair<QString, QString>> cases{
        {"Catamaran", "font-family: 'Catamaran', sans-serif;"},
        {"Exo", "font-family: 'Exo', sans-serif;"},
        {"Exo 2", "font-family: 'Exo 2', sans-serif;"},
        {"Kanit", "font-family: 'Kanit', sans-serif;"},
        {"Libre Franklin", "font-family: 'Libre Franklin', sans-serif;"},
        {"Raleway", "font-family: 'Raleway', sans-serif;"},
        {"Roboto", "font-family: 'Roboto', sans-serif;"},
        {"Rubik", "font-family: 'Rubik', sans-serif;"},
        {"Taviraj", "font-family: 'Taviraj', sans-serif;"},
        {"Trirong", "font-family: 'Trirong', serif;"},
        {"exo", "font-family: 'Trirong', serif;"},
        {"Roboto ", "font-family: 'Trirong', serif;"},
        {"", "font-family: 'Trirong', serif;"},
    };
    for (const auto& [name, line] : cases) {
        CssArguments a = golden();
        a.fontFamilyName = name;
        const QString css = floatText(a);
        // The chosen font is the first declaration of both the image container rule and the title
        // rule.
        EXPECT_EQ(rule(css, "div.qvLMimg {").first(), line) << name.toStdString();
        EXPECT_EQ(rule(css, ".qvLMtitle {").first(), line) << name.toStdString();
        // The lightbox caption keeps Roboto.
        EXPECT_EQ(rule(css, ".qvLMlightbox_caption p {").last(), "font-family: 'Roboto', sans-serif;");
    }
}

TEST_F(Stylesheets, TheBorderIsLeftOutOnlyForZeroOrNothingAndTheBackgroundForNoColour)
{
    // Thickness and colour are strings. The cases show that only the exact strings "0" and "" drop
    // the border, while "00" and " " are copied into the line unchanged.
    struct Case {
        QString thickness;
        QString color;
        QStringList border;      // in every thumbnail rule
        QStringList background;  // of .qvLMimg
    };
    const QList<Case> cases{
        {"0", "37677B", {}, {"background-color:#37677B;"}},
        {"", "37677B", {}, {"background-color:#37677B;"}},
        {"00", "37677B", {"border:00px solid #37677B;"}, {"background-color:#37677B;"}},
        {" ", "37677B", {"border: px solid #37677B;"}, {"background-color:#37677B;"}},
        {"3", "", {"border:3px solid #;"}, {}},
    };
    const QString font = QStringLiteral("font-family: 'Exo 2', sans-serif;");
    for (const Case& c : cases) {
        CssArguments a = golden();
        a.thumbnailBorderThickness = c.thickness;
        a.thumbnailColor = c.color;
        // Hover is switched off so that the rules checked below have the fixed shape the expected
        // lists assume.
        a.magnifyOnHover = 0;
        const QString floatCss = floatText(a);
        const QStringList image = QStringList{font, "max-width: 100%;", "max-height: 300px;", "border-radius:5px;"}
                                  + c.border + QStringList{"display:block;", "margin:auto;"};
        EXPECT_EQ(rule(floatCss, "div.qvLMimg img {"), image) << c.thickness.toStdString();
        const QStringList thumbnail = QStringList{font, "width: 100%;", "height: auto;"} + c.border
                                      + QStringList{"box-shadow: 5px -5px 15px #A3A397;"};
        EXPECT_EQ(rule(floatCss, ".qvLMimg img {"), thumbnail);
        EXPECT_EQ(rule(floatCss, ".qvLMimg {"), QStringList{font} + c.background);

        const QString gridCss = gridText(a, 4);
        // With hover off, the grid file has two ".qvLMimg {" rules. Occurrence 1 picks the second
        // one, which carries the background and the fixed height; the first holds only layout.
        EXPECT_EQ(rule(gridCss, ".qvLMimg {", 1), QStringList{font} + c.background + QStringList{"height: 300px;"});
        EXPECT_EQ(rule(gridCss, ".qvLMimg img {"),
                  QStringList{font} + c.border + QStringList{"box-shadow: 5px -5px 15px #A3A397;"});
    }
}

TEST_F(Stylesheets, TheBackdropIsWrittenWithSixDecimalsAndTheOpacityAsGiven)
{
    // Each component is multiplied by 255 and written with six decimals, so 0.5 becomes
    // 127.500000. The opacity string is copied as given.
    const QList<std::pair<korv::gallery::ComponentColor, QString>> cases{
        {{1.0, 1.0, 1.0}, "background-color: rgba(255.000000,255.000000,255.000000,0.8);"},
        {{0.5, 0.0, 1.0}, "background-color: rgba(127.500000,0.000000,255.000000,0.8);"},
    };
    for (const auto& [backdrop, line] : cases) {
        CssArguments a = golden();
        a.lightboxBackgroundColor = backdrop;
        a.lightboxBackgroundOpacity = QStringLiteral("0.8");
        // The lightbox selector has no space before its brace. Index 6 is the seventh declaration
        // of that rule.
        EXPECT_EQ(rule(floatText(a), ".qvLMlightbox{").at(6), line);
    }
}

TEST_F(Stylesheets, TheFloatLayoutWithoutHoverOrCropWritesNoHoverRuleAndNoHeights)
{
    CssArguments a = golden();
    a.magnifyOnHover = 0;
    a.thumbnailAction = 0;
    const QString css = floatText(a);
    EXPECT_FALSE(css.contains(":hover {"));
    EXPECT_FALSE(css.contains("object-fit"));
    // The first declaration, the font line, is skipped with mid(1).
    EXPECT_EQ(rule(css, ".qvLMresponsive {").mid(1),
              (QStringList{"padding: 0.5%;", "float: left;", "width: 24.99999%;"}));
    // These counts check that no fixed heights are written when neither hover nor crop is on.
    EXPECT_EQ(css.count("height: 2"), 0);
    EXPECT_EQ(css.count("max-height: 1"), 0);
    EXPECT_TRUE(css.contains("@media only screen and (max-width: 1600px){\n.qvLMresponsive {\nwidth: 31.250000%;\n"
                             "margin: 1% 0;\n}\n}\n\n"));
    EXPECT_TRUE(css.contains("@media only screen and (max-width: 700px){\n.qvLMresponsive {\nwidth: 100%;\n\n"
                             "content: \"\";\ndisplay: table;\nclear: both;\n}\n}\n\n.qvLMpageNav {\n"));
    // Any switch value other than 1 is off.
    a.magnifyOnHover = 2;
    a.thumbnailAction = 2;
    EXPECT_EQ(floatText(a), css);
}

TEST_F(Stylesheets, TheGridBreakpointsRaiseTheColumnsAsTheWindowWidens)
{
    // Each pair gives a column count and the expected repeat() count at the five widths below, in
    // order. A count of 0 is written as 0 at every width.
    const QList<std::pair<int, QList<int>>> cases{
        {1, {1, 1, 1, 1, 1}},    {2, {2, 1, 2, 2, 2}},       {3, {1, 2, 3, 3, 3}},
        {4, {2, 2, 3, 4, 4}},    {5, {3, 3, 4, 5, 5}},       {6, {2, 3, 5, 5, 6}},
        {8, {4, 4, 6, 7, 8}},    {12, {4, 6, 9, 10, 12}},    {20, {8, 10, 15, 17, 20}},
        {0, {0, 0, 0, 0, 0}},
    };
    const QList<int> widths{400, 700, 1200, 1400, 1600};
    for (const auto& [n, columns] : cases) {
        const QString css = gridText(golden(), n);
        QString expected;
        for (int i = 0; i < widths.size(); ++i)
            expected += QStringLiteral("@media (min-width: %1px) {\n.qvLMimages { grid-template-columns: repeat(%2, 1fr); }}\n\n")
                            .arg(widths[i])
                            .arg(columns[i]);
        // The five media rules must appear in width order and back to back, directly before the
        // page navigation rule.
        EXPECT_TRUE(css.contains(expected + ".qvLMpageNav {\n")) << n;
    }
}

TEST_F(Stylesheets, TheGridWithoutHoverGivesTheCellsAFixedHeight)
{
    CssArguments a = golden();
    a.magnifyOnHover = 0;
    const QString css = gridText(a, 4);
    // With hover off, the grid writes ".qvLMimg {" twice. The first occurrence is the layout block
    // checked next.
    EXPECT_EQ(css.count("\n.qvLMimg {\n"), 2);
    EXPECT_EQ(rule(css, ".qvLMimg {"),
              (QStringList{"display: block;", "width: 90%;", "margin-left: auto;", "margin-right: auto;"}));
    EXPECT_FALSE(css.contains(":hover {"));
    // The float layout's corner radius has no counterpart in the grid.
    EXPECT_FALSE(css.contains("border-radius:5px;"));
    // The cropped thumbnails still give the cells their height.
    EXPECT_TRUE(css.contains("width: 24.99999%;\nheight: 24.99999%;\n}\n"));
}

TEST_F(Stylesheets, AStylesheetThatCannotBeWrittenSaysWhyAndLeavesWhatIsThere)
{
    // A file outside the output name stands as the link target. Its contents must survive the
    // refused write.
    const QString target = folder() + "elsewhere.css";
    {
        QFile other(target);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("theirs");
    }
    // The stylesheet name is made a symbolic link. The builder must refuse to write through it and
    // give this exact reason.
    ASSERT_TRUE(QFile::link(target, stylesheet()));
    StylesheetWrite write = cCssCreate().hCreateCss9(golden());
    EXPECT_FALSE(write.written);
    EXPECT_EQ(write.reason, "the output name is taken by a link");
    EXPECT_EQ(fileBytes(target), "theirs");
    // QFile::remove on a link deletes the link, not its target, which clears the name for the next
    // case.
    ASSERT_TRUE(QFile::remove(stylesheet()));

    // A directory now holds the stylesheet name, so the grid write has to fail and leave the
    // directory in place.
    ASSERT_TRUE(QDir().mkpath(stylesheet()));
    write = cCssCreate().hCreateCssGridMod9(golden(), 4);
    EXPECT_FALSE(write.written);
    EXPECT_FALSE(write.reason.isEmpty());
    EXPECT_TRUE(QFileInfo(stylesheet()).isDir());

    CssArguments nowhere = golden();
    // A gallery folder that does not exist is not created. The write simply fails with a reason.
    nowhere.galleryFolderPath = folder() + "missing/";
    write = cCssCreate().hCreateCss9(nowhere);
    EXPECT_FALSE(write.written);
    EXPECT_FALSE(write.reason.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder() + "missing"));
}

TEST_F(Stylesheets, ACommaDecimalLocaleChangesNoByte)
{
    // The comma-decimal locale must be in effect for this test to mean anything. If it could not
    // be set, the test stops and reports why.
    const korv::test::CommaLocale german;
    ASSERT_TRUE(german.problem().isEmpty()) << german.problem().toStdString();
    cCssCreate builder;
    ASSERT_TRUE(builder.hCreateCss9(golden()).written);
    EXPECT_EQ(fileBytes(stylesheet()), goldenStylesheet(QStringLiteral("float.css")));
    ASSERT_TRUE(builder.hCreateCssGridMod9(golden(), korv::test::kGoldenColumns).written);
    EXPECT_EQ(fileBytes(stylesheet()), goldenStylesheet(QStringLiteral("grid.css")));
    CssArguments a = golden();
    a.lightboxBackgroundColor = {0.5, 1.0, 0.0};
    // Even under that locale, rgba numbers are written with points, so formatting does not follow
    // the locale.
    EXPECT_TRUE(floatText(a).contains("rgba(127.500000,255.000000,0.000000,0.75);"));
}

}  // namespace
