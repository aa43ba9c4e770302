#include "platform/dataset/Query.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/SqlRows.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace
{

QString errorText(const QSqlError &error)
{
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.text() : db;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = b.isNull() || !b.isValid();
    if (aNull || bNull)
        return aNull == bNull;
    return a == b;
}

bool matches(const QVariant &stored, FieldKind kind, const QVariant &wanted, Qt::CaseSensitivity cs)
{
    if (stored.isNull() || !stored.isValid() || wanted.isNull() || !wanted.isValid())
        return (stored.isNull() || !stored.isValid()) && (wanted.isNull() || !wanted.isValid());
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

QString firstFromTable(const QString &sql)
{
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Sets a flag for the time of a scope.
struct FlagScope {
    bool &flag;
    explicit FlagScope(bool &f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;
};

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
    const bool textDates = m_connection->kind() == DatabaseKind::SQLite;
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
    runEvent(beforeOpen);
    applyMasterParams();

    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    if (!query.prepare(m_parsed.positionalSql))
        throw DatabaseError(errorText(query.lastError()));
    bindParams(query, m_parsed);
    if (!query.exec())
        throw DatabaseError(errorText(query.lastError()));
    if (!query.isSelect())
        throw DatabaseError(QStringLiteral("คำสั่งนี้ไม่ได้คืนข้อมูล"));

    buildFields(query.record());
    loadRows(query);
    m_state = DataSetState::Browse;
    m_modified = false;
    rebuildView();
    m_current = m_view.empty() ? -1 : 0;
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
    ++m_generation;
    emitIfEnabled(&Query::dataSetChanged);
    emitIfEnabled(&Query::stateChanged);
    runEvent(afterClose);
    notifyDetails();
}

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
    buildFields(query.record());
    loadRows(query);
    rebuildView();

    m_current = -1;
    if (!key.isEmpty()) {
        for (int i = 0; i < int(m_view.size()) && m_current < 0; ++i) {
            bool same = true;
            for (const auto &k : key)
                same = same && sameValue(m_view[i]->values.value(k.first->m_index), k.second);
            if (same)
                m_current = i;
        }
    }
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

void Query::buildFields(const QSqlRecord &record)
{
    const QString table = updatingTable();
    const QString preferred = table.isEmpty() ? firstFromTable(m_sql) : table;
    const TableInfo *info = m_connection->tableInfo(preferred);

    std::vector<std::unique_ptr<Field>> dataFields;
    std::vector<std::unique_ptr<Field>> others;
    auto takeExisting = [this](const QString &name) -> std::unique_ptr<Field> {
        for (auto &f : m_fields)
            if (f && f->m_role == FieldRole::Data && f->m_name.compare(name, Qt::CaseInsensitive) == 0)
                return std::move(f);
        return nullptr;
    };
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        ColumnType type;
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
    int next = m_dataFieldCount;
    for (auto &f : others)
        if (f->m_role == FieldRole::Calculated)
            f->m_index = next++;
    m_valueCount = next;
    m_fields = std::move(dataFields);
    for (auto &f : others)
        m_fields.push_back(std::move(f));
}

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
        row->id = m_nextId++;
        calculateFields(row->values);
        rows.push_back(std::move(row));
    }
    m_store = std::move(rows);
    ++m_generation;
}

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
    return m_current < 0 ? 0 : m_current + 1;
}

void Query::setRecNo(int recNo)
{
    checkActive();
    if (m_view.empty())
        return;
    checkBrowseMode();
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
        if (matches(valueAt(i, field), field->kind(), value, cs)) {
            setCurrent(i);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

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
    if (m_filtered && isActive())
        setFiltered(true);
}

void Query::setFiltered(bool filtered)
{
    m_filtered = filtered;
    if (!isActive())
        return;
    checkBrowseMode();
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
    if (isActive())
        close();
    m_fields.push_back(std::make_unique<Field>(this, name, FieldRole::Calculated, type));
    return m_fields.back().get();
}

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
    const QVector<QVariant> *values = (row == m_current && isEditing()) ? &m_buffer : &m_view[row]->values;
    if (field->m_role == FieldRole::Lookup)
        return lookupValue(field, values);
    return field->m_index >= 0 ? values->value(field->m_index) : QVariant();
}

