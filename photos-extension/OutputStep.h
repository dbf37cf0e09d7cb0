#pragma once

#include "platform/photos/ContentEditing.h"

#include <QString>

namespace korv::extension {

// The format version of the adjustment data every output carries.
inline constexpr const char* kAdjustmentFormatVersion = "1.0";

// What Done hands back for an edit: the last preview (storeVarEditedImage) rendered again on
// the input's full-size photo (upright, pixel limit applied; without one, the preview itself),
// encoded as JPEG at quality 0.9 to a fresh rendered-content path of an output made from the
// input, with adjustment data (the identifier, "1.0", one zero byte) set before the write.
// Logs "Oei!" when the write fails, nothing when it works.
//
// Both stores are emptied before the completion runs, so an edit the completion starts keeps
// its image. Without a preview, with a photo gone or damaged, with a result that would pass the
// pixel limit, or when the write fails, the completion gets no output (with the reason, but for
// the missing preview) and no file is left at the rendered-content path.
//
// Runs on any thread; calls the completion on the same thread.
void runOutputStep(const platform::ContentEditingInput& input, const QString& formatIdentifier,
                   const platform::ContentEditingController::Completion& completion);

}  // namespace korv::extension
