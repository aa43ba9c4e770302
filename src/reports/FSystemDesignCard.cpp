/*
 * Lets the user arrange the elements of a card as labels on two surfaces and stores the
 * arrangement together with the design row. Elements holds the state of the screen, partly as
 * colours: a label's background tells whether it is selected, its caption colour the print size.
 * Changes by mouse, arrows, sizes or boxes go to the labels and put QueryCard into edit; its post
 * then runs WriteCardLabels, which writes each element through QueryCardDetail. Opening goes the
 * other way, from the stored layout to the labels, with Loading set so that the boxes do not start
 * an edit.
 */
#include "reports/FSystemDesignCard.h"

#include "core/data/DataModule.h"
#include "core/ui/UserPrompts.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/PictureField.h"
#include "platform/widgets/PictureFile.h"
#include "platform/widgets/RecordNavigator.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

namespace
{

// The colours of the designer, as the Windows colour values ($BBGGRR).
constexpr quint32 ClGreen = 0x008000;
constexpr quint32 ClBlack = 0x000000;
constexpr quint32 ClBlue = 0xFF0000;
constexpr quint32 ClRed = 0x0000FF;
constexpr quint32 ClSilver = 0xC0C0C0;
// Read from the left as blue F0, green CA, red A6.
constexpr quint32 ClSkyBlue = 0xF0CAA6;

// The rows are searched by size and by colour, so neither may occur twice.
struct SizeColourRow {
    int size;
    quint32 colour;
};
// 18 is the size of any other colour, red the colour of any other size.
const SizeColourRow SizeColours[] = {{12, ClGreen}, {14, ClBlack}, {16, ClBlue}};

// Front 3 gives LF3, back 3 gives LB3.
QString labelName(CardSide side, int number)
{
    return QStringLiteral("%1%2").arg(side == CardSide::Front ? "LF" : "LB").arg(number);
}

QString checkName(CardSide side, int number)
{
    return QStringLiteral("%1%2").arg(side == CardSide::Front ? "DBEF" : "DBEB").arg(number);
}

// The text editors beside the free-text boxes: front 16-20 and back 8-12.
bool isFreeText(const CardElement &e)
{
    return e.side == CardSide::Front ? e.number >= 16 : e.number >= 8;
}

// Back elements with the same numbers are plain text, so the side has to be tested as well.
bool isPicture(const CardElement &e)
{
    return e.side == CardSide::Front &&
           (e.number == CardLayout::PhotoNumber || e.number == CardLayout::LogoNumber);
}

void paintWhite(QWidget *surface)
{
    // Without this a child widget does not paint the Window colour of its palette.
    surface->setAutoFillBackground(true);
    QPalette palette = surface->palette();
    palette.setColor(QPalette::Window, Qt::white);
    surface->setPalette(palette);
}

} // namespace

TFrameSystemDesignCard::TFrameSystemDesignCard(QWidget *owner) : TFrameMasterFrame(owner)
{
    // Creates the panels and layouts that everything below fills, so it comes first. DSCard has to
    // exist before BuildElements, because the free-text editors made there bind to it, and Timer1
    // before BindEvents connects it.
    setupUi(this);

    QueryCard = NewQuery(QStringLiteral("QueryCard"), {"SELECT *", "FROM VrkMCardDesign"});
    QueryCardDetail = NewQuery(QStringLiteral("QueryCardDetail"),
                               {"SELECT *", "FROM VrkTCardDesignDetail",
                                "WHERE CardID = 1 AND SideID = :SideID AND LabelIndex = :LabelIndex"});
    QueryCardDetail->paramByName(QStringLiteral("SideID")).setType(ParamType::SmallInt);
    QueryCardDetail->paramByName(QStringLiteral("LabelIndex")).setType(ParamType::SmallInt);
    DSCard = NewDataSource(QStringLiteral("DSCard"), QueryCard);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(RepeatInterval);

    paintWhite(PanelCardF);
    paintWhite(PanelCardB);
    BuildElements();
    BindEditors();
    BindEvents();
}

TFrameSystemDesignCard::~TFrameSystemDesignCard() = default;

// --- building the screen

void TFrameSystemDesignCard::BuildElements()
{
    const CardLayout defaults = CardLayout::defaults();
    // Find hands out pointers into this vector; they stay valid because elements are added only
    // here, during construction.
    Elements.reserve(size_t(defaults.elements().size()));
    for (const CardElement &model : defaults.elements())
        BuildElement(model);
}