const QVector<QVariant> *Query::currentValues() const
{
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
    if (cache.first != lookup->m_generation || cache.second.isEmpty()) {
        cache.first = lookup->m_generation;
        cache.second.clear();
        const Field *lookupKey = lookup->findField(field->m_lookupKeyField);
        const Field *result = lookup->findField(field->m_lookupResultField);
        if (!lookupKey || !result)
            return {};
        for (const auto &row : lookup->m_store) {
            const QString k = row->values.value(lookupKey->m_index).toString();
            if (!cache.second.contains(k))
                cache.second.insert(k, row->values.value(result->m_index));
        }
    }
    return cache.second.value(keyValue.toString());
}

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
    if (sameValue(m_buffer[field->m_index], converted))
        return;
    m_buffer[field->m_index] = converted;
    m_modified = true;
    calculateFields(m_buffer);
    if (m_disableCount == 0) {
        emit fieldChanged(field);
        emit rowChanged(m_current);
    }
    if (field->onChange)
        field->onChange(*field);
}

void Query::calculateFields(QVector<QVariant> &values)
{
    if (!onCalcFields || m_valueCount == m_dataFieldCount)
        return;
    for (int i = m_dataFieldCount; i < m_valueCount; ++i)
        values[i] = QVariant();
    const DataSetState saved = m_state;
    QVector<QVariant> *savedValues = m_calcValues;
    m_state = DataSetState::CalcFields;
    m_calcValues = &values;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_state = saved;
        m_calcValues = savedValues;
        throw;
    }
    m_state = saved;
    m_calcValues = savedValues;
}

// ---------------------------------------------------------------- states and writes

void Query::checkActive() const
{
    if (!isActive())
        throw DatabaseError(QStringLiteral("%1: ชุดข้อมูลยังไม่ได้เปิด").arg(objectName()));
}

void Query::checkCanModify() const
{
    if (m_readOnly)
        throw ReadOnlyError();
}

bool Query::canModify() const
{
    return isActive() && !m_readOnly;
}

void Query::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    emitIfEnabled(&Query::stateChanged);
}

void Query::insert()
{
    checkActive();
    checkCanModify();
    checkBrowseMode();
    runEvent(beforeInsert);
    startInsert(false);
}

void Query::append()
{
    checkActive();
    checkCanModify();
    checkBrowseMode();
    runEvent(beforeInsert);
    startInsert(true);
}

void Query::startInsert(bool append)
{
    runEvent(beforeScroll);
    auto row = std::make_unique<Row>();
    row->values.resize(m_valueCount);
    row->id = m_nextId++;
    Row *raw = row.get();
    int position = append || m_current < 0 ? int(m_view.size()) : m_current;
    if (position >= int(m_view.size())) {
        m_store.push_back(std::move(row));
    } else {
        const int storeIndex = storeIndexOf(m_view[position]);
        m_store.insert(m_store.begin() + storeIndex, std::move(row));
    }
    m_view.insert(m_view.begin() + position, raw);
    const int previous = m_current;
    m_current = position;
    m_buffer = raw->values;
    m_state = DataSetState::Insert;
    m_bof = m_eof = false;
    try {
        applyDefaults();
        calculateFields(m_buffer);
        runEvent(onNewRecord);
    } catch (...) {
        m_view.erase(m_view.begin() + position);
        m_store.erase(m_store.begin() + storeIndexOf(raw));
        m_current = previous;
        m_buffer.clear();
        m_state = DataSetState::Browse;
        throw;
    }
    m_modified = false;
    if (m_disableCount == 0)
        emit rowInserted(position);
    emitIfEnabled(&Query::stateChanged);
    emitIfEnabled(&Query::currentChanged);
    // The details follow the new row before its handlers run, so that rows
    // they add to a detail stay.
    notifyDetails();
    runEvent(afterInsert);
    runEvent(afterScroll);
}

