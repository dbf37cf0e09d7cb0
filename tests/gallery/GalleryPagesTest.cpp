// The gallery's pages as text: page counts and names, the navigation bar, cells in both
// layouts with the name and caption switches, the head's scripts and web font, the endings
// of the two layouts and the index page.
#include "gallery/GalleryPages.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace korv::gallery;

namespace {

// Photos p0, p1, ... with one caption value each, `perPage` to a page in one row.
PageModel model(int photos, int perPage, bool grid = false)
{
    // Photo i gets thumbnail "pi.jpeg", lightbox "pi.png" and one caption value. With rows at 1,
    // perPage is the page size, and galleryModel 2 selects the grid layout over the float one.
    PageModel m;
    m.pageName = "myIndex";
    m.settings.pageTitle = "Holiday";
    m.settings.gridWidth = "90%";
    m.settings.galleryModel = grid ? 2 : 0;
    m.settings.css.fontFamilyName = "Roboto";
    m.settings.columnCount = perPage;
    m.settings.rows = 1;
    m.settings.captionSeparator = " | ";
    // With the first address empty, the head loads jQuery from the gallery's own QVlmlightbox
    // folder.
    m.addresses = {QString(), "fonts.example.org", "https://www.maker.example"};
    for (int i = 0; i < photos; ++i) {
        const QString base = QStringLiteral("p%1").arg(i);
        m.photos << PagePhoto{base + ".jpeg", base + ".png", {QStringLiteral("caption %1").arg(i)}, base + ".jpg", base};
    }
    // The page count is computed once here, so tests that change rows must recompute it.
    m.pageCount = pageCount(photos, perPage, 1);
    return m;
}

// QString::count counts non-overlapping occurrences.
qsizetype count(const QString& text, const QString& what) { return text.count(what); }

// Open divisions left at the end of the page.
qsizetype openDivs(const QString& html) { return count(html, "<div") - count(html, "</div>"); }

// Page 1 keeps the bare name and later pages append their number. photosPerPage is columns × rows
// with zero counted as one: 0 × 3 gives 3 and 4 × 0 gives 4.
TEST(GalleryPages, PageFileNamesAndPhotosAPage)
{
    EXPECT_EQ(pageFileName("myIndex", 1), "myIndex.html");
    EXPECT_EQ(pageFileName("myIndex", 2), "myIndex2.html");
    EXPECT_EQ(pageFileName("myIndex", 12), "myIndex12.html");
    struct Case {
        int columns, rows, perPage;
    };
    for (const Case& c : {Case{2, 2, 4}, Case{20, 2, 40}, Case{0, 3, 3}, Case{4, 0, 4}})
        EXPECT_EQ(photosPerPage([&] {
                      GallerySettings s;
                      s.columnCount = c.columns;
                      s.rows = c.rows;
                      return s;
                  }()),
                  c.perPage)
            << c.columns << " × " << c.rows;
}

// A single page (4 photos at 4 per page) has no bar. Nine at three per page make three pages, and
// each carries the same bar linking all three, in both layouts.
TEST(GalleryPages, OnlyASeveralPageGalleryHasTheBarOnEveryPage)
{
    EXPECT_FALSE(galleryPage(model(4, 4), 1).contains("navBar"));
    const QString bar = "<div id=\"navBar\" class=\"qvLMpageNav\" style=\"width:100%;padding:6px;text-align:left;\">"
                        "<a href=\"myIndex.html\"> 1 </a><a href=\"myIndex2.html\">2 </a>"
                        "<a href=\"myIndex3.html\">3 </a></div>";
    for (const bool grid : {false, true})
        for (int z = 1; z <= 3; ++z)
            EXPECT_TRUE(galleryPage(model(9, 3, grid), z).contains(bar)) << z;
}

TEST(GalleryPages, PagesHoldTheirShareOfThePhotosInOrder)
{
    for (const bool grid : {false, true}) {
        PageModel m = model(7, 2, grid);
        // Two columns × two rows make 4 per page, so 7 photos fill page 1 with p0–p3 and page 2
        // with p4–p6.
        m.settings.rows = 2;
        m.pageCount = pageCount(7, 2, 2);
        const QString first = galleryPage(m, 1);
        const QString second = galleryPage(m, 2);
        EXPECT_EQ(count(first, "<div class=\"qvLMimg\">"), 4);
        EXPECT_EQ(count(second, "<div class=\"qvLMimg\">"), 3);
        EXPECT_TRUE(first.contains("QVimages_s/p3.jpeg"));
        EXPECT_TRUE(second.contains("QVimages_s/p4.jpeg"));
        EXPECT_TRUE(second.contains("QVimages_s/p6.jpeg"));
        EXPECT_TRUE(second.indexOf("p4.jpeg") < second.indexOf("p6.jpeg"));
    }
}

// The float layout wraps qvLMimg, which closes after the link, in a qvLMresponsive division. The
// grid layout has no wrapper and puts the name and caption lines inside qvLMimg.
TEST(GalleryPages, CellsInBothLayouts)
{
    PageModel m = model(1, 1);
    m.settings.showFileName = 1;
    m.settings.showMetaData = 1;
    const QString link = "<a href=\"QVimages_b/p0.png\" rel=\"qvLMlightbox\" title=\"p0; caption 0\">\n";
    const QString image = "<img src=\"QVimages_s/p0.jpeg\" alt=\"p0\" width=\"auto\" height=\"auto\">\n";
    const QString lines = "<div class=\"qvLMphotoname\">p0</div>\n<div class=\"qvLMdescription\">caption 0</div>\n";
    EXPECT_EQ(photoCell(m, m.photos[0]), "<div class=\"qvLMresponsive\">\n<div class=\"qvLMimg\">\n" + link + image
                                             + "</a>\n</div>\n" + lines + "</div>\n");
    m.settings.galleryModel = 2;
    EXPECT_EQ(photoCell(m, m.photos[0]), "<div class=\"qvLMimg\">\n" + link + image + "</a>\n" + lines + "</div>\n");
}

// The title is the base name alone, the values joined by the caption separator, or both joined by
// "; ". For example, names and metadata with "sun" and "sea" give "b; sun | sea".
TEST(GalleryPages, TheNameAndMetadataSwitchesShapeTitlesAndLines)
{
    struct Case {
        bool names, metadata;
        QStringList values;
        QString title;
        bool nameLine, captionLine;
    };
    const QList<Case> cases{
        {false, false, {"sun"}, "b", false, false},
        {true, false, {"sun"}, "b", true, false},
        {false, true, {"sun"}, "sun", false, true},
        {true, true, {"sun"}, "b; sun", true, true},
        {true, true, {"sun", "sea"}, "b; sun | sea", true, true},
        {false, true, {}, "", false, true},
        {true, true, {}, "b", true, true},
    };
    for (const Case& c : cases) {
        // The model serves only for its settings; the photo is built by hand with base "b".
        PageModel m = model(0, 1);
        m.settings.showFileName = c.names ? 1 : 0;
        m.settings.showMetaData = c.metadata ? 1 : 0;
        const PagePhoto photo{"b.jpeg", "b.jpeg", c.values, "b.jpg", "b"};
        const QString cell = photoCell(m, photo);
        EXPECT_TRUE(cell.contains("title=\"" + c.title + "\"")) << cell.toStdString();
        EXPECT_EQ(cell.contains("qvLMphotoname"), c.nameLine) << cell.toStdString();
        EXPECT_EQ(cell.contains("qvLMdescription"), c.captionLine) << cell.toStdString();
        // With metadata on but no values, an empty description division is still written.
        if (c.metadata && c.values.isEmpty()) {
            EXPECT_TRUE(cell.contains("<div class=\"qvLMdescription\"></div>\n"));
        }
    }
}

// The page starts with the shared head and then the title. captionStatus 1 swaps in the other
// lightbox script.
TEST(GalleryPages, TheHeadLoadsTheLightboxOfTheCaptionSwitchAndTheChosenFont)
{
    PageModel m = model(1, 1);
    QString page = galleryPage(m, 1);
    EXPECT_TRUE(page.startsWith(pageHead() + "<title>Holiday</title>\n"));
    EXPECT_TRUE(page.contains("<script type=\"text/javascript\" src=\"QVlmlightbox/jquery.min.js\"></script>\n"));
    EXPECT_TRUE(page.contains("<script type=\"text/javascript\" src=\"QVlmlightbox/jquery.lightbox.js\"></script>\n\n<script>"));
    EXPECT_TRUE(page.contains("<!-- maker.example: lightbox -->\n"));
    m.settings.captionStatus = 1;
    EXPECT_TRUE(galleryPage(m, 1).contains("src=\"QVlmlightbox/jquery02.lightbox.js\""));
    EXPECT_FALSE(galleryPage(m, 1).contains("jquery.lightbox.js"));

    // Known families have spaces replaced by '+'; an unknown, empty or differently cased name
    // falls back to Trirong.
    const QList<std::pair<QString, QString>> fonts{
        {"Exo 2", "Exo+2"}, {"Libre Franklin", "Libre+Franklin"}, {"Roboto", "Roboto"},
        {"Taviraj", "Taviraj"}, {"Comic Sans", "Trirong"}, {"", "Trirong"}, {"exo", "Trirong"},
    };
    for (const auto& [title, family] : fonts) {
        m.settings.css.fontFamilyName = title;
        EXPECT_TRUE(galleryPage(m, 1).contains("<link href=\"https://fonts.example.org/css?family=" + family
                                               + ":300,400,500,700,900\" rel=\"stylesheet\">\n"))
            << title.toStdString();
    }
}

TEST(GalleryPages, AHostInTheSettingsGivesTheHostedJQuery)
{
    const GalleryAddresses hosted{"cdn.example.net", "fonts.example.org", "www.maker.example"};
    EXPECT_EQ(hosted.jQueryAddress(), "https://cdn.example.net/ajax/libs/jquery/1.9.1/jquery.min.js");
    EXPECT_EQ(GalleryAddresses({"https://cdn.example.net/", "", ""}).jQueryAddress(),
              "https://cdn.example.net/ajax/libs/jquery/1.9.1/jquery.min.js");
    EXPECT_EQ(GalleryAddresses({"127.0.0.1:8443", "", ""}).jQueryAddress(),
              "https://127.0.0.1:8443/ajax/libs/jquery/1.9.1/jquery.min.js");
    EXPECT_EQ(hosted.homePage(false), "http://www.maker.example");
    EXPECT_EQ(hosted.homePage(true), "https://www.maker.example");
    EXPECT_EQ(hosted.commentMark(), "maker.example");
}

// Page 2 of five photos at two per page. The title text goes in unescaped, and the grid version
// adds two line breaks.
TEST(GalleryPages, TheFloatPageClosesEveryDivisionTheGridPageLeavesTwoOpen)
{
    for (const bool title : {false, true}) {
        PageModel m = model(5, 2);
        m.settings.showTitle = title ? 1 : 0;
        m.settings.css.titleText = "My <b>trip</b>";
        m.settings.showFileName = m.settings.showMetaData = 1;
        const QString floatPage = galleryPage(m, 2);
        // The float page closes every division and ends with the end-marker comments. The grid
        // page ends with two divisions still open and links home over https rather than http.
        EXPECT_EQ(openDivs(floatPage), 0);
        EXPECT_TRUE(floatPage.endsWith("</div>\n</div>\n</div><!-- maker.example: grid - End -->\n</div><!-- maker.example: "
                                       "Background pattern - End -->\n</div><!-- maker.example: responsive design main "
                                       "container - End -->\n</body>\n</html>"));
        EXPECT_TRUE(floatPage.contains("<a href=\"http://www.maker.example\"><img src=\"QVlmlightbox/KorvalumeS.png\""));
        EXPECT_EQ(floatPage.contains("<div class=\"qvLMtitle\">My <b>trip</b></div>\n"), title);
        m.settings.galleryModel = 2;
        const QString gridPage = galleryPage(m, 2);
        EXPECT_EQ(openDivs(gridPage), 2);
        EXPECT_TRUE(gridPage.endsWith("\n</html>"));
        EXPECT_TRUE(gridPage.contains("<div class=\"qvLMimages\">\n"));
        EXPECT_TRUE(gridPage.contains("<a href=\"https://www.maker.example\">"));
        EXPECT_EQ(gridPage.contains("<div class=\"qvLMtitle\">My <b>trip</b><br><br></div>\n"), title);
        EXPECT_FALSE(gridPage.contains("responsive design - End"));
    }
}

// The index page only redirects the browser to page 1 with a script. The shared head begins with
// the XHTML 1.0 Transitional doctype.
TEST(GalleryPages, TheIndexPageSendsTheBrowserToPageOne)
{
    EXPECT_EQ(indexRedirectPage("myIndex"),
              pageHead() + "<title>my first responsive designed picture gallery</title>\n"
                           "<script>window.location.href = \"myIndex.html\"</script>\n</head>\n<body></body>");
    EXPECT_TRUE(pageHead().startsWith("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                                      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
                                      "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"));
}

}  // namespace
