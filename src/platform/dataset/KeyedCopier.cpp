/*
 * Copies the rows of a source into a target table, matching them by key so that a row already
 * present is written over and a new one appended. For each row, copyRow checks the source key,
 * replaces ids by those looked up in the target, searches for the row, builds the new values and
 * writes them through a batch. A bad row is logged and counted, and the copy goes on. Refused keys
 * are kept from one run to the next, so that a later copy can tell that a row it refers to was not
 * transferred.
 */
#include "platform/dataset/KeyedCopier.h"

#include "platform/dataset/Batch.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/RowSource.h"

#include <cmath>

namespace
{

// Points at the running copy's source and batch until the copy ends.
class Running
{
  public:
    Running(RowSource *&source, RowSource &current, Batch *&batch, Batch &open)
        : m_source(source), m_batch(batch)
    {
        m_source = &current;
        m_batch = &open;
    }
    ~Running()
    {
        m_source = nullptr;
        m_batch = nullptr;
    }

  private:
    RowSource *&m_source;
    Batch *&m_batch;
};

} // namespace

KeyedCopier::KeyedCopier(TargetWriter &writer, KeyedCopyHost &host) : m_writer(writer), m_host(host) {}

KeyedCopier::~KeyedCopier() = default;

QString KeyedCopier::rowKey(const QString &table, const QVariantList &values)
{
    // The separator keeps the values "ab", "c" apart from "a", "bc". Types are not part of the
    // key, so the number 5 and the text "5" give the same one.
    QString key = table.trimmed().toLower();
    for (const QVariant &value : values)
        key += QChar(0x1f) + value.toString();
    return key;
}

void KeyedCopier::run(const KeyedCopy &copy, RowSource &source)
{
    source.open();
    // The current status text must be logged before rowStatus replaces it.
    if (copy.logStatus)
        m_host.log(m_host.statusText());
    if (!copy.rowStatus.isEmpty())
        m_host.setStatusText(copy.rowStatus);
    // A negative row count is passed on as 0.
    m_host.setStepMax(qMax(0, source.rowCount()));
    CopyTarget target;
    target.table = m_writer.table(copy.table);
    if (!target.table)
        throw DatabaseError(QStringLiteral("ไม่พบตาราง %1 ในฐานข้อมูลปัจจุบัน").arg(copy.table.trimmed()));
    target.selection = m_writer.selection(*target.table, copy.key, target.keyColumns);
    // The keys are collected before the first write, so they describe the table as it was before
    // this copy. The table name is left empty here and again when a found row is compared with
    // them in copyRow; both must agree.
    m_writer.forEachKey(*target.table, target.keyColumns,
                        [&](const QVariantList &key) { target.merges.before.insert(rowKey({}, key)); });
    // SQLite compares a text key as its NOCASE columns do; a server's collation may compare otherwise.
    target.tracksAppends =
        target.merges.before.isEmpty() && m_writer.connection().kind() == DatabaseKind::SQLite;
    Batch batch(m_writer.connection(), m_batchSize);
    // Declared after batch and so destroyed before it. The two members are null again before the
    // batch goes away, also when an exception leaves the loop.
    const Running running(m_source, source, m_batch, batch);
    // Looked-up ids are kept for one run only, as copies made in between may have added the rows
    // they stand for.
    m_ids.clear();
    planColumns(copy);
    while (source.next()) {
        const int number = source.rowNumber();
        m_host.setStepPosition(number);
        m_host.beforeRow(copy.table.trimmed(), number);
        copyRow(copy, target, number, batch);
    }
    batch.commitNow();
}

void KeyedCopier::commitNow()
{
    // Outside a run there is no batch, and the call does nothing.
    if (m_batch)
        m_batch->commitNow();
}

