/*
 * Builds the XHTML text of a gallery from a PageModel alone. galleryPage joins top, the cells of
 * one page's slice of photos, and footer. top writes the head, the stylesheet, script and font
 * links, the nested container boxes and the navigation bar. The grid and float layouts differ in
 * comment labels and in where boxes open and close, so top, photoCell and footer change together.
 * isGalleryPage and isGalleryIndex recognize earlier files by comparing their first bytes with the
 * same constants the writers use, so editing pageHead, kStylesheetLink, kIndexTitle or
 * kIndexScript also changes which files are recognized.
 */
#include "gallery/GalleryPages.h"

#include "gallery/HtmlEscape.h"

#include <QStringList>

#include <algorithm>

namespace korv::gallery {
namespace {

// The standard's fixed identifiers of XHTML 1.0 Transitional.
const QString kDoctype = QStringLiteral(
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n");
const QString kNamespace = QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">\n");

// Written by top and searched for by isGalleryPage; the two uses must stay byte for byte the same.
const QString kStylesheetLink = QStringLiteral("<link href=\"QVcss/qvGScss.css\" rel=\"stylesheet\" type=\"text/css\">\n");
const QString kIndexTitle = QStringLiteral("<title>my first responsive designed picture gallery</title>\n");
// Left open on purpose: indexRedirectPage appends the quoted address and the closing tag, and
// isGalleryIndex matches only up to here.
const QString kIndexScript = QStringLiteral("<script>window.location.href = ");

// The pane's design 2 is the grid layout, any other the float layout.
bool grid(const PageModel& model) { return model.settings.galleryModel == 2; }

// The comment mark as comment text: a ">" could end the comment.
QString mark(const PageModel& model) { return htmlText(model.addresses.commentMark()); }

// Each comment has the escaped mark first, then ": ", then the text.
QString comment(const PageModel& model, const QString& text)
{
    return QStringLiteral("<!-- ") + mark(model) + QStringLiteral(": ") + text + QStringLiteral(" -->\n");
}

// pages only feeds the navigation bar. A nonzero captionStatus picks the second lightbox script,
// and any other value picks the first.
QString top(const PageModel& model, int pages)
{
    const QString script = model.settings.captionStatus != 0 ? QStringLiteral("jquery02.lightbox.js") : QStringLiteral("jquery.lightbox.js");
    QString html = pageHead();
    html += QStringLiteral("<title>") + htmlText(model.settings.pageTitle) + QStringLiteral("</title>\n");
    html += comment(model, grid(model) ? QStringLiteral("responsive design") : QStringLiteral("responsive design - Begin"));
    html += kStylesheetLink;
    html += comment(model, QStringLiteral("lightbox"));
    html += QStringLiteral("<script type=\"text/javascript\" src=\"") + htmlText(model.addresses.jQueryAddress())
            + QStringLiteral("\"></script>\n");
    html += QStringLiteral("<script type=\"text/javascript\" src=\"QVlmlightbox/") + script + QStringLiteral("\"></script>");
    html += QStringLiteral("\n\n<script>\n$(function() {\n$('.qvLMimg a').lightbox();\n});\n</script>\n\n");
    if (!grid(model))
        html += comment(model, QStringLiteral("responsive design - End"));
    html += comment(model, QStringLiteral("Roboto, from Google fonts"));
    html += webFontLink(model.addresses, model.settings.css.fontFamilyName);
    html += QStringLiteral("</head>\n<body>\n");
    html += comment(model, QStringLiteral("responsive design main container - Begin"));
    html += QStringLiteral("<div class=\"QVlmTableBased-container\">\n");
    html += comment(model, QStringLiteral("Background pattern - Begin"));
    html += QStringLiteral("<div class=\"qvSsPatternBox\">\n");
    // The width box opened here wraps the grid and is closed in footer. gridWidth is escaped, so a
    // value such as "90%" passes as text.
    html += QStringLiteral("<div style=\"width:") + htmlText(model.settings.gridWidth) + QStringLiteral(";margin: auto;\">");
    html += comment(model, grid(model) ? QStringLiteral("grid - Begin") : QStringLiteral("responsive design grid - Begin"));
    html += navigationBar(model.pageName, pages);
    // Only the value 1 shows the title. The title goes in as the person's markup, not escaped, and
    // the grid layout adds two line breaks inside its box.
    if (model.settings.showTitle == 1)
        html += QStringLiteral("<div class=\"qvLMtitle\">") + personMarkup(model.settings.css.titleText)
                + (grid(model) ? QStringLiteral("<br><br></div>\n") : QStringLiteral("</div>\n"));
    if (grid(model))
        html += QStringLiteral("<div class=\"qvLMimages\">\n");
    return html;
}

// The grid layout closes its image box, opened at the end of top, before the logo. The float
// layout writes the logo first and then closes two boxes. Both end with the pattern box, the main
// container, body and html.
QString footer(const PageModel& model)
{
    const QString logo = QStringLiteral("<div style=\"width:100%;padding:6px;float:left;\">\n"
                                        "<div style=\"float:left;padding:6px;\"><a href=\"")
                         + htmlText(model.addresses.homePage(grid(model)))
                         + QStringLiteral("\"><img src=\"QVlmlightbox/KorvalumeS.png\" alt=\"Korvalume\" "
                                          "width=\"auto\" height=\"auto\"></a></div>\n");
    const QString end = QStringLiteral("</div><!-- ") + mark(model) + QStringLiteral(": Background pattern - End -->\n</div><!-- ")
                        + mark(model) + QStringLiteral(": responsive design main container - End -->\n</body>\n</html>");
    if (grid(model))
        return QStringLiteral("</div><!-- ") + mark(model) + QStringLiteral(": grid - End -->\n") + logo + end;
    return logo + QStringLiteral("</div>\n</div><!-- ") + mark(model) + QStringLiteral(": grid - End -->\n") + end;
}

}  // namespace

int photosPerPage(const GallerySettings& settings)
{
    // Each factor is raised to at least 1, so 4 columns and 0 rows give 4, never 0, and
    // galleryPage's slice always has a width.
    return std::max(settings.columnCount, 1) * std::max(settings.rows, 1);
}

QString pageFileName(const QString& name, int z)
{
    // For example, "g" gives "g.html" for page 1 and "g2.html" for page 2.
    return z == 1 ? name + QStringLiteral(".html") : name + QString::number(z) + QStringLiteral(".html");
}

QString pageHead()
{
    return kDoctype + kNamespace + QStringLiteral("<head>\n")
           + QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />\n")
           + QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\" />\n");
}

