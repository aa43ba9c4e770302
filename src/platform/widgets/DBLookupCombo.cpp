/*
 * Shows the text that belongs to a key and lets the user pick another key from the rows of a list
 * query. The key (m_key) and its text (m_displayText) are kept apart from the combo's entries,
 * which refreshList fills only on demand, so the combo can show a text before the list was ever
 * opened. User choices run through chooseKey, which marks the link modified; writeKey later hands
 * the key to the row, and reload takes the row's key back. m_loading blocks choices while the
 * combo is being filled or set by code.
 */
#include "platform/widgets/DBLookupCombo.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/FieldDataLink.h"

#include <QKeyEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace
{

// Keys are compared as text throughout, so an integer 5 matches the string "5". An empty result
// means no key, which makes an empty string key equal to null.
QString keyText(const QVariant &key)
{
    return key.isNull() ? QString() : key.toString();
}

} // namespace

DBLookupCombo::DBLookupCombo(QWidget *parent) : QComboBox(parent), m_link(new FieldDataLink(this))
{
    setEditable(false);
    connect(m_link, &FieldDataLink::dataChanged, this, &DBLookupCombo::reload);
    connect(m_link, &FieldDataLink::activeChanged, this, &DBLookupCombo::updateLook);
    // Qt emits activated for the user's choices only, so setCurrentIndex in selectCurrentEntry
    // does not come back here as a choice.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            chooseKey(itemData(index));
    });
    m_link->updateData = [this] { writeKey(); };
    updateLook();
}

DataSource *DBLookupCombo::dataSource() const
{
    return m_link->dataSource();
}

void DBLookupCombo::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

QString DBLookupCombo::dataField() const
{
    return m_link->fieldName();
}

void DBLookupCombo::setDataField(const QString &fieldName)
{
    m_link->setFieldName(fieldName);
}

void DBLookupCombo::setListSource(DataSource *source)
{
    if (m_listSource == source)
        return;
    // Without this the previous source would go on calling listChanged.
    if (m_listSource)
        disconnect(m_listSource, nullptr, this, nullptr);
    m_listSource = source;
    if (source) {
        connect(source, &DataSource::dataSetReplaced, this, &DBLookupCombo::listChanged);
        connect(source, &DataSource::dataSetChanged, this, &DBLookupCombo::listChanged);
        connect(source, &DataSource::rowChanged, this, &DBLookupCombo::listChanged);
        connect(source, &DataSource::rowInserted, this, &DBLookupCombo::listChanged);
        connect(source, &DataSource::rowRemoved, this, &DBLookupCombo::listChanged);
    }
    listChanged();
}

void DBLookupCombo::setKeyField(const QString &fieldName)
{
    m_keyField = fieldName;
    listChanged();
}

void DBLookupCombo::setListFields(const QStringList &fieldNames)
{
    m_listFields = fieldNames;
    listChanged();
}

Query *DBLookupCombo::listDataSet() const
{
    Query *q = m_listSource ? m_listSource->dataSet() : nullptr;
    // An inactive query counts as no list at all, so callers need only one null check before
    // reading rows.
    return q && q->isActive() ? q : nullptr;
}

QString DBLookupCombo::rowText(int row) const
{
    Query *q = listDataSet();
    if (!q)
        return {};
    // Without list fields the key itself is the text. Names the query does not know are skipped,
    // leaving no extra blank between the others.
    const QStringList names = m_listFields.isEmpty() ? QStringList{m_keyField} : m_listFields;
    QStringList parts;
    for (const QString &name : names) {
        const Field *f = q->findField(name);
        if (f)
            parts << FieldValue::displayText(f->kind(), q->valueAt(row, f));
    }
    return parts.join(QLatin1Char(' '));
}

void DBLookupCombo::listChanged()
{
    // Rows left out by a filter are still known from the last unfiltered
    // reading; a filtered list does not make them unknown.
    Query *q = listDataSet();
    // The cache is dropped only when the rows can be read in full again, or when there is no list.
    if (!q || !q->filtered())
        m_cacheValid = false;
    // While the list is open the text stays as it is; hidePopup works it out afresh.
    if (!m_popupShown && !m_loading) {
        m_displayText = keyText(m_key).isEmpty() ? QString() : textForKey(m_key);
        update();
    }
}

