#pragma once

#include "import_excel/XlsThread.h"

#include <QAbstractTableModel>
#include <memory>

// The import screen's grid: a read-only table over rows held elsewhere (the titles, the empty row
// and a run's rows), shown without copying them, so that 65,535 rows appear at once.
class ImportGridModel : public QAbstractTableModel
{
    Q_OBJECT

  public:
    explicit ImportGridModel(QObject *parent = nullptr);

    void setRows(std::shared_ptr<const ImportRows> rows);
    const std::shared_ptr<const ImportRows> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    std::shared_ptr<const ImportRows> m_rows;
};
