#include "platform/dataset/KeyedCopier.h"

#include "platform/dataset/Batch.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/RowSource.h"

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
    QString key = table.trimmed().toLower();
    for (const QVariant &value : values)
        key += QChar(0x1f) + value.toString();
    return key;
}

void KeyedCopier::run(const KeyedCopy &copy, RowSource &source)
{
    source.open();
    if (copy.logStatus)
        m_host.log(m_host.statusText());
    if (!copy.rowStatus.isEmpty())
        m_host.setStatusText(copy.rowStatus);
    m_host.setStepMax(qMax(0, source.rowCount()));
    CopyTarget target;
    target.table = m_writer.table(copy.table);
    if (!target.table)
        throw DatabaseError(QStringLiteral("ไม่พบตาราง %1 ในฐานข้อมูลปัจจุบัน").arg(copy.table.trimmed()));
    target.selection = m_writer.selection(*target.table, copy.key, target.keyColumns);
    m_writer.forEachKey(*target.table, target.keyColumns,
                        [&](const QVariantList &key) { target.merges.before.insert(rowKey({}, key)); });
    Batch batch(m_writer.connection(), m_batchSize);
    const Running running(m_source, source, m_batch, batch);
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
    if (!remapIds(copy, key, ids, missingId))
        return;
    for (int i = 0; i < copy.key.size(); ++i)
        if (ids.contains(copy.key[i]))
            key[i] = ids.value(copy.key[i]);

    QVariantList found;
    bool exists = false;
    try {
        if (missingId)
            throw DatabaseError(QString());
        exists = m_writer.findRow(target.selection, target.keyColumns.size(), key, found);
    } catch (const DatabaseError &) {
        m_host.selectionFailed(target.selection);
        if (copy.selectionFailureSkips)
            return refuse(copy.table, key);
        return failRow(copy, key);
    }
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
    batch.row([&] { m_writer.writeRow(row, target.keyColumns, found); },
              [&](const DatabaseError &error) {
                  m_host.log(error.message());
                  failRow(copy, key);
              });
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
        if (!copy.keyFromSource(copy.key[i]))
            continue;
        if (value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty())
            return QStringLiteral("แถวที่ %1 ของ %2 ไม่มีค่าใน %3 ซึ่งใช้เป็นรหัส")
                .arg(number)
                .arg(copy.table.trimmed(), copy.key[i]);
        const ColumnInfo *column = table.column(copy.key[i]);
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
        const QString id = m_writer.lookupValue(remap.field, remap.sql, params);
        if (id.isEmpty() && remap.use == Remap::SkipWhenEmpty) {
            if (!remap.refersTo.isEmpty() &&
                m_refused.contains(rowKey(remap.refersTo, remap.keyPrefix + params)))
                failRow(copy, key, QStringLiteral("ไม่ได้โอน เพราะข้อมูล %1 ที่อ้างถึงโอนไม่ได้").arg(remap.refersTo));
            return false;
        }
        if (id.isEmpty() && remap.use == Remap::FailWhenEmpty)
            missingId = true;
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
    if (!found && copy.keyOnAppend)
        for (int i = 0; i < copy.key.size(); ++i)
            row.set(copy.key[i], keyValues[i]);
    const QStringList columns = m_source->columnNames();
    for (int i = copy.start; i < columns.size(); ++i) {
        const QString &name = columns[i];
        if (copy.notCopied.contains(name))
            continue;
        if (copy.convert && copy.convert(name, row))
            continue;
        row.set(name, m_source->value(name));
    }
    return row;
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
    m_refused.insert(rowKey(table, key));
    m_host.countFailure();
}
