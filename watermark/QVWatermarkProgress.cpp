// Progress of the watermark runs on the main window's bar.
#include "watermark/QVWatermark.h"

#include "platform/ui/ProgressIndicator.h"

namespace {

// The runs step through 1000 and let the window turn for 0.01 s before and after each step.
constexpr korv::platform::ProgressSteps kWatermarkBar{1000, 0.01, 0.01};

}  // namespace

void QVWatermark::hInitialisePB() { kWatermarkBar.start(myProgressBar); }

void QVWatermark::hProgressPB(double step) { kWatermarkBar.advance(myProgressBar, step); }

void QVWatermark::hStopPB() { kWatermarkBar.stop(myProgressBar); }
