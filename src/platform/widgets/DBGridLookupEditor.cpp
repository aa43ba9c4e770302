/*
 * A combo box that edits a look-up key while showing the name that belongs to it. The key is held
 * apart from the current item, so reloading the items or lacking a match does not lose it.
 * Dropping the list down tells the model first and then reloads, and closing it tells the model
 * again, once for each opening. Picking an item or clearing with Delete marks the key as chosen
 * and emits keyPicked; setting it from outside does neither.
 */
#include "platform/widgets/DBGridLookupEditor.h"

#include "platform/dataset/DataSource.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>

namespace
{

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Compares as numbers when both sides convert, so 5 matches "5", and otherwise as trimmed text, so
// "AB " matches "AB". A null matches nothing, not even another null.
bool sameKey(const QVariant &a, const QVariant &b)
{
    if (isNull(a) || isNull(b))
        return false;
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    if (okA && okB)
        return da == db;
    return a.toString().trimmed() == b.toString().trimmed();
}

} // namespace

DBGridLookupEditor::DBGridLookupEditor(DataGridModel *model, int column, int row, QWidget *parent)
    : QComboBox(parent), m_model(model), m_column(column), m_row(row)
{
    setEditable(false);
    setFrame(false);
    reload();
    connect(this, &QComboBox::activated, this, [this](int item) {
        if (item < 0)
            return;
        m_key = itemData(item);
        m_chosen = true;
        emit keyPicked();
    });
}

DBGridLookupEditor::~DBGridLookupEditor()
{
    // Covers an editor destroyed with its list still down: by the time the base destructor runs,
    // this class's hidePopup can no longer be reached.
    if (m_poppedUp && m_model)
        m_model->closeUpLookup(m_column);
}

void DBGridLookupEditor::reload()
{
    const QList<DataGridModel::LookupItem> items =
        m_model ? m_model->lookupItems(m_column) : QList<DataGridModel::LookupItem>();
    // Clearing and refilling move the current index; blocking keeps those steps from being
    // signalled. setKey then selects the held key again among the new items.
    QSignalBlocker blocker(this);
    clear();
    for (const auto &item : items)
        addItem(item.second, item.first);
    if (m_model && !m_model->columns()[m_column].listColumns.isEmpty())
        showColumns(m_model->columns()[m_column]);
    setKey(m_key);
}

void DBGridLookupEditor::showColumns(const DataGridModel::Column &column)
{
    // The list shows several fields of each row side by side (a code with its
    // names, so that rows can be told apart); the box shows the first.
    auto *list = qobject_cast<QStandardItemModel *>(model());
    if (!list)
        return;
    const QList<QStringList> texts = m_model->lookupColumnTexts(m_column);
    list->setColumnCount(int(column.listColumns.size()));
    // Starts at column 1 because addItem has already filled column 0.
    for (int row = 0; row < texts.size() && row < list->rowCount(); ++row)
        for (int c = 1; c < texts[row].size(); ++c)
            list->setItem(row, c, new QStandardItem(texts[row][c]));
    auto *table = qobject_cast<QTableView *>(view());
    if (!table) {
        table = new QTableView(this);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setShowGrid(false);
        table->setWordWrap(false);
        setView(table);
    }
    int width = 0;
    for (int c = 0; c < column.listColumns.size(); ++c) {
        // A column without a width gets 80: widths of 60 for the first of three columns give 60 +
        // 80 + 80 = 220, to which room for the scroll bar is added.
        const int w = column.listColumnWidths.value(c, 80);
        table->setColumnWidth(c, w);
        width += w;
    }
    table->setMinimumWidth(width + table->verticalScrollBar()->sizeHint().width() + 2);
}

void DBGridLookupEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && m_model &&
        m_model->columns()[m_column].clearOnDelete) {
        // Delete clears the key, as on the cell itself.
        m_key = QVariant();
        // Counts as a choice, so the delegate writes the null key instead of skipping it.
        m_chosen = true;
        setKey(m_key);
        emit keyPicked();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBGridLookupEditor::setKey(const QVariant &key)
{
    m_key = key;
    int found = -1;
    // Stops at the first match, so among duplicate keys the upper item is shown. Without a match
    // the index is -1, which is when the combo shows its placeholder.
    for (int i = 0; i < count() && found < 0; ++i)
        if (sameKey(itemData(i), key))
            found = i;
    QSignalBlocker blocker(this);
    setCurrentIndex(found);
    // A key the loaded items lack still shows its name.
    setPlaceholderText(found < 0 && m_model ? m_model->lookupName(m_column, key) : QString());
}

QVariant DBGridLookupEditor::key() const
{
    return m_key;
}

void DBGridLookupEditor::showPopup()
{
    // The flag keeps a repeated call from running popupLookup twice for one opening. The reload
    // has to come after it to pick up what it changed in the list.
    if (!m_poppedUp && m_model) {
        m_poppedUp = true;
        m_model->popupLookup(m_column, m_row);
        reload();
    }
    QComboBox::showPopup();
}

void DBGridLookupEditor::hidePopup()
{
    QComboBox::hidePopup();
    if (m_poppedUp) {
        // Reset before the model is told, so that neither another hide nor the destructor reports
        // the same closing again.
        m_poppedUp = false;
        if (m_model)
            m_model->closeUpLookup(m_column);
    }
}