void Query::applyDefaults()
{
    if (Query *master = masterDataSet()) {
        const QVector<QVariant> values = masterValues();
        for (int i = 0; i < m_detailFields.size() && i < values.size(); ++i)
            if (Field *f = findField(m_detailFields[i]); f && f->m_index >= 0)
                m_buffer[f->m_index] = FieldValue::toStorage(f->kind(), f->size(), values[i], f->m_name);
        Q_UNUSED(master);
    }
    for (const auto &f : m_fields)
        if (f->m_index >= 0 && f->m_role == FieldRole::Data && !f->m_defaultExpression.isEmpty())
            m_buffer[f->m_index] =
                FieldValue::toStorage(f->kind(), f->size(), f->m_defaultExpression, f->m_name);
}

int Query::storeIndexOf(const Row *row) const
{
    for (int i = 0; i < int(m_store.size()); ++i)
        if (m_store[i].get() == row)
            return i;
    return int(m_store.size());
}

void Query::edit()
{
    checkActive();
    if (isEditing())
        return;
    if (m_view.empty()) {
        append();
        return;
    }
    checkCanModify();
    runEvent(beforeEdit);
    m_buffer = m_view[m_current]->values;
    m_state = DataSetState::Edit;
    m_modified = false;
    emitIfEnabled(&Query::stateChanged);
    runEvent(afterEdit);
}

void Query::checkBrowseMode()
{
    // A query in the middle of its own post is finished by that post.
    if (!isActive() || m_posting)
        return;
    if (!isEditing()) {
        // A detail edited on its own is saved on its own.
        for (const auto &detail : m_details)
            if (detail && detail->isEditing())
                detail->checkBrowseMode();
        return;
    }
    emit updateRecordRequested();
    bool modified = m_modified;
    for (const auto &detail : m_details)
        if (detail && detail->isEditing()) {
            emit detail->updateRecordRequested();
            modified = modified || detail->isModified();
        }
    if (modified)
        post();
    else
        cancel();
}

void Query::post()
{
    checkActive();
    emit updateRecordRequested();
    // A handler may come back here while this post is under way (a detail's
    // before-post that posts its new master): the post under way finishes the row.
    if (!isEditing() || m_posting)
        return;
    FlagScope posting(m_posting);
    const std::vector<Query *> details = detailsToWrite();
    runEvent(beforePost);
    if (!isEditing())
        return; // the handler cancelled the row
    std::vector<Written> written;
    bool retry = false;
    do {
        retry = false;
        written.clear();
        try {
            checkCanModify();
            writeRecord(details, written);
        } catch (const ReadOnlyError &) {
            throw;
        } catch (const DatabaseError &e) {
            handleError(onPostError, e, retry);
        }
    } while (retry);
    applyWritten(written);
    finishPost();
}

std::vector<Query *> Query::detailsToWrite()
{
    std::vector<Query *> details;
    for (const auto &detail : m_details) {
        if (!detail || !detail->isEditing())
            continue;
        emit detail->updateRecordRequested();
        if (detail->isModified())
            details.push_back(detail.data());
        else
            detail->cancel();
    }
    return details;
}

bool Query::waitsForMasterKey() const
{
    const Query *master = masterDataSet();
    return master && master->state() == DataSetState::Insert && !master->m_inPost;
}

void Query::writeRecord(const std::vector<Query *> &details, std::vector<Written> &written)
{
    Row *row = m_view[m_current];
    if (waitsForMasterKey()) {
        written.push_back({this, row, m_buffer, true});
        return;
    }
    const bool inserting = m_state == DataSetState::Insert || row->pending;
    TransactionGuard transaction(*m_connection);
    QVector<QVariant> values = inserting ? linkedToMaster(m_buffer) : m_buffer;
    if (inserting)
        insertRow(values);
    else
        updateRow(row->values, values);
    written.push_back({this, row, values, false});

    // The details read this row's new values (its new key above all) while
    // they are written.
    const QVector<QVariant> typed = m_buffer;
    m_buffer = values;
    try {
        FlagScope inPost(m_inPost);
        // Detail rows posted earlier come first: they were typed first.
        for (const auto &detail : m_details)
            if (detail && detail->hasPendingRows())
                detail->writePendingRows(written);
        for (Query *detail : details)
            detail->writeAsDetail(written);
        runEvent(writeWithRow);
        transaction.commit();
    } catch (...) {
        m_buffer = typed;
        throw;
    }
    m_buffer = typed;
}

