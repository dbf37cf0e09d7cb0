/*
 * Builds the fixed argument sets from which the hand-written golden gallery stylesheets were made,
 * and reads stylesheets back as bytes for comparison. Each builder takes only the gallery folder
 * from its caller; every other value is fixed here and must stay in step with the matching file in
 * the golden folder. goldenStylesheet loads an expected file and fileBytes a produced one, and
 * firstDifference names the first line where two such byte arrays part.
 */
#pragma once

// The golden gallery stylesheets (gallery/*.css, written by hand from the stylesheet rules) and
// the argument sets they are made of. The end-to-end test sets the float and grid files' values
// in the pane.

#include "gallery/CssArguments.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <string>

namespace korv::test {

// Arguments of the float and grid stylesheets. galleryFolderPath is the one value taken from the
// caller and every other field is a constant, so changing one without changing both golden files
// makes their comparison fail.
inline gallery::CssArguments goldenCssArguments(const QString& galleryFolder)
{
    gallery::CssArguments a;
    a.pageBackgroundColor = QStringLiteral("#092B4F");
    a.titleText = QStringLiteral("My photos");
    a.photoNameTextAlign = QStringLiteral("center");
    a.photoNameFontWeight = QStringLiteral("700");
    a.descriptionTextAlign = QStringLiteral("right");
    a.descriptionFontWeight = QStringLiteral("300");
    a.titleFontSize = QStringLiteral("32px");
    a.descriptionFontSize = QStringLiteral("12px");
    a.titleFontWeight = QStringLiteral("900");
    a.titleColor = QStringLiteral("#FFFFFF");
    a.galleryFolderPath = galleryFolder;
    a.photoNameColor = QStringLiteral("#CCCCCC");
    a.photoNameFontSize = QStringLiteral("14px");
    a.descriptionColor = QStringLiteral("#3661D0");
    a.titleTextAlign = QStringLiteral("left");
    a.cellBackgroundColor = QStringLiteral("#000000");
    a.fontFamilyName = QStringLiteral("Exo 2");
    // Six entries, all strings; the last lacks the six decimals the others carry, and any change
    // in that form shows up in a byte-for-byte comparison.
    a.columnWidths = {QStringLiteral("25.000000"), QStringLiteral("31.250000"), QStringLiteral("46.875000"),
                      QStringLiteral("82.031250"), QStringLiteral("100.000000"), QStringLiteral("100")};
    a.thumbnailBorderThickness = QStringLiteral("3");
    // The colours from here down are given without the leading "#" that the page and text colours
    // above carry.
    a.thumbnailColor = QStringLiteral("37677B");
    a.thumbnailBorderRadius = QStringLiteral("5");
    a.thumbnailShadowThickness = QStringLiteral("15");
    a.thumbnailShadowXOffset = QStringLiteral("5");
    a.thumbnailShadowYOffset = QStringLiteral("-5");
    a.thumbnailShadowColor = QStringLiteral("A3A397");
    a.lightboxBorderColor = QStringLiteral("FFFFFF");
    a.lightboxBorderRadius = QStringLiteral("20");
    a.lightboxBorderThickness = QStringLiteral("5");
    a.lightboxShadowThickness = QStringLiteral("25");
    a.lightboxShadowXOffset = QStringLiteral("10");
    a.lightboxShadowYOffset = QStringLiteral("10");
    a.lightboxShadowColor = QStringLiteral("000000");
    a.magnifyOnHover = 1;
    a.thumbnailWidth = 450;
    a.thumbnailHeight = 300;
    // The same colour as thumbnailColor, 37677B, given as fractions of 255 component by component:
    // 0x37 / 255 is about 0.216.
    a.lightboxBackgroundColor = {0x37 / 255.0, 0x67 / 255.0, 0x7B / 255.0};
    a.lightboxBackgroundOpacity = QStringLiteral("0.75");
    a.thumbnailAction = 1;
    return a;
}

// The pattern of pattern-float.css and pattern-grid.css (with the arguments above).
inline gallery::PatternArguments goldenPattern() { return {1, QStringLiteral("paper.png"), QStringLiteral("25"), QStringLiteral("0.4")}; }

// The arguments of slideshow-fading.css and slideshow-sliding.css.
inline gallery::SlideshowArguments goldenSlideshow(const QString& galleryFolder)
{
    // Shared by the fading and the sliding golden files; galleryFolderPath comes from the caller
    // and the rest is fixed.
    gallery::SlideshowArguments a;
    a.galleryFolderPath = galleryFolder;
    a.slideshowWidth = QStringLiteral("800");
    a.slideshowHeight = QStringLiteral("600");
    a.fontFamilyName = QStringLiteral("Rubik");
    a.titleFontSize = QStringLiteral("28px");
    a.titleFontWeight = QStringLiteral("700");
    a.titleColor = QStringLiteral("#FFFFFF");
    a.titleTextAlign = QStringLiteral("center");
    a.captionFontWeight = QStringLiteral("400");
    a.captionFontSize = QStringLiteral("14px");
    a.captionTextAlign = QStringLiteral("left");
    a.captionColor = QStringLiteral("#EEEEEE");
    a.pageBackgroundColor = QStringLiteral("#222222");
    a.shadowEnabled = 1;
    a.pattern = {1, QStringLiteral("dots.png"), QStringLiteral("10"), QStringLiteral("0.3")};
    a.dotColor = QStringLiteral("BBBBBB");
    a.dotShape = QStringLiteral("0");
    // Three photos: the second entry holds two strings, a file URL and a plain path, while the
    // others hold one URL each.
    a.slidePhotos = {{QStringLiteral("file:///photos/IMG_0042.HEIC")},
                     {QStringLiteral("file:///photos/beach.jpg"), QStringLiteral("/photos/beach.jpg")},
                     {QStringLiteral("file:///photos/dusk.png")}};
    a.slideSeconds = QStringLiteral("5");
    return a;
}

// The arguments of responsive-grid.css.
inline gallery::ResponsiveGridArguments goldenResponsiveGrid(const QString& galleryFolder)
{
    // Only galleryFolderPath comes from the caller; the pattern, grid sizes and lightbox values
    // are constants that the golden file reflects.
    gallery::ResponsiveGridArguments a;
    a.galleryFolderPath = galleryFolder;
    a.fontFamilyName = QStringLiteral("Kanit");
    a.descriptionFontSize = QStringLiteral("16px");
    a.descriptionFontWeight = QStringLiteral("300");
    a.descriptionColor = QStringLiteral("#333333");
    a.descriptionTextAlign = QStringLiteral("left");
    a.captionFontWeight = QStringLiteral("700");
    a.captionFontSize = QStringLiteral("13px");
    a.captionTextAlign = QStringLiteral("center");
    a.captionColor = QStringLiteral("#FAFAFA");
    a.pageBackgroundColor = QStringLiteral("#101010");
    a.pattern = {1, QStringLiteral("grid.png"), QStringLiteral("50"), QStringLiteral("0.2")};
    a.gridColumnMinWidth = QStringLiteral("240");
    a.gridRowMinHeight = QStringLiteral("180");
    a.magnifyOnHover = 1;
    // Given directly as fractions, unlike the CSS set above, which derives its fractions from a
    // hex colour.
    a.lightboxBackgroundColor = {0.5, 0.25, 1.0};
    a.lightboxBackgroundOpacity = QStringLiteral("0.9");
    return a;
}

// The grid file's column count.
constexpr int kGoldenColumns = 4;

// Joins the name to the build-time folder with "/"; a file that cannot be opened gives an empty
// array, so the comparison then fails against an empty expected text instead of stopping the test.
inline QByteArray goldenStylesheet(const QString& name)
{
    // The folder is given where the test is built (korv_gallery_golden() in tests/CMakeLists.txt).
    QFile file(QStringLiteral(KORV_GALLERY_GOLDEN "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a produced file the same way; an unreadable file and an empty file both give an empty
// array and cannot be told apart here.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where two stylesheets part: the first line that differs, for a failure's message.
inline std::string firstDifference(const QByteArray& actual, const QByteArray& expected)
{
    // Splitting on '\n' turns a trailing newline into a last empty line: "a\n" gives "a" and "",
    // while "a" gives only "a".
    const QList<QByteArray> a = actual.split('\n');
    const QList<QByteArray> e = expected.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
        const QByteArray left = a.value(i, "<end>");
        const QByteArray right = e.value(i, "<end>");
        if (left != right)
            return "line " + std::to_string(i + 1) + ": \"" + left.toStdString() + "\", expected \"" + right.toStdString()
                   + "\"";
    }
    // Reached only when every pair of lines matches, which means the two arrays are equal.
    return "no difference";
}

}  // namespace korv::test
