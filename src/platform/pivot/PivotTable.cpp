/*
 * Groups rows of values by the row and column fields and summarizes the data fields for each
 * crossing. compute() drops rows with hidden values, ranks the distinct values of each axis field,
 * and grows a tree of groups per axis while adding each row to the summaries of its groups. Only
 * then are the trees laid out as lines, with collapsed groups cut short, and written with their
 * headers into the cell table. Collapsing thus changes which summaries are shown, not what they
 * hold. Layout changes take effect in the next compute().
 */
#include "platform/pivot/PivotTable.h"

#include "platform/pivot/PivotValue.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>

namespace
{

using Row = PivotTable::Row;

QString grandTotalText()
{
    return QStringLiteral("รวมทั้งสิ้น");
}
QString groupTotalText(const QString &value)
{
    return QStringLiteral("รวม") + value;
}

QString dataCaption(const PivotField &field)
{
    switch (field.summary) {
    case PivotSummary::Count:
        return QStringLiteral("จำนวน") + field.caption;
    case PivotSummary::Sum:
        return QStringLiteral("ผลรวม") + field.caption;
    case PivotSummary::Average:
        break;
    }
    return QStringLiteral("เฉลี่ย") + field.caption;
}

// The distinct values of one field over some rows, in ascending order, and each row's rank.
struct RankedValues {
    QVector<QString> keys;  // by rank
    QVector<QString> texts; // by rank
    QVector<int> rowRanks;  // by row
};

// Values are made distinct by key and numbered by first appearance; these ids are then sorted by
// their first sample and turned into ranks. For rows "b", "a", "b" the ids are 0, 1, 0, the sorted
// order is 1, 0 and the row ranks are 1, 0, 1. rowRanks follows the order of the rows passed in,
// so it must be indexed by that same list.
RankedValues rankValues(const QVector<const Row *> &rows, int field, PivotField::Kind kind,
                        const QCollator &collator)
{
    QHash<QString, int> idOf;
    QVector<QVariant> samples;
    QVector<QString> keys;
    QVector<int> rowIds;
    rowIds.reserve(rows.size());
    for (const Row *row : rows) {
        const QVariant &value = row->at(field);
        const QString key = PivotValue::key(value, kind);
        auto found = idOf.constFind(key);
        if (found == idOf.constEnd()) {
            found = idOf.insert(key, samples.size());
            samples.append(value);
            keys.append(key);
        }
        rowIds.append(*found);
    }
    QVector<int> order(samples.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return PivotValue::lessThan(samples[a], samples[b], kind, collator); });
    RankedValues ranked;
    QVector<int> rankOfId(samples.size());
    for (int rank = 0; rank < order.size(); ++rank) {
        rankOfId[order[rank]] = rank;
        ranked.keys.append(keys[order[rank]]);
        ranked.texts.append(PivotValue::displayText(samples[order[rank]], kind));
    }
    ranked.rowRanks.reserve(rowIds.size());
    for (int id : rowIds)
        ranked.rowRanks.append(rankOfId[id]);
    return ranked;
}

// The groups of one axis (rows or columns) as a tree: the root is the grand total, a node of level
// l a value of the axis's l-th field within its parent's group.
struct Axis {
    struct Node {
        int parent = -1;
        int level = 0;
        int rank = 0;
        std::map<int, int> children; // by rank
    };

    PivotArea area;
    QVector<int> fields;
    const QVector<RankedValues> *ranked; // one per field of the axis
    QVector<Node> nodes{Node()};

    int depth() const { return fields.size(); }

    // Finds or adds the group for a rank below a node. The same rank under two parents makes two
    // nodes, so a value's group stays inside its outer group.
    int child(int node, int rank)
    {
        auto found = nodes[node].children.find(rank);
        if (found != nodes[node].children.end())
            return found->second;
        Node added;
        added.parent = node;
        added.level = nodes[node].level + 1;
        added.rank = rank;
        // Appending may move the nodes, so the parent is looked up again by index and no reference
        // to it is held across this line.
        nodes.append(added);
        nodes[node].children.emplace(rank, nodes.size() - 1);
        return nodes.size() - 1;
    }

