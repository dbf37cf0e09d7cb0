// What the window shows and what it tells assistive technology: every "&" of a text stays on
// screen, icon buttons carry names, and every field is called by its label.
#include "WindowFixture.h"

#include "platform/ui/ColorWell.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ShownText.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QToolButton>

using korv::test::WindowTest;
using namespace korv::platform;

namespace {

// The texts a control reads "&" in as a mnemonic mark, with where they come from.
QList<std::pair<QString, QString>> mnemonicTexts()
{
    QList<std::pair<QString, QString>> texts;
    for (QWidget* widget : QApplication::allWidgets()) {
        const QString where = widget->objectName().isEmpty() ? QLatin1String(widget->metaObject()->className())
                                                              : widget->objectName();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts.append({where, button->text()});
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            texts.append({where, group->title()});
        else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
            texts.append({where, label->text()});
        else if (auto* tabs = qobject_cast<QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                texts.append({where, tabs->tabText(i)});
    }
    return texts;
}

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

bool isField(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget)
           || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)
           || qobject_cast<const ColorWell*>(widget) || qobject_cast<const SegmentedControl*>(widget)
           || qobject_cast<const QAbstractItemView*>(widget);
}

// The title of the group box a widget lies in, which assistive technology reads for a field
// that has no name of its own.
QString groupTitle(const QWidget* widget)
{
    for (const QWidget* above = widget->parentWidget(); above; above = above->parentWidget())
        if (const auto* group = qobject_cast<const QGroupBox*>(above))
            return shownText(group->title());
    return QString();
}

}  // namespace

TEST_F(WindowTest, EveryAmpersandOfAButtonOrLabelIsShown)
{
    const QList<std::pair<QString, QString>> texts = mnemonicTexts();
    ASSERT_GT(texts.size(), 100);
    for (const auto& [where, text] : texts) {
        // A single "&" would be hidden as a mnemonic mark; a doubled one shows as "&".
        QString rest = text;
        rest.remove(QLatin1String("&&"));
        EXPECT_FALSE(rest.contains(QLatin1Char('&'))) << where.toStdString() << ": " << text.toStdString();
    }
    const struct {
        const char* button;
        const char* shown;
    } table[] = {
        {"btnChooseFiles", "Choose files & sort"},
    };
    for (const auto& row : table) {
        auto* button = control<QAbstractButton>(row.button);
        ASSERT_NE(button, nullptr) << row.button;
        EXPECT_EQ(shownText(button->text()), QString::fromUtf8(row.shown));
    }
}

TEST_F(WindowTest, IconButtonsAndFieldsCarryTheirNames)
{
    const struct {
        const char* control;
        const char* name;
    } table[] = {
        {"btnRotateLeft", "Rotate left"},
        {"btnRotateRight", "Rotate right"},
        {"btnFlipHorizontal", "Flip horizontally"},
        {"btnFlipVertical", "Flip vertically"},
        {"tfImageDestinationFolder", "Destination"},
        {"tfScaleFixWidth", "Width"},
        {"tfScaleFixHeight", "Height"},
        {"tfCropWidth", "Width"},
        {"tfAddTintPosX", "Offset x"},
        {"tfAddTintPosY", "Offset y"},
        {"tfAddTintHexValue", "Colour hex"},
        {"cwAddTint", "Colour"},
        {"tfAddTintOpacity", "Opacity %"},
        {"scCropPosition", "Position"},
        {"tfFontSize", "Size"},
        {"tvWaterMarkText", "Watermark text"},
        {"myPhotoCollectionView", "Photos"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.control);
        QWidget* widget = control(row.control);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(accessibleName(widget), QString::fromUtf8(row.name));
    }
    // The position segments, drawn as arrows, say where they point.
    const QList<QToolButton*> segments = control("scCropPosition")->findChildren<QToolButton*>();
    ASSERT_EQ(segments.size(), 9);
    EXPECT_EQ(accessibleName(segments.first()), QStringLiteral("Top left"));
    EXPECT_EQ(accessibleName(segments.last()), QStringLiteral("Bottom right"));
}

TEST_F(WindowTest, EveryFieldHasANameOfItsOwn)
{
    int fields = 0;
    for (QWidget* widget : QApplication::allWidgets()) {
        // Fields are the forms' own controls; the parts Qt builds inside them have no names.
        if (!isField(widget) || widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        ++fields;
        const QString name = widget->accessibleName();
        EXPECT_FALSE(name.isEmpty()) << widget->objectName().toStdString() << " has no name (its group: \""
                                     << groupTitle(widget).toStdString() << "\")";
        // What assistive technology reads is that name, not the group's title. (A pop-up
        // reads its chosen item and points to its label instead.)
        if (!qobject_cast<QComboBox*>(widget)) {
            EXPECT_EQ(accessibleName(widget), name) << widget->objectName().toStdString();
        }
    }
    EXPECT_GT(fields, 200);
}
