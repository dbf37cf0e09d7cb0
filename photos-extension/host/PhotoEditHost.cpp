/*
 * Runs one edit session in a window. open loads the plug-in, checks the photo, notes whether the
 * photo is the library's, and resumes an earlier edit from its sidecar when it can. It then makes
 * the placeholder and the private folder and starts the controller. done asks the controller to
 * finish; the completion hops to the main thread, where handBack writes beside the photo or
 * handBackToLibrary imports. Every outcome after open goes through end, which sets the exit
 * status, drops the private folder, reports, and closes the window once any alert is read.
 * m_rendering and m_ended keep Done, Cancel and closing from running twice.
 */
#include "photos-extension/host/PhotoEditHost.h"

#include "photos-extension/host/EditHandback.h"
#include "photos-extension/host/PrivateFolder.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/Thumbnailer.h"
#include "platform/log/Log.h"
#include "platform/paths/AtomicFile.h"
#include "platform/photos/ExtensionLoader.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/AnswerSheet.h"
#include "platform/ui/ScreenRoom.h"
#include "services/BatchRun.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextStream>
#include <QVBoxLayout>

namespace korv::host {

using platform::Alerts;
using platform::ImageSource;
using services::BatchRun;

namespace {

// The placeholder's longer side: enough for the view, small enough to preview quickly.
constexpr int kPlaceholderSide = 1024;
// The window's size where the screen has room for it.
constexpr QSize kPreferredSize(1100, 760);

// Why a photo cannot be edited, in the batch run's words; empty when it can.
QString problemOf(const QString& path)
{
    // Only NotWritten is taken as editable; every other reason is described and stops the edit.
    const BatchRun::Reason reason = BatchRun::diagnose(path, QString(), std::nullopt);
    return reason == BatchRun::Reason::NotWritten ? QString() : BatchRun::describe(reason);
}

// "disk full" becomes " Disk full.", ready to append to a message. An empty reason adds nothing,
// not a lone space.
QString sentence(const QString& reason)
{
    if (reason.isEmpty())
        return {};
    return QLatin1Char(' ') + reason.at(0).toUpper() + reason.mid(1) + QLatin1Char('.');
}

}  // namespace

// The buttons' row is the only item at first; open inserts the extension's view above it.
PhotoEditHost::PhotoEditHost(const QString& pluginPath, QWidget* parent)
    : QWidget(parent)
    , m_pluginPath(pluginPath)
    , m_done(new QPushButton(QStringLiteral("Done")))
    , m_cancel(new QPushButton(QStringLiteral("Cancel")))
    , m_status(new QLabel)
{
    setWindowTitle(QStringLiteral("Korvalume-for-Photos"));
    m_done->setObjectName(QStringLiteral("btnDone"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_status->setObjectName(QStringLiteral("tfEditStatus"));
    m_done->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_done);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    connect(m_done, &QPushButton::clicked, this, &PhotoEditHost::done);
    connect(m_cancel, &QPushButton::clicked, this, &PhotoEditHost::cancel);
}

PhotoEditHost::~PhotoEditHost()
{
    // The extension's view belongs to its controller, which goes before this window.
    m_controller.reset();
}

QString PhotoEditHost::privateFolder() const
{
    return m_folder ? m_folder->path() : QString();
}

// Always returns false, so open can return through it; the exit status becomes 1.
bool PhotoEditHost::fail(const QString& message, bool alert)
{
    platform::Log::standardError(message + QLatin1Char('\n'));
    if (alert)
        Alerts::show(this, QStringLiteral("The photo cannot be edited"), message);
    m_exitStatus = 1;
    return false;
}

bool PhotoEditHost::open(const QString& photoPath, bool alert)
{
    // m_loader is declared before m_controller, so it is destroyed after the controller.
    m_loader = std::make_unique<platform::ExtensionLoader>(m_pluginPath);
    platform::EditingExtension* extension = m_loader->load();
    if (!extension)
        return fail(m_loader->errorString(), alert);

    // An absolute path, so later dir() and file names do not depend on the working folder.
    m_photo = QFileInfo(photoPath).absoluteFilePath();
    if (const QString problem = problemOf(m_photo); !problem.isEmpty())
        return fail(QStringLiteral("%1: %2").arg(m_photo, problem), alert);

    // The lookup uses the photo itself, so a library photo goes back to the library even when the
    // edit resumes from its original.
    m_library = LibraryHandback::find(m_photo);
    m_controller = extension->createController();
    platform::ContentEditingInput input;
    m_edited = m_photo;
    // An earlier edit: its original with its data when the extension can take them up again,
    // else the edit itself as it is.
    if (const auto sidecar = EditHandback::readSidecar(m_photo)) {
        // The original is looked for in the photo's folder.
        const QString original = QFileInfo(m_photo).dir().filePath(sidecar->originalName);
        if (!sidecar->originalName.isEmpty() && m_controller->canHandleAdjustmentData(sidecar->data)
            && problemOf(original).isEmpty()) {
            m_edited = original;
            input.adjustmentData = sidecar->data;
        }
    }

    const ImageSource source(m_edited);
    // The placeholder fits within 1024 × 1024; a null picture means the file did not decode.
    const platform::Image placeholder = platform::fittedPicture(source, QSize(kPlaceholderSide, kPlaceholderSide));
    if (placeholder.isNull())
        return fail(QStringLiteral("%1: %2").arg(m_edited, BatchRun::describe(BatchRun::Reason::Damaged)), alert);

    // The folder is made only after the photo passed its checks, so a failing photo leaves none.
    m_folder = std::make_unique<PrivateFolder>();
    if (m_folder->path().isEmpty())
        return fail(QStringLiteral("The edit has no folder to work in: %1").arg(m_folder->errorString()), alert);

    input.placeholderImage = placeholder.toQImage();
    input.fullSizeImagePath = m_edited;
    input.renderingFolder = m_folder->path();
    // The scroll area lets a view taller than the screen scroll while Done and Cancel stay
    // visible.
    auto* view = new QScrollArea;
    view->setObjectName(QStringLiteral("editView"));
    view->setFrameShape(QFrame::NoFrame);
    view->setWidgetResizable(true);
    view->setWidget(m_controller->view());
    // Index 0 with stretch 1 puts the view above the buttons and gives it the spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, view, 1);
    setWindowTitle(QStringLiteral("%1 – Korvalume-for-Photos").arg(QFileInfo(m_photo).fileName()));
    m_controller->startContentEditingWithInput(input, input.placeholderImage);
    return true;
}

void PhotoEditHost::showOnScreen()
{
    // The frame is known only once the window manager has framed the shown window: until then
    // the window leaves room for one, and then it is fitted again for its own.
    const auto place = [this] {
        resize(kPreferredSize.boundedTo(platform::roomOnScreen(this)));
        platform::keepOnScreen(this);
    };
    resize(kPreferredSize.boundedTo(platform::roomOnScreen(this)));
    platform::placeAgainWhenFramed(this, place);
    show();
}

void PhotoEditHost::done()
{
    // No controller means open failed. Once the edit has ended or is rendering, a second Done does
    // nothing.
    if (!m_controller || m_ended || m_rendering)
        return;
    m_rendering = true;
    m_done->setEnabled(false);
    m_cancel->setEnabled(false);
    m_status->setText(QStringLiteral("Rendering the edit…"));
    // The window may be gone by the time the completion arrives; the guarded pointer is checked
    // before handBack runs.
    QPointer<PhotoEditHost> self(this);
    // The completion may come from the extension's worker thread: the rest runs on ours.
    m_controller->finishContentEditingWithCompletionHandler(
        [self](std::optional<platform::ContentEditingOutput> output, QString reason) {
            // Queued to the application object, so handBack runs on the main thread whichever
            // thread called back.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, output, reason] {
                    if (self)
                        self->handBack(output, reason);
                },
                Qt::QueuedConnection);
        });
}

