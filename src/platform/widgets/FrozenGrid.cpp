#include "platform/widgets/FrozenGrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>

namespace
{

// The rows (or columns) of data a frozen band leaves in sight at the least.
constexpr int DataInSight = 2;

// Keeps a band's scroll bar at the table's value, also once the band's own range has caught up
// with a new model or size.
void follow(QScrollBar *band, QScrollBar *table)
{
    QObject::connect(table, &QScrollBar::valueChanged, band, &QScrollBar::setValue);
    QObject::connect(band, &QScrollBar::rangeChanged, band,
                     [band, table] { band->setValue(table->value()); });
}

// A cell spanning several rows or columns may draw its text in the part of it that is in view, which
// moves as the view scrolls: the whole viewport is drawn afresh rather than shifted.
void redrawOnScroll(QAbstractItemView *view)
{
    for (QScrollBar *bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
        QObject::connect(bar, &QScrollBar::valueChanged, view->viewport(),
                         [view] { view->viewport()->update(); });
}

// Stops a band from scrolling the way it is frozen in.
void pin(QScrollBar *band)
{
    QObject::connect(band, &QScrollBar::valueChanged, band, [band] { band->setValue(0); });
}

} // namespace

FrozenGrid::FrozenGrid(QWidget *parent)
    : QTableView(parent), m_top(makeBand()), m_left(makeBand()), m_corner(makeBand())
{
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    follow(m_top->horizontalScrollBar(), horizontalScrollBar());
    follow(m_left->verticalScrollBar(), verticalScrollBar());
    pin(m_top->verticalScrollBar());
    pin(m_left->horizontalScrollBar());
    pin(m_corner->verticalScrollBar());
    pin(m_corner->horizontalScrollBar());
    for (QAbstractItemView *view :
         {static_cast<QAbstractItemView *>(this), static_cast<QAbstractItemView *>(m_top),
          static_cast<QAbstractItemView *>(m_left)})
        redrawOnScroll(view);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        for (QTableView *band : {m_top, m_left, m_corner})
            band->setColumnWidth(column, size);
        placeBands();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        for (QTableView *band : {m_top, m_left, m_corner})
            band->setRowHeight(row, size);
        placeBands();
    });
}