void KeyedCopier::copyRow(const KeyedCopy &copy, CopyTarget &target, int number, Batch &batch)
{
    QVariantList key = sourceKey(copy);
    const QString problem = keyProblem(copy, *target.table, key, number);
    if (!problem.isEmpty())
        return failRow(copy, key, problem);
    QHash<QString, QString> ids;
    bool missingId = false;
    // False ends the row here; remapIds has already reported it if it counts as a failure.
    if (!remapIds(copy, key, ids, missingId))
        return;
    // sourceKey gives remapped key columns no value from the source, so their looked-up ids are
    // filled in before the search.
    for (int i = 0; i < copy.key.size(); ++i)
        if (ids.contains(copy.key[i]))
            key[i] = ids.value(copy.key[i]);

    QVariantList found;
    bool exists = false;
    const QString appended = target.tracksAppends ? appendedKey(copy, *target.table, key) : QString();
    try {
        // A missing id takes the same path as a failed search: the host is told, then the row is
        // refused with or without the failure line.
        if (missingId)
            throw DatabaseError(QString());
        if (mayHold(target, appended))
            exists = m_writer.findRow(target.selection, target.keyColumns.size(), key, found);
    } catch (const DatabaseError &) {
        m_host.selectionFailed(target.selection);
        if (copy.selectionFailureSkips)
            return refuse(copy.table, key);
        return failRow(copy, key);
    }
    // A merge is logged and counted as a failure, but the row is still written.
    if (exists && target.merges.merges(rowKey({}, found))) {
        m_host.log(copy.failedLine() + QStringLiteral(" ซ้ำกับรายการก่อนหน้า จึงบันทึกทับรายการนั้น"));
        m_host.countFailure();
    }

    TargetRow row;
    try {
        row = targetRow(copy, *target.table, ids, key, exists);
    } catch (const std::exception &error) {
        // a value the target cannot take, or a version rule that could not
        // read or write: this row alone fails
        return failRow(copy, key, QString::fromStdString(error.what()));
    }
    const bool written = batch.row([&] { m_writer.writeRow(row, target.keyColumns, found); },
                                   [&](const DatabaseError &error) {
                                       m_host.log(error.message());
                                       failRow(copy, key);
                                   });
    // Recorded only after a successful append. A later row with the same key is then searched for
    // in the table instead of being taken as new.
    if (written && !exists && !appended.isEmpty())
        target.appended.insert(appended);
}

QString KeyedCopier::appendedKey(const KeyedCopy &copy, const TableInfo &table, const QVariantList &key)
{
    // Builds a text under which equal keys meet. The values are first converted to the column's
    // kind, so "5" and 5 agree for an integer column. An empty result means that no such text can
    // be made, and mayHold then asks for a search.
    QString text;
    for (int i = 0; i < copy.key.size(); ++i) {
        const ColumnInfo *column = table.column(copy.key[i]);
        if (!column || key[i].isNull())
            return {};
        QVariant stored;
        try {
            stored = FieldValue::toStorageWhole(column->type.kind, column->type.size, key[i], column->name);
        } catch (const DatabaseError &) {
            return {};
        }
        text += QChar(0x1f);
        switch (stored.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            text += QString::number(stored.toLongLong());
            break;
        // 5.0 gives "5", like the integer. Other numbers get 17 digits, which is enough to tell
        // two different doubles apart.
        case QMetaType::Double:
            // a whole number compares equal to the same integer
            if (const double number = stored.toDouble();
                std::abs(number) < 1e15 && number == double(qlonglong(number)))
                text += QString::number(qlonglong(number));
            else
                text += QString::number(number, 'g', 17);
            break;
        default:
            // Lower-casing may join keys that the database holds apart, for instance in non-ASCII
            // letters. That costs only an extra search, whereas missing a match would append a
            // duplicate.
            text += stored.toString().toLower();
        }
    }
    return text;
}

bool KeyedCopier::mayHold(const CopyTarget &target, const QString &appendedKey)
{
    // False lets copyRow skip the search, so it is given only when the table was empty at the
    // start and this run has not appended the key.
    return !target.tracksAppends || appendedKey.isEmpty() || target.appended.contains(appendedKey);
}

QVariantList KeyedCopier::sourceKey(const KeyedCopy &copy) const
{
    QVariantList values;
    for (const QString &column : copy.key) {
        if (copy.keyFromSource(column))
            values << m_source->value(column);
        else
            values << copy.constants.value(column); // null for a remapped id
    }
    return values;
}

QString KeyedCopier::keyProblem(const KeyedCopy &copy, const TableInfo &table, const QVariantList &key,
                                int number) const
{
    for (int i = 0; i < copy.key.size(); ++i) {
        const QVariant &value = key[i];
        // Constants and remapped ids are not checked here; an empty id is dealt with in remapIds.
        if (!copy.keyFromSource(copy.key[i]))
            continue;
        if (value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty())
            return QStringLiteral("แถวที่ %1 ของ %2 ไม่มีค่าใน %3 ซึ่งใช้เป็นรหัส")
                .arg(number)
                .arg(copy.table.trimmed(), copy.key[i]);
        const ColumnInfo *column = table.column(copy.key[i]);
        // The converted value is dropped; only the exception matters. For a key column of size 4,
        // "ABCDE" is refused, because cutting it to "ABCD" could hit another row.
        try {
            if (column)
                FieldValue::toStorageWhole(column->type.kind, column->type.size, value, column->name);
        } catch (const DatabaseError &error) {
            return error.message();
        }
    }
    return {};
}