void PhotoEditHost::handBack(const std::optional<platform::ContentEditingOutput>& output, const QString& reason)
{
    const QString name = QFileInfo(m_photo).fileName();
    if (!output) {
        // Nothing rendered counts as the edit ending as asked: exit status 0.
        end(QStringLiteral("Nothing was rendered; %1 is unchanged.").arg(name) + sentence(reason), 0, true);
        return;
    }
    // A library photo never gets a file beside it; the edit goes only into the library.
    if (m_library) {
        handBackToLibrary(*output);
        return;
    }
    const EditHandback::Result result = EditHandback::handBack(
        m_edited, QFileInfo(m_edited).fileName(), output->renderedContentPath(), output->adjustmentData());
    if (result.editPath.isEmpty()) {
        end(QStringLiteral("The edit was not written; %1 is unchanged. %2").arg(name, result.error), 1, true);
        return;
    }
    end(QStringLiteral("The edit of %1 went to %2").arg(name, result.editPath), 0, true);
}

void PhotoEditHost::handBackToLibrary(const platform::ContentEditingOutput& output)
{
    const QFileInfo photo(m_photo);
    const QString name = photo.fileName();
    // The name follows the photo the person opened, while the metadata below comes from m_edited.
    const QString editName = photo.completeBaseName() + QStringLiteral("_edited.jpg");
    QString error;
    const QByteArray bytes = EditHandback::editBytes(m_edited, output.renderedContentPath(), error);
    // The library names the new photo after the file it imports.
    const QString editFile = QDir(m_folder->path()).filePath(editName);
    // Empty bytes leave editBytes's reason in error; writeNew fills it otherwise. Either way
    // nothing is imported.
    if (bytes.isEmpty() || !platform::AtomicFile::writeNew(editFile, bytes, &error)) {
        end(QStringLiteral("The edit was not written; %1 is unchanged. %2: %3").arg(name, editName, error), 1, true);
        return;
    }
    QPointer<PhotoEditHost> self(this);
    // The same hop to the main thread as in done; end runs only after the import completes, so the
    // file in the private folder outlives it.
    m_library->import(editFile, [self, name, editName](bool ok, const QString& why) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, ok, why, name, editName] {
                if (!self)
                    return;
                if (ok)
                    self->end(QStringLiteral("The edit of %1 went into the photo library as %2.").arg(name, editName), 0,
                              true);
                else
                    self->end(QStringLiteral("The photo library did not take the edit; %1 is unchanged. %2").arg(name, why),
                              1, true);
            },
            Qt::QueuedConnection);
    });
}

