// Every control a row table names is a control of the loaded forms, reached through the
// manager's name map, and of the kind its value form needs; the controls still to come are
// named as such.
#include "PresetsTestSupport.h"

#include "platform/ui/ColorWell.h"
#include "platform/ui/FloatSlider.h"
#include "platform/ui/PanelContainer.h"
#include "platform/ui/RadioMatrix.h"
#include "platform/ui/SegmentedControl.h"
#include "presets/PresetLayout.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

using korv::test::PresetsWindow;
using namespace korv::presets;

namespace {

class PresetOutletContract : public PresetsWindow {};

// Maps a column's value form to the widget class its control must be. Null means there is no
// single class: Text is checked apart as a line edit or a text view, and Actions has no control.
const QMetaObject* kindOf(Form form)
{
    switch (form) {
    case Form::State:
        return &QCheckBox::staticMetaObject;
    case Form::Index:
    case Form::IndexAndTitle:
    case Form::ItemValue:
    case Form::ListEntry:
        return &QComboBox::staticMetaObject;
    case Form::Segment:
    case Form::SegmentAndTag:
    case Form::SegmentTag:
        return &korv::platform::SegmentedControl::staticMetaObject;
    case Form::Text:  // a line edit or a text view: checked apart
        return nullptr;
    case Form::Folder:
    case Form::File:
        return &QLineEdit::staticMetaObject;
    case Form::Tab:
        return &QTabWidget::staticMetaObject;
    case Form::Color:
    case Form::KeyedColor:
        return &korv::platform::ColorWell::staticMetaObject;
    case Form::Opacity:
        return &korv::platform::FloatSlider::staticMetaObject;
    case Form::Row:
        return &korv::platform::RadioMatrix::staticMetaObject;
    case Form::PlainText:
        return &QPlainTextEdit::staticMetaObject;
    case Form::Actions:
        return nullptr;
    }
    // Fallback for a form value that none of the cases above covers.
    return nullptr;
}

TEST_F(PresetOutletContract, EveryNamedControlIsThereAsItsFormNeedsIt)
{
    const QList<const PresetLayout*> layouts{
        &tintLayout(),          &framingLayout(),        &roundingsLayout(),       &profileConversionLayout(),
        &rotatePhotosLayout(),  &resizePhotosLayout(),   &cropPhotosLayout(),      &filterPhotosLayout(),
        &textWatermarkLayout(), &imageWatermarkLayout(), &manSortLayout(),         &batchSortLayout(),
        &stripFilenameLayout(), &replaceFilenameLayout(), &prefixFilenameLayout(), &postfixFilenameLayout(),
        &numberingFilenameLayout(), &exifLayout(),       &uploadPhotosLayout(),    &codeImageLayout(),
        &photoGalleryLayout()};

    // Each name with the kind it must have (null: any widget).
    QStringList texts;
    // Two names outside any layout are checked too: a preview label and the watermark simulation
    // checkbox.
    QList<std::pair<QString, const QMetaObject*>> named{{"my2ndView", &QLabel::staticMetaObject},
                                                        {"cbWMSimulationMode", &QCheckBox::staticMetaObject}};
    for (const PresetLayout* layout : layouts) {
        for (const PresetColumn& column : layout->columns) {
            // Actions columns have no control of their own, so their outlet is not looked up.
            if (column.form != Form::Actions)
                named.append({QLatin1String(column.outlet), kindOf(column.form)});
            if (column.form == Form::Text)
                texts.append(QLatin1String(column.outlet));
            // Dependents and branch-control names need only exist and may be any widget.
            for (const char* dependent : column.dependents)
                named.append({QLatin1String(dependent), nullptr});
            if (column.hexWell)
                named.append({QLatin1String(column.hexWell), &korv::platform::ColorWell::staticMetaObject});
            if (column.fileView)
                named.append({QLatin1String(column.fileView), &QLabel::staticMetaObject});
        }
        if (layout->subPanels.container)
            named.append({QLatin1String(layout->subPanels.container), &korv::platform::PanelContainer::staticMetaObject});
        for (const BranchControls& controls : layout->branchControls)
            for (const auto* list : {&controls.enabled, &controls.disabled})
                for (const char* name : *list)
                    named.append({QLatin1String(name), nullptr});
    }

    QStringList awaited;
    // A name may appear in several layouts. Each occurrence is checked, but an awaited name is
    // recorded only once.
    for (const auto& [name, kind] : named) {
        SCOPED_TRACE(name.toStdString());
        const cPresetManager::OutletName* entry = nullptr;
        // Linear search of the name map with no break, so if a name were listed twice the last
        // match would win.
        for (const cPresetManager::OutletName& candidate : cPresetManager::outletNames())
            if (name == QLatin1String(candidate.name))
                entry = &candidate;
        ASSERT_NE(entry, nullptr) << "not in the name map";
        // An awaited entry has no control yet, so its form and kinds are not checked.
        if (entry->awaited) {
            if (!awaited.contains(name))
                awaited << name;
            continue;
        }
        QWidget* form = nib->form(QLatin1String(entry->form));
        ASSERT_NE(form, nullptr) << entry->form;
        QObject* bound = presets().outlet(name);
        ASSERT_NE(bound, nullptr);
        // The bound control must carry the form name from the map, be the form itself or lie
        // inside it, and be of the map's kind as well as the column's kind.
        EXPECT_EQ(bound->objectName(), QLatin1String(entry->formName));
        EXPECT_TRUE(bound == form || form->isAncestorOf(qobject_cast<QWidget*>(bound)));
        EXPECT_TRUE(entry->kind->cast(bound));
        if (kind) {
            EXPECT_TRUE(kind->cast(bound)) << bound->metaObject()->className() << ", needs " << kind->className();
        }
        // A text column accepts either a one-line or a multi-line text control.
        if (texts.contains(name)) {
            EXPECT_TRUE(qobject_cast<QLineEdit*>(bound) || qobject_cast<QPlainTextEdit*>(bound))
                << bound->metaObject()->className() << ", needs a text";
        }
    }
    // Until the preview view comes with its panel, the loaders that clear it clear nothing.
    EXPECT_EQ(awaited, QStringList{"my2ndView"});

    // The renaming combo boxes take typed text; the font list is chosen from.
    for (const char* name : {"cbxPrefixMetaData", "cbxPostfixMetaData"})
        EXPECT_TRUE(qobject_cast<QComboBox*>(presets().outlet(QLatin1String(name)))->isEditable()) << name;
}

}  // namespace
