#pragma once

#include "platform/photos/ContentEditing.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QLabel;
class qvPEEuserInteraction;

namespace korv::platform {
class Image;
class PanelContainer;
}  // namespace korv::platform

// The object an editing host talks to: shows the photo, places the start panels, keeps the
// photo being edited and the last preview in the shared stores, and on Done hands back the
// last preview as a JPEG with adjustment data (runOutputStep, on a worker thread).
//
// It loads its view and the option panel from the extension's forms when it is made.
class PhotoEditingViewController final : public QObject, public korv::platform::ContentEditingController {
    Q_OBJECT

public:
    // The adjustment data's format identifier: the extension's identifier from its manifest.
    explicit PhotoEditingViewController(const QString& formatIdentifier);
    ~PhotoEditingViewController() override;

    // Places the framing panel in the function container and the circular-screen sub-panel in
    // the filter container.
    void viewDidLoad();

    // No for every argument: the data records no settings, so nothing could be applied again;
    // the host then hands over the last rendering and earlier edits are kept.
    bool canHandleAdjustmentData(const korv::platform::AdjustmentData& data) override;
    // Keeps the input, shows the placeholder and makes it the image being edited.
    void startContentEditingWithInput(const korv::platform::ContentEditingInput& input,
                                      const QImage& placeholderImage) override;
    void hShowMyPicture(const korv::platform::Image& image);
    // Schedules the output step on the global thread pool and returns at once.
    void finishContentEditingWithCompletionHandler(Completion completion) override;
    // Empties both stores; the view stays as it is.
    void cancelContentEditing() override;
    bool shouldShowCancelConfirmation() const override { return false; }
    QWidget* view() override;

    qvPEEuserInteraction& userInteraction() { return *m_userInteraction; }
    // Outlets of the forms that were not found ("tfX: not found"); empty when all are there.
    QStringList problems() const { return m_problems; }

    QLabel* previewImageView = nullptr;
    korv::platform::PanelContainer* qvVCUiFuncPropView = nullptr;
    QWidget* qvVCUiFPFraming = nullptr;
    // The filter container, which receives the circular-screen sub-panel at start.
    korv::platform::PanelContainer* qvVCUiFPFilters = nullptr;
    QWidget* qvVCUiFilterCircularScreen = nullptr;
    korv::platform::ContentEditingInput input;

private:
    void loadForms();

    QString m_formatIdentifier;
    std::unique_ptr<QWidget> m_view;
    // Owns the panels no container has shown yet.
    std::unique_ptr<QWidget> m_holder;
    qvPEEuserInteraction* m_userInteraction;
    QStringList m_problems;
};