void DBLookupCombo::rebuildCache() const
{
    m_textCache.clear();
    Query *q = listDataSet();
    const Field *key = q ? q->findField(m_keyField) : nullptr;
    // m_cacheValid stays false here, so the next lookup tries again once the key field can be
    // found.
    if (!key)
        return;
    for (int row = 0; row < q->recordCount(); ++row) {
        const QString k = keyText(q->valueAt(row, key));
        // For duplicate keys the first row gives the text, matching selectCurrentEntry, which also
        // stops at the first match.
        if (!m_textCache.contains(k))
            m_textCache.insert(k, rowText(row));
    }
    m_cacheValid = true;
}

QString DBLookupCombo::textForKey(const QVariant &keyValue) const
{
    const QString wanted = keyText(keyValue);
    Query *q = listDataSet();
    if (wanted.isEmpty() || !q)
        return {};
    if (!q->filtered()) {
        if (!m_cacheValid)
            rebuildCache();
        return m_textCache.value(wanted);
    }
    // Filtered: the rows in view first, then what was read unfiltered.
    if (const Field *key = q->findField(m_keyField)) {
        for (int row = 0; row < q->recordCount(); ++row)
            if (keyText(q->valueAt(row, key)) == wanted)
                return rowText(row);
    }
    // Gives an empty text when the key was in no unfiltered reading.
    return m_textCache.value(wanted);
}

void DBLookupCombo::refreshList()
{
    // The former state is put back at the end, so a call made during another load does not lift
    // that load's guard too early.
    const bool wasLoading = m_loading;
    m_loading = true;
    clear();
    Query *q = listDataSet();
    const Field *key = q ? q->findField(m_keyField) : nullptr;
    if (key) {
        // Reading all rows now keeps their texts at hand for when the query is filtered later.
        if (!q->filtered() && !m_cacheValid)
            rebuildCache();
        for (int row = 0; row < q->recordCount(); ++row)
            addItem(rowText(row), q->valueAt(row, key));
    }
    selectCurrentEntry();
    m_loading = wasLoading;
}

void DBLookupCombo::selectCurrentEntry()
{
    const QString wanted = keyText(m_key);
    int index = -1;
    // No key means index -1, even if some entry has an empty key.
    if (!wanted.isEmpty())
        for (int i = 0; i < count(); ++i)
            if (keyText(itemData(i)) == wanted) {
                index = i;
                break;
            }
    setCurrentIndex(index);
}

bool DBLookupCombo::isBound() const
{
    return m_link->dataSource() && !m_link->fieldName().isEmpty();
}

void DBLookupCombo::setKeyValue(const QVariant &key)
{
    if (isBound()) {
        selectKey(key);
        return;
    }
    // Unbound from here on. An empty key is stored as null, so later tests need only isNull.
    m_key = keyText(key).isEmpty() ? QVariant() : key;
    m_displayText = m_key.isNull() ? QString() : textForKey(m_key);
    m_loading = true;
    selectCurrentEntry();
    m_loading = false;
    update();
}

void DBLookupCombo::reload()
{
    m_loading = true;
    // An unbound combo keeps its own key and only has the text looked up again.
    if (isBound()) {
        Field *f = m_link->field();
        m_key = f && !f->isNull() ? f->value() : QVariant();
    }
    m_displayText = m_key.isNull() ? QString() : textForKey(m_key);
    selectCurrentEntry();
    m_link->setModified(false);
    m_loading = false;
    update();
}

void DBLookupCombo::updateLook()
{
    // Only a bound combo can become read-only here; an unbound one has no row that could forbid a
    // change.
    m_readOnly = isBound() && !m_link->canModify();
    FieldDataLink::applyReadOnlyLook(this, m_readOnly);
    if (!m_link->isActive())
        reload();
}