void TFrameSystemDesignCard::BuildElement(const CardElement &model)
{
    QWidget *surface = model.side == CardSide::Front ? PanelCardF : PanelCardB;
    // The surface is the parent, so the label's position is already its place on the card and
    // needs no conversion when it is saved.
    auto *label = new QLabel(model.caption, surface);
    label->setObjectName(labelName(model.side, model.number));
    label->setGeometry(model.left, model.top, model.width, model.height);
    label->setFont(QFont(QStringLiteral("Tahoma"), 8));
    label->setAlignment(isPicture(model) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    label->setAutoFillBackground(true);
    // Sends the label's mouse events to eventFilter, where selecting and dragging are handled.
    label->installEventFilter(this);

    // The values follow the field order of Element: the place becomes home, then size 14 and
    // unselected as the starting state.
    Element element{model.side,   model.number,   label,       BuildCheck(model),
                    label->pos(), SizeColour(14), Unselected()};
    Paint(element);
    Elements.push_back(element);
}

QCheckBox *TFrameSystemDesignCard::BuildCheck(const CardElement &model)
{
    // An element without a box caption cannot be switched off; the null box returned here is
    // tested wherever boxes are used.
    if (model.checkCaption.isEmpty())
        return nullptr;
    auto *check = new QCheckBox(model.checkCaption, this);
    check->setObjectName(checkName(model.side, model.number));
    // Checked before the signal is connected below, so building the screen does not run
    // DBEF1Click.
    check->setChecked(true);
    const bool front = model.side == CardSide::Front;
    if (!isFreeText(model)) {
        (front ? LayoutFrontChecks : LayoutBackChecks)->addWidget(check);
    } else {
        // The free text's box sits beside the editor of its text.
        QGridLayout *grid = front ? LayoutFrontTexts : LayoutBackTexts;
        // The row count is the index of the next new row, which the box and its editor then share.
        const int row = grid->rowCount();
        auto *editor = new DBEdit(this);
        // Front 16 is bound to the field LFT16 and its editor is named DBELFT16; back 8 gives LBT8
        // and DBELBT8.
        const QString field = QStringLiteral("%1%2").arg(front ? "LFT" : "LBT").arg(model.number);
        editor->setObjectName(QStringLiteral("DBE") + field);
        editor->setMinimumWidth(160);
        editor->setDataSource(DSCard);
        editor->setDataField(field);
        grid->addWidget(check, row, 0);
        grid->addWidget(editor, row, 1);
    }
    connect(check, &QCheckBox::toggled, this, [this] { DBEF1Click(); });
    return check;
}

void TFrameSystemDesignCard::BindEditors()
{
    const QList<QPair<DBEdit *, const char *>> edits = {
        {DBESchoolName, "SchoolName"}, {DBESchoolAddress, "SchoolAddress"}, {DBEPermitName, "PermitName"}};
    for (const auto &[editor, field] : edits) {
        editor->setDataSource(DSCard);
        editor->setDataField(QLatin1String(field));
    }
    for (const auto &[editor, field] :
         {QPair<DBDateEdit *, const char *>{DBEIssueDate, "IssueDate"}, {DBEExpiryDate, "ExpiryDate"}}) {
        editor->setDataSource(DSCard);
        editor->setDataField(QLatin1String(field));
    }
    for (const auto &[box, field] : {QPair<DBCheckBox *, const char *>{DBECardBackStatus, "CardBackStatus"},
                                     {DBECardFrontStatus, "CardFrontStatus"}}) {
        // The flags are stored as the numbers 1 and 0, so the values are set before the box is
        // bound to its field.
        box->setValueChecked(1);
        box->setValueUnchecked(0);
        box->setDataSource(DSCard);
        box->setDataField(QLatin1String(field));
    }
    struct PictureBinding {
        DBImage *image;
        const char *field;
        int limit;
    };
    const PictureBinding pictures[] = {{DBICardLogoPicture, "CardLogoPicture", LogoSide},
                                       {DBICardBackPicture, "CardBackPicture", BackgroundSide},
                                       {DBICardFrontPicture, "CardFrontPicture", BackgroundSide}};
    for (const PictureBinding &p : pictures) {
        Look::styleBox(p.image, Qt::white, Look::strip());
        p.image->setDataSource(DSCard);
        p.image->setDataField(QLatin1String(p.field));
        // The column and limit are copied for the lambda, because the pictures array is gone by
        // the time of a double click.
        const QString column = QLatin1String(p.field);
        const int limit = p.limit;
        connect(p.image, &DBImage::doubleClicked, this,
                [this, column, limit] { LoadCardPicture(column, limit); });
    }
    // A QLabel has no clicked signal, so clicks on the sizes also arrive through eventFilter.
    for (QLabel *size : {LabelFont12, LabelFont14, LabelFont16, LabelFont18}) {
        size->setAutoFillBackground(true);
        size->installEventFilter(this);
    }
    const QPair<QLabel *, int> sizes[] = {
        {LabelFont12, 12}, {LabelFont14, 14}, {LabelFont16, 16}, {LabelFont18, 18}};
    for (const auto &[size, points] : sizes) {
        QPalette palette = size->palette();
        palette.setColor(QPalette::Window, Look::fromBgr(ClSkyBlue));
        // Each size label is written in the caption colour that a click on it gives, so the four
        // together serve as a legend.
        palette.setColor(QPalette::WindowText, SizeColour(points));
        size->setPalette(palette);
    }
}

void TFrameSystemDesignCard::BindEvents()
{
    // Two separate hooks of the design row: the first stamps it before the post, the second writes
    // the element rows along with it.
    QueryCard->beforePost = [this](Query &q) { QueryCardBeforePost(q); };
    QueryCard->writeWithRow = [this](Query &) { WriteCardLabels(); };
    QueryCardDetail->beforePost = [this](Query &q) { QueryCardDetailBeforePost(q); };
    // One handler serves failed posts, edits and deletes of both queries.
    const auto error = [this](Query &q, const DatabaseError &e, DataAction &action) {
        QueryCardPostError(q, e, action);
    };
    for (Query *query : {QueryCard, QueryCardDetail}) {
        query->onPostError = error;
        query->onEditError = error;
        query->onDeleteError = error;
    }

    // Screen coordinates grow to the right and downwards, so up is -1 in y.
    ConnectArrow(BtnUp, 0, -1);
    ConnectArrow(BtnDown, 0, 1);
    ConnectArrow(BtnLeft, -1, 0);
    ConnectArrow(BtnRight, 1, 0);
    connect(Timer1, &QTimer::timeout, this, &TFrameSystemDesignCard::Timer1Timer);
    connect(BtnCancel, &QToolButton::clicked, this, &TFrameSystemDesignCard::ClearLabelSelection);
    connect(BtnDefault, &QToolButton::clicked, this, [this] { ResetCardLayout(); });
}

void TFrameSystemDesignCard::ConnectArrow(QToolButton *button, int dx, int dy)
{
    // Uses pressed and released instead of clicked, because the repeat has to run while the button
    // is held down.
    connect(button, &QToolButton::pressed, this, [this, dx, dy] { BtnArrowMouseDown(dx, dy); });
    connect(button, &QToolButton::released, this, &TFrameSystemDesignCard::BtnUpMouseUp);
}

// --- opening and leaving

void TFrameSystemDesignCard::OpenFrame(int PermitID)
{
    if (PermitID == 0) {
        OpenWorkFrame(PermitID, DSCard); // the no-rights caption; the frame stays hidden
        return;
    }
    if (PermitID == 1)
        QueryCard->setReadOnly(true);
    // The design has one row: the navigator neither adds nor deletes one.
    OpenWorkFrame(PermitID, DSCard, {NavigatorButton::Insert, NavigatorButton::Delete});
    // A query that is already open is left as it is.
    if (!QueryCard->isActive())
        QueryCard->open();
    // Takes the places the labels have at this moment, so it has to run before LoadCardLayout
    // moves them; ReadCardLabel falls back on these places.
    RememberDefaultLayout();
    Dragging = false;
    Loading = false;
    LoadCardLayout();
}

void TFrameSystemDesignCard::LeaveFrame()
{
    SaveCheck({QueryCard});
}

// --- reading and writing the elements

void TFrameSystemDesignCard::RememberDefaultLayout()
{
    for (Element &e : Elements)
        e.home = e.label->pos();
}

void TFrameSystemDesignCard::LoadCardLayout()
{
    const CardLayout stored = CardLayout::read(DM->DBConnection.get());
    // Setting the boxes from the rows is no change by the user.
    Loading = true;
    // The result of find is dereferenced directly, so the layout read must have an entry for each
    // element on screen; one without a row is known by its stored flag being false.
    for (Element &e : Elements)
        ReadCardLabel(e, *stored.find(e.side, e.number));
    Loading = false;
    // DBEF1Click returns at once while Loading is set, so the labels have not yet followed their
    // boxes.
    ApplyLabelVisibility();
}

void TFrameSystemDesignCard::ReadCardLabel(Element &element, const CardElement &stored)
{
    // The selection is left alone: after opening nothing is selected.
    if (!stored.stored) {
        element.label->move(element.home);
        element.caption = SizeColour(14);
        SetCheck(element, true);
    } else {
        element.label->move(stored.left, stored.top);
        // A size outside the table becomes red and is saved as 18: a stored 13 shows red, and the
        // next post writes 18.
        element.caption = SizeColour(stored.fontSize);
        SetCheck(element, stored.active);
    }
    Paint(element);
}

void TFrameSystemDesignCard::ApplyLabelVisibility()
{
    for (Element &e : Elements)
        if (e.check)
            e.label->setVisible(e.check->isChecked());
}

void TFrameSystemDesignCard::SaveCardLabel(CardSide Side, int Index)
{
    // Side and Index must name an existing element, since the pointer is used below without a
    // test.
    const Element *element = Find(Side, Index);
    // One query serves all elements in turn; closing and reopening it with new parameters fetches
    // the row of this element.
    QueryCardDetail->close();
    QueryCardDetail->paramByName(QStringLiteral("SideID")).setValue(int(Side));
    QueryCardDetail->paramByName(QStringLiteral("LabelIndex")).setValue(Index);
    QueryCardDetail->open();
    if (QueryCardDetail->isEmpty()) {
        QueryCardDetail->append();
        // Only these two key fields are set here; QueryCardDetailBeforePost adds the CardID.
        QueryCardDetail->fieldByName(QStringLiteral("SideID"))->setAsInteger(int(Side));
        QueryCardDetail->fieldByName(QStringLiteral("LabelIndex"))->setAsInteger(Index);
    } else {
        QueryCardDetail->edit();
    }
    const QPoint place = element->label->pos();
    QueryCardDetail->fieldByName(QStringLiteral("PostLeft"))->setAsInteger(place.x());
    QueryCardDetail->fieldByName(QStringLiteral("PostTop"))->setAsInteger(place.y());
    // The size exists on screen only as the caption colour, so it is translated back: blue is
    // written as 16.
    QueryCardDetail->fieldByName(QStringLiteral("FontSize"))->setAsInteger(ColourSize(element->caption));
    // An element without a box counts as switched on.
    const bool active = !element->check || element->check->isChecked();
    QueryCardDetail->fieldByName(QStringLiteral("ActiveStatus"))->setAsInteger(active ? 1 : 0);
    QueryCardDetail->post();
}

void TFrameSystemDesignCard::SaveAllCardLabels()
{
    for (const Element &e : Elements) // front 0-20, then back 1-12
        SaveCardLabel(e.side, e.number);
}

void TFrameSystemDesignCard::WriteCardLabels()
{
    // Runs inside the design row's transaction: a failing row undoes all.
    try {
        SaveAllCardLabels();
    } catch (...) {
        // Takes the detail query out of edit before the error goes on. The rethrow is needed so
        // that the post of the design row fails too.
        if (QueryCardDetail->isEditing())
            QueryCardDetail->cancel();
        throw;
    }
}

// --- changes on the surfaces

void TFrameSystemDesignCard::MoveSelectedLabels(int dx, int dy)
{
    // The background colour is the only record of the selection, so comparing it finds the
    // selected elements.
    for (Element &e : Elements)
        if (e.background == SelectedColour())
            e.label->move(e.label->pos() + QPoint(dx, dy));
    EditCard();
}

void TFrameSystemDesignCard::SetSelectedFontSize(int Size)
{
    for (Element &e : Elements)
        if (e.background == SelectedColour()) {
            // Only the colour changes; the label keeps its 8-point font whatever print size is
            // chosen.
            e.caption = SizeColour(Size);
            Paint(e);
        }
    EditCard();
}

void TFrameSystemDesignCard::ClearLabelSelection()
{
    // The selection is not stored, so the design row is not put into edit.
    for (Element &e : Elements) {
        e.background = Unselected();
        Paint(e);
    }
}

void TFrameSystemDesignCard::ResetCardLayout()
{
    for (Element &e : Elements) {
        e.label->setVisible(true);
        e.label->move(e.home);
        e.caption = SizeColour(14);
        Paint(e);
        // The signal comes only from a box that was off; its handler then puts the design row into
        // edit.
        SetCheck(e, true);
    }
}

void TFrameSystemDesignCard::SetCheck(Element &element, bool checked)
{
    if (element.check)
        element.check->setChecked(checked); // a change runs DBEF1Click
}

void TFrameSystemDesignCard::DBEF1Click()
{
    if (Loading)
        return;
    // Comes before the edit, so the label follows its box even when the edit is refused.
    ApplyLabelVisibility();
    ExceptionReport::guarded([this] { EditCard(); });
}

void TFrameSystemDesignCard::EditCard()
{
    // A refused edit leaves here as an exception; the event handlers that lead here wrap the call
    // in guarded, since Qt does not support exceptions thrown out of its slots and event handlers.
    if (!QueryCard->isEditing())
        QueryCard->edit();
}

void TFrameSystemDesignCard::Paint(Element &element)
{
    // Changing the fields of an element shows nothing by itself, so this has to follow each change
    // of background or caption. Starting from the label's own palette keeps its other colours.
    QPalette palette = element.label->palette();
    palette.setColor(QPalette::Window, element.background);
    palette.setColor(QPalette::WindowText, element.caption);
    element.label->setPalette(palette);
}

// --- mouse on the elements, arrows, sizes

bool TFrameSystemDesignCard::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return TFrameMasterFrame::eventFilter(watched, event);
    // The cast is valid because only the three mouse event types get past the test above. The
    // position is relative to the watched label, not to the surface.
    const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
    // Events on an element are consumed here, so the label does not handle them itself.
    if (Element *element = Find(watched)) {
        if (type == QEvent::MouseButtonPress)
            LB2MouseDown(*element, at);
        else if (type == QEvent::MouseMove)
            LB2MouseMove(*element, at);
        else
            LB2MouseUp(*element);
        return true;
    }
    const QPair<QObject *, int> sizes[] = {
        {LabelFont12, 12}, {LabelFont14, 14}, {LabelFont16, 16}, {LabelFont18, 18}};
    for (const auto &[label, points] : sizes)
        if (watched == label && type == QEvent::MouseButtonRelease) {
            const int size = points;
            ExceptionReport::guarded([this, size] { SetSelectedFontSize(size); });
            return true;
        }
    return TFrameMasterFrame::eventFilter(watched, event);
}

