#pragma once

#include <QComboBox>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <functional>

class DataSource;
class FieldDataLink;
class Query;

// A drop-down list bound to a key field of the row: the list comes from
// another data source, each entry showing the list fields (several joined
// with blanks) of one row of the list query, and choosing an entry sets the
// row's key field to that row's key. The list shows the list query's rows as
// they are when it drops down (onPopup may filter them first); the text for
// the row's key is found among all rows of the list query, also while the
// list is filtered to leave it out.
//
// Without a data source and data field the combo is unbound: it holds the key
// itself (setKeyValue) and tells the screen about the user's choices through
// keyValueChanged.
class DBLookupCombo : public QComboBox
{
    Q_OBJECT

  public:
    explicit DBLookupCombo(QWidget *parent = nullptr);

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    QString dataField() const;
    void setDataField(const QString &fieldName);
    FieldDataLink *dataLink() const { return m_link; }

    DataSource *listSource() const { return m_listSource; }
    void setListSource(DataSource *source);
    QString keyField() const { return m_keyField; }
    void setKeyField(const QString &fieldName);
    QStringList listFields() const { return m_listFields; }
    void setListFields(const QStringList &fieldNames);

    // A choice is written into the row at once (otherwise when the query asks
    // for it before a post, or when the combo loses focus).
    bool immediatePost() const { return m_immediatePost; }
    void setImmediatePost(bool on) { m_immediatePost = on; }
    // The Delete key sets the key field to NULL.
    bool clearOnDelete() const { return m_clearOnDelete; }
    void setClearOnDelete(bool on) { m_clearOnDelete = on; }

    // Run before the list drops down and after it closes.
    std::function<void()> onPopup;
    std::function<void()> onCloseUp;

    // The key shown (null for none) and its text.
    QVariant keyValue() const { return m_key; }
    QString displayText() const { return m_displayText; }
    // Chooses a key as the user would; a null key clears.
    void selectKey(const QVariant &key);
    // Unbound: shows a key without telling anyone. Bound: as selectKey.
    void setKeyValue(const QVariant &key);
    bool isBound() const;
    bool isReadOnly() const { return m_readOnly; }

    // The text of a key among all rows of the list query; empty when unknown.
    QString textForKey(const QVariant &key) const;

    void reload();
    // Fills the entries from the list query's current rows.
    void refreshList();

    void showPopup() override;
    void hidePopup() override;

  signals:
    // The user chose a key (or cleared it with Delete); in a bound combo
    // after it was handed to the row.
    void keyValueChanged(const QVariant &key);

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    Query *listDataSet() const;
    QString rowText(int row) const;
    void listChanged();
    void rebuildCache() const;
    void chooseKey(const QVariant &key);
    void writeKey();
    void selectCurrentEntry();
    void updateLook();

    FieldDataLink *m_link;
    QPointer<DataSource> m_listSource;
    QString m_keyField;
    QStringList m_listFields;
    bool m_immediatePost = false;
    bool m_clearOnDelete = true;
    bool m_popupShown = false;
    bool m_loading = false;
    bool m_readOnly = false;

    QVariant m_key;
    QString m_displayText;

    mutable QHash<QString, QString> m_textCache; // key (as text) -> shown text
    mutable bool m_cacheValid = false;
};