    // Not for the root, whose level 0 has no field to look in.
    QString text(int node) const { return (*ranked)[nodes[node].level - 1].texts[nodes[node].rank]; }

    // Walks up to the root, which adds no key, so the grand total's path is empty. It holds keys
    // rather than ranks because ranks shift when other rows come, while collapsed groups are
    // remembered by path.
    QStringList path(int node) const
    {
        QStringList keys;
        for (; node > 0; node = nodes[node].parent)
            keys.prepend((*ranked)[nodes[node].level - 1].keys[nodes[node].rank]);
        return keys;
    }
};

// A header cell of an axis: it covers lineCount lines from firstLine at its level (0 for the grand
// total); toEnd makes it reach across the later levels too (a total, a collapsed group).
struct AxisHeader {
    int firstLine;
    int lineCount;
    int level;
    QString text;
    bool toEnd;
    PivotHeader header;
};

// The lines of an axis (each a node whose totals it shows) and their header cells, groups before
// their total.
struct AxisLayout {
    QVector<int> lines;
    QVector<AxisHeader> headers;
};

// Walks the tree depth first and emits one line per leaf, per collapsed group and per total. The
// layout gathers in a member, so a second run() on the same object would append to the first.
class AxisLayOut
{
  public:
    AxisLayOut(const Axis &axis, const QSet<QStringList> &collapsed, bool allExpanded)
        : m_axis(axis), m_collapsed(collapsed), m_allExpanded(allExpanded)
    {
    }

    AxisLayout run()
    {
        layOutChildren(0);
        PivotHeader grand;
        grand.kind = PivotHeader::Kind::GrandTotal;
        grand.area = m_axis.area;
        // Added even when the axis has no fields, so an axis has at least one line.
        m_layout.headers.append({int(m_layout.lines.size()), 1, 0, grandTotalText(), true, grand});
        m_layout.lines.append(0);
        return m_layout;
    }

  private:
    void layOutChildren(int node)
    {
        for (const auto &[rank, child] : m_axis.nodes[node].children)
            layOutNode(child);
    }

    void layOutNode(int node)
    {
        const int level = m_axis.nodes[node].level;
        PivotHeader value;
        value.area = m_axis.area;
        value.path = m_axis.path(node);
        value.field = m_axis.fields[level - 1];
        value.collapsible = level < m_axis.depth();
        value.collapsed = value.collapsible && !m_allExpanded && m_collapsed.contains(value.path);
        const QString text = m_axis.text(node);
        if (!value.collapsible || value.collapsed) {
            m_layout.headers.append({int(m_layout.lines.size()), 1, level, text, value.collapsed, value});
            m_layout.lines.append(node);
            return;
        }
        const int first = m_layout.lines.size();
        layOutChildren(node);
        m_layout.headers.append({first, int(m_layout.lines.size()) - first, level, text, false, value});
        PivotHeader total = value;
        total.kind = PivotHeader::Kind::GroupTotal;
        total.collapsible = false;
        m_layout.headers.append({int(m_layout.lines.size()), 1, level, groupTotalText(text), true, total});
        m_layout.lines.append(node);
    }

    const Axis &m_axis;
    const QSet<QStringList> &m_collapsed;
    const bool m_allExpanded;
    AxisLayout m_layout;
};

// The running summary of one data field over the rows of one row group and one column group.
struct Summary {
    qint64 rows = 0;
    qint64 numbers = 0;
    double sum = 0;

    // Without a single number a sum or average has no value, which leaves the cell blank instead
    // of showing 0. An average divides by the rows that held numbers: one row of 10 and three of
    // 20 give 70 / 4 = 17.5, not the 15 that averaging two group averages would give.
    std::optional<double> value(PivotSummary kind) const
    {
        if (kind == PivotSummary::Count)
            return double(rows);
        if (numbers == 0)
            return std::nullopt;
        return kind == PivotSummary::Sum ? sum : sum / double(numbers);
    }
};