void TFrameSystemDesignCard::LB2MouseDown(Element &element, const QPoint &at)
{
    // The starting place lets LB2MouseUp tell a click from a drag.
    DragStart = element.label->pos();
    DragPoint = at;
    Dragging = true;
}

void TFrameSystemDesignCard::LB2MouseMove(Element &element, const QPoint &at)
{
    if (!Dragging)
        return;
    // The mouse position is relative to a label that moves along, so the difference to DragPoint
    // is only the step still missing. Grabbed at (5,5) with the label at (40,20), a mouse at (8,5)
    // moves it to (43,20); the same screen point then reads (5,5) again and adds nothing.
    element.label->move(element.label->pos() + at - DragPoint);
    // A refused edit (read only) ends the drag, so its message comes once.
    if (!ExceptionReport::guarded([this] { EditCard(); }))
        Dragging = false;
}

// Only the places at press and release are compared: from (40,20) to (41,20) counts as a drag,
// while a label back at exactly (40,20) counts as clicked.
void TFrameSystemDesignCard::LB2MouseUp(Element &element)
{
    // A click without movement toggles the selection; a drag never does.
    if (element.label->pos() == DragStart)
        element.background = element.background == Unselected() ? SelectedColour() : Unselected();
    Paint(element);
    Dragging = false;
}

