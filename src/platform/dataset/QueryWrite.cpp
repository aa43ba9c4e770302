/*
 * Moves a query between browsing, inserting and editing, and writes the current row back to its
 * table. While a row is edited, the typed values live in m_buffer and the row itself keeps its
 * original values, from which updates find the changed columns and the row's key. post() writes
 * the row and its edited details through writeRecord(), collects the results as Written entries,
 * and applyWritten() copies them into the rows afterwards. m_view holds bare pointers to rows
 * owned by m_store, so a row has to leave both together.
 */
#include "platform/dataset/Query.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/QuerySupport.h"
#include "platform/dataset/SqlRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using QuerySupport::errorText;
using QuerySupport::FlagScope;
using QuerySupport::sameValue;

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
    // Settles an open edit first, so that the new row starts from the browse state.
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
    // With 5 rows and m_current at 2, insert() uses position 2 and the old row moves to 3;
    // append() uses position 5, as does a set without a current row.
    int position = append || m_current < 0 ? int(m_view.size()) : m_current;
    if (position >= int(m_view.size())) {
        m_store.push_back(std::move(row));
    } else {
        // Positions in the store and the view are not assumed equal, so the place is found by the
        // row's address. Inserting moves only the owning pointers, and the addresses kept in
        // m_view stay valid.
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
        // A default that cannot be converted or a handler that throws takes the half-made row out
        // of both lists and makes the former row current again.
        m_view.erase(m_view.begin() + position);
        m_store.erase(m_store.begin() + storeIndexOf(raw));
        m_current = previous;
        m_buffer.clear();
        m_state = DataSetState::Browse;
        throw;
    }
    // Defaults and values set by onNewRecord do not count as changes, so checkBrowseMode() cancels
    // a new row that nobody typed in instead of posting it.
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

// Link fields are filled first, so a default expression on the same field replaces the master's
// value here; linkedToMaster() puts the master's value back when the row is written.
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

// Returns the size of the store when the row is not found, a position that suits an insertion but
// must not be erased.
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
        // An empty set has no row to edit, so editing starts a new one.
        append();
        return;
    }
    checkCanModify();
    runEvent(beforeEdit);
    // Typing changes only this copy. The row keeps the values it was read with, which updateRow()
    // needs for its comparison and its WHERE clause.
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
    // A change in a detail counts as a change of the whole record: an untouched master with a
    // modified detail is posted, because cancel() would throw the detail's typed values away.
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
    // While this is set, a nested post() or checkBrowseMode() on this query returns without
    // writing. The scope clears it also when the write throws.
    FlagScope posting(m_posting);
    const std::vector<Query *> details = detailsToWrite();
    runEvent(beforePost);
    if (!isEditing())
        return; // the handler cancelled the row
    std::vector<Written> written;
    bool retry = false;
    do {
        retry = false;
        // A new try starts from an empty list, because the entries of the failed one describe
        // writes that did not last.
        written.clear();
        try {
            checkCanModify();
            writeRecord(details, written);
        } catch (const ReadOnlyError &) {
            // A read-only refusal goes straight to the caller without asking onPostError, so it
            // cannot be retried.
            throw;
        } catch (const DatabaseError &e) {
            handleError(onPostError, e, retry);
        }
    } while (retry);
    // Rows take their written values before any after-post handler runs. The edited details finish
    // inside this call, so their afterPost comes before the master's.
    applyWritten(written);
    finishPost();
}

// Returns the details with typed changes. An open edit without changes is cancelled here, so it is
// not left open while the master is written.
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

// True while the master's new row is not in its table yet. The master sets m_inPost once its own
// row is inserted, which turns the answer to false and lets the details be written with the new
// key.
bool Query::waitsForMasterKey() const
{
    const Query *master = masterDataSet();
    return master && master->state() == DataSetState::Insert && !master->m_inPost;
}

void Query::writeRecord(const std::vector<Query *> &details, std::vector<Written> &written)
{
    Row *row = m_view[m_current];
    // Nothing is sent to the database here: applyWritten() marks the row as pending, and
    // writePendingRows() inserts it when the master is posted.
    if (waitsForMasterKey()) {
        written.push_back({this, row, m_buffer, true});
        return;
    }
    // A pending row that is edited again is in the Edit state but not in the table, so it needs an
    // INSERT as well.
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
        // The buffer returns to what the user typed, so that a retry or a further edit does not
        // start from a key or default of a write that was rolled back.
        m_buffer = typed;
        throw;
    }
    // Restored on success too; the written values travel in the Written entry.
    m_buffer = typed;
}

