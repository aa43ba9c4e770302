/*
 * Runs a SQL statement and keeps its result in memory as rows that can be browsed, filtered,
 * looked up and edited. Opening binds the parameters, matches the result columns to Field objects,
 * copies the rows into m_store and then picks the rows that pass the filter into m_view, which the
 * cursor m_current indexes. That order matters: rows are laid out by the field indexes, and m_view
 * holds bare pointers to rows that m_store owns. Field values are read from the edit buffer during
 * an edit, from the row being calculated inside onCalcFields, and otherwise from the stored row.
 * Disabling controls holds back the signals but not the event handlers.
 */
#include "platform/dataset/Query.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/QuerySupport.h"
#include "platform/dataset/SqlRows.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

// The helpers the query's source files share.

QString QuerySupport::errorText(const QSqlError &error)
{
    // The driver's own message is preferred; Qt's combined text is used only when the driver gave
    // none.
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.text() : db;
}

// Equality in which null and invalid count as the same: two of them are equal, and one against a
// real value is not. setFieldValue relies on this to tell a real change from a repeated
// assignment.
bool QuerySupport::sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = b.isNull() || !b.isValid();
    if (aNull || bNull)
        return aNull == bNull;
    return a == b;
}

using QuerySupport::errorText;
using QuerySupport::sameValue;

namespace
{

// Compares by the column's kind, not by the type of the wanted value, so that locate and the
// filter accept text for a number or a date. The case rule applies only where the comparison falls
// through to text.
bool matches(const QVariant &stored, FieldKind kind, const QVariant &wanted, Qt::CaseSensitivity cs)
{
    // Two nulls match, so filtering on a null value shows the rows where the field is empty.
    if (stored.isNull() || !stored.isValid() || wanted.isNull() || !wanted.isValid())
        return (stored.isNull() || !stored.isValid()) && (wanted.isNull() || !wanted.isValid());
    // The text "12" matches a stored 12, while "abc" fails to convert and matches nothing, not
    // even a stored 0.
    if (isIntegerKind(kind) || kind == FieldKind::Float) {
        bool ok = false;
        const double w = wanted.toDouble(&ok);
        return ok && stored.toDouble() == w;
    }
    if (kind == FieldKind::DateTime) {
        const QDateTime w = wanted.typeId() == QMetaType::QString
                                ? FieldValue::parseDateTime(wanted.toString())
                                : wanted.toDateTime();
        return stored.toDateTime() == w;
    }
    if (kind == FieldKind::Blob)
        return stored.toByteArray() == wanted.toByteArray();
    return stored.toString().compare(wanted.toString(), cs) == 0;
}

// The first name after a FROM, used for column types when the statement is not a plain
// single-table select. A bracket after FROM is passed over: "SELECT x FROM (SELECT y FROM Grade)"
// gives Grade.
QString firstFromTable(const QString &sql)
{
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The last resort for a column's type, from what the driver reports. Text types stay Unknown, and
// matches then compares them as text.
ColumnType typeFromDriver(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return {FieldKind::Int32, 0};
    case QMetaType::Double:
    case QMetaType::Float:
        return {FieldKind::Float, 0};
    case QMetaType::QByteArray:
        return {FieldKind::Blob, 0};
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return {FieldKind::DateTime, 0};
    case QMetaType::Bool:
        return {FieldKind::Boolean, 0};
    default:
        return {FieldKind::Unknown, 0};
    }
}

} // namespace

Query::Query(DbConnection *connection, QObject *parent) : QObject(parent), m_connection(connection) {}

Query::~Query() = default;

// Closes first, because the loaded rows and field types came from the old connection. The SQL and
// the parameter values are kept.
void Query::setConnection(DbConnection *connection)
{
    if (isActive())
        close();
    m_connection = connection;
}

// ---------------------------------------------------------------- SQL and parameters