// Packs two node indexes into one key, the row node in the upper 32 bits: row node 1 and column
// node 2 give 4294967298.
quint64 pairKey(int rowNode, int columnNode)
{
    return (quint64(quint32(rowNode)) << 32) | quint32(columnNode);
}

} // namespace

const PivotHeader *PivotResult::headerAt(int row, int column) const
{
    // The column must lie inside the table, or the key falls on a cell of another row: with 5
    // columns, (0, 5) and (1, 0) both give 5. Cells without an entry, such as data cells and those
    // covered by a header's span, give null.
    auto found = headers.constFind(row * cells.columnCount() + column);
    return found == headers.constEnd() ? nullptr : &*found;
}

PivotTable::PivotTable(const QVector<PivotField> &fields) : m_fields(fields)
{
    for (int f = 0; f < m_fields.size(); ++f)
        areaList(PivotArea::Filter).append(f);
}

int PivotTable::fieldIndex(const QString &name) const
{
    for (int f = 0; f < m_fields.size(); ++f)
        if (m_fields[f].name.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return -1;
}

void PivotTable::moveField(int field, PivotArea area, int position)
{
    // Taking the field out of every area first keeps it from being listed twice. The position
    // counts after that removal: moving field 3 to position 1 in 3, 4, 5 gives 4, 3, 5.
    for (QVector<int> &fields : m_areas)
        fields.removeAll(field);
    QVector<int> &target = areaList(area);
    target.insert(position < 0 || position > target.size() ? target.size() : position, field);
}

PivotArea PivotTable::areaOf(int field) const
{
    for (int a = 0; a < 5; ++a)
        if (m_areas[a].contains(field))
            return static_cast<PivotArea>(a);
    return PivotArea::None;
}

QVector<PivotValueItem> PivotTable::values(int field) const
{
    // The value filter is not applied here, so hidden values are listed too and can be chosen
    // again.
    QVector<const Row *> all;
    all.reserve(m_rows.size());
    for (const Row &row : m_rows)
        all.append(&row);
    const RankedValues ranked =
        rankValues(all, field, m_fields[field].kind, QCollator(QLocale(QLocale::Thai, QLocale::Thailand)));
    QVector<PivotValueItem> items;
    for (int rank = 0; rank < ranked.keys.size(); ++rank)
        items.append({ranked.keys[rank], ranked.texts[rank]});
    return items;
}

void PivotTable::setHiddenValues(int field, const QSet<QString> &keys)
{
    // An empty set drops the entry, sparing compute() a check per row. A stored filter holds
    // whatever area the field lies in.
    if (keys.isEmpty())
        m_hidden.remove(field);
    else
        m_hidden.insert(field, keys);
}

void PivotTable::setCollapsed(PivotArea area, const QStringList &path, bool collapsed)
{
    if (collapsed)
        collapsedIn(area).insert(path);
    else
        collapsedIn(area).remove(path);
}

bool PivotTable::isCollapsed(PivotArea area, const QStringList &path) const
{
    return collapsedIn(area).contains(path);
}

void PivotTable::expandAll(PivotArea area)
{
    collapsedIn(area).clear();
}

void PivotTable::collapseAll(PivotArea area)
{
    // Every group is expanded for this, because a collapsed group hides the headers of the groups
    // inside it and those would be missed. The paths join the ones already collapsed; groups
    // without shown rows are not added.
    const PivotResult all = compute(Groups::AllExpanded);
    for (const PivotHeader &header : all.headers)
        if (header.area == area && header.collapsible)
            collapsedIn(area).insert(header.path);
}

PivotResult PivotTable::compute(Groups groups) const
{
    PivotResult result;
    const QVector<int> rowFields = fieldsIn(PivotArea::Row);
    const QVector<int> columnFields = fieldsIn(PivotArea::Column);
    const QVector<int> dataFields = fieldsIn(PivotArea::Data);
    if (rowFields.isEmpty() && columnFields.isEmpty() && dataFields.isEmpty())
        return result;

    QVector<const Row *> shown;
    shown.reserve(m_rows.size());
    for (const Row &row : m_rows) {
        bool hidden = false;
        // One hidden value is enough to drop the row, so filters on several fields narrow the
        // table together.
        for (auto it = m_hidden.constBegin(); it != m_hidden.constEnd() && !hidden; ++it)
            hidden = it->contains(PivotValue::key(row.at(it.key()), m_fields[it.key()].kind));
        if (!hidden)
            shown.append(&row);
    }
    if (shown.isEmpty()) {
        result.cells = CellTable(1, 1);
        result.cells.setText(0, 0, PivotValue::noDataText());
        return result;
    }

    const QCollator collator{QLocale(QLocale::Thai, QLocale::Thailand)};
    // Only the shown rows are ranked, so a value that was filtered out leaves no empty group, and
    // rowRanks[r] belongs to shown[r] in the loop below.
    QVector<RankedValues> rowRanked, columnRanked;
    for (int f : rowFields)
        rowRanked.append(rankValues(shown, f, m_fields[f].kind, collator));
    for (int f : columnFields)
        columnRanked.append(rankValues(shown, f, m_fields[f].kind, collator));
    Axis rowAxis{PivotArea::Row, rowFields, &rowRanked};
    Axis columnAxis{PivotArea::Column, columnFields, &columnRanked};

    // Every row adds to each of its row groups (the grand total included) crossed with each of its
    // column groups.
    const int dataCount = dataFields.size();
    // Maps a pair of nodes to a block of dataCount neighbouring summaries: with 2 data fields the
    // third pair gets index 2 and its summaries start at 4.
    QHash<quint64, int> pairIndex;
    QVector<Summary> summaries;
    // The nodes from the root down to the row's deepest group. With two row fields and one column
    // field, a row adds to 3 * 2 = 6 pairs.
    QVector<int> rowPath(rowFields.size() + 1), columnPath(columnFields.size() + 1);
    for (int r = 0; r < shown.size(); ++r) {
        rowPath[0] = columnPath[0] = 0;
        for (int l = 0; l < rowFields.size(); ++l)
            rowPath[l + 1] = rowAxis.child(rowPath[l], rowRanked[l].rowRanks[r]);
        for (int l = 0; l < columnFields.size(); ++l)
            columnPath[l + 1] = columnAxis.child(columnPath[l], columnRanked[l].rowRanks[r]);
        // The groups above are built even without data fields so that the headers show; the
        // division by dataCount below is then not reached.
        if (dataCount == 0)
            continue;
        QVector<double> numbers(dataCount);
        QVector<bool> isNumber(dataCount);
        for (int d = 0; d < dataCount; ++d)
            isNumber[d] = PivotValue::toNumber(shown[r]->at(dataFields[d]), numbers[d]);
        for (int rowNode : rowPath)
            for (int columnNode : columnPath) {
                const quint64 key = pairKey(rowNode, columnNode);
                auto found = pairIndex.constFind(key);
                if (found == pairIndex.constEnd()) {
                    found = pairIndex.insert(key, summaries.size() / dataCount);
                    summaries.resize(summaries.size() + dataCount);
                }
                // Taken after the resize, which may move the summaries.
                Summary *summary = &summaries[*found * dataCount];
                for (int d = 0; d < dataCount; ++d) {
                    ++summary[d].rows;
                    if (isNumber[d]) {
                        ++summary[d].numbers;
                        summary[d].sum += numbers[d];
                    }
                }
            }
    }

    const bool allExpanded = groups == Groups::AllExpanded;
    const AxisLayout rowLayout = AxisLayOut(rowAxis, collapsedIn(PivotArea::Row), allExpanded).run();
    const AxisLayout columnLayout = AxisLayOut(columnAxis, collapsedIn(PivotArea::Column), allExpanded).run();

    // Above the data: a row per column field (one for the grand total alone), then the data
    // captions; left of it a column per row field.
    const int columnLevels = std::max<int>(1, columnFields.size());
    // A column line takes one table column per data field, or a single one when there are none, so
    // that its header still has a place.
    const int perColumn = std::max(1, dataCount);
    result.headerRows = columnLevels + 1;
    result.headerColumns = std::max<int>(1, rowFields.size());
    result.rowFieldCount = rowFields.size();
    result.columnFieldCount = columnFields.size();
    result.cells = CellTable(result.headerRows + rowLayout.lines.size(),
                             result.headerColumns + columnLayout.lines.size() * perColumn);
    CellTable &cells = result.cells;
    const auto addHeader = [&](int row, int column, const QString &text, const PivotHeader &header) {
        cells.setText(row, column, text, true);
        result.headers.insert(row * cells.columnCount() + column, header);
    };

    PivotHeader caption;
    caption.kind = PivotHeader::Kind::FieldCaption;
    for (int l = 0; l < columnFields.size(); ++l) {
        caption.area = PivotArea::Column;
        caption.field = columnFields[l];
        addHeader(l, 0, m_fields[caption.field].caption, caption);
        cells.setSpan(l, 0, 1, result.headerColumns);
    }
    for (int l = 0; l < rowFields.size(); ++l) {
        caption.area = PivotArea::Row;
        caption.field = rowFields[l];
        addHeader(result.headerRows - 1, l, m_fields[caption.field].caption, caption);
    }

    for (const AxisHeader &h : rowLayout.headers) {
        const int row = result.headerRows + h.firstLine;
        // Level 1 belongs to the first header column, and the grand total's level 0 is clamped to
        // it. With 3 row fields, the total of a level 2 group sits in column 1 and spans 3 - 1 = 2
        // columns to reach the data.
        const int column = std::max(0, h.level - 1);
        addHeader(row, column, h.text, h.header);
        cells.setSpan(row, column, h.lineCount, h.toEnd ? result.headerColumns - column : 1);
    }
    for (const AxisHeader &h : columnLayout.headers) {
        const int row = std::max(0, h.level - 1);
        const int column = result.headerColumns + h.firstLine * perColumn;
        addHeader(row, column, h.text, h.header);
        cells.setSpan(row, column, h.toEnd ? columnLevels - row : 1, h.lineCount * perColumn);
    }
    PivotHeader dataHeader;
    dataHeader.kind = PivotHeader::Kind::DataCaption;
    dataHeader.area = PivotArea::Data;
    for (int line = 0; line < columnLayout.lines.size(); ++line)
        for (int d = 0; d < dataCount; ++d) {
            dataHeader.field = dataFields[d];
            addHeader(columnLevels, result.headerColumns + line * perColumn + d,
                      dataCaption(m_fields[dataFields[d]]), dataHeader);
        }

    for (int rowLine = 0; rowLine < rowLayout.lines.size(); ++rowLine)
        for (int columnLine = 0; columnLine < columnLayout.lines.size(); ++columnLine) {
            // A line carries the node whose totals it shows, so a collapsed group finds its
            // summary just as a leaf does. A pair that no row fell into has no entry and its cells
            // stay blank.
            const auto found =
                pairIndex.constFind(pairKey(rowLayout.lines[rowLine], columnLayout.lines[columnLine]));
            if (found == pairIndex.constEnd())
                continue;
            for (int d = 0; d < dataCount; ++d) {
                const PivotField &field = m_fields[dataFields[d]];
                const std::optional<double> value = summaries[*found * dataCount + d].value(field.summary);
                // The cell keeps the exact value; the whole-number format only rounds what is shown.
                if (value)
                    cells.setNumber(result.headerRows + rowLine,
                                    result.headerColumns + columnLine * perColumn + d, *value,
                                    PivotValue::formatted(*value, field.wholeNumbers), field.wholeNumbers);
            }
        }
    return result;
}
