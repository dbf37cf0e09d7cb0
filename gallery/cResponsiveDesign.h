#pragma once

#include "gallery/GalleryImages.h"
#include "gallery/GalleryPages.h"
#include "gallery/GallerySettings.h"
#include "platform/paths/HeldFolder.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSlider;

namespace korv::platform {
struct Notification;
class ColorWell;
class OutletBinder;
class ProgressIndicator;
class SegmentedControl;
}

namespace korv::services {
class BatchRun;
}

// The web gallery pane's controller and its export run. Made once with the main window; the
// run reads the pane's controls and the photo list itself when the batch driver calls it.
class cResponsiveDesign : public QObject {
    Q_OBJECT

public:
    // What the run reads of an entry of the photo list.
    struct PhotoItem {
        int myPhotoSelect = 0;  // 1: marked for processing
        QUrl myPhotoURL;        // empty for a photo dropped on the list
        QString myPhotoDescription;  // the full path
    };
    using PhotoItems = std::function<QList<PhotoItem>()>;

    explicit cResponsiveDesign(QObject* parent = nullptr);

    // Takes the pane's, the alert sheet's and the window's controls by name, and wires the
    // alert's button.
    void bindOutlets(korv::platform::OutletBinder& binder);

    // The person's answer when the export would write over files in its folder.
    enum class ExistingFiles { Replace, KeepBoth, Cancel };
    // Asked once, before anything is written, with the number of those files and the folder
    // "Keep both" makes for the gallery (empty when no name beside the destination is free).
    using ExistingFilesQuestion = std::function<ExistingFiles(int count, const QString& keepBothFolder)>;
    // What an export did.
    struct Export {
        bool ran = false;        // it went past its refusals and its question
        QString folder;          // where the gallery's folder is at the end, ending in "/"
        QStringList notWritten;  // "<file>: <reason>" for each file of the gallery itself not written
        // When no photo came through: what of the gallery the folder holds all the same.
        QString withoutPhotos;
    };

