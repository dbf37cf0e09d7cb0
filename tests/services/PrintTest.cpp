// Printing one photo through the print panel, fitted to one page: printed to PDF files and
// read back with pdfinfo and pdftoppm.
#include "FileTestHelpers.h"

#include "platform/ui/PrintPanel.h"
#include "services/cPrint.h"
#include "support/Fixtures.h"

#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

using korv::platform::PrintPanel;
using korv::platform::ScriptedPrintPanel;
using korv::test::convert;
using korv::test::runTool;

// Readable Qt texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

class Print : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = PrintPanel::setProvider(panel);
    }
    void TearDown() override { PrintPanel::setProvider(m_previous); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A photo of one colour at a resolution, stored with an EXIF orientation.
    QString photo(const QString& name, int width, int height, int dpi = 72, int orientation = 1)
    {
        const QString file = path(name);
        convert({QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height), QStringLiteral("xc:#2060a0"),
                 QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), QStringLiteral("-density"),
                 QString::number(dpi), file});
        if (orientation != 1)
            korv::test::exiftoolWrite(file, {QStringLiteral("-Orientation#=%1").arg(orientation)});
        return file;
    }

    // The person chooses A4 portrait and a PDF file in the panel.
    void answerA4(const QString& pdf)
    {
        panel->answerPrint([pdf](QPrinter& printer) {
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Portrait);
        });
    }
    void answerFile(const QString& pdf)
    {
        panel->answerPrint([pdf](QPrinter& printer) { printer.setOutputFileName(pdf); });
    }

    static QString pdfInfo(const QString& pdf, const char* field)
    {
        const korv::test::ToolResult info = runTool(QStringLiteral("pdfinfo"), {pdf});
        const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QLatin1String(field)),
                                      QRegularExpression::MultilineOption);
        return line.match(QString::fromUtf8(info.out)).captured(1).trimmed();
    }

    // Where the picture lies on the page rendered at 72 dpi (one pixel a point): x, y, width,
    // height of everything that is not white; empty for a white page.
    QList<int> printedBox(const QString& pdf)
    {
        const QString render = path(QStringLiteral("render"));
        EXPECT_EQ(
            runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"),
                                                 QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, render})
                .exitCode,
            0);
        const korv::test::ToolResult box = runTool(
            QStringLiteral("convert"), {render + QStringLiteral(".png"), QStringLiteral("-fuzz"), QStringLiteral("10%"),
                                        QStringLiteral("-format"), QStringLiteral("%@"), QStringLiteral("info:")});
        const QRegularExpressionMatch geometry = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)\\+(\\d+)\\+(\\d+)$"))
                                                     .match(QString::fromUtf8(box.out).trimmed());
        // A white page has an empty box.
        if (!geometry.hasMatch() || geometry.captured(1).toInt() == 0)
            return {};
        return {geometry.captured(3).toInt(), geometry.captured(4).toInt(), geometry.captured(1).toInt(),
                geometry.captured(2).toInt()};
    }

    std::shared_ptr<ScriptedPrintPanel> panel = std::make_shared<ScriptedPrintPanel>();

private:
    QTemporaryDir m_dir;
    std::shared_ptr<korv::platform::PrintPanelProvider> m_previous;
};

TEST_F(Print, APhotoIsFittedToOnePageCentredWithoutMargins)
{
    // A4 is 595 × 842 points in PDF files. Pictures are measured in points (pixels × 72 ÷ dpi), shown
    // upright, scaled down to the page where larger and never up.
    const struct {
        const char* name;
        int width;
        int height;
        int dpi;
        int orientation;
        double x, y, w, h;
    } cases[] = {
        {"camera.jpg", 6000, 4000, 72, 1, 0, 222.33, 595, 396.67},
        {"turned.jpg", 1200, 800, 72, 6, 16.83, 0, 561.33, 842},
        {"small.jpg", 300, 150, 72, 1, 147.5, 346, 300, 150},
        {"fine.jpg", 1200, 600, 300, 1, 153.5, 349, 288, 144},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = photo(QLatin1String(c.name), c.width, c.height, c.dpi, c.orientation);
        const QString pdf = path(QLatin1String(c.name) + QStringLiteral(".pdf"));
        answerA4(pdf);
        EXPECT_EQ(cPrint().printService(source), QStringLiteral("Printed %1 to %2.").arg(QLatin1String(c.name), pdf));

        EXPECT_EQ(pdfInfo(pdf, "Pages"), QStringLiteral("1"));
        EXPECT_EQ(pdfInfo(pdf, "Page size"), QStringLiteral("595 x 842 pts (A4)"));
        const QList<int> box = printedBox(pdf);
        ASSERT_EQ(box.size(), 4);
        // The reader smooths a scaled picture's edges by about a pixel.
        EXPECT_NEAR(box[0], c.x, 1.5);
        EXPECT_NEAR(box[1], c.y, 1.5);
        EXPECT_NEAR(box[2], c.w, 2.0);
        EXPECT_NEAR(box[3], c.h, 2.0);
    }
    EXPECT_EQ(panel->panelsShown(), 4);
}