bool KeyedCopier::remapIds(const KeyedCopy &copy, const QVariantList &key, QHash<QString, QString> &ids,
                           bool &missingId)
{
    for (const Remap &remap : copy.remaps) {
        QVariantList params;
        for (const QString &field : remap.sources)
            params << m_source->value(field);
        const QString id = lookedUp(remap, params);
        // Without an id the row is left out. This counts as a failure only if the row it refers to
        // was refused earlier; otherwise it is skipped silently. The prefix and parameters must
        // form the same key as refuse recorded for that table.
        if (id.isEmpty() && remap.use == Remap::SkipWhenEmpty) {
            if (!remap.refersTo.isEmpty() &&
                m_refused.contains(rowKey(remap.refersTo, remap.keyPrefix + params)))
                failRow(copy, key, QStringLiteral("ไม่ได้โอน เพราะข้อมูล %1 ที่อ้างถึงโอนไม่ได้").arg(remap.refersTo));
            return false;
        }
        if (id.isEmpty() && remap.use == Remap::FailWhenEmpty)
            missingId = true;
        // Empty ids are entered too; targetRow leaves them out for WriteWhenFound.
        ids.insert(remap.column, id);
    }
    return true;
}

TargetRow KeyedCopier::targetRow(const KeyedCopy &copy, const TableInfo &table,
                                 const QHash<QString, QString> &ids, const QVariantList &keyValues,
                                 bool found) const
{
    TargetRow row;
    row.table = &table;
    for (const Remap &remap : copy.remaps)
        if (remap.use != Remap::WriteWhenFound || !ids.value(remap.column).isEmpty())
            row.set(remap.column, ids.value(remap.column));
    // Key columns are set only for a new row, so this step does not rewrite the key of an existing
    // one.
    if (!found && copy.keyOnAppend)
        for (int i = 0; i < copy.key.size(); ++i)
            row.set(copy.key[i], keyValues[i]);
    for (const CopiedColumn &column : m_columns) {
        // The handler sees the row as filled so far, and returning true keeps the plain copy of
        // the column from running.
        if (copy.convert && copy.convert(column.name, row))
            continue;
        row.set(column.name, m_source->value(column.position));
    }
    return row;
}

QString KeyedCopier::lookedUp(const Remap &remap, const QVariantList &params)
{
    QString key = remap.sql;
    for (const QVariant &value : params) {
        key += QChar(0x1f);
        // a null and an empty text find different rows
        key += value.isNull() ? QStringLiteral("\x01")
                              : QString::number(value.typeId()) + QLatin1Char(':') + value.toString();
    }
    // Empty answers are remembered as well, so an id that is not found is queried once per run.
    auto known = m_ids.constFind(key);
    if (known == m_ids.constEnd())
        known = m_ids.insert(key, m_writer.lookupValue(remap.field, remap.sql, params));
    return known.value();
}

void KeyedCopier::planColumns(const KeyedCopy &copy)
{
    m_columns.clear();
    const QStringList columns = m_source->columnNames();
    for (int i = copy.start; i < columns.size(); ++i) {
        const QString &name = columns[i];
        if (copy.notCopied.contains(name))
            continue;
        // When a name occurs twice, the first occurrence supplies the value, even if it lies
        // before copy.start. With columns id, name, ID and start 2, the third column is read from
        // position 0.
        int first = i;
        for (int j = 0; j < i; ++j)
            if (columns[j].compare(name, Qt::CaseInsensitive) == 0) {
                first = j;
                break;
            }
        m_columns.append({name, first});
    }
}

void KeyedCopier::failRow(const KeyedCopy &copy, const QVariantList &key, const QString &reason)
{
    if (!reason.isEmpty())
        m_host.log(reason);
    m_host.log(copy.failedLine() + copy.unsaved);
    refuse(copy.table, key);
}

void KeyedCopier::refuse(const QString &table, const QVariantList &key)
{
    // Stored with the table name, so that a remap whose refersTo names this table can find it.
    m_refused.insert(rowKey(table, key));
    m_host.countFailure();
}
