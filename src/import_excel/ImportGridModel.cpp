/*
 * Shows a shared block of rows as a table without copying it: setRows swaps the pointer inside a
 * model reset, and the other methods read from it on demand. Grid row 0 holds the titles and is
 * shown bold.
 */
#include "import_excel/ImportGridModel.h"

#include "import_excel/XlsImportKind.h"

#include <QFont>

ImportGridModel::ImportGridModel(QObject *parent)
    : QAbstractTableModel(parent), m_rows(std::make_shared<const ImportRows>())
{
}

void ImportGridModel::setRows(std::shared_ptr<const ImportRows> rows)
{
    beginResetModel();
    // A null pointer becomes an empty block, so the other methods can use m_rows unchecked.
    m_rows = rows ? std::move(rows) : std::make_shared<const ImportRows>();
    endResetModel();
}

int ImportGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows->size();
}

int ImportGridModel::columnCount(const QModelIndex &parent) const
{
    // The first row sets the width of the whole grid.
    return parent.isValid() || m_rows->isEmpty() ? 0 : m_rows->first().size();
}

QVariant ImportGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return m_rows->at(index.row()).value(index.column());
    if (role == Qt::FontRole && index.row() == 0) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

QVariant ImportGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return XlsImportKinds::columnLetters(section);
    return section;
}
