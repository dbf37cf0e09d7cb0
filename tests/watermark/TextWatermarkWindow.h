#pragma once

// The Text tab of the real window with a person's steps: the watermark text typed, a font chosen
// and the text written on the photo.

#include "WatermarkRunWindow.h"

#include "platform/ui/NotificationCenter.h"

#include <QPlainTextEdit>
#include <QSignalSpy>

namespace korv::test {

class TextWatermarkWindow : public WatermarkRunWindow {
protected:
    // Replaces the watermark text as a person does: click into it, select all, type. The redraw
    // that typing asks for a moment after the first key has come when it returns, so that it
    // never lands among the steps that follow, however busy the machine is.
    void typeText(const QString& text)
    {
        QPlainTextEdit* view = wm().tvWaterMarkText;
        ASSERT_TRUE(view && view->isVisible());
        QObject typing;
        bool redrawn = false;
        platform::NotificationCenter::instance().addObserver(
            QStringLiteral("cbTextEntred"), &typing, [&redrawn](const platform::Notification&) { redrawn = true; });
        QSignalSpy changed(view, &QPlainTextEdit::textChanged);
        QTest::mouseClick(view->viewport(), Qt::LeftButton);
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(view, Qt::Key_Delete);
        else
            QTest::keyClicks(view, text);
        ASSERT_EQ(view->toPlainText(), text);
        // Typing asks for a redraw only where the text view has the keyboard focus.
        if (!changed.isEmpty() && view->hasFocus())
            ASSERT_TRUE(QTest::qWaitFor([&redrawn] { return redrawn; }, 60000));
    }
    // The text typed, in the font chosen from the pop-up, written on the photo as PNG.
    QImage writtenIn(const QString& font, const QString& folder)
    {
        choose(wm().cbFontList, font);
        processInto(root() + QLatin1Char('/') + folder, QStringLiteral("png"));
        return QImage(root() + QLatin1Char('/') + folder + QStringLiteral("/a.png"));
    }
    // Whether any pixel of the area is not transparent.
    static bool inkIn(const QImage& image, const QRect& area)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return true;
        return false;
    }
};

}  // namespace korv::test
