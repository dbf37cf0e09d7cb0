/*
 * Builds the editing view from the forms in kForms and binds their named outlets. It shows the
 * host's placeholder and keeps it in the shared store, and on Done it hands the output step to a
 * worker thread. The construction order matters: forms are loaded and outlets bound before
 * viewDidLoad places the panels, and viewDidLoad checks each outlet because binding can fail. Load
 * and binding problems are collected in m_problems and logged.
 */
#include "photos-extension/PhotoEditingViewController.h"

#include "photos-extension/OutputStep.h"
#include "photos-extension/SharedStores.h"
#include "photos-extension/qvPEEuserInteraction.h"
#include "platform/graphics/Image.h"
#include "platform/log/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/PanelContainer.h"
#include "platform/ui/UiLoader.h"

#include <QLabel>
#include <QThreadPool>

using korv::platform::Image;
using korv::platform::Log;
using korv::platform::OutletBinder;

namespace {

// The view first, then the function panels and the filter sub-panels.
const QStringList kForms{
    QStringLiteral("PhotoEditingView"),         QStringLiteral("qvUiFPFraming"),
    QStringLiteral("qvUiFPAddTint"),            QStringLiteral("qvUiFPRoundedCorners"),
    QStringLiteral("qvUiFPFilters"),            QStringLiteral("qvUiFilterCircularScreen"),
    QStringLiteral("qvUiFilterDotScreen"),      QStringLiteral("qvUiFilterFabric"),
    QStringLiteral("qvUiFilterFabric23"),       QStringLiteral("qvUiFilterLineScreen"),
    QStringLiteral("qvUiFilterMonochrome"),     QStringLiteral("qvUiFilterStroke"),
    QStringLiteral("qvUiFilterInstagramT1"),
};

}  // namespace

// m_holder must exist before loadForms parents the later forms to it. m_userInteraction is
// parented to this controller, so Qt deletes it with the controller.
PhotoEditingViewController::PhotoEditingViewController(const QString& formatIdentifier)
    : m_formatIdentifier(formatIdentifier)
    , m_holder(std::make_unique<QWidget>())
    , m_userInteraction(new qvPEEuserInteraction(this))
{
    loadForms();
    viewDidLoad();
}

PhotoEditingViewController::~PhotoEditingViewController() = default;

// The first form that loads becomes the view, with no parent, and later forms are parented to
// m_holder and hidden. If the first form fails, the next one that loads becomes the view instead.
void PhotoEditingViewController::loadForms()
{
    QList<QObject*> roots;
    for (const QString& name : kForms) {
        const QString path = QStringLiteral(":/photos-extension/%1.ui").arg(name);
        // A null parent is passed only while no view has been taken yet.
        QWidget* root = korv::platform::loadUi(path, m_view ? m_holder.get() : nullptr);
        if (!root) {
            m_problems << QStringLiteral("%1: form not loaded").arg(name);
            continue;
        }
        if (!m_view)
            m_view.reset(root);
        else
            root->hide();
        roots << root;
    }
    // With no form loaded, an empty widget still gives the host a view.
    if (!m_view)
        m_view = std::make_unique<QWidget>();

    // The binder searches every loaded root. The interaction object binds its outlets first, then
    // the five outlets held here.
    OutletBinder binder(roots);
    m_userInteraction->bindOutlets(binder);
    binder.bind(QStringLiteral("ivUiPreview"), previewImageView);
    binder.bind(QStringLiteral("qvUiFuncPropView"), qvVCUiFuncPropView);
    binder.bind(QStringLiteral("qvUiFPFraming"), qvVCUiFPFraming);
    binder.bind(QStringLiteral("qvUiFilterPropView"), qvVCUiFPFilters);
    binder.bind(QStringLiteral("qvUiFilterCircularScreen"), qvVCUiFilterCircularScreen);
    // Binding problems join the load problems, and each problem is logged on its own line.
    m_problems << binder.problems();
    for (const QString& problem : std::as_const(m_problems))
        Log::line(problem);
}

// Both containers are checked because their outlets stay null when binding fails. The filter
// container is fitted after its sub-panel is placed.
void PhotoEditingViewController::viewDidLoad()
{
    if (qvVCUiFuncPropView)
        qvVCUiFuncPropView->placePanel(qvVCUiFPFraming);
    if (qvVCUiFPFilters) {
        qvVCUiFPFilters->placePanel(qvVCUiFilterCircularScreen);
        qvVCUiFPFilters->fitToShownPanel();
    }
}

bool PhotoEditingViewController::canHandleAdjustmentData(const korv::platform::AdjustmentData&)
{
    return false;
}

void PhotoEditingViewController::startContentEditingWithInput(const korv::platform::ContentEditingInput& editingInput,
                                                              const QImage& placeholderImage)
{
    input = editingInput;
    const Image placeholder = Image::fromQImage(placeholderImage);
    hShowMyPicture(placeholder);
    // The placeholder becomes the original image in the store that the output step and cancel
    // empty.
    storeVarOrigImage::sharedInstance().mySharedImage.set(placeholder);
}

void PhotoEditingViewController::hShowMyPicture(const Image& image)
{
    if (previewImageView)
        korv::setImage(previewImageView, image.toQImage());
}

// The input and the identifier are copied into the task, so the worker reads a fixed snapshot of
// them. The completion runs on the pool thread, not on the caller's thread.
void PhotoEditingViewController::finishContentEditingWithCompletionHandler(Completion completion)
{
    QThreadPool::globalInstance()->start(
        [editingInput = input, identifier = m_formatIdentifier, completion = std::move(completion)] {
            korv::extension::runOutputStep(editingInput, identifier, completion);
        });
}

// Only the two image slots are taken here. The preview record slot is not touched by this method.
void PhotoEditingViewController::cancelContentEditing()
{
    storeVarOrigImage::sharedInstance().mySharedImage.take();
    storeVarEditedImage::sharedInstance().mySharedEditedImage.take();
}

QWidget* PhotoEditingViewController::view()
{
    return m_view.get();
}
