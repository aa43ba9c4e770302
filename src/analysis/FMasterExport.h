#pragma once

#include "analysis/ExportColumns.h"
#include "core/ui/Fmasterframe.h"
#include "platform/formats/XlsWriter.h"

#include <QHash>
#include <QSet>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class DataSource;
class Query;
class QLabel;
class QPushButton;
class QSqlQuery;
class QSqlRecord;
class QTableView;
class QHBoxLayout;
class ExportGridModel;

// The base of the grid exports: one wide list, read whole with its calculated columns, shown in a
// grid and written as shown to an Excel 97-2003 workbook, the captions as its header row and each
// cell typed by its column (texts stay texts, digits and all). The list is read through QueryExport,
// which the main window's navigator moves through: the grid's current row and the query's are the
// same both ways. The grid's columns are wide enough for their captions.
class TFrameMasterExport : public TFrameMasterFrame
{
    Q_OBJECT

  public:
    using Row = QVector<QVariant>;

    TFrameMasterExport(const QVector<ExportColumn> &columns, const QString &sql, QWidget *owner = nullptr);
    ~TFrameMasterExport() override;

    void OpenFrame(int PermitID) override;
    // Reads the list afresh, the calculated columns computed once for each row.
    virtual void ReloadData();
    // Asks for a file and writes the list there as a workbook, the extension forced to "xls".
    void BtnExportClick();

    // The list as the workbook holds it: the captions, then one row per list row.
    XlsWriter Workbook() const;

    const QVector<ExportColumn> &Columns() const { return m_columns; }
    const QVector<Row> &Rows() const { return m_rows; }
    // A cell as the grid shows it.
    QString DisplayText(int row, int column) const;

    QTableView *GridExport = nullptr;
    QLabel *LabeRecordCoun = nullptr;
    QPushButton *BtnExport = nullptr;
    Query *QueryExport = nullptr;
    DataSource *DSExport = nullptr;

  protected:
    // The values bound to the statement's placeholders.
    virtual QVariantMap Parameters() const { return {}; }
    // The calculated columns of one row of the query, by name.
    virtual void Calculate(const QSqlRecord &row, QHash<QString, QVariant> &values)
    {
        Q_UNUSED(row)
        Q_UNUSED(values)
    }
    // Sets prefix1 .. prefix5 to the first five rows of the statement, run with key bound to :Key,
    // each row's values joined by "," (an empty value keeps its place). valuesOf gives a row's
    // values; by default every column as text. A statement that fails is reported once per load
    // and leaves its columns empty.
    void FillNumbered(QHash<QString, QVariant> &values, const QString &prefix, const QString &sql,
                      const QVariant &key,
                      const std::function<QStringList(const QSqlQuery &)> &valuesOf = {});
    QHBoxLayout *TopStrip() const { return m_topStrip; }

  private:
    QVector<Row> ReadRows();
    void QueryExportAfterScroll();
    void GridRowChanged();
    void ShowCounter();
    void FitColumns();

    QVector<ExportColumn> m_columns;
    QString m_sql;
    QVector<Row> m_rows;
    QSet<QString> m_failedDetails; // of this load
    ExportGridModel *m_model;
    QHBoxLayout *m_topStrip;
    bool m_loading = false; // the query and the grid are not in step while the list is read
};

// A value of a detail row as text: numbers in their plain form, others as they are.
QString DetailText(const QVariant &value);
