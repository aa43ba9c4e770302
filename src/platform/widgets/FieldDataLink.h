#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>

class DataSource;
class Field;
class Query;
class QWidget;

// Binds one editor to one field of a data source's query. The editor reloads
// on dataChanged, updates its enabled or read-only look on activeChanged, and
// hands what the user typed to the field through updateData when the query
// asks for it before a post (or when the editor itself calls updateRecord).
//
// The link's own writes (and its own edit() call) do not come back to the
// editor as dataChanged, so an editor is never reloaded in the middle of the
// user's typing.
class FieldDataLink : public QObject
{
    Q_OBJECT

  public:
    explicit FieldDataLink(QObject *parent = nullptr);

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);

    Query *dataSet() const;
    // The bound field of the open query; null when unbound, inactive or missing.
    Field *field() const;
    bool isActive() const;
    bool isEditing() const;
    // The query is open and writable and so is the field.
    bool canModify() const;

    // Puts the query into edit unless it is editing already. When it cannot,
    // the reason is reported to the user (an AbortError silently) and the
    // answer is false.
    bool edit();

    // Puts the query into edit and assigns the value to the field; failures
    // are reported as for edit(). The editor is not reloaded by this write.
    bool writeValue(const QVariant &value);

    // The editor holds a change not yet written to the field.
    void setModified(bool modified = true) { m_modified = modified; }
    bool isModified() const { return m_modified; }
    // Writes a pending change through updateData; false when writing failed
    // (the failure has been reported).
    bool updateRecord();

    // Reports a value the editor cannot write (a text that is no date); the
    // write counts as failed.
    void refuse(const QString &message);

    // Set by the editor: writes what it shows into the field.
    std::function<void()> updateData;

    // Hands an error to the standard exception dialog (AbortError is silent).
    static void report(const std::exception &error);
    // The greyed look of an editor that cannot be changed, for editors Qt
    // gives no read-only mode (check box, combo box, radio buttons).
    static void applyReadOnlyLook(QWidget *widget, bool readOnly);

  signals:
    // The editor reloads its value: another row, the set reopened, or the
    // field changed from elsewhere.
    void dataChanged();
    // The query opened, closed, changed state or read-only mode.
    void activeChanged();

  private:
    void connectSource();
    void onFieldChanged(Field *field);
    void onRowChanged(int row);
    void onUpdateRecordRequested();
    void fireDataChanged();

    QPointer<DataSource> m_source;
    QString m_fieldName;
    bool m_modified = false;
    int m_selfChange = 0; // inside the link's own edit() or write
    bool m_updating = false;
    bool m_writeFailed = false;
};