void Query::writeAsDetail(std::vector<Written> &written)
{
    if (!isEditing())
        return;
    FlagScope posting(m_posting);
    const std::vector<Query *> details = detailsToWrite();
    runEvent(beforePost);
    if (!isEditing())
        return; // the handler cancelled the row
    checkCanModify();
    writeRecord(details, written);
}

void Query::applyWritten(const std::vector<Written> &written)
{
    std::vector<Query *> queries;
    for (const Written &w : written) {
        w.row->values = w.values;
        w.row->pending = w.waitsForMaster;
        w.query->calculateFields(w.row->values);
        if (std::find(queries.begin(), queries.end(), w.query) == queries.end())
            queries.push_back(w.query);
    }
    // This row leaves its edit state first, so that its details link to its new key.
    leaveEditState();
    for (Query *query : queries) {
        if (query == this)
            continue;
        query->applyMasterParams();
        ++query->m_generation;
        if (query->isEditing()) {
            query->leaveEditState();
            query->finishPost();
        } else {
            query->emitIfEnabled(&Query::dataSetChanged);
        }
    }
}

void Query::leaveEditState()
{
    m_state = DataSetState::Browse;
    m_posting = false;
    m_modified = false;
    m_buffer.clear();
    ++m_generation;
    if (m_disableCount == 0)
        emit rowChanged(m_current);
    emitIfEnabled(&Query::stateChanged);
}

void Query::finishPost()
{
    runEvent(afterPost);
    notifyDetails();
}

QVector<QVariant> Query::linkedToMaster(QVector<QVariant> values) const
{
    if (!masterDataSet())
        return values;
    const QVector<QVariant> link = masterValues();
    for (int i = 0; i < m_detailFields.size() && i < link.size(); ++i)
        if (Field *f = findField(m_detailFields[i]); f && f->m_index >= 0)
            values[f->m_index] = FieldValue::toStorage(f->kind(), f->size(), link[i], f->m_name);
    return values;
}

const TableInfo *Query::writeTable() const
{
    const QString table = updatingTable();
    if (table.isEmpty())
        throw DatabaseError(QStringLiteral("%1: ข้อมูลชุดนี้บันทึกกลับไม่ได้").arg(objectName()));
    const TableInfo *info = m_connection->tableInfo(table);
    if (!info || info->keyColumns.isEmpty())
        throw DatabaseError(QStringLiteral("ตาราง %1 ไม่มีคีย์ จึงบันทึกไม่ได้").arg(table));
    return info;
}

QHash<QString, QVariant> Query::statementValues(const QVector<QVariant> &values,
                                                const QVector<QVariant> *original) const
{
    QHash<QString, QVariant> result;
    for (const auto &f : m_fields) {
        if (f->m_role != FieldRole::Data || f->m_index < 0)
            continue;
        result.insert(f->m_name.toLower(), values.value(f->m_index));
        if (original)
            result.insert(QStringLiteral("old_") + f->m_name.toLower(), original->value(f->m_index));
    }
    return result;
}

int Query::runStatement(const QString &sql, const QHash<QString, QVariant> &values, QVariant *insertedId)
{
    const ParsedSql parsed = parseSqlParameters(sql);
    const bool textDates = m_connection->kind() == DatabaseKind::SQLite;
    QSqlQuery query(m_connection->database());
    if (!query.prepare(parsed.positionalSql))
        throw DatabaseError(errorText(query.lastError()));
    for (int i = 0; i < parsed.occurrences.size(); ++i)
        query.bindValue(i, FieldValue::toParameter(values.value(parsed.occurrences[i].toLower()), textDates));
    if (!query.exec())
        throw DatabaseError(errorText(query.lastError()));
    if (insertedId) {
        if (query.isSelect() && nextRow(query))
            *insertedId = query.value(0);
        else
            *insertedId = query.lastInsertId();
    }
    return query.numRowsAffected();
}

