#pragma once

#include "platform/pivot/PivotField.h"
#include "platform/widgets/FrozenGrid.h"

#include <QDialog>
#include <QListWidget>
#include <QSet>
#include <QWidget>

class PivotModel;
class PivotTable;
class QComboBox;
class QMenu;
class QModelIndex;

// An area of the pivot view holding field headers, in order: fields are dragged from one area to
// another, or within one to change their order. Shows what to drop there while empty.
class PivotAreaList : public QListWidget
{
    Q_OBJECT

  public:
    PivotAreaList(PivotArea area, const QString &placeholder, QWidget *parent = nullptr);

    PivotArea area() const { return m_area; }
    QString placeholderText() const { return m_placeholder; }

    // The field an item stands for.
    static int fieldOf(const QListWidgetItem *item);
    static QString mimeType();

  signals:
    // A field header was dropped here, before the item at position (the count: at the end).
    void fieldDropped(int field, PivotArea area, int position);

  protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    PivotArea m_area;
    QString m_placeholder;
};

// The value filter of one field: every value with a check box, "(แสดงทั้งหมด)" first to check or
// clear them all.
class PivotValueFilter : public QDialog
{
    Q_OBJECT

  public:
    PivotValueFilter(const PivotTable &table, int field, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    // The keys of the values left unchecked.
    QSet<QString> hiddenKeys() const;

  private:
    void showAllChanged(QListWidgetItem *item);

    QListWidget *m_list;
    bool m_updating = false;
};

// The pivot table on screen: the filter, data, column and row areas around the table, the field
// list, groups expanded and collapsed from the table's headers, cells selected several at a time.
// The table's heading rows and columns stay in view while its values scroll. A field's value
// filter opens from its header's menu or by a double click on the header.
class PivotView : public QWidget
{
    Q_OBJECT

  public:
    explicit PivotView(PivotTable &table, QWidget *parent = nullptr);

    PivotTable &table() const { return m_table; }
    PivotModel *model() const { return m_model; }
    FrozenGrid *grid() const { return m_grid; }
    PivotAreaList *areaList(PivotArea area) const;
    QWidget *fieldListPanel() const { return m_fieldPanel; }

    // Recomputes the table after new rows; the layout stays.
    void refresh();
    // Moves a field as a drop does, and recomputes.
    void moveField(int field, PivotArea area, int position = -1);
    // Filters the field by the values left unchecked in the filter, and recomputes.
    void applyValueFilter(int field, const PivotValueFilter &filter);
    void setFieldListShown(bool shown);
    // Fills the menu of the field header at the item of the list: the value filter, hide, order,
    // the field list.
    void fillFieldMenu(QMenu &menu, PivotAreaList *list, QListWidgetItem *item);

  signals:
    // The table was recomputed (new rows, a field moved, a filter, a group expanded or collapsed).
    void tableChanged();

  private:
    void rebuild();
    void fillAreas();
    void applySpans();
    void openValueFilter(int field);
    void showFieldMenu(PivotAreaList *list, const QPoint &position);
    void showGridMenu(const QPoint &position);
    void addFromFieldList();

    PivotTable &m_table;
    PivotModel *m_model;
    FrozenGrid *m_grid;
    PivotAreaList *m_areas[5] = {};
    QWidget *m_fieldPanel;
    QComboBox *m_addArea;
};
