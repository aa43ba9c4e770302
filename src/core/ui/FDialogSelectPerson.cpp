/*
 * Lists the persons of a look-up result in an in-memory table and answers the citizen id of the
 * row the user settles on. Execute turns each record into a row through AddPerson, makes the first
 * row current and blocks in ShowModal; BtnOkClick then takes the id from the current row. The
 * Columns table sets the order of the cells, which the headers, AddPerson and FitColumns all
 * follow. The event filter watches the list's viewport and refits the columns when its size
 * changes.
 */
#include "core/ui/FDialogSelectPerson.h"

#include "platform/widgets/DBDateEdit.h"
#include "platform/widgets/Look.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

// The width is a share that FitColumns scales to the room there is, not the final width on screen.
struct Column {
    const char *name;
    const char *caption;
    int width;
};

// The list's columns; "NationName" carries the province of the registered address.
const Column Columns[] = {
    {"PID", "เลขประชาชน", 88}, {"PrefixName", "คำนำหน้า", 69}, {"FirstName", "ชื่อ", 84},
    {"LastName", "สกุล", 96},   {"BirthDate", "วันเกิด", 76},    {"NationName", "จังหวัด", 135},
};

// The focused cell in its own colour, the rest of its row in the focus colours.
class FocusedRowDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto *view = qobject_cast<const QTableView *>(parent());
        const QModelIndex current = view ? view->currentIndex() : QModelIndex();
        // With these two states left on, the style would draw its own selection and focus marks
        // over the brushes chosen below.
        option->state &= ~QStyle::State_Selected;
        option->state &= ~QStyle::State_HasFocus;
        if (current.isValid() && current.row() == index.row()) {
            option->backgroundBrush =
                current.column() == index.column() ? Look::focusedCell() : Look::gridFocus();
            option->palette.setColor(QPalette::Text, Qt::black);
        } else if (index.row() % 2 == 0) {
            // Rows count from 0, so the first, third and fifth lines get this brush; the others
            // keep the view's background.
            option->backgroundBrush = Look::gridContentEven();
        }
    }
};

} // namespace

TFormDialogSelectPerson::TFormDialogSelectPerson(QWidget *owner) : TFormMasterDialog(owner)
{
    setObjectName(QStringLiteral("FormDialogSelectPerson"));
    resize(566, 421);

    PanelMain = new QWidget(Content());
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    auto *contentLayout = new QVBoxLayout(Content());
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(PanelMain);
    auto *mainLayout = new QVBoxLayout(PanelMain);
    mainLayout->setContentsMargins(4, 4, 4, 4);

    QueryPerson = new QStandardItemModel(0, int(std::size(Columns)), this);
    QueryPerson->setObjectName(QStringLiteral("QueryPerson"));
    GridPerson = new QTableView(PanelMain);
    GridPerson->setObjectName(QStringLiteral("GridPerson"));
    GridPerson->setModel(QueryPerson);
    // The table must be the parent, because the delegate finds the current cell through parent();
    // with another parent no row would be coloured as focused.
    GridPerson->setItemDelegate(new FocusedRowDelegate(GridPerson));
    GridPerson->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridPerson->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridPerson->verticalHeader()->hide();
    GridPerson->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport is watched and not the table itself, since its width is what the columns share,
    // already without the vertical scroll bar.
    GridPerson->viewport()->installEventFilter(this);
    GridPerson->setStyleSheet(QStringLiteral("QTableView { background: white; color: black; }"
                                             " QHeaderView::section { background: %1; color: white; }")
                                  .arg(Look::css(Look::strip())));
    for (int c = 0; c < int(std::size(Columns)); ++c) {
        auto *header = new QStandardItem(QString::fromUtf8(Columns[c].caption));
        header->setTextAlignment(Qt::AlignCenter);
        QueryPerson->setHorizontalHeaderItem(c, header);
    }
    mainLayout->addWidget(GridPerson);

    PanelButton = new QWidget(PanelMain);
    PanelButton->setObjectName(QStringLiteral("PanelButton"));
    auto *buttons = new QHBoxLayout(PanelButton);
    buttons->addStretch();
    BtnOk = new QPushButton(QStringLiteral("ตกลง"), PanelButton);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancel = new QPushButton(QStringLiteral("ยกเลิก"), PanelButton);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    for (QPushButton *button : {BtnOk, BtnCancel}) {
        button->setStyleSheet(Look::buttonStyle());
        buttons->addWidget(button);
    }
    mainLayout->addWidget(PanelButton);

    connect(BtnOk, &QPushButton::clicked, this, &TFormDialogSelectPerson::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFormMasterDialog::BtnCloseClick);
}

TFormDialogSelectPerson::~TFormDialogSelectPerson() = default;

QString TFormDialogSelectPerson::Execute(const TPersonStructArray *persons)
{
    PID.clear();
    // A null list adds no rows, just like an empty one, and the dialog still opens.
    for (int i = 0; persons && i < persons->__size; ++i)
        AddPerson(persons->__ptr[i]);
    // Gives OK a row to answer even when the user never clicks in the list.
    if (QueryPerson->rowCount() > 0)
        GridPerson->setCurrentIndex(QueryPerson->index(0, 0));
    ShowModal();
    const QString result = PID;
    return result;
}

void TFormDialogSelectPerson::AddPerson(const TPersonStruct &person)
{
    // With the Buddhist year, as the student screen shows a birth date.
    const QString birthText = DBDateEdit::toThaiText(readWireDate(fromWire(person.BirthDate)).date);
    const QString province = person.Address ? fromWire(person.Address->RProvinceName) : QString();
    QList<QStandardItem *> row;
    // The texts must stand in the order of Columns, with the citizen id first, as BtnOkClick reads
    // it from column 0.
    for (const QString &text : {fromWire(person.PID), fromWire(person.PrefixName), fromWire(person.FirstName),
                                fromWire(person.LastName), birthText, province})
        row << new QStandardItem(text);
    // The model takes ownership of the items.
    QueryPerson->appendRow(row);
}

bool TFormDialogSelectPerson::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == GridPerson->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    // The resize is passed on and not consumed, so the table still handles it.
    return TFormMasterDialog::eventFilter(watched, event);
}

void TFormDialogSelectPerson::FitColumns()
{
    const int count = int(std::size(Columns));
    const int available = GridPerson->viewport()->width();
    int designed = 0;
    for (const Column &column : Columns)
        designed += column.width;
    // The width of thirteen digits in the list's font plus 12 pixels; it is the lower limit for
    // column 0, so that the id is not cut off.
    const int pidWidth = GridPerson->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 12;
    int used = 0;
    for (int c = 0; c < count; ++c) {
        // The design widths add up to 548. In 1096 pixels they double to 176, 138, 168, 192 and
        // 152, and the last column takes the remaining 270, which also absorbs rounding and any
        // widening of the first. The multiplication comes first because 69 / 548 alone would be 0
        // in whole numbers.
        int width = c == count - 1 ? available - used : Columns[c].width * available / designed;
        if (c == 0)
            width = std::max(width, pidWidth);
        // In a narrow list the remainder for the last column can fall to zero or below; the floor
        // of 20 keeps it visible.
        GridPerson->setColumnWidth(c, std::max(width, 20));
        used += width;
    }
}

void TFormDialogSelectPerson::BtnOkClick()
{
    const QModelIndex current = GridPerson->currentIndex();
    // The current index decides, not the selection, and this is the row the delegate colours. In
    // an empty list it is invalid and the answer is the empty text, the same as for cancel.
    PID = current.isValid() ? QueryPerson->item(current.row(), 0)->text() : QString();
    BtnCloseClick();
}
