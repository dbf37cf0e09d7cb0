// Text from photos, files and settings in the gallery's pages: escaped for its place, and the
// person's own markup of the title and the caption separator with only its harmless elements.
#include "gallery/GalleryPages.h"
#include "gallery/HtmlEscape.h"

#include <gtest/gtest.h>

using namespace korv::gallery;

namespace {

// Each raw text against its three escapes: htmlText for page text, urlSegment for one segment of a
// link, and scriptString for a quoted script string.
TEST(HtmlEscape, EachPlaceHasItsEscape)
{
    struct Case {
        QString raw, text, segment, script;
    };
    const QList<Case> cases{
        {"a\"b<c>&#?.jpg", "a&quot;b&lt;c&gt;&amp;#?.jpg", "a%22b%3Cc%3E%26%23%3F.jpg", R"("a\"b\u003cc\u003e\u0026#?.jpg")"},
        {"it's", "it&#39;s", "it%27s", R"("it's")"},
        {"../x/y", "../x/y", "..%2Fx%2Fy", R"("../x/y")"},
        {"50% off", "50% off", "50%25%20off", R"("50% off")"},
        {"Ærø", "Ærø", "%C3%86r%C3%B8", R"("Ærø")"},
        {"</script>\\", "&lt;/script&gt;\\", "%3C%2Fscript%3E%5C", R"("\u003c/script\u003e\\")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(htmlText(c.raw), c.text) << c.raw.toStdString();
        EXPECT_EQ(urlSegment(c.raw), c.segment) << c.raw.toStdString();
        EXPECT_EQ(scriptString(c.raw), c.script) << c.raw.toStdString();
    }
}

// personMarkup gives the markup for page text, and personMarkupInAttribute gives it for a title
// attribute. Every form of br becomes "<br>" in the first and "&#10;" in the second. In an
// attribute, kept elements leave only their text.
TEST(HtmlEscape, ThePersonsMarkupPassesOnlyItsHarmlessElements)
{
    struct Case {
        QString markup, element, attribute;
    };
    // b, i, em and strong pass, and so do font and span with no attribute or only a plain style. A
    // plain style is rewritten as "name: value; ...". A quote inside the style, url(),
    // expression() or any other attribute escapes the whole opening tag. Written entities stay,
    // while a bare & or < is escaped. An element not on the list, or a stray </div>, is escaped
    // whole.
    const QList<Case> cases{
        {"<br>", "<br>", "&#10;"},
        {"<BR/>", "<br>", "&#10;"},
        {"<br />", "<br>", "&#10;"},
        {"<b>a</b> <i>b</i> <em>c</em> <strong>d</strong>", "<b>a</b> <i>b</i> <em>c</em> <strong>d</strong>", "a b c d"},
        {"<font style=\"color:#FF0000;font-size:12px\">x</font>",
         "<font style=\"color: #FF0000; font-size: 12px\">x</font>", "x"},
        {"<span style='font-family: \"Exo 2\", serif'>x</span>", "&lt;span style=&#39;font-family: &quot;Exo 2&quot;, serif&#39;&gt;x</span>",
         "&lt;span style=&#39;font-family: &quot;Exo 2&quot;, serif&#39;&gt;x"},
        {"<span style='font-family: Exo 2, serif; color: rgb(1,2,3)'>x</span>",
         "<span style=\"font-family: Exo 2, serif; color: rgb(1,2,3)\">x</span>", "x"},
        {"<font>x</font>", "<font>x</font>", "x"},
        {"<script>x=1</script>", "&lt;script&gt;x=1&lt;/script&gt;", "&lt;script&gt;x=1&lt;/script&gt;"},
        {"<b onclick=\"x()\">y</b>", "&lt;b onclick=&quot;x()&quot;&gt;y</b>", "&lt;b onclick=&quot;x()&quot;&gt;y"},
        {"<span style=\"background:url(x.png)\">y</span>", "&lt;span style=&quot;background:url(x.png)&quot;&gt;y</span>",
         "&lt;span style=&quot;background:url(x.png)&quot;&gt;y"},
        {"<font style=\"color:red\" onmouseover=\"x()\">", "&lt;font style=&quot;color:red&quot; onmouseover=&quot;x()&quot;&gt;",
         "&lt;font style=&quot;color:red&quot; onmouseover=&quot;x()&quot;&gt;"},
        {"<font style=\"color:expression(x)\">", "&lt;font style=&quot;color:expression(x)&quot;&gt;",
         "&lt;font style=&quot;color:expression(x)&quot;&gt;"},
        {"<img src=x onerror=y>", "&lt;img src=x onerror=y&gt;", "&lt;img src=x onerror=y&gt;"},
        {"</div>", "&lt;/div&gt;", "&lt;/div&gt;"},
        {"a < b & c", "a &lt; b &amp; c", "a &lt; b &amp; c"},
        {"Tom&nbsp;&amp;&#169;", "Tom&nbsp;&amp;&#169;", "Tom&nbsp;&amp;&#169;"},
        {"\"quoted\"", "&quot;quoted&quot;", "&quot;quoted&quot;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(personMarkup(c.markup), c.element) << c.markup.toStdString();
        EXPECT_EQ(personMarkupInAttribute(c.markup), c.attribute) << c.markup.toStdString();
    }
}

// One page from photos, a title and a page name full of quotes, angle brackets, &, # and ?,
// checked at each place they land.
TEST(HtmlEscape, AHostilePhotoIsEscapedInEveryPlaceAndItsLinksReachItsFiles)
{
    PageModel m;
    m.pageName = "my\"page";
    m.settings.pageTitle = "<title>";
    m.settings.gridWidth = "90%";
    // All three shown, so the file name, the metadata and the title each appear on the page.
    m.settings.showFileName = m.settings.showMetaData = m.settings.showTitle = 1;
    m.settings.css.titleText = "Trip<br><script>t=1</script>";
    m.settings.columnCount = 1;
    m.settings.rows = 1;
    m.settings.captionSeparator = "<br>";
    m.addresses = {QString(), "fonts.example.org", "www.maker.example"};
    m.photos = {PagePhoto{"a\"b<c>&#?.jpeg", "a\"b<c>&#?.jpeg", {"<script>x=1</script>", "Oslo"}, "a\"b<c>&#?.jpg",
                          "a\"b<c>&#?"},
                PagePhoto{"second.jpeg", "second.jpeg", {}, "second.jpg", "second"}};
    m.pageCount = 2;
    // Page 1 of the 2 pages.
    const QString page = galleryPage(m, 1);
    EXPECT_FALSE(page.contains("<script>x=1")) << page.toStdString();
    EXPECT_FALSE(page.contains("<script>t=1"));
    EXPECT_TRUE(page.contains("<title>&lt;title&gt;</title>"));
    // The title text goes through personMarkup: its <br> stays and its script element is escaped.
    EXPECT_TRUE(page.contains("<div class=\"qvLMtitle\">Trip<br>&lt;script&gt;t=1&lt;/script&gt;</div>"));
    // The href is the url segment of the file name under QVimages_b. The title attribute is the
    // escaped name, then "; ", then the metadata joined by the separator in attribute form, &#10;.
    EXPECT_TRUE(page.contains("<a href=\"QVimages_b/a%22b%3Cc%3E%26%23%3F.jpeg\" rel=\"qvLMlightbox\" "
                              "title=\"a&quot;b&lt;c&gt;&amp;#?; &lt;script&gt;x=1&lt;/script&gt;&#10;Oslo\">"));
    EXPECT_TRUE(page.contains("<img src=\"QVimages_s/a%22b%3Cc%3E%26%23%3F.jpeg\" alt=\"a&quot;b&lt;c&gt;&amp;#?\""));
    EXPECT_TRUE(page.contains("<div class=\"qvLMphotoname\">a&quot;b&lt;c&gt;&amp;#?</div>"));
    // In the description the same metadata is joined by the separator in element form, <br>.
    EXPECT_TRUE(page.contains("<div class=\"qvLMdescription\">&lt;script&gt;x=1&lt;/script&gt;<br>Oslo</div>"));
    // Page 1 links to the page name plus ".html" and page 2 to the page name plus "2.html", each
    // url-encoded.
    EXPECT_TRUE(page.contains("<a href=\"my%22page.html\"> 1 </a><a href=\"my%22page2.html\">2 </a>"));
    // The page name is url-encoded in the redirect script, so "</script>" becomes %3C%2Fscript%3E
    // and cannot close the script.
    EXPECT_TRUE(indexRedirectPage("my\"page</script>").contains(
        "window.location.href = \"my%22page%3C%2Fscript%3E.html\"</script>"));
}

}  // namespace