    // Exports the marked photos of the list into the destination (a folder path ending in
    // "/"): the folder with its sub-folders and the lightbox's files, a thumbnail and a
    // lightbox image of each photo (its photos worked by `runner`, one after the other when none
    // is given), the stylesheet "QVcss/qvGScss.css" (the grid layout for the pane's design 2,
    // the float layout for any other), the pages and the index page, and then page 1 opened in
    // the browser when it was written.
    // Refusals, with nothing written: nothing marked ("Sorry, you forgot to select photos."), a
    // pane value the gallery cannot use ("Wrong value" naming the field), a page name longer than
    // the gallery's folder takes for its pages' file names ("Wrong value" naming the folder, the
    // last page's file name and both lengths), a folder that cannot
    // be made or a sub-folder's name held by a link or a file (an alert naming it and why). A
    // lightbox box no larger than the thumbnail box is only told.
    // Files of the folder that the export would write over (images, stylesheet, pages, index
    // page) are counted first and, when there are any, `existing` is asked (without it they are
    // replaced): "Replace" writes over them and names them in a note of `results`, "Keep both"
    // writes the gallery into the new folder beside the destination that the question named (the
    // first free "<destination>_2/", "_3/", ...; refused when another program took it meanwhile),
    // "Cancel" writes nothing.
    // The gallery's folder (the destination as given, which may be a link to a folder, or the new
    // folder, never through a link) is opened once and held by its handle: every picture, the
    // stylesheet, the lightbox's files, the pages and the index page are written from it, so a
    // folder moved or swapped for a link during the run changes nothing outside it; the answer
    // and a note then say where the gallery is.
    // Each photo's captions are read on the runner's workers along with its images.
    // A photo whose images were not both written, or whose names are a photo's, goes to
    // `results` (when given) with its reason and stays off the pages; a photo written goes there
    // as written. The stylesheet, a page or the index page that cannot be written is in the
    // answer's `notWritten`, not among the photos; without page 1 no index page is written. A
    // stop of the runner (the window closed) writes no stylesheet or pages, and so does a run in
    // which no photo came through, which has no page to show: its answer's `withoutPhotos` says
    // what the folder holds of the gallery all the same (its sub-folders and the lightbox's files)
    // and, where an earlier gallery lies there, its pages, stylesheets and pictures, untouched,
    // beside what this run wrote there; ".html" files that do not begin as a gallery's pages do
    // are named as what they are, never as a gallery's.
    Export hCreateResponsiveHTML(const QString& destination, korv::services::BatchRun* results = nullptr,
                                 const korv::gallery::PhotoRunner& runner = {},
                                 const ExistingFilesQuestion& existing = {});
    // The held folder F with "QVimages_b/", "QVimages_s/", "QVcss/" and "QVlmlightbox/" (made
    // from its handle, never through a link), their icons and F's (while F is still at its path),
    // and the lightbox's files where F has none of that name. Answers why a folder is not there
    // ("<folder>: <why>"), else the empty text; a link or file at a sub-folder's name refuses
    // the folder before any sub-folder is made. What it made and wrote is kept for the answer.
    QString hCreateFolderStructure(const korv::platform::HeldFolder& folder);
    // The answer's `withoutPhotos` for the folder at its path (ending in "/") and held: what it
    // holds of the gallery and, where an earlier gallery or other ".html" files lie there, what
    // this run wrote beside them; `strays` are the pictures written for photos that are not in
    // the gallery.
    QString withoutPhotosLine(const QString& folder, const korv::platform::HeldFolder& held,
                              const QStringList& strays) const;
    // The photo's thumbnail and lightbox image at the names claimed for it, by the settings,
    // written from the photo's held gallery folder, whose sub-folders are never entered through
    // a link (a write refused so keeps its reason in the photo's
    // notWrittenReason); reads no control and no field, so photos run side by side. Neither is
    // made when either would be over the pixel limit (its size is kept in the photo's tooLarge).
    static void hScaleImageMaxValueHTML(const korv::gallery::GallerySettings& settings,
                                        korv::gallery::GalleryImageJob& photo);
    // Sets the thumbnail height from its width by the ratio pop-up's preset.
    void hPhotoRatioCalc();
    // The ratio pop-up's action.
    void hCallForPhotoRatioCalc(QObject* sender);
    // The same as a notification's handler.
    void notifPhotoRatioCalc(const korv::platform::Notification& notification);
    // An edit ended in one of the pane's fields: the thumbnail width or height sets the ratio's
    // height again, any other field nothing.
    void controlTextDidEndEditing(QObject* field);
    // Ends the alert sheet.
    void closeAlertSheet(QObject* sender);
    // The caption key list: "Add" appends the key pop-up's title (after a ";" when the list
    // holds something; a key already there is added again), "Clear" empties it.
    void hPgAddMetaDataValue(QObject* sender);
    void hPgClearMetaDataValue(QObject* sender);

    // Writes the model's pages, 1 to its page count, into its held folder, each with the page icon;
    // a page that could not be written is noted with its reason for the run's answer, and the
    // others are written all the same; none replaces a photo of `results` (when given). Answers
    // whether page 1 was written.
    bool hCreatePages(const korv::gallery::PageModel& model, korv::services::BatchRun* results);
    // Writes "index.html", which sends the browser to page 1, into the held folder.
    void hCreateIndexRedirectHTML(const QString& pageName, const korv::platform::HeldFolder& folder,
                                  korv::services::BatchRun* results = nullptr);

    // The pane read once for a run, with the refusal of the first value it cannot use.
    korv::gallery::GalleryRead panelSettings() const;

    // The pane's bar runs from 0 to 100; each step lets the window paint before and after.
    void hInitialisePB();
    void hProgressPB(double step);
    void hStopPB();

    // ---- Working fields of the run ---------------------------------------------------------