void PhotoEditHost::cancel()
{
    if (!m_controller || m_ended)
        return;
    m_controller->cancelContentEditing();
    // Cancelling is no failure and shows no alert: exit status 0.
    end(QStringLiteral("Cancelled; %1 is unchanged.").arg(QFileInfo(m_photo).fileName()), 0, false);
}

void PhotoEditHost::end(const QString& message, int exitStatus, bool alert)
{
    m_ended = true;
    m_exitStatus = exitStatus;
    // Dropping the folder ends the extension's place to render; privateFolder() is empty from here
    // on.
    m_folder.reset();
    m_done->setEnabled(false);
    m_cancel->setEnabled(false);
    m_status->setText(message);
    QTextStream(stdout) << message << Qt::endl;
    if (exitStatus != 0)
        platform::Log::standardError(message + QLatin1Char('\n'));
    if (alert)
        Alerts::show(this, exitStatus == 0 ? QStringLiteral("Photo edit") : QStringLiteral("The edit was not written"),
                     message, exitStatus == 0 ? platform::AlertKind::Information : platform::AlertKind::Warning);
    // Emitted before the window closes, so listeners see the status while the window still exists.
    Q_EMIT ended(exitStatus);
    closeAfterMessage();
}

// The single-shot queued connection runs this again after each sheet is read, until no sheet is
// shown and the window closes.
void PhotoEditHost::closeAfterMessage()
{
    // A sheet shown on the window closes it once read; otherwise it closes at once.
    if (auto* sheets = dynamic_cast<platform::SheetAlertSink*>(&Alerts::sink()))
        if (platform::AnswerSheet* box = sheets->shownAlert(this)) {
            // Alerts that wait are shown once this one is read: the window waits for them too.
            connect(box, &QDialog::finished, this, &PhotoEditHost::closeAfterMessage,
                    static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
            return;
        }
    close();
}

void PhotoEditHost::closeEvent(QCloseEvent* event)
{
    // Closing the window during an edit cancels it; while Done renders, it waits.
    if (!m_ended && m_rendering) {
        // While Done renders, the window stays open until end runs.
        event->ignore();
        return;
    }
    // cancel sets m_ended, so the close that end makes from here is accepted.
    if (!m_ended && m_controller)
        cancel();
    event->accept();
}

}  // namespace korv::host