TEST_F(Print, TheChoicesOfTheLastPrintAreOfferedAgain)
{
    const QString source = photo(QStringLiteral("photo.jpg"), 400, 300);
    panel->answerPrint([this](QPrinter& printer) {
        printer.setOutputFileName(path(QStringLiteral("first.pdf")));
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Landscape);
    });
    cPrint().printService(source);
    // The second panel only names another file: paper and orientation stay, margins stay 0.
    answerFile(path(QStringLiteral("second.pdf")));
    cPrint().printService(source);

    EXPECT_EQ(pdfInfo(path(QStringLiteral("second.pdf")), "Page size"), QStringLiteral("792 x 612 pts (letter)"));
    const QList<int> box = printedBox(path(QStringLiteral("second.pdf")));
    ASSERT_EQ(box.size(), 4);
    EXPECT_NEAR(box[0], (792 - 400) / 2.0, 1.0);
    EXPECT_NEAR(box[1], (612 - 300) / 2.0, 1.0);
}

TEST_F(Print, ACancelledPanelPrintsNothing)
{
    const QString source = photo(QStringLiteral("photo.jpg"), 400, 300);
    panel->answerCancel();
    EXPECT_EQ(cPrint().printService(source), QString());
    // With nothing scripted the panel is cancelled as well.
    EXPECT_EQ(cPrint().printService(source), QString());
    EXPECT_EQ(panel->panelsShown(), 2);
    EXPECT_EQ(korv::test::entriesOf(path(QString())), QStringList{"photo.jpg"});
}

TEST_F(Print, AFileThatDoesNotLoadPrintsAnEmptyPage)
{
    ASSERT_TRUE(korv::test::writeFile(path(QStringLiteral("broken.jpg")), "not a picture"));
    const QString pdf = path(QStringLiteral("broken.pdf"));
    answerA4(pdf);
    korv::test::LogCapture log;
    // The answer says what the page holds.
    EXPECT_EQ(cPrint().printService(path(QStringLiteral("broken.jpg"))),
              QStringLiteral("Printed an empty page to %1: %2 could not be read.").arg(pdf, path("broken.jpg")));
    EXPECT_EQ(pdfInfo(pdf, "Pages"), QStringLiteral("1"));
    EXPECT_TRUE(printedBox(pdf).isEmpty());
    EXPECT_TRUE(log.lines().contains("The photo to print could not be read: " + path(QStringLiteral("broken.jpg"))));
}

TEST_F(Print, APdfIsNeverWrittenThroughALinkAtItsName)
{
    const QString source = photo(QStringLiteral("photo.jpg"), 400, 300);
    const QString victim = path(QStringLiteral("victim.txt"));
    ASSERT_TRUE(korv::test::writeFile(victim, "keep me"));
    const QString pdf = path(QStringLiteral("linked.pdf"));
    ASSERT_TRUE(QFile::link(victim, pdf));
    answerA4(pdf);
    korv::test::LogCapture log;
    EXPECT_EQ(cPrint().printService(source),
              QStringLiteral("photo.jpg was not printed to %1: the output name is taken by a link.").arg(pdf));
    EXPECT_EQ(korv::test::readFile(victim), QByteArray("keep me"));
    EXPECT_TRUE(korv::test::isSymLink(pdf));
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().value(0).startsWith("The PDF was not written to " + pdf));
    EXPECT_EQ(korv::test::entriesOf(path(QString())), (QStringList{"linked.pdf", "photo.jpg", "victim.txt"}));
}

}  // namespace