void TFrameSystemDesignCard::BtnArrowMouseDown(int dx, int dy)
{
    // Each press starts the delay afresh. Nothing moves yet, so a short click moves the selection
    // just once, on release.
    Ticks = 0;
    Step = QPoint(dx, dy);
    Timer1->start();
}

void TFrameSystemDesignCard::Timer1Timer()
{
    // Six ticks pass without a move. A button held for 500 ms gets ten ticks, of which the last
    // four move; with the move on release that makes five pixels.
    if (Ticks < RepeatDelayTicks) {
        ++Ticks;
        return;
    }
    // A refused edit (read only) stops the repeat, so its message comes once.
    if (!ExceptionReport::guarded([this] { MoveSelectedLabels(Step.x(), Step.y()); }))
        Timer1->stop();
}

void TFrameSystemDesignCard::BtnUpMouseUp()
{
    // Stopped first, so no repeat can follow the final step.
    Timer1->stop();
    ExceptionReport::guarded([this] { MoveSelectedLabels(Step.x(), Step.y()); });
}

// --- pictures and the design row

void TFrameSystemDesignCard::LoadCardPicture(const QString &ColumnName, int Limit)
{
    // A file that cannot be read stores nothing: the picture stays as it was.
    PictureField::load(Prompts().OpenFile({PictureFile::dialogTitle(), PictureFile::dialogFilters()}), Limit,
                       *QueryCard, ColumnName);
}