void DBLookupCombo::selectKey(const QVariant &key)
{
    chooseKey(key);
}

void DBLookupCombo::chooseKey(const QVariant &key)
{
    if (m_readOnly || m_loading)
        return;
    const QVariant chosen = keyText(key).isEmpty() ? QVariant() : key;
    // Choosing the same key again does nothing, so it does not put the query into edit. A pending
    // change still goes on, even if the key is equal.
    if (keyText(chosen) == keyText(m_key) && !m_link->isModified())
        return;
    if (!isBound()) {
        setKeyValue(chosen);
        emit keyValueChanged(m_key);
        return;
    }
    // This comes before m_key is set: a reload set off by edit() would otherwise replace the
    // chosen key with the row's old one. If editing is refused, the row's key is shown again.
    if (!m_link->isEditing() && !m_link->edit()) {
        reload();
        return;
    }
    m_key = chosen;
    m_displayText = chosen.isNull() ? QString() : textForKey(chosen);
    selectCurrentEntry();
    update();
    m_link->setModified();
    // Without immediate posting the key waits, marked as modified, until focusOutEvent or the link
    // asks for it.
    if (m_immediatePost)
        m_link->updateRecord();
    emit keyValueChanged(m_key);
}

void DBLookupCombo::writeKey()
{
    if (!m_link->writeValue(m_key))
        reload();
}

void DBLookupCombo::showPopup()
{
    if (m_readOnly)
        return;
    // The order matters: onPopup may filter the query, and refreshList must read the rows after
    // that.
    if (onPopup)
        onPopup();
    refreshList();
    m_popupShown = true;
    QComboBox::showPopup();
}

void DBLookupCombo::hidePopup()
{
    QComboBox::hidePopup();
    // A call with no list open stops here, so onCloseUp runs only after a matching showPopup.
    if (!m_popupShown)
        return;
    // Reset before onCloseUp, so that listChanged updates the text again if the callback changes
    // the list query.
    m_popupShown = false;
    if (onCloseUp)
        onCloseUp();
    // The list query may have been filtered while the list was shown.
    m_displayText = m_key.isNull() ? QString() : textForKey(m_key);
    update();
}

void DBLookupCombo::keyPressEvent(QKeyEvent *event)
{
    if (m_readOnly) {
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
            QComboBox::keyPressEvent(event);
        else
            event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && m_clearOnDelete && event->modifiers() == Qt::NoModifier) {
        // Delete clears the key at once.
        if (!isBound()) {
            // chooseKey emits keyValueChanged itself; the bound branch writes straight to the row
            // and so has to emit it here. A NULL key with nothing pending is left alone.
            chooseKey(QVariant());
        } else if (!m_key.isNull() || m_link->isModified()) {
            if (m_link->writeValue(QVariant())) {
                reload();
                emit keyValueChanged(m_key);
            }
        }
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Alt+Down opens the list and so reaches showPopup, which runs the callbacks and the
        // refill itself.
        if (!(event->modifiers() & Qt::AltModifier)) {
            // Stepping through the list sees the rows the list would show.
            if (onPopup)
                onPopup();
            // Also selects the entry of the current key, so the step starts from there. The base
            // class then moves the index and emits activated, which leads to chooseKey.
            refreshList();
            QComboBox::keyPressEvent(event);
            if (onCloseUp)
                onCloseUp();
            return;
        }
        break;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
}

void DBLookupCombo::mousePressEvent(QMouseEvent *event)
{
    if (m_readOnly) {
        event->accept();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void DBLookupCombo::wheelEvent(QWheelEvent *event)
{
    // The wheel scrolls the screen, not the choice.
    event->ignore();
}

void DBLookupCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // Focus moving to a popup is not leaving the combo, so a pending choice is not written yet.
    if (event->reason() != Qt::PopupFocusReason)
        m_link->updateRecord();
}

void DBLookupCombo::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The entries may be empty or filtered, so the text painted is the looked-up one and not that
    // of the current index.
    option.currentText = m_displayText;
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
