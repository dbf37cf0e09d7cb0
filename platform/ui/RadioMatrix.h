#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QRadioButton;

namespace korv::platform {

// A column of radio cells of which at most one is selected (a radio matrix). Cells are made
// from `cellTitles`, shown as they stand (an "&" is no mnemonic mark).
//
// `activated` is the user signal: it is emitted when a person clicks a cell, never when the
// selection is changed from code.
class RadioMatrix : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList cellTitles READ cellTitles WRITE setCellTitles)
    Q_PROPERTY(int selectedRow READ selectedRow WRITE setSelectedRow)

public:
    explicit RadioMatrix(QWidget* parent = nullptr);

    int numberOfRows() const;
    QStringList cellTitles() const;
    void setCellTitles(const QStringList& titles);

    // -1 when no cell is selected.
    int selectedRow() const;
    // -1 clears the selection; a row outside the matrix is ignored.
    void setSelectedRow(int row);

Q_SIGNALS:
    void activated(int row);

private:
    void showSelection();

    QList<QRadioButton*> m_cells;
    int m_selected = -1;
};

}  // namespace korv::platform