QString webFontFamily(const QString& fontTitle)
{
    static const QStringList families{QStringLiteral("Catamaran"), QStringLiteral("Exo"),     QStringLiteral("Exo 2"),
                                      QStringLiteral("Kanit"),     QStringLiteral("Libre Franklin"),
                                      QStringLiteral("Raleway"),   QStringLiteral("Roboto"),  QStringLiteral("Rubik"),
                                      QStringLiteral("Taviraj")};
    // The match is exact and case-sensitive, so "roboto" or an empty title falls back.
    const QString title = families.contains(fontTitle) ? fontTitle : QStringLiteral("Trirong");
    return QString(title).replace(QLatin1Char(' '), QLatin1Char('+'));
}

QString webFontLink(const GalleryAddresses& addresses, const QString& fontTitle)
{
    return QStringLiteral("<link href=\"") + htmlText(addresses.fontAddress(webFontFamily(fontTitle)))
           + QStringLiteral("\" rel=\"stylesheet\">\n");
}

QString captionText(const PageModel& model, const PagePhoto& photo)
{
    QStringList values;
    for (const QString& value : photo.captionValues)
        values << htmlText(value);
    // The values are escaped, but the separator passes as markup, so tags in it reach the page.
    return values.join(personMarkup(model.settings.captionSeparator));
}

QString linkTitle(const PageModel& model, const PagePhoto& photo)
{
    const QString name = htmlText(photo.baseName);
    if (model.settings.showMetaData != 1)
        return name;
    QStringList values;
    for (const QString& value : photo.captionValues)
        values << htmlText(value);
    // Inside the title attribute, the separator takes its attribute form instead of plain markup.
    // With metadata off the name comes back alone; with metadata on and file names off, the
    // caption comes back alone, even when it is empty.
    const QString caption = values.join(personMarkupInAttribute(model.settings.captionSeparator));
    // A photo without a caption value (no date, no comment) has its name alone.
    if (model.settings.showFileName != 1)
        return caption;
    return caption.isEmpty() ? name : name + QStringLiteral("; ") + caption;
}