void TFrameSystemDesignCard::QueryCardBeforePost(Query &DataSet)
{
    DM->VersionStamp(DataSet);
}

void TFrameSystemDesignCard::QueryCardPostError(Query &DataSet, const DatabaseError &E, DataAction &Action)
{
    DM->HandleDataSetError(DataSet, E, Action);
}

void TFrameSystemDesignCard::QueryCardDetailBeforePost(Query &DataSet)
{
    // A row being edited was found by CardID 1 and already carries it; only an appended one needs
    // it.
    if (DataSet.state() == DataSetState::Insert)
        DataSet.fieldByName(QStringLiteral("CardID"))->setAsInteger(1);
}

// --- sizes, colours and look-ups

QColor TFrameSystemDesignCard::SizeColour(int FontSize)
{
    for (const SizeColourRow &row : SizeColours)
        if (row.size == FontSize)
            return Look::fromBgr(row.colour);
    // Sizes without a row end here, 18 among them.
    return Look::fromBgr(ClRed);
}

// The reverse of SizeColour for 12, 14, 16 and 18. Other sizes do not survive the round trip: 20
// becomes red, and red gives 18.
int TFrameSystemDesignCard::ColourSize(const QColor &Colour)
{
    for (const SizeColourRow &row : SizeColours)
        if (Look::fromBgr(row.colour) == Colour)
            return row.size;
    return 18;
}

