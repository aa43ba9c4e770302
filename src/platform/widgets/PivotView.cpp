/*
 * Shows a PivotTable on screen and lets the user rearrange, filter and collapse it. A drop, an
 * order entry or an accepted filter changes the table first; rebuild() then refills the header
 * lists, refreshes the model, lays the merged cells again and emits tableChanged. The lists pass a
 * field around as its index in table.fields(), both as item data and as drag data. Toggling a
 * single group goes through the model instead and leaves the lists alone. Each rebuild deletes the
 * list items, so handlers take the field number out of an item before they change anything.
 */
#include "platform/widgets/PivotView.h"

#include "platform/pivot/PivotModel.h"
#include "platform/pivot/PivotTable.h"
#include "platform/widgets/Look.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

namespace
{

// The texts of the pivot view's own interface.
namespace Text
{
const QString dropFilter = QStringLiteral("รายการกรอกวางตรงนี้");
const QString dropData = QStringLiteral("ข้อมูลวางตรงนี้");
const QString dropRow = QStringLiteral("จำแนกตามบรรทัด วางตรงนี้");
const QString dropColumn = QStringLiteral("จำแนกตามคอลัมน์วางตรงนี้");
const QString showAll = QStringLiteral("(แสดงทั้งหมด)");
const QString ok = QStringLiteral("ตกลง");
const QString cancel = QStringLiteral("ยกเลิก");
const QString hide = QStringLiteral("ซ่อน");
const QString order = QStringLiteral("ลำดับ");
const QString moveToBeginning = QStringLiteral("หน้าสุด");
const QString moveToEnd = QStringLiteral("ท้ายสุด");
const QString moveLeft = QStringLiteral("ไปซ้อย");
const QString moveRight = QStringLiteral("ไปขวา");
const QString expand = QStringLiteral("ขยาย");
const QString collapse = QStringLiteral("ยุบ");
const QString expandAll = QStringLiteral("ขยายทั้งหมด");
const QString collapseAll = QStringLiteral("ยุบทั้งหมด");
const QString showFieldList = QStringLiteral("แสดงรายการ");
const QString hideFieldList = QStringLiteral("ซ่อนรายการ");
const QString addTo = QStringLiteral("เพิ่ม");
const QString dragItems = QStringLiteral("ลากรายการไปยังตาราง");
const QString fieldList = QStringLiteral("รายการข้อมูล");
const QString rowArea = QStringLiteral("พื้นที่จำแนกตามบรรทัด");
const QString columnArea = QStringLiteral("พื้นที่จำแนกตามคอลัมน์");
const QString filterArea = QStringLiteral("พื้นที่กรอกข้อมูล");
const QString dataArea = QStringLiteral("พื้นที่ข้อมูล");
const QString valueFilter = QStringLiteral("กรองข้อมูล");
const QString filterHint = QStringLiteral("ดับเบิลคลิกหรือคลิกขวาเพื่อกรองข้อมูล");
} // namespace Text

// Header cells in the pivot's header colours, totals in bold. A heading merged over several rows or
// columns that is partly scrolled out of sight (or under the frozen headings) is drawn in the part
// still in view, so that its label stays readable.
class PivotCellDelegate : public QStyledItemDelegate
{
  public:
    // The grid is the delegate's parent as well as its source of the uncovered area, so m_grid
    // stays valid as long as the delegate is owned by it.
    explicit PivotCellDelegate(FrozenGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Spans and the uncovered area are asked of the view being painted, which the option
        // names. Without a table view there, or for a cell that is not merged, the usual painting
        // is enough.
        const auto *view = qobject_cast<const QTableView *>(option.widget);
        if (!view || !isMerged(view, index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem inView(option);
        // Cuts the cell to its visible part. A merged heading 120 pixels high that starts at -80,
        // in a view uncovered from 0 down, is drawn in the 40 pixels from 0 to 40, with its label
        // laid out inside them. An empty intersection means that nothing of it shows, and painting
        // is skipped.
        inView.rect = option.rect.intersected(m_grid->uncoveredArea(view));
        if (!inView.rect.isEmpty())
            QStyledItemDelegate::paint(painter, inView, index);
    }

  protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class must run first: it fills in the text, font and brushes from the model,
        // and would overwrite the changes below if it came later.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(PivotModel::HeaderRole).toBool()) {
            // The value is $BBGGRR, so this is red E2, green EA, blue F7, a light fill. The text
            // is set to black because the application's palette has white captions, which would
            // hardly show on it.
            option->backgroundBrush = Look::fromBgr(0xF7EAE2);
            option->palette.setColor(QPalette::Text, Qt::black);
            // The marker is added only to the text being drawn; the model's own text stays as it
            // is. A collapsed group shows the plus sign, an expanded one the minus sign.
            if (index.data(PivotModel::CollapsibleRole).toBool())
                option->text = (index.data(PivotModel::CollapsedRole).toBool() ? QStringLiteral("⊞ ")
                                                                               : QStringLiteral("⊟ ")) +
                               option->text;
        }
        if (index.data(PivotModel::TotalRole).toBool())
            option->font.setBold(true);
    }

