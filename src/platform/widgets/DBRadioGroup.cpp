/*
 * Shows a field's value as the checked one of several radio buttons and writes a value on each
 * click. A button's id in m_group is its index in m_buttons, m_captions and m_values, and that
 * index links the clicked button, its value and its place in the grid. reload goes from value to
 * index, onClicked from index to value. Nothing stays pending as in an editor: the write happens
 * at once, and a refused one brings the row's value back.
 */
#include "platform/widgets/DBRadioGroup.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/FieldDataLink.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

namespace
{

// Null matches only null. Otherwise equal text is enough, so an integer 1 in the field matches a
// "1" in the list.
bool sameStoredValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b || a.toString() == b.toString();
}

} // namespace

DBRadioGroup::DBRadioGroup(QWidget *parent)
    : QGroupBox(parent), m_link(new FieldDataLink(this)), m_group(new QButtonGroup(this)),
      m_layout(new QGridLayout(this))
{
    connect(m_link, &FieldDataLink::dataChanged, this, &DBRadioGroup::reload);
    connect(m_link, &FieldDataLink::activeChanged, this, &DBRadioGroup::updateLook);
    connect(m_group, &QButtonGroup::idClicked, this, &DBRadioGroup::onClicked);
    updateLook();
}

DataSource *DBRadioGroup::dataSource() const
{
    return m_link->dataSource();
}

void DBRadioGroup::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

QString DBRadioGroup::dataField() const
{
    return m_link->fieldName();
}

void DBRadioGroup::setDataField(const QString &fieldName)
{
    m_link->setFieldName(fieldName);
}

void DBRadioGroup::setItems(const QStringList &captions, const QVariantList &values)
{
    m_captions = captions;
    // Surplus values are cut off and missing ones filled in: captions A, B, C with values 1, 2
    // store 1, 2 and "C".
    m_values = values.mid(0, captions.size());
    for (qsizetype i = m_values.size(); i < captions.size(); ++i)
        m_values << captions.at(i);
    rebuildButtons();
    reload();
}

void DBRadioGroup::setColumns(int columns)
{
    // At least one, since rebuildButtons divides by it.
    m_columns = qMax(1, columns);
    rebuildButtons();
    reload();
}

QRadioButton *DBRadioGroup::button(int index) const
{
    // Gives null for an index out of range.
    return m_buttons.value(index);
}

// The new buttons start unchecked, so callers must run reload afterwards to show the row's value
// again.
void DBRadioGroup::rebuildButtons()
{
    for (QRadioButton *b : std::as_const(m_buttons)) {
        m_group->removeButton(b);
        delete b;
    }
    m_buttons.clear();
    const int count = int(m_captions.size());
    // Filled column by column.
    const int perColumn = qMax(1, (count + m_columns - 1) / m_columns);
    for (int i = 0; i < count; ++i) {
        auto *b = new QRadioButton(m_captions.at(i), this);
        b->installEventFilter(this);
        m_group->addButton(b, i);
        // Five buttons in two columns give three per column: 0 to 2 go into the first, 3 and 4
        // into the second.
        m_layout->addWidget(b, i % perColumn, i / perColumn);
        m_buttons << b;
    }
    updateLook();
}

int DBRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void DBRadioGroup::showIndex(int index)
{
    if (index >= 0 && index < m_buttons.size()) {
        m_buttons.at(index)->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
    // all are cleared.
    m_group->setExclusive(false);
    for (QRadioButton *b : std::as_const(m_buttons))
        b->setChecked(false);
    m_group->setExclusive(true);
}

void DBRadioGroup::setItemIndex(int index)
{
    if (m_readOnly)
        return;
    showIndex(index);
    // Checking a button from code does not emit idClicked, so the write has to be started here.
    onClicked(index);
}

void DBRadioGroup::reload()
{
    Field *f = m_link->field();
    int index = -1;
    // A NULL field skips the search, so no button is selected even if one of the values is null.
    if (f && !f->isNull()) {
        const QVariant value = f->value();
        for (int i = 0; i < m_values.size(); ++i)
            if (sameStoredValue(value, m_values.at(i))) {
                index = i;
                break;
            }
    }
    showIndex(index);
    m_link->setModified(false);
}

void DBRadioGroup::onClicked(int index)
{
    // The click has already moved the mark, so it is set back to the row's value.
    if (m_readOnly) {
        reload();
        return;
    }
    // Any index without a value, such as -1, writes NULL.
    const QVariant value = index >= 0 && index < m_values.size() ? m_values.at(index) : QVariant();
    if (!m_link->writeValue(value))
        reload();
}

void DBRadioGroup::updateLook()
{
    m_readOnly = !m_link->canModify();
    FieldDataLink::applyReadOnlyLook(this, m_readOnly);
    if (!m_link->isActive())
        reload();
}

bool DBRadioGroup::eventFilter(QObject *watched, QEvent *event)
{
    // Read-only buttons stay enabled, so their mouse and key events are swallowed here before the
    // button sees them.
    if (m_readOnly) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (qobject_cast<QRadioButton *>(watched))
                return true;
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // Tab still moves on; keys that would choose a button do nothing.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (qobject_cast<QRadioButton *>(watched) && key != Qt::Key_Tab && key != Qt::Key_Backtab)
                return true;
            break;
        }
        default:
            break;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}