QTableView *FrozenGrid::makeBand()
{
    auto *band = new QTableView(this);
    band->setFocusPolicy(Qt::NoFocus);
    band->setFrameShape(QFrame::NoFrame);
    band->horizontalHeader()->hide();
    band->verticalHeader()->hide();
    band->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    band->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    band->setHorizontalScrollMode(ScrollPerPixel);
    band->setVerticalScrollMode(ScrollPerPixel);
    band->setAutoScroll(false);
    band->setEditTriggers(NoEditTriggers);
    band->setContextMenuPolicy(Qt::CustomContextMenu);
    band->viewport()->installEventFilter(this);
    // What is done on a band is done on the grid: the grid's users listen to the grid only.
    connect(band, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(band, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    connect(band, &QWidget::customContextMenuRequested, this, [this, band](const QPoint &point) {
        emit customContextMenuRequested(viewport()->mapFromGlobal(band->viewport()->mapToGlobal(point)));
    });
    band->hide();
    return band;
}

void FrozenGrid::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    for (QTableView *band : {m_top, m_left, m_corner}) {
        band->setModel(model);
        band->setSelectionModel(selectionModel());
    }
    placeBands();
}

void FrozenGrid::setSelectionModel(QItemSelectionModel *selectionModel)
{
    QTableView::setSelectionModel(selectionModel);
    // While the grid takes a new model, the bands still show the old one: setModel shares the
    // selection with them once they show the new.
    for (QTableView *band : {m_top, m_left, m_corner})
        if (band->model() == selectionModel->model())
            band->setSelectionModel(selectionModel);
}

void FrozenGrid::setGridDelegate(QAbstractItemDelegate *delegate)
{
    setItemDelegate(delegate);
    for (QTableView *band : {m_top, m_left, m_corner})
        band->setItemDelegate(delegate);
}

void FrozenGrid::setFrozen(int rows, int columns)
{
    m_rows = rows;
    m_columns = columns;
    placeBands();
}

int FrozenGrid::sizeOf(const QHeaderView *header, int count) const
{
    int size = 0;
    for (int section = 0; section < std::min(count, header->count()); ++section)
        size += header->sectionSize(section);
    return size;
}

int FrozenGrid::frozenHeight() const
{
    const int height = sizeOf(verticalHeader(), m_rows);
    return height + DataInSight * verticalHeader()->defaultSectionSize() <= viewport()->height() ? height : 0;
}

int FrozenGrid::frozenWidth() const
{
    const int width = sizeOf(horizontalHeader(), m_columns);
    return width + DataInSight * horizontalHeader()->defaultSectionSize() <= viewport()->width() ? width : 0;
}

void FrozenGrid::spanCells(int row, int column, int rows, int columns)
{
    for (QTableView *view : {static_cast<QTableView *>(this), m_top, m_left, m_corner})
        view->setSpan(row, column, rows, columns);
}

void FrozenGrid::clearAllSpans()
{
    for (QTableView *view : {static_cast<QTableView *>(this), m_top, m_left, m_corner})
        view->clearSpans();
}

void FrozenGrid::placeBands()
{
    const QRect area = viewport()->geometry();
    const int height = frozenHeight();
    const int width = frozenWidth();
    m_top->setGeometry(area.x(), area.y(), area.width(), height);
    m_left->setGeometry(area.x(), area.y(), width, area.height());
    m_corner->setGeometry(area.x(), area.y(), width, height);
    m_top->setVisible(height > 0);
    m_left->setVisible(width > 0);
    m_corner->setVisible(height > 0 && width > 0);
    m_corner->raise();
    for (QTableView *band : {m_top, m_left, m_corner}) {
        band->setSelectionMode(selectionMode());
        band->setSelectionBehavior(selectionBehavior());
        band->setShowGrid(showGrid());
    }
    m_top->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_left->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

QRect FrozenGrid::uncoveredArea(const QAbstractItemView *view) const
{
    QRect area = view->viewport()->rect();
    const bool underTop = view == this || (view == m_left && m_corner->isVisible());
    const bool underLeft = view == this || (view == m_top && m_corner->isVisible());
    if (underTop)
        area.setTop(area.top() + frozenHeight());
    if (underLeft)
        area.setLeft(area.left() + frozenWidth());
    return area;
}

QTableView *FrozenGrid::bandAt(const QPoint &point) const
{
    const QPoint at = viewport()->mapTo(this, point);
    for (QTableView *band : {m_corner, m_top, m_left})
        if (band->isVisible() && band->geometry().contains(at))
            return band;
    return nullptr;
}

QModelIndex FrozenGrid::indexAt(const QPoint &point) const
{
    const QTableView *band = bandAt(point);
    if (!band)
        return QTableView::indexAt(point);
    return band->indexAt(band->viewport()->mapFrom(this, viewport()->mapTo(this, point)));
}

void FrozenGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    // A frozen cell is in view already: the table stays where it was along that band.
    const int height = frozenHeight();
    const int width = frozenWidth();
    if (height > 0 && index.row() < m_rows)
        verticalScrollBar()->setValue(top);
    if (width > 0 && index.column() < m_columns)
        horizontalScrollBar()->setValue(left);
    const QRect cell = visualRect(index);
    if (index.row() >= m_rows && cell.top() < height)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (height - cell.top()));
    if (index.column() >= m_columns && cell.left() < width)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (width - cell.left()));
}

void FrozenGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeBands();
}

void FrozenGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeBands();
}

bool FrozenGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel turned over a band scrolls the table, which the bands follow. (The grid also
    // watches its own scroll bars, which the wheel event then goes to.)
    const bool overBand =
        watched == m_top->viewport() || watched == m_left->viewport() || watched == m_corner->viewport();
    if (event->type() == QEvent::Wheel && overBand) {
        wheelEvent(static_cast<QWheelEvent *>(event));
        return true;
    }
    return QTableView::eventFilter(watched, event);
}
