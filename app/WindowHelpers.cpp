/*
 * Small helper objects for the forms. The progress helper drives one named indicator and ignores
 * any other name or a missing indicator. Messenger looks strings up in the bundle. The model and
 * controller only hold a value and a guarded pointer.
 */
#include "app/WindowHelpers.h"

#include "app/Bundle.h"
#include "platform/log/Log.h"
#include "platform/ui/ProgressIndicator.h"

using korv::platform::Log;

namespace {

const QString kSlideShowBar = QStringLiteral("progBarSlideShow");

}  // namespace

cPropertyViewController::cPropertyViewController(QObject* parent)
    : QObject(parent)
{
}

cProgressbar::cProgressbar(QObject* parent)
    : QObject(parent)
{
}

void cProgressbar::hInitializeProgressbar(const QString& identifier, double maximum)
{
    Log::line(QStringLiteral("hInitializeProgressbar entred"));
    // Acts only on "progBarSlideShow" with an indicator set; the log line above is written even
    // when nothing is done.
    if (identifier != kSlideShowBar || !progBarSlideShow)
        return;
    Log::line(QStringLiteral("wordt geinitialiseerd"));
    progBarSlideShow->show();
    progBarSlideShow->setMinValue(0.0);
    progBarSlideShow->setMaxValue(maximum);
}

void cProgressbar::hUpdateProgressbar(const QString& identifier)
{
    if (identifier == kSlideShowBar && progBarSlideShow)
        progBarSlideShow->incrementBy(1.0);
}

// Unlike the other two calls, the reset ignores the identifier and the sender.
void cProgressbar::hResetProgressbar(QObject*)
{
    if (!progBarSlideShow)
        return;
    progBarSlideShow->hide();
    progBarSlideShow->setMaxValue(100.0);
    progBarSlideShow->setMinValue(0.0);
    progBarSlideShow->setDoubleValue(0.0);
}

Messenger::Messenger(QObject* parent)
    : QObject(parent)
{
}

QString Messenger::getLangStr(const QString& key, const QString& value, const QString&) const
{
    // The third argument, the table, is not passed on.
    return korv::Bundle::localizedString(key, value);
}

MyModel::MyModel(QObject* parent)
    : QObject(parent)
{
}

MyObjectControler::MyObjectControler(QObject* parent)
    : QObject(parent)
{
}