  private:
    // A cell counts as merged when it spans more than one row or more than one column of the given
    // view.
    static bool isMerged(const QTableView *view, const QModelIndex &index)
    {
        return view->rowSpan(index.row(), index.column()) > 1 ||
               view->columnSpan(index.row(), index.column()) > 1;
    }

    FrozenGrid *m_grid;
};

// Limits a position to the indexes of a list with count entries: with 4 entries, -1 gives 0 and 4
// gives 3. The inner max keeps the upper bound at 0 for an empty list, since std::clamp must not
// be given an upper bound below the lower one.
int clampedPosition(int position, int count)
{
    return std::clamp(position, 0, std::max(0, count - 1));
}

} // namespace

// --- PivotAreaList

PivotAreaList::PivotAreaList(PivotArea area, const QString &placeholder, QWidget *parent)
    : QListWidget(parent), m_area(area), m_placeholder(placeholder)
{
    // Row headers and the field list are stacked downwards. The other areas run from left to right
    // and wrap, within a height of about two text lines.
    const bool vertical = area == PivotArea::Row || area == PivotArea::None;
    setFlow(vertical ? QListView::TopToBottom : QListView::LeftToRight);
    setWrapping(!vertical);
    setSpacing(2);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Without this policy customContextMenuRequested is not emitted, and the view's field menu
    // would not open.
    setContextMenuPolicy(Qt::CustomContextMenu);
    if (!vertical)
        setMaximumHeight(fontMetrics().height() * 2 + 8);
    // The fill is the same colour value as Look::strip(); the second colour serves both the text
    // and the border, which is why %2 appears twice.
    setStyleSheet(QStringLiteral("QListWidget::item { background: %1; color: %2; border: 1px solid %2; }")
                      .arg(Look::fromBgr(0x827972).name(), Look::fromBgr(0xFFD1A4).name()));
}

// Reads the number that PivotView::fillAreas stored under UserRole, an index into table.fields().
// The item must not be null.
int PivotAreaList::fieldOf(const QListWidgetItem *item)
{
    return item->data(Qt::UserRole).toInt();
}

// The private format that marks a drag as a pivot field. The enter and move handlers accept
// nothing else, so text or files dragged over a list are refused.
QString PivotAreaList::mimeType()
{
    return QStringLiteral("application/x-vorn-pivot-field");
}

QStringList PivotAreaList::mimeTypes() const
{
    return {mimeType()};
}

