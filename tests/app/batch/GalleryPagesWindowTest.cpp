// The gallery's pages and index page as a person exports them through the window: the keys
// added with the key list's buttons, the pane typed into, "Choose…", "Process photos". Page 1
// opens in the browser once, and names the hosts of the settings.
#include "GalleryExportSteps.h"
#include "support/GalleryGolden.h"
#include "gallery/GalleryAddresses.h"
#include "platform/ui/UserDefaults.h"
#include "services/WebSite.h"

#include <QFile>

using korv::test::fileBytes;

namespace {

class GalleryPagesWindow : public korv::test::SmallGalleryExport {
protected:
    // The three host settings are stored in the user defaults before launch(), so the window and
    // the export start with these hosts. Photos are added only after the window is up, because
    // addThePhotos() clicks its Add button.
    void SetUp() override
    {
        SmallGalleryExport::SetUp();
        auto& defaults = korv::platform::UserDefaults::standard();
        const auto settings = korv::gallery::addressSettings();
        // Entry 0 of addressSettings() holds the script host and entry 1 holds the font host; the
        // checks on page 1 below depend on that order.
        defaults.setObject(QStringLiteral("cdn.example.net"), QLatin1String(settings[0].key));
        defaults.setObject(QStringLiteral("fonts.example.org"), QLatin1String(settings[1].key));
        defaults.setObject(QStringLiteral("https://www.maker.example"), korv::services::WebSite::kHostKey);
        launch();
        addThePhotos();
    }
    QString page(const QString& name) { return QString::fromUtf8(fileBytes(output() + name)); }
    // Counts "<div" openings minus "</div>" closings. Zero means every div is closed; the grid
    // design is expected to leave 2 open in each page.
    static qsizetype openDivs(const QString& html) { return html.count("<div") - html.count("</div>"); }
};

TEST_F(GalleryPagesWindow, TheExportWritesThePagesAndTheIndexAndOpensPageOneOnce)
{
    // Both designs run in one test against the same output folder. The second export meets the
    // first one's files, and exportInto() answers "Replace" to that.
    for (const auto& [design, grid] : {std::pair{"Float layout, dark", false}, std::pair{"Grid layout", true}}) {
        const auto opened = desktop->openedUrls().size();
        setThePane(QLatin1String(design));
        exportInto(output());
        EXPECT_EQ(alertTitle(), "") << alertMessage().toStdString();
        const QString one = page("myIndex.html");
        const QString two = page("myIndex2.html");
        ASSERT_FALSE(one.isEmpty());
        ASSERT_FALSE(two.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(output() + "myIndex3.html"));
        for (const QString& text : {one, two}) {
            EXPECT_TRUE(text.contains("<a href=\"myIndex.html\"> 1 </a><a href=\"myIndex2.html\">2 </a></div>"));
            EXPECT_TRUE(text.contains("src=\"QVlmlightbox/jquery02.lightbox.js\""));
            EXPECT_EQ(openDivs(text), grid ? 2 : 0) << design;
            EXPECT_TRUE(text.endsWith("</html>"));
        }
        // Two columns by one row puts 2 photos on each page, so three photos give page 1 two cells
        // and page 2 the last one.
        EXPECT_EQ(one.count("<div class=\"qvLMimg\">"), 2);
        EXPECT_EQ(two.count("<div class=\"qvLMimg\">"), 1);
        // The captions come from the keys added with the buttons; the script stays text.
        EXPECT_FALSE(one.contains(hostileCaption()));
        EXPECT_TRUE(one.contains("title=\"one; &lt;script&gt;window.hit=1&lt;/script&gt;\""));
        EXPECT_TRUE(one.contains("<div class=\"qvLMdescription\">Harbour</div>"));
        EXPECT_TRUE(two.contains("<a href=\"QVimages_b/three.jpeg\""));
        // The hosts of the settings.
        EXPECT_TRUE(one.contains("src=\"https://cdn.example.net/ajax/libs/jquery/1.9.1/jquery.min.js\""));
        EXPECT_TRUE(one.contains("<link href=\"https://fonts.example.org/css?family="));
        // The maker's link keeps "https" in the grid design and is written with "http" in the
        // float design, with the same stored host in both.
        EXPECT_TRUE(one.contains(grid ? "<a href=\"https://www.maker.example\">" : "<a href=\"http://www.maker.example\">"));
        EXPECT_TRUE(one.contains("<!-- maker.example: lightbox -->"));
        EXPECT_TRUE(page("index.html").contains("window.location.href = \"myIndex.html\""));
        EXPECT_TRUE(QFileInfo::exists(output() + "QVlmlightbox/jquery.min.js"));
        ASSERT_EQ(desktop->openedUrls().size(), opened + 1);
        EXPECT_EQ(desktop->openedUrls().last(), QUrl::fromLocalFile(output() + "myIndex.html"));
    }
}

TEST_F(GalleryPagesWindow, APageThatCannotBeWrittenIsNamedAndNoBrowserOpens)
{
    // A folder at page 1's name makes that one page impossible to write. The checks below show
    // that the run still writes page 2, reports page 1 and skips the index page that would
    // redirect to it.
    ASSERT_TRUE(QDir().mkpath(output() + "myIndex.html"));
    setThePane("Float layout, dark");
    exportInto(output());
    EXPECT_TRUE(alertMessage().contains(output() + "myIndex.html: the output name is taken by a folder"))
        << alertMessage().toStdString();
    EXPECT_TRUE(desktop->openedUrls().isEmpty());
    // The run leaves the folder in the way as it found it; nothing replaces it with a file.
    EXPECT_TRUE(QFileInfo(output() + "myIndex.html").isDir());
    EXPECT_TRUE(page("myIndex2.html").contains("QVimages_b/three.jpeg"));
    // No index page leads to the page that is not there.
    EXPECT_FALSE(QFileInfo::exists(output() + "index.html"));
    EXPECT_TRUE(alertMessage().contains(output() + "index.html: it would lead to page 1, which was not written"))
        << alertMessage().toStdString();
}

}  // namespace