QString photoCell(const PageModel& model, const PagePhoto& photo)
{
    // In the float layout, the first closing tag ends the image box inside the responsive box, so
    // the name and caption lines sit beside it and the final tag closes the responsive box. In the
    // grid layout they stay inside the image box.
    QString cell = grid(model) ? QString() : QStringLiteral("<div class=\"qvLMresponsive\">\n");
    cell += QStringLiteral("<div class=\"qvLMimg\">\n");
    // Image names go through urlSegment for the address, while the title arrives already escaped
    // from linkTitle.
    cell += QStringLiteral("<a href=\"QVimages_b/") + urlSegment(photo.lightboxName)
            + QStringLiteral("\" rel=\"qvLMlightbox\" title=\"") + linkTitle(model, photo) + QStringLiteral("\">\n");
    cell += QStringLiteral("<img src=\"QVimages_s/") + urlSegment(photo.thumbnailName)
            + QStringLiteral("\" alt=\"") + htmlText(photo.baseName) + QStringLiteral("\" width=\"auto\" height=\"auto\">\n");
    cell += QStringLiteral("</a>\n");
    if (!grid(model))
        cell += QStringLiteral("</div>\n");
    if (model.settings.showFileName == 1)
        cell += QStringLiteral("<div class=\"qvLMphotoname\">") + htmlText(photo.baseName) + QStringLiteral("</div>\n");
    if (model.settings.showMetaData == 1)
        cell += QStringLiteral("<div class=\"qvLMdescription\">") + captionText(model, photo) + QStringLiteral("</div>\n");
    cell += QStringLiteral("</div>\n");
    return cell;
}

QString navigationBar(const QString& name, int pages)
{
    // Only exactly one page gives no bar; galleryPage never passes fewer than 1.
    if (pages == 1)
        return {};
    QString bar = QStringLiteral("<div id=\"navBar\" class=\"qvLMpageNav\" style=\"width:100%;padding:6px;text-align:left;\">");
    // Page 1's link text reads " 1 ", and every other reads as its number followed by a space.
    for (int k = 1; k <= pages; ++k)
        bar += QStringLiteral("<a href=\"") + urlSegment(pageFileName(name, k)) + QStringLiteral("\">")
               + (k == 1 ? QStringLiteral(" 1 ") : QString::number(k) + QLatin1Char(' ')) + QStringLiteral("</a>");
    return bar + QStringLiteral("</div>");
}

QString galleryPage(const PageModel& model, int z)
{
    const int perPage = photosPerPage(model.settings);
    QString html = top(model, std::max(model.pageCount, 1));
    // For example, with 6 photos a page and z 3, the cells are photos 12 to 17, fewer when the
    // list ends sooner. A z past the last page gives a page without cells.
    const qsizetype first = qsizetype(z - 1) * perPage;
    for (qsizetype i = first; i < std::min<qsizetype>(first + perPage, model.photos.size()); ++i)
        html += photoCell(model, model.photos.at(i));
    return html + footer(model);
}

QString indexRedirectPage(const QString& name)
{
    // The target is made a URL segment first and then a script string, so the page name is quoted
    // for both places.
    return pageHead() + kIndexTitle + kIndexScript + scriptString(urlSegment(pageFileName(name, 1)))
           + QStringLiteral("</script>\n</head>\n<body></body>");
}

bool isGalleryPage(QByteArrayView head)
{
    // The match stops at "<title>" because the title text varies. The stylesheet link may appear
    // anywhere after it within head, so a head cut short before the link is not recognized.
    const QByteArray opening = (pageHead() + QStringLiteral("<title>")).toUtf8();
    return head.startsWith(opening) && head.indexOf(kStylesheetLink.toUtf8(), opening.size()) >= 0;
}

bool isGalleryIndex(QByteArrayView head)
{
    // Only the fixed opening up to the script is compared, so an index that redirects to any page
    // name matches.
    return head.startsWith((pageHead() + kIndexTitle + kIndexScript).toUtf8());
}

}  // namespace korv::gallery
