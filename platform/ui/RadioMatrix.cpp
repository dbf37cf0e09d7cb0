#include "platform/ui/RadioMatrix.h"

#include "platform/ui/ShownText.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace korv::platform {

RadioMatrix::RadioMatrix(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

int RadioMatrix::numberOfRows() const { return static_cast<int>(m_cells.size()); }

QStringList RadioMatrix::cellTitles() const
{
    QStringList result;
    for (const QRadioButton* cell : m_cells)
        result << shownText(cell->text());
    return result;
}

void RadioMatrix::setCellTitles(const QStringList& titles)
{
    while (m_cells.size() > titles.size())
        delete m_cells.takeLast();
    while (m_cells.size() < titles.size()) {
        const int row = static_cast<int>(m_cells.size());
        auto* cell = new QRadioButton(this);
        // Exclusivity is the matrix's own, so that "no cell selected" stays possible.
        cell->setAutoExclusive(false);
        connect(cell, &QRadioButton::clicked, this, [this, row] {
            m_selected = row;
            showSelection();
            Q_EMIT activated(row);
        });
        layout()->addWidget(cell);
        m_cells << cell;
    }
    for (int i = 0; i < titles.size(); ++i)
        m_cells[i]->setText(withLiteralAmpersands(titles[i]));
    showSelection();
}

int RadioMatrix::selectedRow() const
{
    return m_selected >= 0 && m_selected < numberOfRows() ? m_selected : -1;
}

void RadioMatrix::setSelectedRow(int row)
{
    // A form file may give the selection before the cells: on an empty matrix the row is
    // kept and shown once the cell exists.
    if (row < -1 || (row >= numberOfRows() && numberOfRows() > 0))
        return;
    m_selected = row;
    showSelection();
}

void RadioMatrix::showSelection()
{
    const int selected = selectedRow();
    for (int i = 0; i < m_cells.size(); ++i)
        m_cells[i]->setChecked(i == selected);
}

}  // namespace korv::platform
