/*
 * Lets the user pick either one student or a whole class room, and keeps the student's id, code
 * and name in step. Enter in the code box and the find dialog both end in the same query, run by
 * RunFind, whose current row then supplies the texts. The two radio buttons enable one group of
 * controls and disable the other. PersonID is the shared result, with -1 standing for no student.
 */
#include "reports/FParamsPersonClassRoom.h"

#include "core/data/DataModule.h"
#include "core/ui/UserPrompts.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "reports/ParamsLook.h"
#include "reports/ParamsLookups.h"

#include <QKeyEvent>

TFrameParamsPersonClassRoom::TFrameParamsPersonClassRoom(QWidget *owner) : TFrameMasterParams(owner)
{
    setupUi(this);
    ApplyLook();

    QueryBClass = ParamsLookups::newClassLookup(this);
    QueryBRoom = ParamsLookups::newRoomLookup(this);
    // The dialect supplies the joining syntax, and the calls are nested because concat is given
    // two operands at a time: first name with two spaces, then that result with the last name.
    // Without a data module the plus operator is used.
    const QString name =
        DM ? DM->Dialect().concat(DM->Dialect().concat(QStringLiteral("FirstName"), QStringLiteral("'  '")),
                                  QStringLiteral("LastName"))
           : QStringLiteral("FirstName+'  '+LastName");
    // One statement serves both searches, by id or by code, so both parameters need a value on
    // each run.
    QueryFind = ParamsLookups::newLookup(
        this, QStringLiteral("QueryFind"),
        {QStringLiteral("SELECT PersonID, PersonCode, %1 As PersonName").arg(name),
         QStringLiteral("FROM ComMPerson"),
         QStringLiteral("WHERE PersonTypeID = 0 AND (PersonID = :PersonID OR PersonCode = :PersonCode)")});
    QueryFind->paramByName(QStringLiteral("PersonID")).setType(ParamType::Integer);
    QueryFind->paramByName(QStringLiteral("PersonCode")).setType(ParamType::Text);

    DSBClass = ParamsLookups::bindClasses(this, EditClass, QueryBClass);
    DSBRoom = ParamsLookups::bindRooms(this, EditRoom, QueryBRoom);

    connect(EditPrintPerson, &QRadioButton::clicked, this, [this] { EditPrintPersonClick(); });
    connect(EditPrintRoom, &QRadioButton::clicked, this, [this] { EditPrintRoomClick(); });
    connect(BtnFind, &QPushButton::clicked, this, [this] { BtnFindClick(); });
    // The filter sees key presses before the edit does; without it Enter would not start a search.
    EditPerson->installEventFilter(this);
}

void TFrameParamsPersonClassRoom::ApplyLook()
{
    for (QWidget *panel : {PanelSelect, PanelPerson, PanelClassRoom})
        ParamsLook::styleCaptionedGroup(panel);
    for (QWidget *frame : {ShapeSelect, ShapePerson, ShapeClassRoom})
        ParamsLook::styleOuterFrame(frame);
    for (QWidget *frame : {ShapePersonInner, ShapeClassRoomInner})
        ParamsLook::styleInnerFrame(frame);
    for (QLabel *title : {TitlePerson, TitleClassRoom})
        ParamsLook::styleTitle(title);
}

void TFrameParamsPersonClassRoom::FormShow()
{
    // A student picked in an earlier showing no longer counts.
    PersonID = -1;
    ParamsLookups::chooseFirst(QueryBClass, EditClass);
    ParamsLookups::chooseFirst(QueryBRoom, EditRoom);
    EditYear->setValue(DM ? DM->AcademicYear : 0);
    EditPerson->setFocus();
}

void TFrameParamsPersonClassRoom::EditPrintPersonClick()
{
    // Controls are disabled, not cleared, so the choices made in a group are still there when the
    // user switches back.
    EnableRoomChoice(false);
    EnablePersonChoice(true);
}

void TFrameParamsPersonClassRoom::EditPrintRoomClick()
{
    EnableRoomChoice(true);
    EnablePersonChoice(false);
}

void TFrameParamsPersonClassRoom::EnableRoomChoice(bool enable)
{
    // The list type is spelled out because the controls are of different classes, from which the
    // compiler cannot deduce a common pointer type.
    for (QWidget *control :
         std::initializer_list<QWidget *>{LabelYear, EditYear, LabelClass, EditClass, LabelRoom, EditRoom})
        control->setEnabled(enable);
}

void TFrameParamsPersonClassRoom::EnablePersonChoice(bool enable)
{
    for (QWidget *control :
         std::initializer_list<QWidget *>{LabelPersonCode, EditPerson, LabelPersonName, BtnFind})
        control->setEnabled(enable);
}

// Closes the query first so that the reopened one uses the new values, and sets both parameters so
// that nothing remains from the previous search. On true the query stays open on its first row,
// from which the callers read the fields.
bool TFrameParamsPersonClassRoom::RunFind(int personId, const QString &personCode)
{
    QueryFind->close();
    QueryFind->paramByName(QStringLiteral("PersonID")).setAsInteger(personId);
    QueryFind->paramByName(QStringLiteral("PersonCode")).setAsString(personCode);
    QueryFind->open();
    QueryFind->first();
    return !QueryFind->isEmpty();
}

void TFrameParamsPersonClassRoom::EditPersonKeyPress(QChar key)
{
    if (key != QChar(13))
        return;
    // The typed text is the search key here: "1234" gives PersonID = 0 OR PersonCode = '1234'.
    if (!RunFind(0, EditPerson->text())) {
        // Name and id are reset before the message appears, while the typed code stays so the user
        // can correct it.
        LabelPersonName->clear();
        PersonID = -1;
        Prompts().DataNotFound();
        return;
    }
    PersonID = QueryFind->fieldByName(QStringLiteral("PersonID"))->value().toInt();
    LabelPersonName->setText(QueryFind->fieldByName(QStringLiteral("PersonName"))->value().toString());
}

void TFrameParamsPersonClassRoom::FindPerson()
{
    const int chosen = Prompts().FindPerson(0);
    // A cancelled dialog leaves the previous student chosen, texts and id alike.
    if (chosen == -1)
        return;
    PersonID = chosen;
    // The dialog returns just an id, so the row is read again to get the code and name to show.
    if (!RunFind(PersonID, QString())) {
        LabelPersonName->clear();
        // Unlike a failed typed search, this also empties the code box, whose text belonged to an
        // earlier choice.
        EditPerson->clear();
        PersonID = -1;
        Prompts().DataNotFound();
        return;
    }
    LabelPersonName->setText(QueryFind->fieldByName(QStringLiteral("PersonName"))->value().toString());
    EditPerson->setText(QueryFind->fieldByName(QStringLiteral("PersonCode"))->value().toString());
}

bool TFrameParamsPersonClassRoom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditPerson && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter; both are
        // passed on as character 13.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            EditPersonKeyPress(QChar(13));
    }
    return TFrameMasterParams::eventFilter(watched, event);
}
