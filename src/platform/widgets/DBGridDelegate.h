#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class DBGrid;

// Paints and edits the cells of a DBGrid: text cells with a line edit,
// look-up cells with a DBGridLookupEditor, check cells with a check box
// (toggled by a click or Space). The focused row is painted with the model's
// focus colours instead of the selection colour.
class DBGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

  public:
    explicit DBGridDelegate(DBGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // Public so that the colours a cell is painted with can be checked.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

    // The cell editor that is open, if any.
    QWidget *openEditor() const { return m_editor; }

  protected:
    bool eventFilter(QObject *object, QEvent *event) override;

  private:
    QWidget *startEditor(QWidget *editor) const;

    DBGrid *m_grid;
    mutable QPointer<QWidget> m_editor;
};
