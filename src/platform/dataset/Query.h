#pragma once

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/SqlParameters.h"

#include "platform/dataset/DataSource.h"
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class DbConnection;
class DataSource;

enum class DataSetState {
    Inactive,
    Browse,
    Edit,
    Insert,
    CalcFields,
};

// What an error handler decides about a failed post, edit or delete.
enum class DataAction {
    Fail,  // the error goes on to the caller
    Abort, // stop silently; the row keeps its state and the user's values
    Retry,
};

using Bookmark = quint64;

// A query with the behaviour of a data set: SQL text with named parameters,
// an in-memory set of rows with a current row, typed fields, editing states,
// write-back to the table of a "SELECT *" query by its key, events, and
// master-detail links.
class Query : public QObject
{
    Q_OBJECT

  public:
    explicit Query(DbConnection *connection = nullptr, QObject *parent = nullptr);
    ~Query() override;

    DbConnection *connection() const { return m_connection; }
    void setConnection(DbConnection *connection);

    // --- SQL and parameters
    QString sql() const { return m_sql; }
    void setSql(const QString &sql);
    void setSql(const QStringList &lines) { setSql(lines.join(QLatin1Char('\n'))); }
    QStringList paramNames() const { return m_parsed.names; }
    Param &paramByName(const QString &name); // throws DatabaseError for an unknown name
    Param *findParam(const QString &name);

    // Statements for a query that is not a single-table "SELECT *": they use
    // :Field for new values and :Old_Field for the row's original values.
    void setInsertSql(const QString &sql) { m_insertSql = sql; }
    void setModifySql(const QString &sql) { m_modifySql = sql; }
    void setDeleteSql(const QString &sql) { m_deleteSql = sql; }
    // The table written back to; taken from "SELECT * FROM Table ..." when not set.
    void setUpdatingTable(const QString &table) { m_updatingTable = table; }
    QString updatingTable() const;

    // --- open, close, run
    // Throws DatabaseError when the statement fails, ReadError when its rows
    // stop coming before their end; the query then stays closed.
    void open();
    void close();
    bool isActive() const { return m_state != DataSetState::Inactive; }
    int execSql(); // runs a statement that returns no rows; the rows affected
    // Reads the rows again; a read that fails part-way throws ReadError, and
    // the query keeps the rows it held.
    void refresh();

    // --- rows and navigation
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int recNo() const; // 1-based; 0 when there is no current row
    void setRecNo(int recNo);
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool locate(const QString &fieldName, const QVariant &value, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark bookmark);

    // Rows opened from now on keep each value as the driver returned it,
    // unconverted to its field's kind: for a copy, where a value that does not
    // read as its kind (a text in a date column) must reach the writer as it
    // is instead of as null.
    void setValuesAsRead(bool asRead) { m_valuesAsRead = asRead; }

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // A simple "field = value" filter.
    void setFilter(const QString &fieldName, const QVariant &value);
    void setFiltered(bool filtered);
    bool filtered() const { return m_filtered; }

    // --- fields
    QList<Field *> fields() const;
    Field *findField(const QString &name) const;
    Field *fieldByName(const QString &name) const; // throws DatabaseError when missing
    Field *addCalculatedField(const QString &name, ColumnType type);
    Field *addLookupField(const QString &name, const QString &keyField, Query *lookupDataSet,
                          const QString &lookupKeyField, const QString &resultField);
    // The value of a field in a row of the set, without moving to it (grids).
    QVariant valueAt(int row, const Field *field) const;

