#pragma once

#include "platform/pivot/PivotField.h"
#include "platform/text/CellTable.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>

// What a header cell of a computed pivot table stands for: a value of a row or column field (a
// group when more fields follow it), a group's total or the grand total, a field's caption.
struct PivotHeader {
    enum class Kind { FieldCaption, Value, GroupTotal, GrandTotal, DataCaption };

    Kind kind = Kind::Value;
    PivotArea area = PivotArea::Row;
    QStringList path;         // the value keys from the outermost field down to this one
    bool collapsible = false; // a value with fields after it
    bool collapsed = false;
    int field = -1; // the field of a caption or a value
};

// A computed pivot table: the cells as shown, how many of its first rows and columns are headers,
// and what each header cell stands for.
struct PivotResult {
    CellTable cells;
    int headerRows = 0;
    int headerColumns = 0;
    int rowFieldCount = 0;
    int columnFieldCount = 0;
    QHash<int, PivotHeader> headers; // by row * column count + column

    const PivotHeader *headerAt(int row, int column) const;
};

// A distinct value of a field, as the value filter lists it.
struct PivotValueItem {
    QString key;
    QString text;
};

// The pivot table: fields placed in the filter, row, column and data areas over rows of values,
// with a value filter per field and groups that expand and collapse. Rows, columns and data cells
// are computed afresh from the rows; the layout (areas, order, filters, collapsed groups) is kept
// when new rows come.
class PivotTable
{
  public:
    using Row = QVector<QVariant>;

    // Every field starts in the filter area, in the order given.
    explicit PivotTable(const QVector<PivotField> &fields);

    const QVector<PivotField> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;

    // The rows, each holding one value per field in the fields' order.
    void setRows(QVector<Row> rows) { m_rows = std::move(rows); }
    const QVector<Row> &rows() const { return m_rows; }

    // Moves the field into the area at the position (-1: after the fields there).
    void moveField(int field, PivotArea area, int position = -1);
    PivotArea areaOf(int field) const;
    // The fields of the area in their order.
    QVector<int> fieldsIn(PivotArea area) const { return m_areas[static_cast<int>(area)]; }

    // The field's distinct values over all rows, ascending, for its value filter.
    QVector<PivotValueItem> values(int field) const;
    // The values (by key) whose rows are left out; none shows all.
    void setHiddenValues(int field, const QSet<QString> &keys);
    QSet<QString> hiddenValues(int field) const { return m_hidden.value(field); }

    // Groups of the row or column area by the path of their value keys.
    void setCollapsed(PivotArea area, const QStringList &path, bool collapsed);
    bool isCollapsed(PivotArea area, const QStringList &path) const;
    void expandAll(PivotArea area);
    void collapseAll(PivotArea area);

    enum class Groups { AsLaidOut, AllExpanded };
    // The table as the layout shows it; the exports ask for every group expanded. With no field in
    // the row, column or data area the table is empty; with no rows it shows "<ไม่มีข้อมูล>".
    PivotResult compute(Groups groups = Groups::AsLaidOut) const;

  private:
    QVector<int> &areaList(PivotArea area) { return m_areas[static_cast<int>(area)]; }
    QSet<QStringList> &collapsedIn(PivotArea area) { return m_collapsed[area == PivotArea::Row ? 0 : 1]; }
    const QSet<QStringList> &collapsedIn(PivotArea area) const
    {
        return m_collapsed[area == PivotArea::Row ? 0 : 1];
    }

    QVector<PivotField> m_fields;
    QVector<Row> m_rows;
    QVector<int> m_areas[5];
    QHash<int, QSet<QString>> m_hidden;
    QSet<QStringList> m_collapsed[2];
};
