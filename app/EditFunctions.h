#pragma once

#include "app/PreviewDecision.h"
#include "engine/BatchCallArguments.h"
#include "engine/QVImageHandling.h"

#include <QString>

#include <functional>
#include <span>

class QVColorConversions;
class QVWatermark;
class QWidget;
class cGUIcontrols;

namespace korv {

// The engine objects an edit function works with: the window's own for the preview (their
// outlets are the option panels), objects of the run's own for a batch.
struct EditEngines {
    QVImageHandling& images;
    QVColorConversions& colors;
    // The watermark runs; the window's object holds the watermark panel.
    QVWatermark& watermark;
};

// One photo of a batch run: its batch call's arguments, whose output base is the one reserved
// for the photo. A function that writes a file per face names each file through nameOutput.
struct EditPhoto {
    BatchCallArguments arguments;
    QVImageHandling::OutputNamer nameOutput;
};

// A function's batch call with the panel's values in it. It reads no control, so any engine
// objects run it; it answers the engine's result ("OK" when the file was written).
using EditCall = std::function<QString(EditEngines& engines, const EditPhoto& photo)>;

// The panel read for a batch: the call, or the message of the "Wrong value" sheet when the
// panel's values cannot make one; the photo is then left out.
struct PreparedEdit {
    EditCall call;
    QString refusal;
    // The full-size pictures a call holds at its peak with these settings when that is fewer than
    // the function's count for its heaviest settings (EditFunction::fullSizeBuffers); 0 for that.
    int fullSizeBuffers = 0;
    // A sentence the run's summary adds (BatchRun::note); empty for none.
    QString notice{};
    // Where a picture on the way can be larger than the photo (a turned canvas, a frame around
    // it, a background): the pixels of the pictures a call holds at its peak for an upright photo
    // of this width and height. Empty: the full-size pictures of the photo's size.
    std::function<qint64(qint64 width, qint64 height)> workingPixels{};
    // The pixels of the picture the call writes, for an upright photo of this width and height,
    // where they differ from the photo's (a grown canvas, a resized photo). Empty: the photo's.
    std::function<qint64(qint64 width, qint64 height)> resultPixels{};
};

// What a photo needs while the prepared edit works on it, from its header: 4 bytes a pixel for
// each picture the call holds at its peak (PreparedEdit::workingPixels, else `fullSizeBuffers`
// pictures of the photo's size), and a picture of the written one's size for its encoding: the
// file the encoder fills and libvips' strips (a JPEG about a third of that, a PNG of a photo
// three quarters), held while the pictures it was drawn from stay mapped for the next photo.
// An unreadable photo needs nothing.
qint64 editWorkingBytes(const PreparedEdit& edit, int fullSizeBuffers, const QString& path);

// The text fields whose tags choose the function when editing ends, first to last; a first
// above the last holds no tag.
struct FieldTags {
    int first;
    int last;
    bool holds(int tag) const { return tag >= first && tag <= last; }
};

// One edit function: everything the window, the preview and the batch run know of it. Adding
// a function is one entry of the table (EditFunctions.cpp) plus its engine operations.
struct EditFunction {
    // One file per photo, its name reserved before the call; or a file for each face found,
    // each named during the call.
    enum class Outputs { OnePerPhoto, OnePerFace };

    const char* key;
    // The item of the edit pop-up `pubEditPhoto`.
    int menuIndex;
    // Where functions share an item: the label of the watermark type tab that chooses this one;
    // null for the one chosen under any other label.
    const char* typeTab = nullptr;
    QWidget* cGUIcontrols::*panel;
    // What the chosen function puts into its panel's sub-panel containers; null for nothing.
    void (*placeSubPanels)(cGUIcontrols& window) = nullptr;
    FieldTags fieldTags{1, 0};
    // The live preview; the window offers the live-preview switch where the overlay is not None.
    // An overlay that is the whole processed picture stands alone (Base::Cleared): drawn over the
    // photo, a photo with transparency would show through twice. One that only adds to the photo
    // (a text, a crop box) lies over it.
    PreviewDecision::Base previewBase = PreviewDecision::Base::Photo;
    PreviewDecision::Overlay overlay = PreviewDecision::Overlay::None;
    QVImageHandling::Image (*preview)(EditEngines& engines, const QString& photoPath) = nullptr;
    // Where the preview reads the photo or a file of its panel, or its cost grows with what the
    // photo puts into it: the panel read here, on the window's thread, into a drawing that reads
    // no control, for the window to draw off its thread (PreviewWorker). Null where `preview` is
    // drawn on the window's thread.
    std::function<QVImageHandling::Image()> (*previewDrawing)(EditEngines& engines, const QString& photoPath) = nullptr;
    // The batch: what it writes, and the reader (null while the function cannot run in a batch
    // yet), called once on the GUI thread before the first photo; the option panels are shut
    // while the run goes on, so every photo gets the same values.
    Outputs outputs = Outputs::OnePerPhoto;
    PreparedEdit (*readPanel)(const cGUIcontrols& window) = nullptr;
    // The pictures of the photo's full size (4 bytes a pixel) a call holds at its peak with the
    // panel's heaviest settings (a frame inside draws on the photo itself, one outside on a second
    // picture; rounded corners hold the photo, its canvas and a layer for a ring of a gradient; a
    // photo turned by another angle than whole quarters is drawn on a canvas that can be twice
    // the photo; the screen filters hold several passes beside the JPEG round trip); a batch runs
    // as many photos at once as its memory budget holds. A panel read may
    // count fewer for its values (PreparedEdit::fullSizeBuffers: a single colour filter works in
    // the photo itself, a quarter turn moves the decoded strips into the turned picture).
    int fullSizeBuffers = 3;
};

std::span<const EditFunction> editFunctions();
// Null for a key that is no edit function.
const EditFunction* editFunctionForKey(const QString& key);
// The function of an item of the edit pop-up, told apart by the watermark type tab's label
// where functions share the item; null for an index without item (no selection is -1).
const EditFunction* editFunctionAt(int menuIndex, const QString& typeTabLabel);
// The watermark function the watermark type tab's label chooses: the text watermark under
// "Text", the image watermark under any other label.
const EditFunction& watermarkFunctionFor(const QString& typeTabLabel);

}  // namespace korv
