#pragma once

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

namespace korv::platform {

// The contract between an editing host (a program that shows one photo for editing) and an
// editing extension loaded into it as a plug-in. Only Qt types and the plain types below
// cross the boundary: the extension carries its own build of our classes, so a class of
// ours handed from one side to the other would be another class on the far side.
//
// Threads: the host calls every operation on its GUI thread. The completion of
// finishContentEditingWithCompletionHandler may come from another thread; the host marshals
// it to its GUI thread before it touches a window or a file.

// What an extension records about an edit. The host keeps it beside the edit and offers it
// back when the same picture is edited again.
struct AdjustmentData {
    // A reverse-DNS identifier naming the extension whose data this is.
    QString formatIdentifier;
    QString formatVersion;
    QByteArray data;

    bool operator==(const AdjustmentData&) const = default;
};

// One edit handed to an extension.
struct ContentEditingInput {
    // The picture shown while editing, upright, a reduced copy of the photo.
    QImage placeholderImage;
    // The photo at full size, upright when decoded with its orientation; empty when there is none.
    QString fullSizeImagePath;
    // What an earlier edit recorded, handed over only when the extension said it can handle it
    // (the full-size photo is then the original that edit started from).
    std::optional<AdjustmentData> adjustmentData;
    // A private folder of the host where outputs put their rendered files.
    QString renderingFolder;
};

// What an extension hands back: a rendered JPEG at renderedContentPath() and its adjustment data.
class ContentEditingOutput {
public:
    // A fresh rendered-content path in the input's rendering folder; nothing is written yet.
    explicit ContentEditingOutput(const ContentEditingInput& input)
        : m_path(QDir(input.renderingFolder)
                     .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg")))
    {
    }

    QString renderedContentPath() const { return m_path; }
    const AdjustmentData& adjustmentData() const { return m_adjustmentData; }
    void setAdjustmentData(const AdjustmentData& data) { m_adjustmentData = data; }

private:
    QString m_path;
    AdjustmentData m_adjustmentData;
};

// The object a host talks to for one photo at a time.
class ContentEditingController {
public:
    // Called once per Done. Without an output nothing was rendered: the reason says why in
    // plain words, or is empty when there is nothing to say (no change was made).
    using Completion = std::function<void(std::optional<ContentEditingOutput> output, QString reason)>;

    virtual ~ContentEditingController() = default;

    // Asked before an edit of a picture that carries adjustment data. Yes: the host hands over
    // the original with that data. No: the host hands over the last rendering as the photo.
    virtual bool canHandleAdjustmentData(const AdjustmentData& data) = 0;
    virtual void startContentEditingWithInput(const ContentEditingInput& input, const QImage& placeholderImage) = 0;
    // Returns at once; the completion runs once, possibly on another thread.
    virtual void finishContentEditingWithCompletionHandler(Completion completion) = 0;
    virtual void cancelContentEditing() = 0;
    // Whether the host asks the person before it cancels an edit.
    virtual bool shouldShowCancelConfirmation() const = 0;
    // The extension's view, shown in the host's window; owned by the controller.
    virtual QWidget* view() = 0;
};

}  // namespace korv::platform