QColor TFrameSystemDesignCard::Unselected()
{
    return Look::fromBgr(ClSilver);
}

QColor TFrameSystemDesignCard::SelectedColour()
{
    return Look::fromBgr(ClSkyBlue);
}

QLabel *TFrameSystemDesignCard::CardLabel(CardSide Side, int Index) const
{
    const Element *e = Find(Side, Index);
    return e ? e->label : nullptr;
}

// Null means either that there is no such element or that it has no box.
QCheckBox *TFrameSystemDesignCard::CardCheck(CardSide Side, int Index) const
{
    const Element *e = Find(Side, Index);
    return e ? e->check : nullptr;
}

// An unknown element gives an invalid QColor.
QColor TFrameSystemDesignCard::CaptionColour(CardSide Side, int Index) const
{
    const Element *e = Find(Side, Index);
    return e ? e->caption : QColor();
}

bool TFrameSystemDesignCard::IsSelected(CardSide Side, int Index) const
{
    const Element *e = Find(Side, Index);
    return e && e->background == SelectedColour();
}

// Returns null when no element matches. The pointer leads into Elements, so changes through it
// change the state of the screen.
TFrameSystemDesignCard::Element *TFrameSystemDesignCard::Find(CardSide Side, int Index)
{
    for (Element &e : Elements)
        if (e.side == Side && e.number == Index)
            return &e;
    return nullptr;
}

const TFrameSystemDesignCard::Element *TFrameSystemDesignCard::Find(CardSide Side, int Index) const
{
    // Casting const away is harmless because the other overload only searches.
    return const_cast<TFrameSystemDesignCard *>(this)->Find(Side, Index);
}

// Compares addresses, so an object that is not an element label, such as a size label, gives null
// and eventFilter goes on to its other cases.
TFrameSystemDesignCard::Element *TFrameSystemDesignCard::Find(const QObject *label)
{
    for (Element &e : Elements)
        if (e.label == label)
            return &e;
    return nullptr;
}