// Follows the steps of post() for a detail, but without its own error handler or retry: an error
// goes up to the query whose post() began the write, and the record fails or is retried as a
// whole. The state changes and afterPost are left to that query's applyWritten().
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
        // A detail posted under a new master stays pending; once the master is posted, the row's
        // next entry carries false and clears the mark.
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
        // Records the new link values now, so that the master's later notifyDetails() finds them
        // equal and does not reopen this detail.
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
    // Cleared before afterPost runs, so that a handler there can edit and post this query again.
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

// Repeats the link at write time because the master's key may not have existed when the detail was
// typed. If the master's insert has just received key 42, the detail's link field changes from
// null to 42 here.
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

// Keys are in lower case because runStatement() looks them up that way. A Price changed from 10 to
// 12 gives "price" = 12 and, when original is passed, "old_price" = 10.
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
    // Binding goes by position, so a name that stands twice in the statement is bound twice. A
    // name without an entry gets an empty value.
    for (int i = 0; i < parsed.occurrences.size(); ++i)
        query.bindValue(i, FieldValue::toParameter(values.value(parsed.occurrences[i].toLower()), textDates));
    if (!query.exec())
        throw DatabaseError(errorText(query.lastError()));
    if (insertedId) {
        // An INSERT with an OUTPUT clause returns the new key as the first column of a row;
        // otherwise the driver is asked for it.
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
        // With a statement of its own, the row is not read back: the values stay as they were
        // passed in.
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
    // SQL Server hands back the identity through an OUTPUT clause, which has to stand between the
    // column list and VALUES: "INSERT INTO T (Name) OUTPUT INSERTED.Id VALUES (:Name)".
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
    // The generated number fills only an empty key field; a key that was supplied stays.
    if (!table->autoIncColumn.isEmpty())
        if (Field *f = findField(table->autoIncColumn); f && f->m_index >= 0 && (values[f->m_index].isNull()))
            values[f->m_index] = FieldValue::fromDatabase(f->kind(), newId);
    reloadRow(values);
}

// Fetches what the database itself filled in, such as column defaults. A null key, a statement
// that does not run or a row that is not found leaves the values as they are without an error,
// since the insert has already succeeded.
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
        // Only changed columns are set: with Qty changed from 3 to 5 and Name untouched, the
        // statement holds just "Qty = :Qty".
        if (sameValue(original[f->m_index], values[f->m_index]))
            continue;
        sets << QStringLiteral("%1 = :%1").arg(f->m_name);
        bound.insert(f->m_name.toLower(), values[f->m_index]);
    }
    // Without a difference no statement runs, and so the conflict check does not run either.
    if (sets.isEmpty())
        return;
    // Adds the old values to the same hash under "old_" names, so a changed key is found by its
    // old value and set to its new one.
    const QString where = rowCondition(*table, original, bound);
    checkRowFound(runStatement(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table->name, sets.join(", "), where), bound));
}

void Query::checkRowFound(int affected)
{
    // Zero means that no row matched the condition. Qt reports -1 when the count is unknown, and
    // that passes as found.
    if (affected != 0)
        return;
    // Stays set until rereadAfterConflict() runs, after a cancel or a failed delete.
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
        // In SQL, "= NULL" matches no row, so an empty key needs its own form and binds nothing.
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
        // The original values are passed under both names, so :Id and :Old_Id mean the same in a
        // delete statement.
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
    // Kept now because the state is already Browse when the later steps ask for it.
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
        // The pointer leaves the view before the store frees the row it points to.
        m_view.erase(m_view.begin() + position);
        m_store.erase(m_store.begin() + storeIndexOf(row));
        // The row that moved into the gap becomes current, or the last one: cancelling position 2
        // of 3 leaves two rows and gives index 1. An empty set gives -1.
        m_current = m_view.empty() ? -1 : qMin(position, int(m_view.size()) - 1);
        if (m_disableCount == 0)
            emit rowRemoved(position);
    }
    // This is all it takes to undo an edit, since the row never received the typed values.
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
        // A new row is not in the table yet, so deleting it means cancelling it.
        cancel();
        return;
    }
    if (m_view.empty())
        throw DatabaseError(QStringLiteral("ไม่มีข้อมูลให้ลบ"));
    checkCanModify();
    bool retry = false;
    runEvent(beforeDelete);
    runEvent(beforeScroll);
    // Taken after the two handlers, which may have made another row current.
    Row *row = m_view[m_current];
    do {
        retry = false;
        try {
            // A pending row exists only in memory and needs no DELETE. For a row being edited, the
            // original values are used, not the typed ones.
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
    // Deleting a row that is being edited drops its typed values and ends the edit.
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
    // The details now follow the neighbouring row that became current.
    notifyDetails();
}