void Query::setSql(const QString &sql)
{
    if (isActive())
        close();
    m_sql = sql;
    m_parsed = parseSqlParameters(sql);
    std::vector<Param> params;
    // Parameters that keep their name, whatever its case, carry their type and value into the new
    // statement. The new list is built beside the old one because findParam still searches
    // m_params here. References taken earlier from paramByName do not survive the replacement.
    for (const QString &name : std::as_const(m_parsed.names)) {
        Param p(name);
        if (Param *old = findParam(name)) {
            p.setType(old->type());
            p.setValue(old->value());
        }
        params.push_back(p);
    }
    m_params = std::move(params);
}

Param *Query::findParam(const QString &name)
{
    for (Param &p : m_params)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Param &Query::paramByName(const QString &name)
{
    if (Param *p = findParam(name))
        return *p;
    throw DatabaseError(QStringLiteral("%1: ไม่พบพารามิเตอร์ '%2'").arg(objectName(), name));
}

// An explicitly set table wins. Otherwise a name is derived only from a "SELECT * FROM T", alone
// or followed by WHERE or ORDER; a join, a table alias or a column list gives an empty name.
QString Query::updatingTable() const
{
    if (!m_updatingTable.isEmpty())
        return m_updatingTable;
    static const QRegularExpression single(
        QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(?:$|WHERE\\b|ORDER\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = single.match(m_sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

void Query::bindParams(QSqlQuery &query, const ParsedSql &parsed) const
{
    // SQLite has no date type of its own, so boundValue is told when it is the target.
    const bool textDates = m_connection->kind() == DatabaseKind::SQLite;
    // Binding goes by occurrence, not by name: a parameter used twice in the statement fills two
    // positions with the same value. A name without a parameter is bound as a null text.
    for (int i = 0; i < parsed.occurrences.size(); ++i) {
        const Param *param = nullptr;
        for (const Param &p : m_params)
            if (p.name().compare(parsed.occurrences[i], Qt::CaseInsensitive) == 0)
                param = &p;
        query.bindValue(i, param ? param->boundValue(textDates) : QVariant(QMetaType::fromType<QString>()));
    }
}

// ---------------------------------------------------------------- open, close, run

void Query::open()
{
    if (isActive())
        return;
    if (!m_connection || !m_connection->isOpen())
        throw DatabaseError(QStringLiteral("ยังไม่ได้เชื่อมต่อฐานข้อมูล"));
    // The handler runs before the parameters are bound, so values it sets still reach the
    // statement.
    runEvent(beforeOpen);
    applyMasterParams();

    QSqlQuery query(m_connection->database());
    // The rows are read once, front to back, into m_store, so the driver need not keep them for
    // scrolling. This must be set before the statement is executed.
    query.setForwardOnly(true);
    if (!query.prepare(m_parsed.positionalSql))
        throw DatabaseError(errorText(query.lastError()));
    bindParams(query, m_parsed);
    if (!query.exec())
        throw DatabaseError(errorText(query.lastError()));
    // This can be told only after exec, so a statement that returns no rows has already run when
    // this throws.
    if (!query.isSelect())
        throw DatabaseError(QStringLiteral("คำสั่งนี้ไม่ได้คืนข้อมูล"));

    // The fields come first: loadRows takes the column kinds and the row width from them. The
    // state turns to Browse only after the rows are loaded, so a failed load does not leave the
    // query in Browse.
    buildFields(query.record());
    loadRows(query);
    m_state = DataSetState::Browse;
    m_modified = false;
    rebuildView();
    m_current = m_view.empty() ? -1 : 0;
    // An empty result is at its beginning and its end at once, so a loop that runs until the end
    // is not entered.
    m_bof = true;
    m_eof = m_view.empty();

    emitIfEnabled(&Query::dataSetChanged);
    emitIfEnabled(&Query::stateChanged);
    emitIfEnabled(&Query::currentChanged);
    runEvent(afterOpen);
    runEvent(afterScroll);
    notifyDetails();
}

void Query::close()
{
    if (!isActive())
        return;
    runEvent(beforeClose);
    m_store.clear();
    m_view.clear();
    m_buffer.clear();
    m_current = -1;
    m_bof = m_eof = true;
    m_state = DataSetState::Inactive;
    m_modified = false;
    // Makes the lookup caches that other queries built from these rows out of date.
    ++m_generation;
    emitIfEnabled(&Query::dataSetChanged);
    emitIfEnabled(&Query::stateChanged);
    runEvent(afterClose);
    notifyDetails();
}

// Runs a statement for its effect and leaves any open rows and the state alone. The result is the
// driver's count of affected rows, which is -1 when it cannot be determined.
int Query::execSql()
{
    if (!m_connection || !m_connection->isOpen())
        throw DatabaseError(QStringLiteral("ยังไม่ได้เชื่อมต่อฐานข้อมูล"));
    QSqlQuery query(m_connection->database());
    if (!query.prepare(m_parsed.positionalSql))
        throw DatabaseError(errorText(query.lastError()));
    bindParams(query, m_parsed);
    if (!query.exec())
        throw DatabaseError(errorText(query.lastError()));
    return query.numRowsAffected();
}

void Query::refresh()
{
    checkActive();
    checkBrowseMode();
    runEvent(beforeRefresh);
    // Stay on the same row, found again by its key where there is one.
    QVector<QPair<Field *, QVariant>> key;
    // The Field pointers remain usable after the reload because buildFields reuses the existing
    // objects. The values are copied now, since the rows they come from are about to be replaced.
    if (const TableInfo *table = m_connection->tableInfo(updatingTable()))
        for (const QString &k : table->keyColumns)
            if (Field *f = findField(k))
                key.append({f, f->value()});
    const int oldRecNo = recNo();

    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    if (!query.prepare(m_parsed.positionalSql))
        throw DatabaseError(errorText(query.lastError()));
    bindParams(query, m_parsed);
    if (!query.exec())
        throw DatabaseError(errorText(query.lastError()));
    // The old rows stay in place until the new statement has executed, so an error in prepare or
    // exec leaves the data set as it was.
    buildFields(query.record());
    loadRows(query);
    rebuildView();

    m_current = -1;
    if (!key.isEmpty()) {
        for (int i = 0; i < int(m_view.size()) && m_current < 0; ++i) {
            bool same = true;
            // With a key of several columns all must agree; the loop stops at the first such row
            // in the view.
            for (const auto &k : key)
                same = same && sameValue(m_view[i]->values.value(k.first->m_index), k.second);
            if (same)
                m_current = i;
        }
    }
    // Without a key, or when the row is gone or filtered out, the cursor keeps its position as far
    // as the new row count allows: record 8 of a result that now has 5 rows becomes record 5.
    if (m_current < 0 && !m_view.empty())
        m_current = qBound(0, oldRecNo - 1, int(m_view.size()) - 1);
    m_bof = m_current <= 0;
    m_eof = m_view.empty();
    emitIfEnabled(&Query::dataSetChanged);
    emitIfEnabled(&Query::currentChanged);
    runEvent(afterRefresh);
    runEvent(afterScroll);
    notifyDetails();
}

// Rebuilds m_fields for a new result while reusing existing Field objects by name, so that
// pointers held elsewhere stay valid. Afterwards the data fields come first, in column order, so
// m_fields[i] describes result column i; loadRows depends on that.
void Query::buildFields(const QSqlRecord &record)
{
    const QString table = updatingTable();
    const QString preferred = table.isEmpty() ? firstFromTable(m_sql) : table;
    const TableInfo *info = m_connection->tableInfo(preferred);

    std::vector<std::unique_ptr<Field>> dataFields;
    std::vector<std::unique_ptr<Field>> others;
    // Moves the field out and leaves an empty slot behind. If the result has two columns of one
    // name, the second cannot take the same object again.
    auto takeExisting = [this](const QString &name) -> std::unique_ptr<Field> {
        for (auto &f : m_fields)
            if (f && f->m_role == FieldRole::Data && f->m_name.compare(name, Qt::CaseInsensitive) == 0)
                return std::move(f);
        return nullptr;
    };
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        ColumnType type;
        // The type is sought in the table's description first, then in the connection's knowledge
        // of the column name, and last in the driver's report.
        if (info)
            if (const ColumnInfo *c = info->column(name))
                type = c->type;
        if (type.kind == FieldKind::Unknown)
            type = m_connection->columnType(name, preferred);
        if (type.kind == FieldKind::Unknown)
            type = typeFromDriver(record.field(i).metaType());
        std::unique_ptr<Field> field = takeExisting(name);
        if (!field)
            field = std::make_unique<Field>(this, name, FieldRole::Data, type);
        field->m_type = type;
        field->m_index = i;
        dataFields.push_back(std::move(field));
    }
    for (auto &f : m_fields) {
        if (!f)
            continue;
        if (f->m_role == FieldRole::Data)
            f->m_index = -1; // no longer in the result; kept so that bindings stay valid
        others.push_back(std::move(f));
    }
    m_dataFieldCount = int(dataFields.size());
    // Calculated fields get the value slots after the data columns: with 5 columns and 2
    // calculated fields they use 5 and 6, and each row holds 7 values. Lookup fields get no slot
    // because their value is worked out on reading.
    int next = m_dataFieldCount;
    for (auto &f : others)
        if (f->m_role == FieldRole::Calculated)
            f->m_index = next++;
    m_valueCount = next;
    m_fields = std::move(dataFields);
    for (auto &f : others)
        m_fields.push_back(std::move(f));
}

// Builds the new rows apart and swaps them in at the end, so an exception on the way leaves
// m_store unchanged. After the swap m_view still points at the freed rows, so the caller must call
// rebuildView before anything reads it.
void Query::loadRows(QSqlQuery &query)
{
    QVector<FieldKind> kinds(m_dataFieldCount);
    for (int i = 0; i < m_dataFieldCount; ++i)
        kinds[i] = m_fields[i]->kind();
    std::vector<std::unique_ptr<Row>> rows;
    while (nextRow(query)) {
        auto row = std::make_unique<Row>();
        row->values.resize(m_valueCount);
        for (int i = 0; i < m_dataFieldCount; ++i)
            row->values[i] =
                m_valuesAsRead ? query.value(i) : FieldValue::fromDatabase(kinds[i], query.value(i));
        // Ids keep counting across loads, so a bookmark taken before a reload does not match a
        // different row afterwards.
        row->id = m_nextId++;
        calculateFields(row->values);
        rows.push_back(std::move(row));
    }
    m_store = std::move(rows);
    ++m_generation;
}

// Selects the visible rows without copying them. An unknown filter field filters nothing.
// Positions shift, so the caller must set m_current anew.
void Query::rebuildView()
{
    m_view.clear();
    m_view.reserve(m_store.size());
    Field *filterField = m_filtered ? findField(m_filterField) : nullptr;
    for (auto &row : m_store) {
        if (filterField && !matches(row->values.value(filterField->m_index), filterField->kind(),
                                    m_filterValue, Qt::CaseInsensitive))
            continue;
        m_view.push_back(row.get());
    }
}

// ---------------------------------------------------------------- navigation

int Query::recNo() const
{
    // Record numbers count from 1; 0 means there is no current row.
    return m_current < 0 ? 0 : m_current + 1;
}

void Query::setRecNo(int recNo)
{
    checkActive();
    if (m_view.empty())
        return;
    checkBrowseMode();
    // Numbers out of range are clamped: in 3 rows, 9 goes to the last row and 0 to the first.
    setCurrent(qBound(0, recNo - 1, int(m_view.size()) - 1));
    m_bof = m_eof = false;
}

void Query::first()
{
    checkActive();
    checkBrowseMode();
    if (!m_view.empty())
        setCurrent(0);
    m_bof = true;
    m_eof = m_view.empty();
}

void Query::last()
{
    checkActive();
    checkBrowseMode();
    if (!m_view.empty())
        setCurrent(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void Query::next()
{
    checkActive();
    checkBrowseMode();
    if (m_current + 1 < int(m_view.size())) {
        setCurrent(m_current + 1);
        m_bof = m_eof = false;
    } else {
        // The cursor stays on the last row and only the flag changes. With 2 rows, the first
        // next() reaches row 2 without m_eof and the second sets it, so a loop until the end
        // handles the last row too.
        m_eof = true;
    }
}

void Query::prior()
{
    checkActive();
    checkBrowseMode();
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

int Query::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    if (m_view.empty())
        return 0;
    // The flags tell whether the move was cut short, not whether it landed on an edge. From index
    // 3 of 5 rows, a distance of 4 moves 1 and sets m_eof, while a distance of 1 reaches the same
    // row without setting it.
    const int target = qBound(0, m_current + distance, int(m_view.size()) - 1);
    const int moved = target - m_current;
    setCurrent(target);
    m_eof = distance > 0 && moved < distance;
    m_bof = distance < 0 && moved > distance;
    return moved;
}

bool Query::locate(const QString &fieldName, const QVariant &value, Qt::CaseSensitivity cs)
{
    checkActive();
    Field *field = fieldByName(fieldName);
    checkBrowseMode();
    for (int i = 0; i < int(m_view.size()); ++i) {
        // Reading through valueAt lets the search work on lookup fields as well. When nothing
        // matches, the cursor is not moved.
        if (matches(valueAt(i, field), field->kind(), value, cs)) {
            setCurrent(i);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// The row's id rather than its position, so it still finds the row after the filter has changed; 0
// when there is no current row.
Bookmark Query::bookmark() const
{
    return m_current >= 0 ? m_view[m_current]->id : 0;
}

bool Query::gotoBookmark(Bookmark bookmark)
{
    checkActive();
    for (int i = 0; i < int(m_view.size()); ++i) {
        if (m_view[i]->id == bookmark) {
            checkBrowseMode();
            setCurrent(i);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// The single step by which navigation moves the cursor; m_bof and m_eof are left to the callers.
// Staying on the same row raises nothing. Without fireEvents the scroll handlers are skipped, but
// the signal and the detail queries still follow.
void Query::setCurrent(int index, bool fireEvents)
{
    if (index == m_current)
        return;
    if (fireEvents)
        runEvent(beforeScroll);
    m_current = index;
    emitIfEnabled(&Query::currentChanged);
    if (fireEvents)
        runEvent(afterScroll);
    notifyDetails();
}

void Query::disableControls()
{
    ++m_disableCount;
}

void Query::enableControls()
{
    // Calls nest, and only the last one to balance a disable signals. All three signals are sent
    // because the ones held back were not recorded. A surplus call is ignored and cannot make the
    // count negative.
    if (m_disableCount > 0 && --m_disableCount == 0) {
        emit dataSetChanged();
        emit stateChanged();
        emit currentChanged();
    }
}

void Query::setFilter(const QString &fieldName, const QVariant &value)
{
    m_filterField = fieldName;
    m_filterValue = value;
    // With filtering already on, this applies the new condition at once; otherwise it only waits
    // for setFiltered.
    if (m_filtered && isActive())
        setFiltered(true);
}

void Query::setFiltered(bool filtered)
{
    m_filtered = filtered;
    // On a closed query the flag is only stored, and the next open applies it.
    if (!isActive())
        return;
    checkBrowseMode();
    // The id must be taken before the view is rebuilt, since m_current is a position in the old
    // view. If the row no longer passes the filter, the first visible row becomes current.
    const Bookmark keep = bookmark();
    rebuildView();
    m_current = m_view.empty() ? -1 : 0;
    for (int i = 0; i < int(m_view.size()); ++i)
        if (m_view[i]->id == keep)
            m_current = i;
    m_bof = true;
    m_eof = m_view.empty();
    emitIfEnabled(&Query::dataSetChanged);
    emitIfEnabled(&Query::currentChanged);
    runEvent(afterScroll);
    notifyDetails();
}

// ---------------------------------------------------------------- fields

QList<Field *> Query::fields() const
{
    QList<Field *> result;
    // Leaves out data fields whose column is not in the latest result; they exist only to keep
    // pointers to them valid.
    for (const auto &f : m_fields)
        if (f->m_role != FieldRole::Data || f->m_index >= 0)
            result.append(f.get());
    return result;
}

Field *Query::findField(const QString &name) const
{
    for (const auto &f : m_fields)
        if ((f->m_role != FieldRole::Data || f->m_index >= 0) &&
            f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field *Query::fieldByName(const QString &name) const
{
    if (Field *f = findField(name))
        return f;
    throw DatabaseError(QStringLiteral("%1: ไม่พบฟิลด์ '%2'").arg(objectName(), name));
}

Field *Query::addCalculatedField(const QString &name, ColumnType type)
{
    // A calculated field needs a slot in each row, and slots are handed out only when the fields
    // are built on opening.
    if (isActive())
        close();
    m_fields.push_back(std::make_unique<Field>(this, name, FieldRole::Calculated, type));
    return m_fields.back().get();
}

// Does not close the query, because a lookup field takes no room in the rows. Its value is found
// through keyField in the other data set each time it is read.
Field *Query::addLookupField(const QString &name, const QString &keyField, Query *lookupDataSet,
                             const QString &lookupKeyField, const QString &resultField)
{
    auto field = std::make_unique<Field>(this, name, FieldRole::Lookup, ColumnType{FieldKind::Unknown, 0});
    field->m_keyField = keyField;
    field->m_lookupDataSet = lookupDataSet;
    field->m_lookupKeyField = lookupKeyField;
    field->m_lookupResultField = resultField;
    m_fields.push_back(std::move(field));
    return m_fields.back().get();
}

QVariant Query::valueAt(int row, const Field *field) const
{
    if (!field || row < 0 || row >= int(m_view.size()))
        return {};
    // The row being edited is shown from the buffer, with its unsaved values.
    const QVector<QVariant> *values = (row == m_current && isEditing()) ? &m_buffer : &m_view[row]->values;
    if (field->m_role == FieldRole::Lookup)
        return lookupValue(field, values);
    return field->m_index >= 0 ? values->value(field->m_index) : QVariant();
}

const QVector<QVariant> *Query::currentValues() const
{
    // While rows are loading, the row being calculated is not in the view yet, so reads inside
    // onCalcFields must go to it directly.
    if (m_state == DataSetState::CalcFields && m_calcValues)
        return m_calcValues;
    if (isEditing())
        return &m_buffer;
    if (m_current >= 0 && m_current < int(m_view.size()))
        return &m_view[m_current]->values;
    return nullptr;
}

QVariant Query::lookupValue(const Field *field, const QVector<QVariant> *values) const
{
    if (!values)
        return {};
    const Field *key = findField(field->m_keyField);
    Query *lookup = field->m_lookupDataSet;
    if (!key || key->m_index < 0 || !lookup || !lookup->isActive())
        return {};
    const QVariant keyValue = values->value(key->m_index);
    if (keyValue.isNull() || !keyValue.isValid())
        return {};
    auto &cache = m_lookupCache[field];
    // The cache maps key text to result value and is rebuilt when the lookup data set's generation
    // differs. The test for emptiness is needed for a new entry, whose initial generation could
    // equal the current one by chance.
    if (cache.first != lookup->m_generation || cache.second.isEmpty()) {
        cache.first = lookup->m_generation;
        cache.second.clear();
        const Field *lookupKey = lookup->findField(field->m_lookupKeyField);
        const Field *result = lookup->findField(field->m_lookupResultField);
        if (!lookupKey || !result)
            return {};
        // Goes through all stored rows, so a filter on the lookup data set does not hide values.
        // When a key occurs twice, the first row wins. Keys are compared as text, so a number 5
        // finds the text "5".
        for (const auto &row : lookup->m_store) {
            const QString k = row->values.value(lookupKey->m_index).toString();
            if (!cache.second.contains(k))
                cache.second.insert(k, row->values.value(result->m_index));
        }
    }
    return cache.second.value(keyValue.toString());
}

// Writes one value by the rules of the current state. Inside onCalcFields only calculated fields
// are accepted, and they go straight into the row without change notices. Otherwise the query must
// be editing, and the value goes into m_buffer, leaving the stored row untouched.
void Query::setFieldValue(Field *field, const QVariant &value)
{
    if (m_state == DataSetState::CalcFields) {
        if (field->m_role != FieldRole::Calculated || !m_calcValues)
            throw DatabaseError(QStringLiteral("%1: ตั้งค่าได้เฉพาะฟิลด์คำนวณ").arg(field->fieldName()));
        (*m_calcValues)[field->m_index] =
            FieldValue::toStorage(field->kind(), field->size(), value, field->m_name);
        return;
    }
    checkCanModify();
    if (!isEditing())
        throw DatabaseError(QStringLiteral("%1: ไม่ได้อยู่ในสถานะแก้ไขหรือเพิ่มข้อมูล").arg(objectName()));
    if (field->m_readOnly || field->m_role == FieldRole::Calculated)
        throw DatabaseError(QStringLiteral("ฟิลด์ '%1' แก้ไขไม่ได้").arg(field->fieldName()));
    // Assigning to a lookup field really sets its key field: the first lookup row whose result has
    // the given text supplies the key. A null clears the key, and a text that is not found leaves
    // it unchanged.
    if (field->m_role == FieldRole::Lookup) {
        Query *lookup = field->m_lookupDataSet;
        Field *key = fieldByName(field->m_keyField);
        if (value.isNull() || !value.isValid()) {
            key->clear();
            return;
        }
        const Field *lookupKey = lookup ? lookup->findField(field->m_lookupKeyField) : nullptr;
        const Field *result = lookup ? lookup->findField(field->m_lookupResultField) : nullptr;
        if (!lookupKey || !result)
            return;
        for (const auto &row : lookup->m_store)
            if (row->values.value(result->m_index).toString() == value.toString()) {
                key->setValue(row->values.value(lookupKey->m_index));
                return;
            }
        return;
    }
    if (field->m_index < 0)
        throw DatabaseError(QStringLiteral("%1: ไม่พบฟิลด์ '%2'").arg(objectName(), field->fieldName()));
    const QVariant converted = FieldValue::toStorage(field->kind(), field->size(), value, field->m_name);
    // Compared after conversion, in the form the buffer holds. An equal value does not mark the
    // row as modified and notifies nobody.
    if (sameValue(m_buffer[field->m_index], converted))
        return;
    m_buffer[field->m_index] = converted;
    m_modified = true;
    // Recalculated before the notices go out, so that listeners already see calculated values that
    // fit the new one.
    calculateFields(m_buffer);
    if (m_disableCount == 0) {
        emit fieldChanged(field);
        emit rowChanged(m_current);
    }
    // Runs even while controls are disabled, unlike the two signals above.
    if (field->onChange)
        field->onChange(*field);
}

// Runs onCalcFields on the given values by pointing m_calcValues at them and switching the state,
// which redirects field reads and writes there. The vector must keep its place until the handler
// returns.
void Query::calculateFields(QVector<QVariant> &values)
{
    if (!onCalcFields || m_valueCount == m_dataFieldCount)
        return;
    // Cleared first, so that a field the handler does not set ends up empty instead of keeping its
    // earlier result.
    for (int i = m_dataFieldCount; i < m_valueCount; ++i)
        values[i] = QVariant();
    const DataSetState saved = m_state;
    QVector<QVariant> *savedValues = m_calcValues;
    m_state = DataSetState::CalcFields;
    m_calcValues = &values;
    try {
        onCalcFields(*this);
    } catch (...) {
        // Without this, an exception in the handler would leave the query in CalcFields with a
        // pointer to values that may soon be gone.
        m_state = saved;
        m_calcValues = savedValues;
        throw;
    }
    m_state = saved;
    m_calcValues = savedValues;
}

// ---------------------------------------------------------------- events

void Query::emitIfEnabled(void (Query::*signal)())
{
    if (m_disableCount == 0)
        (this->*signal)();
}

void Query::runEvent(const std::function<void(Query &)> &handler)
{
    if (handler)
        handler(*this);
}

// Lets the handler choose what follows an error; without one, or if it changes nothing, the error
// is thrown. Retry is the only outcome that returns normally. The flag is only ever set here, so
// the caller must clear it before each attempt.
void Query::handleError(const std::function<void(Query &, const DatabaseError &, DataAction &)> &handler,
                        const DatabaseError &error, bool &retry)
{
    DataAction action = DataAction::Fail;
    if (handler)
        handler(*this, error, action);
    if (action == DataAction::Retry) {
        retry = true;
        return;
    }
    if (action == DataAction::Abort)
        throw AbortError();
    throw DatabaseError(error);
}