void Query::insertRow(QVector<QVariant> &values)
{
    if (!m_insertSql.isEmpty()) {
        runStatement(m_insertSql, statementValues(values, nullptr));
        return;
    }
    const TableInfo *table = writeTable();
    QStringList columns;
    QStringList holders;
    QHash<QString, QVariant> bound;
    for (const auto &f : m_fields) {
        if (f->m_role != FieldRole::Data || f->m_index < 0 || !table->column(f->m_name))
            continue;
        const QVariant &v = values[f->m_index];
        if (v.isNull() || !v.isValid())
            continue; // the column's default applies
        columns << f->m_name;
        holders << QLatin1Char(':') + f->m_name;
        bound.insert(f->m_name.toLower(), v);
    }
    const bool serverIdentity =
        m_connection->kind() == DatabaseKind::SqlServer && !table->autoIncColumn.isEmpty();
    QString sql = QStringLiteral("INSERT INTO %1 ").arg(table->name);
    if (columns.isEmpty()) {
        sql += serverIdentity ? QStringLiteral("OUTPUT INSERTED.%1 DEFAULT VALUES").arg(table->autoIncColumn)
                              : QStringLiteral("DEFAULT VALUES");
    } else {
        sql += QStringLiteral("(%1) ").arg(columns.join(QStringLiteral(", ")));
        if (serverIdentity)
            sql += QStringLiteral("OUTPUT INSERTED.%1 ").arg(table->autoIncColumn);
        sql += QStringLiteral("VALUES (%1)").arg(holders.join(QStringLiteral(", ")));
    }
    QVariant newId;
    runStatement(sql, bound, table->autoIncColumn.isEmpty() ? nullptr : &newId);
    if (!table->autoIncColumn.isEmpty())
        if (Field *f = findField(table->autoIncColumn); f && f->m_index >= 0 && (values[f->m_index].isNull()))
            values[f->m_index] = FieldValue::fromDatabase(f->kind(), newId);
    reloadRow(values);
}

void Query::reloadRow(QVector<QVariant> &values)
{
    const TableInfo *table = writeTable();
    QStringList where;
    QHash<QString, QVariant> bound;
    for (const QString &k : table->keyColumns) {
        Field *f = findField(k);
        if (!f || f->m_index < 0 || values[f->m_index].isNull())
            return;
        where << QStringLiteral("%1 = :%1").arg(k);
        bound.insert(k.toLower(), values[f->m_index]);
    }
    const ParsedSql parsed =
        parseSqlParameters(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table->name, where.join(" AND ")));
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    if (!query.prepare(parsed.positionalSql))
        return;
    const bool textDates = m_connection->kind() == DatabaseKind::SQLite;
    for (int i = 0; i < parsed.occurrences.size(); ++i)
        query.bindValue(i, FieldValue::toParameter(bound.value(parsed.occurrences[i].toLower()), textDates));
    if (!query.exec() || !nextRow(query))
        return;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        if (Field *f = findField(record.fieldName(i)); f && f->m_role == FieldRole::Data && f->m_index >= 0)
            values[f->m_index] = FieldValue::fromDatabase(f->kind(), query.value(i));
}

void Query::updateRow(const QVector<QVariant> &original, const QVector<QVariant> &values)
{
    if (!m_modifySql.isEmpty()) {
        checkRowFound(runStatement(m_modifySql, statementValues(values, &original)));
        return;
    }
    const TableInfo *table = writeTable();
    QStringList sets;
    QHash<QString, QVariant> bound;
    for (const auto &f : m_fields) {
        if (f->m_role != FieldRole::Data || f->m_index < 0 || !table->column(f->m_name))
            continue;
        if (sameValue(original[f->m_index], values[f->m_index]))
            continue;
        sets << QStringLiteral("%1 = :%1").arg(f->m_name);
        bound.insert(f->m_name.toLower(), values[f->m_index]);
    }
    if (sets.isEmpty())
        return;
    const QString where = rowCondition(*table, original, bound);
    checkRowFound(runStatement(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table->name, sets.join(", "), where), bound));
}

void Query::checkRowFound(int affected)
{
    if (affected != 0)
        return;
    m_stale = true;
    throw ConflictError();
}