    // The marked photos of the last run, in list order: [file URL, full path] each.
    QList<QStringList> mySelectedImagesNSArray;
    // The page being built and written, its file name and number, and the cell last put on it.
    QString myHTMLcode;
    QString myPicUserComment;
    QString myPic;
    QString myFullHtmlPageName;
    QString strZ;
    // The web-font link line of the pages.
    QString myFontFamilyChoice;
    // The page 1 opened last.
    QUrl myHTMLtoOpen;
    // The next photo to place on a page, and the page, as the pages start.
    int myPicCount = 0;
    int z = 0;
    // The last IPTC value a caption read.
    QString myIPTCValue;
    // The last photo's last scale mode and working file.
    int myScaleType = 0;
    QString myImgToHandleNSStr;

    // ---- Outlets -----------------------------------------------------------------------------

    // The photo list's entries in display order.
    PhotoItems myPhotoArrayController;
    QWidget* wwMainWindow = nullptr;
    korv::platform::ProgressIndicator* myProgressBar = nullptr;
    QDialog* wwAlertWindow = nullptr;
    QLabel* tfAlertTitle = nullptr;
    QLabel* tfAlertDescription = nullptr;
    QAbstractButton* btnCloseAlertSheet = nullptr;
    // The pane: design and page.
    QComboBox* pubPhotoGalleryModel = nullptr;
    QLineEdit* tfHTMLfileName = nullptr;
    QLineEdit* tfNumberOfRows = nullptr;
    QLineEdit* tfNumberOfColumns = nullptr;
    QLineEdit* tfGridWidth = nullptr;
    QCheckBox* cbMagnifyHooverEffectState = nullptr;
    QCheckBox* cbCaptionStatus = nullptr;
    QLineEdit* tfPageTitle = nullptr;
    QLineEdit* tfHTMLbackgroundColor = nullptr;
    QLineEdit* tfHTMLbackgroundColorCell = nullptr;
    QLineEdit* tfHTMLThumbnailColor = nullptr;
    // Title, photo names and captions.
    QCheckBox* btShowTitle = nullptr;
    QPlainTextEdit* tvTitle = nullptr;
    QLineEdit* tfHTMLTitleColor = nullptr;
    QComboBox* pbFontFamily = nullptr;
    QComboBox* pbTitleFontWeight = nullptr;
    QComboBox* pbTitleFontSize = nullptr;
    korv::platform::SegmentedControl* scTitleTxtAlign = nullptr;
    QCheckBox* btShowFileName = nullptr;
    QLineEdit* tfHTMLPhotoNameColor = nullptr;
    QComboBox* pbFileNameFontWeight = nullptr;
    QComboBox* pbFileNameFontSize = nullptr;
    korv::platform::SegmentedControl* scFilenameTxtAlign = nullptr;
    QCheckBox* cbPgShowMetaData = nullptr;
    QComboBox* pubPgMetaData = nullptr;
    QAbstractButton* btnPgAddMetaData = nullptr;
    QAbstractButton* btnPgClearMetaData = nullptr;
    QLineEdit* tfPgMetaDataToShow = nullptr;
    QLineEdit* tfPgMetaDataValueSep = nullptr;
    QLineEdit* tfHTMLUserExifCommentColor = nullptr;
    QComboBox* pbExifUserCommentFontWeight = nullptr;
    QComboBox* pbExifUserCommentFontSize = nullptr;
    korv::platform::SegmentedControl* scEXIFuserCommentTxtAlgin = nullptr;
    // Thumbnails.
    QComboBox* pubPhotoRatio = nullptr;
    QComboBox* pubThumbAction = nullptr;
    korv::platform::SegmentedControl* scImageCropThumbPos = nullptr;
    korv::platform::ColorWell* cwNSColorWellObjBsImage = nullptr;
    QLineEdit* tfSmallCropWidth = nullptr;
    QLineEdit* tfSmallCropHeight = nullptr;
    QLineEdit* tfSmallFramingRGBvalue = nullptr;
    QLineEdit* tfSmallFramingThickness = nullptr;
    QLineEdit* tfThumbnailBorderRadius = nullptr;
    QLineEdit* tfThumbnailBorderThickness = nullptr;
    QLineEdit* tfThumbnailShadowColorValue = nullptr;
    QLineEdit* tfThumbnailShadowThickness = nullptr;
    QLineEdit* tfThumbnailShadowXOffset = nullptr;
    QLineEdit* tfThumbnailShadowYOffset = nullptr;
    QComboBox* pbImageFormat = nullptr;
    QComboBox* pbJPGCompression = nullptr;
    // Lightbox images and the lightbox.
    QLineEdit* tfBigCropWidth = nullptr;
    QLineEdit* tfBigCropHeight = nullptr;
    QLineEdit* tfBigFramingRGBvalue = nullptr;
    QLineEdit* tfBigFramingThickness = nullptr;
    korv::platform::SegmentedControl* scImageCropBigPos = nullptr;
    korv::platform::ColorWell* cwNSColorWellObjBbImage = nullptr;
    QLineEdit* tfHTMLLightBoxColor = nullptr;
    QLineEdit* tfHTMLLightBoxShadowColor = nullptr;
    QLineEdit* tfBoxRadius = nullptr;
    QLineEdit* tfBoxThickness = nullptr;
    QLineEdit* tfBoxShadowThickness = nullptr;
    QLineEdit* tfBoxShadowXOffset = nullptr;
    QLineEdit* tfBoxShadowYOffset = nullptr;
    korv::platform::ColorWell* ascNSColorWellObjRDLightboxBgColor = nullptr;
    // Read as a fraction where the slider holds one.
    QSlider* sliderLightboxRDBgColorOpacity = nullptr;
    QComboBox* pbBIGImageFormat = nullptr;
    QComboBox* pbBIGJPGCompression = nullptr;

private:
    // Writes a page or the index page from the held folder through a temporary file renamed into
    // place, and gives it the page icon; one that cannot be written is noted with its reason.
    bool writeHtmlFile(const korv::platform::HeldFolder& folder, const QString& name, const QString& text,
                       korv::services::BatchRun* results);
    // A file of the gallery itself that was not written: logged and noted for the run's answer.
    void fileNotWritten(const QString& path, const QString& reason);
    // The regular files in the folder that the run's images, stylesheet, pages and index page
    // would write over, with the names the guard would give them.
    QStringList filesInTheWay(const korv::services::BatchRun& guard, const QString& folder,
                              const korv::gallery::GallerySettings& settings) const;
    // Ends a run whose folder cannot be used: logged, told on the alert sheet, the bar stopped.
    void refuseFolder(const QString& problem);
    // Ends the run, as refuseFolder() does, when the folder cannot hold the page files named
    // after pageName (korv::gallery::pageNamesRefusal); false, and nothing done, when it can.
    bool refusePageNames(const korv::platform::HeldFolder& folder, const QString& pageName, int pageCount);
    // A photo collected by the batch's pool: the bar moves on without turning the event loop,
    // which the pool keeps turning.
    void advanceCollectedPB(double step);
    // The alert sheet on the main window; it does not wait. "\r" breaks a line.
    void showAlert(const QString& title, const QString& description);
    // The marked photos' pairs, in list order.
    QList<QStringList> markedPhotos() const;

    // The files of the gallery itself that the run could not write: "<file>: <reason>".
    QStringList m_filesNotWritten;
    // Every file the run wrote, pictures included.
    QStringList m_filesWritten;
    // The sub-folders the run made ("QVcss/") and the lightbox's files it wrote, by path: all it
    // wrote of the gallery when no photo comes through.
    QStringList m_foldersMade;
    QStringList m_lightboxFilesWritten;
};