// Encodes the field as decimal text, for example "7" for field 7, in place of the item data
// QListWidget would send. Selection is single, so the first item is the only one. A null result
// for an empty list means no drag starts; otherwise the caller owns the returned object.
QMimeData *PivotAreaList::mimeData(const QList<QListWidgetItem *> &items) const
{
    if (items.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(mimeType(), QByteArray::number(fieldOf(items.first())));
    return data;
}

void PivotAreaList::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(mimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PivotAreaList::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(mimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PivotAreaList::dropEvent(QDropEvent *event)
{
    bool ok = false;
    // Missing data is empty and does not parse as a number, so ok also catches a drop that carries
    // no field.
    const int field = event->mimeData()->data(mimeType()).toInt(&ok);
    if (!ok) {
        event->ignore();
        return;
    }
    // Dropping on a header means before it, so dropping on the third header gives position 2. Free
    // space below or between headers has no item and gives the count, the end of the list.
    const QListWidgetItem *before = itemAt(event->position().toPoint());
    const int position = before ? row(before) : count();
    // The lists are rebuilt from the table: Qt must not move the item itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Emitted last: the connected PivotView::moveField rebuilds the lists at once, which deletes
    // the item that before points to.
    emit fieldDropped(field, m_area, position);
}

void PivotAreaList::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    if (count() > 0)
        return;
    // The list is a scroll area, so the placeholder has to be painted on its viewport, after the
    // base class has drawn the empty list.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(4, 0, -4, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_placeholder);
}

// --- PivotValueFilter

PivotValueFilter::PivotValueFilter(const PivotTable &table, int field, QWidget *parent)
    : QDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(table.fields()[field].caption);
    // Row 0 is the show-all entry and the values follow from row 1; showAllChanged and hiddenKeys
    // both rely on that order. Each value row shows its text but keeps its key under UserRole, as
    // the table's hidden set is made of keys.
    const QSet<QString> hidden = table.hiddenValues(field);
    auto *all = new QListWidgetItem(Text::showAll, m_list);
    all->setFlags(all->flags() | Qt::ItemIsUserCheckable);
    for (const PivotValueItem &value : table.values(field)) {
        auto *item = new QListWidgetItem(value.text, m_list);
        item->setData(Qt::UserRole, value.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(hidden.contains(value.key) ? Qt::Unchecked : Qt::Checked);
    }
    all->setCheckState(hidden.isEmpty() ? Qt::Checked : Qt::Unchecked);
    // Connected only after the rows are filled, because setting data, flags and check states emits
    // itemChanged as well and would run the handler on a half-built list.
    connect(m_list, &QListWidget::itemChanged, this, &PivotValueFilter::showAllChanged);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(Text::ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(Text::cancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

// Keeps row 0 and the value rows in step. A change of row 0 is copied to every value; a change of
// a value sets row 0 to checked only if all values are. With three values, clearing one clears row
// 0 and leaves the other two checked.
void PivotValueFilter::showAllChanged(QListWidgetItem *item)
{
    if (m_updating)
        return;
    // setCheckState emits itemChanged at once and so calls this method again. Without the flag,
    // clearing row 0 after a single value was cleared would go on to clear the rest.
    m_updating = true;
    if (m_list->row(item) == 0) {
        for (int i = 1; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(item->checkState());
    } else {
        bool allChecked = true;
        for (int i = 1; i < m_list->count() && allChecked; ++i)
            allChecked = m_list->item(i)->checkState() == Qt::Checked;
        m_list->item(0)->setCheckState(allChecked ? Qt::Checked : Qt::Unchecked);
    }
    m_updating = false;
}

// Starts at row 1, since the show-all entry has no key and is no value. The result is empty when
// every value is checked.
QSet<QString> PivotValueFilter::hiddenKeys() const
{
    QSet<QString> keys;
    for (int i = 1; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() != Qt::Checked)
            keys.insert(m_list->item(i)->data(Qt::UserRole).toString());
    return keys;
}

// --- PivotView

PivotView::PivotView(PivotTable &table, QWidget *parent)
    : QWidget(parent), m_table(table), m_model(new PivotModel(table, this)), m_grid(new FrozenGrid(this)),
      m_fieldPanel(new QWidget(this)), m_addArea(new QComboBox(this))
{
    // The view keeps only a reference to the table, which must therefore outlive it. The lists are
    // stored under the number of their area, so the five PivotArea values have to lie within 0 to
    // 4, the bounds of m_areas.
    const struct {
        PivotArea area;
        QString placeholder;
    } areas[] = {{PivotArea::Filter, Text::dropFilter},
                 {PivotArea::Row, Text::dropRow},
                 {PivotArea::Column, Text::dropColumn},
                 {PivotArea::Data, Text::dropData},
                 {PivotArea::None, Text::dragItems}};
    for (const auto &a : areas) {
        auto *list = new PivotAreaList(a.area, a.placeholder, this);
        m_areas[int(a.area)] = list;
        connect(list, &PivotAreaList::fieldDropped, this, &PivotView::moveField);
        // The field number is read before the dialog opens, because accepting the filter rebuilds
        // the lists and deletes the item.
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem *item) { openValueFilter(PivotAreaList::fieldOf(item)); });
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint &position) { showFieldMenu(list, position); });
    }
    areaList(PivotArea::Row)->setMaximumWidth(200);

    m_grid->setModel(m_model);
    m_grid->setGridDelegate(new PivotCellDelegate(m_grid));
    // The pivot's headings are cells of the model itself, held in view by setFrozen, so the table
    // view's own headers are not needed.
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // Only the spans are laid again here, not the whole view: the area lists depend on the
        // fields' places, captions and hidden values, none of which a toggled group changes. A
        // double click on a cell that toggles nothing emits no signal.
        if (m_model->toggleGroup(index)) {
            applySpans();
            emit tableChanged();
        }
    });
    connect(m_grid, &QWidget::customContextMenuRequested, this, &PivotView::showGridMenu);

    auto *fieldListButton = new QPushButton(Text::showFieldList, this);
    fieldListButton->setCheckable(true);
    connect(fieldListButton, &QPushButton::toggled, this, [this, fieldListButton](bool shown) {
        setFieldListShown(shown);
        fieldListButton->setText(shown ? Text::hideFieldList : Text::showFieldList);
    });

    // The field list: the hidden fields, dragged back onto the table or added to the chosen area.
    for (const auto &[area, text] :
         {std::pair{PivotArea::Row, Text::rowArea}, std::pair{PivotArea::Column, Text::columnArea},
          std::pair{PivotArea::Filter, Text::filterArea}, std::pair{PivotArea::Data, Text::dataArea}})
        m_addArea->addItem(text, int(area));
    auto *addButton = new QPushButton(Text::addTo, m_fieldPanel);
    connect(addButton, &QPushButton::clicked, this, &PivotView::addFromFieldList);
    auto *panelLayout = new QVBoxLayout(m_fieldPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(new QLabel(Text::fieldList, m_fieldPanel));
    panelLayout->addWidget(new QLabel(Text::dragItems, m_fieldPanel));
    // Adding the list and the area box to this layout makes them children of the panel, although
    // they were created as children of the view, so they are shown and hidden together with it.
    panelLayout->addWidget(areaList(PivotArea::None));
    panelLayout->addWidget(m_addArea);
    panelLayout->addWidget(addButton);
    // Hidden at the start to match the button, which begins unchecked with the text for showing
    // the list.
    m_fieldPanel->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(areaList(PivotArea::Filter), 1);
    top->addWidget(fieldListButton);
    auto *middle = new QHBoxLayout;
    middle->addWidget(areaList(PivotArea::Data), 1);
    middle->addWidget(areaList(PivotArea::Column), 2);
    auto *body = new QHBoxLayout;
    body->addWidget(areaList(PivotArea::Row));
    body->addWidget(m_grid, 1);
    body->addWidget(m_fieldPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addLayout(body, 1);
    // Must come last, as it uses all five lists, the model and the grid. Nobody outside can be
    // connected to tableChanged yet, so this first signal goes unheard.
    rebuild();
}

PivotAreaList *PivotView::areaList(PivotArea area) const
{
    return m_areas[int(area)];
}

void PivotView::refresh()
{
    rebuild();
}

// Takes the position as a drop gives it, counted with the field still in its old place. The field
// number may come from drag data, so one outside the table's fields is ignored. The default
// position of -1 is passed to the table unchanged.
void PivotView::moveField(int field, PivotArea area, int position)
{
    if (field < 0 || field >= m_table.fields().size())
        return;
    // Within its own area a field's later place counts without the field itself.
    const QVector<int> fields = m_table.fieldsIn(area);
    // indexOf gives -1 when the field comes from another area, and the position then stands.
    // Within A B C D, dropping A before D gives position 3 and current 0; without A, D is at 2, so
    // A goes to 2 and the order becomes B C A D.
    const int current = fields.indexOf(field);
    if (current >= 0 && position > current)
        --position;
    m_table.moveField(field, area, position);
    rebuild();
}

void PivotView::applyValueFilter(int field, const PivotValueFilter &filter)
{
    // The filter's keys are handed over as the field's whole hidden set, so a value checked again
    // in the dialog is simply absent from it.
    m_table.setHiddenValues(field, filter.hiddenKeys());
    rebuild();
}

void PivotView::setFieldListShown(bool shown)
{
    m_fieldPanel->setVisible(shown);
}

// The order matters: applySpans reads the row count, the spans and the heading counts of the
// refreshed model, and tableChanged comes last so that listeners find lists, model and grid in
// agreement.
void PivotView::rebuild()
{
    fillAreas();
    m_model->refresh();
    applySpans();
    emit tableChanged();
}

void PivotView::fillAreas()
{
    for (PivotAreaList *list : m_areas) {
        // Deletes the items, so no QListWidgetItem pointer may be kept across a rebuild.
        list->clear();
        for (int field : m_table.fieldsIn(list->area())) {
            auto *item = new QListWidgetItem(m_table.fields()[field].caption, list);
            item->setData(Qt::UserRole, field);
            item->setToolTip(Text::filterHint);
            // The mark shows that some of the field's values are filtered out.
            if (!m_table.hiddenValues(field).isEmpty())
                item->setText(item->text() + QStringLiteral(" ▾"));
        }
    }
}

void PivotView::applySpans()
{
    // Old spans are dropped first, since cells merged for the previous shape of the table may now
    // be single.
    m_grid->clearAllSpans();
    for (int row = 0; row < m_model->rowCount(); ++row)
        for (int column = 0; column < m_model->columnCount(); ++column) {
            // The size holds columns as width and rows as height, while spanCells takes rows
            // first: a size of 3 by 2 becomes a span of 2 rows and 3 columns. Cells with neither
            // above 1 are left alone.
            const QSize span = m_model->span(m_model->index(row, column));
            if (span.width() > 1 || span.height() > 1)
                m_grid->spanCells(row, column, span.height(), span.width());
        }
    m_grid->setFrozen(m_model->result().headerRows, m_model->result().headerColumns);
}

void PivotView::openValueFilter(int field)
{
    // The dialog only reads the table, and its choice is applied after it is accepted, so
    // cancelling leaves the table as it was.
    PivotValueFilter filter(m_table, field, this);
    if (filter.exec() == QDialog::Accepted)
        applyValueFilter(field, filter);
}

void PivotView::showFieldMenu(PivotAreaList *list, const QPoint &position)
{
    // The position is in viewport coordinates, which itemAt expects and which the viewport must
    // map to the screen below.
    QListWidgetItem *item = list->itemAt(position);
    if (!item)
        return;
    QMenu menu(this);
    fillFieldMenu(menu, list, item);
    menu.exec(list->viewport()->mapToGlobal(position));
}

void PivotView::fillFieldMenu(QMenu &menu, PivotAreaList *list, QListWidgetItem *item)
{
    // The actions capture numbers and the list, not the item, because the rebuild they cause
    // deletes it.
    const int field = PivotAreaList::fieldOf(item);
    const int at = list->row(item);
    const int last = list->count() - 1;
    menu.addAction(Text::valueFilter, this, [this, field] { openValueFilter(field); });
    menu.addSeparator();
    if (list->area() != PivotArea::None)
        menu.addAction(Text::hide, this, [this, field] { moveField(field, PivotArea::None); });
    QMenu *order = menu.addMenu(Text::order);
    const auto place = [this, field, list](int position) {
        // Calls the table directly rather than moveField, because at and last are already final
        // places. Moving the first of three headers right asks for 1; moveField would take that as
        // a drop before the second header and reduce it to 0, leaving the order unchanged.
        m_table.moveField(field, list->area(), clampedPosition(position, list->count()));
        rebuild();
    };
    // Entries that would change nothing are disabled. With a single header at and last are both 0,
    // so all four are.
    order->addAction(Text::moveToBeginning, this, [place] { place(0); })->setEnabled(at > 0);
    order->addAction(Text::moveToEnd, this, [place, last] { place(last); })->setEnabled(at < last);
    order->addAction(Text::moveLeft, this, [place, at] { place(at - 1); })->setEnabled(at > 0);
    order->addAction(Text::moveRight, this, [place, at] { place(at + 1); })->setEnabled(at < last);
    menu.addSeparator();
    menu.addAction(m_fieldPanel->isVisible() ? Text::hideFieldList : Text::showFieldList, this,
                   [this] { setFieldListShown(!m_fieldPanel->isVisible()); });
}

void PivotView::showGridMenu(const QPoint &position)
{
    const QModelIndex index = m_grid->indexAt(position);
    const PivotHeader *header =
        index.isValid() ? m_model->result().headerAt(index.row(), index.column()) : nullptr;
    QMenu menu(this);
    if (header && header->collapsible) {
        // Both entries run the same toggle, and enabling only the one that fits the present state
        // gives each its meaning.
        const auto toggle = [this, index] {
            m_model->toggleGroup(index);
            applySpans();
            emit tableChanged();
        };
        menu.addAction(Text::expand, this, toggle)->setEnabled(header->collapsed);
        menu.addAction(Text::collapse, this, toggle)->setEnabled(!header->collapsed);
    }
    // Expand all and collapse all work on one area at a time: the columns when a column heading
    // was clicked, otherwise the rows, which includes clicks on a value or outside the cells.
    const PivotArea area = header && header->area == PivotArea::Column ? PivotArea::Column : PivotArea::Row;
    menu.addAction(Text::expandAll, this, [this, area] {
        // This changes the table and not the model, so a full rebuild is needed to bring the model
        // up to date.
        m_table.expandAll(area);
        rebuild();
    });
    menu.addAction(Text::collapseAll, this, [this, area] {
        m_table.collapseAll(area);
        rebuild();
    });
    menu.exec(m_grid->viewport()->mapToGlobal(position));
}

void PivotView::addFromFieldList()
{
    const QListWidgetItem *item = areaList(PivotArea::None)->currentItem();
    if (!item)
        return;
    // The box keeps each area as its number, turned back into a PivotArea here. No position is
    // given, so the default of moveField applies.
    moveField(PivotAreaList::fieldOf(item), static_cast<PivotArea>(m_addArea->currentData().toInt()));
}