QString Query::rowCondition(const TableInfo &table, const QVector<QVariant> &original,
                            QHash<QString, QVariant> &bound) const
{
    QStringList where;
    for (const QString &k : table.keyColumns) {
        const Field *f = findField(k);
        if (!f || f->m_index < 0)
            throw DatabaseError(QStringLiteral("ตาราง %1: ไม่มีคอลัมน์คีย์ %2 ในข้อมูลที่เปิด").arg(table.name, k));
        const QVariant &old = original[f->m_index];
        if (old.isNull() || !old.isValid()) {
            where << QStringLiteral("%1 IS NULL").arg(k);
        } else {
            where << QStringLiteral("%1 = :Old_%1").arg(k);
            bound.insert(QStringLiteral("old_") + k.toLower(), old);
        }
    }
    // The row must still carry the stamp it was read with; an empty stamp and
    // a NULL one are the same. Two saves within the same second carry the
    // same stamp and pass unseen.
    const Field *version = findField(QStringLiteral("Version"));
    if (table.column(QStringLiteral("Version")) && version && version->m_index >= 0) {
        where << QStringLiteral("COALESCE(Version, '') = COALESCE(:Old_Version, '')");
        bound.insert(QStringLiteral("old_version"), original[version->m_index]);
    }
    return where.join(QStringLiteral(" AND "));
}

void Query::deleteRow(const QVector<QVariant> &original)
{
    if (!m_deleteSql.isEmpty()) {
        checkRowFound(runStatement(m_deleteSql, statementValues(original, &original)));
        return;
    }
    const TableInfo *table = writeTable();
    QHash<QString, QVariant> bound;
    const QString where = rowCondition(*table, original, bound);
    checkRowFound(runStatement(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table->name, where), bound));
}

void Query::rereadAfterConflict()
{
    if (!m_stale)
        return;
    m_stale = false;
    try {
        refresh();
    } catch (const DatabaseError &) {
        // the set stays as it was; the next save reports the conflict again
    }
}

void Query::cancel()
{
    if (!isEditing())
        return;
    runEvent(beforeCancel);
    const bool wasInsert = m_state == DataSetState::Insert;
    // The row and its details are one record to the user.
    for (const auto &detail : m_details)
        if (detail && detail->isEditing())
            detail->cancel();
    if (wasInsert) {
        runEvent(beforeScroll);
        // A new master row takes its unsaved detail rows with it.
        for (const auto &detail : m_details)
            if (detail)
                detail->discardPendingRows();
        Row *row = m_view[m_current];
        const int position = m_current;
        m_view.erase(m_view.begin() + position);
        m_store.erase(m_store.begin() + storeIndexOf(row));
        m_current = m_view.empty() ? -1 : qMin(position, int(m_view.size()) - 1);
        if (m_disableCount == 0)
            emit rowRemoved(position);
    }
    m_buffer.clear();
    m_state = DataSetState::Browse;
    m_modified = false;
    m_eof = m_view.empty();
    m_bof = m_current <= 0;
    if (!wasInsert && m_disableCount == 0)
        emit rowChanged(m_current);
    emitIfEnabled(&Query::stateChanged);
    emitIfEnabled(&Query::currentChanged);
    runEvent(afterCancel);
    if (wasInsert)
        runEvent(afterScroll);
    notifyDetails();
    // After another user's change refused a save, the next edit starts from
    // what is stored.
    rereadAfterConflict();
}

void Query::remove()
{
    checkActive();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_view.empty())
        throw DatabaseError(QStringLiteral("ไม่มีข้อมูลให้ลบ"));
    checkCanModify();
    bool retry = false;
    runEvent(beforeDelete);
    runEvent(beforeScroll);
    Row *row = m_view[m_current];
    do {
        retry = false;
        try {
            if (!row->pending)
                deleteRow(row->values);
        } catch (const DatabaseError &e) {
            try {
                handleError(onDeleteError, e, retry);
            } catch (...) {
                rereadAfterConflict(); // show what another user left of the row
                throw;
            }
        }
    } while (retry);

    const int position = m_current;
    m_view.erase(m_view.begin() + position);
    m_store.erase(m_store.begin() + storeIndexOf(row));
    m_buffer.clear();
    m_state = DataSetState::Browse;
    m_modified = false;
    m_current = m_view.empty() ? -1 : qMin(position, int(m_view.size()) - 1);
    m_eof = m_view.empty();
    m_bof = m_current <= 0;
    ++m_generation;
    if (m_disableCount == 0)
        emit rowRemoved(position);
    emitIfEnabled(&Query::stateChanged);
    emitIfEnabled(&Query::currentChanged);
    runEvent(afterDelete);
    runEvent(afterScroll);
    notifyDetails();
}

