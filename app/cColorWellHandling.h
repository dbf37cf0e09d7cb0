#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QLineEdit;
class QWidget;

namespace korv::platform {
class ColorWell;
class OutletBinder;
}

// Pairs the colour wells of the option panels and the gallery panel with their hexadecimal
// colour fields, through the controls' tags: a field that ends editing colours its swatch, the
// well its tag names (fieldTagToWell) or else the well whose tag names the field, as a person's
// choice; a well a person changes writes its colour into the field its tag names
// (wellTagToField). A field written by code sends nothing, so the two never call each other in a
// loop.
class cColorWellHandling : public QObject {
    Q_OBJECT

public:
    explicit cColorWellHandling(QObject* parent = nullptr);

    // The well a hexadecimal field's tag names, 0 to 23 except 3; empty for any other tag.
    static QString fieldTagToWell(int tag);
    // The hexadecimal field a well's tag names, 0 to 15; empty for any other tag.
    static QString wellTagToField(int tag);

    // Takes the wells and fields from the forms, pairs each hexadecimal field with its swatch
    // (korv::services::swatchOf) and wires the fields' ends of editing and the wells' changes.
    void bindOutlets(korv::platform::OutletBinder& binder);

    // The field's text, read as a hexadecimal colour (korv::services::typedHexColor), colours the
    // field's swatch as a person's choice: a different colour sends the well's colorChanged. The
    // field then shows the six digits of that colour ("0f0" becomes "0000F0"). A text that is no
    // hexadecimal number stays as typed, leaves the swatch, and the field says so with a warning
    // mark whose tool tip names the colour kept; an empty field stays empty and leaves its swatch.
    void controlTextDidEndEditing(QObject* field);
    // The well's colour, as hexadecimal text, into the field of its tag.
    void hCallHEXfromColorwell(QObject* well);
    // Six hexadecimal digits of the colour taken as RGB, each component times 255 cut toward
    // zero (red 0.5 gives "7F").
    static QString getHEXValue(const QColor& color);
    // One leading "#" dropped, then exactly six hexadecimal digits: the well gets that colour
    // (alpha 1), which is answered. Any other text gives an invalid colour and leaves the well.
    static QColor setHEXValue(QWidget* well, const QString& text);

private:
    // The well that shows a field's colour: the one its tag names, else the tagged well that
    // writes the field.
    korv::platform::ColorWell* swatchFor(const QLineEdit* field,
                                         const QList<korv::platform::ColorWell*>& taggedWells) const;
    // The colour setHEXValue reads from the text; invalid for any text that is no colour.
    static QColor hexColor(const QString& text);

    // The controls by the names the two tables use.
    QHash<QString, QWidget*> m_controls;
};