    // --- states and writes
    DataSetState state() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified = true) { m_modified = modified; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool canModify() const;

    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void remove(); // delete the current row
    // Posts a modified row, cancels an unmodified edit or insert.
    void checkBrowseMode();

    // --- master and detail
    void setMasterSource(DataSource *master, const QStringList &masterFields,
                         const QStringList &detailFields);
    DataSource *masterSource() const { return m_masterSource; }
    Query *masterDataSet() const;
    bool hasPendingRows() const;

    // --- events (bound by the screens, named as in their handlers)
    std::function<void(Query &)> beforeOpen, afterOpen, beforeClose, afterClose;
    std::function<void(Query &)> beforeInsert, afterInsert, onNewRecord;
    std::function<void(Query &)> beforeEdit, afterEdit;
    std::function<void(Query &)> beforePost, afterPost;
    std::function<void(Query &)> beforeCancel, afterCancel;
    std::function<void(Query &)> beforeDelete, afterDelete;
    std::function<void(Query &)> beforeScroll, afterScroll;
    std::function<void(Query &)> beforeRefresh, afterRefresh;
    std::function<void(Query &)> onCalcFields;
    std::function<void(Query &, const DatabaseError &, DataAction &)> onPostError, onEditError, onDeleteError;
    // Writes that belong with this data set's row but are not rows of it (rows
    // of other tables that a screen keeps beside it): run inside the row's
    // transaction, after the row and its details are written and before the
    // commit. Whatever it throws rolls the whole record back and goes on as an
    // error of the write; the row keeps its state and the user's values.
    std::function<void(Query &)> writeWithRow;

  signals:
    void stateChanged();
    void dataSetChanged();           // the whole set changed (open, close, refresh, filter)
    void currentChanged();           // another row became current
    void fieldChanged(Field *field); // a value of the current row changed
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void updateRecordRequested(); // editors hand over what is typed before a post

  private:
    struct Row {
        QVector<QVariant> values;
        Bookmark id = 0;
        bool pending = false; // stored only once the master row is written
    };
    // A row written inside a transaction. The rows in memory take the written
    // values only once the transaction has committed, so that a failure leaves
    // every row and every buffer as the user typed them.
    struct Written {
        Query *query = nullptr;
        Row *row = nullptr;
        QVector<QVariant> values;
        bool waitsForMaster = false; // a detail of a new master: kept, written with the master
    };

    friend class Field;

    // value access for fields
    const QVector<QVariant> *currentValues() const;
    QVector<QVariant> *writableValues();
    QVariant lookupValue(const Field *field, const QVector<QVariant> *values) const;
    void setFieldValue(Field *field, const QVariant &value);

    void checkActive() const;
    void checkCanModify() const; // throws ReadOnlyError
    void bindParams(class QSqlQuery &query, const ParsedSql &parsed) const;
    void applyMasterParams();
    void loadRows(class QSqlQuery &query);
    void buildFields(const class QSqlRecord &record);
    void rebuildView();
    void calculateFields(QVector<QVariant> &values);
    int storeIndexOf(const Row *row) const;
    void setCurrent(int index, bool fireEvents = true);
    void startInsert(bool append);
    void applyDefaults();

    // writing: a row and its edited details are one record, written in one
    // transaction with the master's row first
    std::vector<Query *> detailsToWrite();
    void writeRecord(const std::vector<Query *> &details, std::vector<Written> &written);
    void writeAsDetail(std::vector<Written> &written);
    bool waitsForMasterKey() const;
    void applyWritten(const std::vector<Written> &written);
    void leaveEditState();
    void finishPost();
    const struct TableInfo *writeTable() const;
    void insertRow(QVector<QVariant> &values);
    void updateRow(const QVector<QVariant> &original, const QVector<QVariant> &values);
    void deleteRow(const QVector<QVariant> &original);
    // "Key = :Old_Key AND ..." on the row's original key values (IS NULL for a
    // null key), and the row's original Version stamp where the table has one.
    QString rowCondition(const struct TableInfo &table, const QVector<QVariant> &original,
                         QHash<QString, QVariant> &bound) const;
    void checkRowFound(int affected);
    void rereadAfterConflict();
    void reloadRow(QVector<QVariant> &values);
    int runStatement(const QString &sql, const QHash<QString, QVariant> &values,
                     QVariant *insertedId = nullptr);
    QHash<QString, QVariant> statementValues(const QVector<QVariant> &values,
                                             const QVector<QVariant> *original) const;

    // master-detail
    void notifyDetails();
    void masterChanged();
    QVector<QVariant> linkedToMaster(QVector<QVariant> values) const;
    void writePendingRows(std::vector<Written> &written);
    void discardPendingRows();
    QVector<QVariant> masterValues() const;

    void emitIfEnabled(void (Query::*signal)());
    void runEvent(const std::function<void(Query &)> &handler);
    void handleError(const std::function<void(Query &, const DatabaseError &, DataAction &)> &handler,
                     const DatabaseError &error, bool &retry);

    DbConnection *m_connection = nullptr;
    QString m_sql;
    ParsedSql m_parsed;
    std::vector<Param> m_params;
    QString m_insertSql, m_modifySql, m_deleteSql, m_updatingTable;

    std::vector<std::unique_ptr<Field>> m_fields;
    int m_dataFieldCount = 0;
    int m_valueCount = 0;

    std::vector<std::unique_ptr<Row>> m_store;
    std::vector<Row *> m_view;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    Bookmark m_nextId = 1;

    DataSetState m_state = DataSetState::Inactive;
    QVector<QVariant> m_buffer;
    QVector<QVariant> *m_calcValues = nullptr;
    bool m_modified = false;
    bool m_readOnly = false;
    bool m_valuesAsRead = false;
    int m_disableCount = 0;
    bool m_inPost = false;  // writing its row
    bool m_posting = false; // anywhere inside post(), handlers included

    QString m_filterField;
    QVariant m_filterValue;
    bool m_filtered = false;

    QPointer<DataSource> m_masterSource;
    QStringList m_masterFields, m_detailFields;
    QVector<QVariant> m_linkedMasterValues;
    std::vector<QPointer<Query>> m_details;
    bool m_stale = false; // a write found a row changed by another user: cancel reads the set again

    quint64 m_generation = 0; // changes whenever the rows change, for look-up caches
    mutable QHash<const Field *, QPair<quint64, QHash<QString, QVariant>>> m_lookupCache;
};