// ---------------------------------------------------------------- master and detail

void Query::setMasterSource(DataSource *master, const QStringList &masterFields,
                            const QStringList &detailFields)
{
    if (Query *old = masterDataSet()) {
        auto &list = old->m_details;
        list.erase(
            std::remove_if(list.begin(), list.end(), [this](const QPointer<Query> &q) { return q == this; }),
            list.end());
    }
    m_masterSource = master;
    m_masterFields = masterFields;
    m_detailFields = detailFields.isEmpty() ? masterFields : detailFields;
    m_linkedMasterValues.clear();
    if (Query *q = masterDataSet())
        q->m_details.push_back(this);
}

Query *Query::masterDataSet() const
{
    return m_masterSource ? m_masterSource->dataSet() : nullptr;
}

QVector<QVariant> Query::masterValues() const
{
    QVector<QVariant> values;
    Query *master = masterDataSet();
    for (const QString &name : m_masterFields) {
        const Field *f = master && master->isActive() ? master->findField(name) : nullptr;
        values.append(f ? f->value() : QVariant());
    }
    return values;
}

void Query::applyMasterParams()
{
    if (!masterDataSet())
        return;
    m_linkedMasterValues = masterValues();
    for (int i = 0; i < m_masterFields.size(); ++i) {
        Param *p = findParam(m_masterFields[i]);
        if (!p && i < m_detailFields.size())
            p = findParam(m_detailFields[i]);
        if (p)
            p->setValue(m_linkedMasterValues[i]);
    }
}

void Query::notifyDetails()
{
    for (const auto &detail : m_details)
        if (detail)
            detail->masterChanged();
}

void Query::masterChanged()
{
    if (!isActive())
        return;
    const QVector<QVariant> values = masterValues();
    bool same = values.size() == m_linkedMasterValues.size();
    for (int i = 0; same && i < values.size(); ++i)
        same = sameValue(values[i], m_linkedMasterValues[i]);
    if (same)
        return;
    if (m_posting) {
        // The row being posted is written for the master's new values.
        applyMasterParams();
        return;
    }
    Query *master = masterDataSet();
    if (isEditing() && !(master && master->state() == DataSetState::Insert))
        checkBrowseMode();
    else if (isEditing())
        cancel();
    // Reopen for the master's new row.
    runEvent(beforeClose);
    m_store.clear();
    m_view.clear();
    m_buffer.clear();
    m_state = DataSetState::Inactive;
    try {
        open();
    } catch (const DatabaseError &) {
        emitIfEnabled(&Query::dataSetChanged);
        emitIfEnabled(&Query::stateChanged);
        throw;
    }
}

bool Query::hasPendingRows() const
{
    for (const auto &row : m_store)
        if (row->pending)
            return true;
    return false;
}

void Query::writePendingRows(std::vector<Written> &written)
{
    for (const auto &row : m_store) {
        if (!row->pending)
            continue;
        if (isEditing() && row.get() == m_view[m_current])
            continue; // the row being edited is written as an edited detail
        QVector<QVariant> values = linkedToMaster(row->values);
        insertRow(values);
        written.push_back({this, row.get(), values, false});
    }
}

void Query::discardPendingRows()
{
    if (isEditing())
        cancel();
    if (!hasPendingRows())
        return;
    m_store.erase(
        std::remove_if(m_store.begin(), m_store.end(), [](const auto &row) { return row->pending; }),
        m_store.end());
    rebuildView();
    m_current = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    ++m_generation;
    emitIfEnabled(&Query::dataSetChanged);
    emitIfEnabled(&Query::currentChanged);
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
