/*
 * Draws the grid's cells and carries values between the model and the open cell editor. The
 * column's kind decides the path. A text cell gets a line edit and a look-up cell a combo box,
 * both filled by setEditorData and written back by setModelData, while a check cell has no editor
 * and is toggled in editorEvent. The row is put in edit before an editor is built, and the editor
 * is remembered until it is destroyed. Painting takes the focused row's colours from the model, so
 * that row looks the same whether or not it is selected.
 */
#include "platform/widgets/DBGridDelegate.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridLookupEditor.h"
#include "platform/widgets/Look.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace
{

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Falls back to Text for an index of another model or a column outside the list, so callers can
// branch on the kind without checking the index first.
DataGridModel::ColumnKind kindOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const DataGridModel *>(index.model());
    if (!model || index.column() < 0 || index.column() >= model->columns().size())
        return DataGridModel::ColumnKind::Text;
    return model->columns()[index.column()].kind;
}

// The text a cell's line editor starts with: what a field accepts back.
QString editText(const Field *field, const QVariant &value)
{
    if (isNull(value))
        return {};
    // A time of midnight is dropped: 5 March 2024 00:00 is edited as "2024-03-05", while 14:30 on
    // that day goes through dateTimeToText. An invalid date falls through to the general text
    // below.
    if (field && field->kind() == FieldKind::DateTime) {
        const QDateTime dt = value.toDateTime();
        if (dt.isValid())
            return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                            : FieldValue::dateTimeToText(dt);
    }
    return field ? FieldValue::displayText(field->kind(), value) : value.toString();
}

} // namespace

DBGridDelegate::DBGridDelegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

// Returning null makes the view open no editor. The check-box test comes before beginEdit, so
// asking for an editor on a check cell does not put the row in edit; a refused beginEdit leaves
// the cell closed.
QWidget *DBGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    auto *model = qobject_cast<DataGridModel *>(const_cast<QAbstractItemModel *>(index.model()));
    if (!model)
        return QStyledItemDelegate::createEditor(parent, option, index);
    if (kindOf(index) == DataGridModel::ColumnKind::CheckBox)
        return nullptr; // toggled in place
    // The row is in edit from the first key on, so that post and cancel apply to it.
    if (!model->beginEdit(index))
        return nullptr;
    if (kindOf(index) == DataGridModel::ColumnKind::LookupCombo) {
        // A picked key is committed at once, while the combo stays open. The const_cast is needed
        // because this method is const and the signal is not.
        auto *editor = new DBGridLookupEditor(model, index.column(), index.row(), parent);
        connect(editor, &DBGridLookupEditor::keyPicked, this,
                [this, editor] { emit const_cast<DBGridDelegate *>(this)->commitData(editor); });
        return startEditor(editor);
    }
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    // Only text and memo fields with a positive size limit the typing; for other kinds the size is
    // not applied as a character count.
    if (const Field *field = model->fieldAt(index.column());
        field && (field->kind() == FieldKind::Text || field->kind() == FieldKind::Memo) && field->size() > 0)
        editor->setMaxLength(field->size());
    editor->setAlignment(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>());
    return startEditor(editor);
}

QWidget *DBGridDelegate::startEditor(QWidget *editor) const
{
    // The pointer is mutable because the view creates and destroys editors through const methods.
    m_editor = editor;
    return editor;
}

void DBGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Compares first, so that destroying an older editor does not forget a newer one that has been
    // recorded since.
    if (editor == m_editor)
        m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void DBGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<DBGridLookupEditor *>(editor)) {
        combo->setKey(index.data(Qt::EditRole));
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        const auto *model = qobject_cast<const DataGridModel *>(index.model());
        line->setText(editText(model ? model->fieldAt(index.column()) : nullptr, index.data(Qt::EditRole)));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DBGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<DBGridLookupEditor *>(editor)) {
        // Filling the combo through setKey does not count as a choice, so an editor that was
        // opened and left alone writes nothing. A key cleared with Delete does count and is
        // written as null.
        if (combo->keyChosen())
            model->setData(index, combo->key(), Qt::EditRole);
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        const auto *grid = qobject_cast<const DataGridModel *>(model);
        // The starting text is worked out again from the model's current value and compared with
        // the line's text. Only a difference is written, so passing through a cell leaves its
        // value as it was. Both sides must use editText, or an untouched date could look changed.
        const QString before =
            editText(grid ? grid->fieldAt(index.column()) : nullptr, index.data(Qt::EditRole));
        if (line->text() != before)
            model->setData(index, line->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void DBGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // These overrides follow the base call, which fills the option from the model. Dropping
    // State_HasFocus removes the style's focus frame.
    option->palette.setColor(QPalette::Highlight, Look::gridSelection());
    option->palette.setColor(QPalette::HighlightedText, Qt::black);
    option->state &= ~QStyle::State_HasFocus;
    const auto *model = qobject_cast<const DataGridModel *>(index.model());
    const QModelIndex focused = model ? model->focusedCell() : QModelIndex();
    if (focused.isValid() && focused.row() == index.row()) {
        // The focused row shows the model's focus colours, not the selection.
        option->state &= ~QStyle::State_Selected;
        // With the selected state off, the style takes the background from this brush and the text
        // colour from the palette roles set below, instead of the highlight colours.
        option->backgroundBrush = index.data(Qt::BackgroundRole).value<QColor>();
        const QColor text = index.data(Qt::ForegroundRole).value<QColor>();
        option->palette.setColor(QPalette::Text, text);
        option->palette.setColor(QPalette::WindowText, text);
    }
    if (kindOf(index) == DataGridModel::ColumnKind::CheckBox)
        option->text.clear();
}

void DBGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    if (kindOf(index) != DataGridModel::ColumnKind::CheckBox) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // A check cell: the cell's background with the box in its middle.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The background is drawn as an item without check indicator or text, so the style does not
    // also draw a box in its usual place beside the text.
    QStyleOptionViewItem background = opt;
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    background.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    QStyleOptionViewItem box = opt;
    // Measured on opt, which still has the check indicator feature; the style gives the box's
    // size, and only its position is changed, to the cell's centre.
    QRect rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
    rect.moveCenter(opt.rect.center());
    box.rect = rect;
    box.state &= ~QStyle::State_HasFocus;
    box.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

// Handles check cells only. A left-button release inside the cell or a press of Space or Select
// goes on to the toggle; other events return false and change nothing.
bool DBGridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (kindOf(index) != DataGridModel::ColumnKind::CheckBox)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
        break;
    }
    case QEvent::MouseButtonDblClick:
        return true; // each click of the two toggles once
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    // Anything but Checked turns to Checked, so a partly checked cell becomes checked, and the
    // next toggle unchecks it. The result tells the view whether the model took the change.
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool DBGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Names the three modifiers instead of asking for none, because Enter on the number pad
        // carries the keypad modifier and must pass too. Enter with Shift, Ctrl or Alt is left to
        // the base filter.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            // Enter hands over what is typed and goes on to the next cell.
            emit commitData(editor);
            // Must follow commitData, since closing lets the view release the editor. EditNextItem
            // makes the view ask its moveCursor for the next cell and open that one.
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
