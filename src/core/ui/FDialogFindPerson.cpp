/*
 * Searches the person table again on each change of the typed text and lists the matches in the
 * grid. The constructor prepares one parameterised query; EditFindChange closes it, binds new
 * patterns and reopens it, and AcceptRecord copies the id of the query's current row into PersonID
 * and closes the dialog. Execute stores the person type before the dialog is shown, because each
 * search binds it, and returns what PersonID holds when ShowModal ends.
 */
#include "core/ui/FDialogFindPerson.h"

#include "platform/dataset/Query.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QLabel>

namespace
{
// The citizen id is searched only from this many typed characters on; fewer
// would list far too many persons.
constexpr int PidMinimumLength = 5;
} // namespace

TFormDialogFindPerson::TFormDialogFindPerson(QWidget *owner) : TFormMasterDialogFind(owner)
{
    setObjectName(QStringLiteral("FormDialogFindPerson"));
    PanelMain->setMinimumSize(0, 0);
    resize(379, 273);

    QueryFind->setSql(QStringList{
        QStringLiteral("SELECT PersonID, FirstName, LastName, PersonCode, PID"),
        QStringLiteral("FROM ComMPerson"),
        QStringLiteral(
            "WHERE PersonTypeID = :PersonTypeID AND (PersonCode LIKE :PersonCode OR FirstName LIKE "
            ":FirstName OR LastName LIKE :LastName OR PID LIKE :PID)"),
        QStringLiteral("ORDER BY PersonCode")});
    QueryFind->paramByName(QStringLiteral("PersonTypeID")).setType(ParamType::SmallInt);
    for (const char *name : {"PersonCode", "FirstName", "LastName", "PID"})
        QueryFind->paramByName(QString::fromLatin1(name)).setType(ParamType::Text);

    GridFind->addColumn(QStringLiteral("PersonCode"), QStringLiteral("รหัส"), 65);
    GridFind->addColumn(QStringLiteral("FirstName"), QStringLiteral("ชื่อ"), 92);
    GridFind->addColumn(QStringLiteral("LastName"), QStringLiteral("สกุล"), 105);
    GridFind->addColumn(QStringLiteral("PID"), QStringLiteral("เลขประชาชน"), 99);

    Label1 = new QLabel(QStringLiteral("ค้นหาจากเลขประชาชนต้องพิมพ์ 5 หลักขึ้นไป"), PanelButton);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont hintFont(QStringLiteral("Tahoma"));
    hintFont.setPointSize(8);
    Label1->setFont(hintFont);
    Label1->setStyleSheet(QStringLiteral("color: %1;").arg(Look::css(Look::fromBgr(0x94ACB4))));
    // The spacing takes position 0, so the hint goes in at 1 and both stand before whatever the
    // layout already holds.
    LayoutButton->insertSpacing(0, 6);
    LayoutButton->insertWidget(1, Label1);

    connect(EditFind, &QLineEdit::textChanged, this, &TFormDialogFindPerson::EditFindChange);
}

TFormDialogFindPerson::~TFormDialogFindPerson() = default;

int TFormDialogFindPerson::Execute(int personType)
{
    PersonTypeID = personType;
    // Reset first, so that closing without accepting a row returns -1 and not an earlier choice.
    PersonID = -1;
    ShowModal();
    const int result = PersonID;
    return result;
}

void TFormDialogFindPerson::EditFindChange()
{
    const QString text = EditFind->text();
    // Typing 1234 gives 1234% for the code and the names but an empty citizen id pattern; 12345
    // reaches the minimum and gives 12345% for all four. Cleared text gives a bare %, which lists
    // each person of the type whose code or name is not null.
    const QString pattern = text + QLatin1Char('%');
    // Below the minimum the pattern is the empty text (not NULL), which only
    // a citizen id stored as empty text matches.
    const QString pidPattern = text.size() >= PidMinimumLength ? pattern : QStringLiteral("");
    ExceptionReport::guarded([&] {
        if (QueryFind->isActive())
            QueryFind->close();
        QueryFind->paramByName(QStringLiteral("PersonTypeID")).setAsSmallInt(PersonTypeID);
        QueryFind->paramByName(QStringLiteral("PersonCode")).setAsString(pattern);
        QueryFind->paramByName(QStringLiteral("FirstName")).setAsString(pattern);
        QueryFind->paramByName(QStringLiteral("LastName")).setAsString(pattern);
        QueryFind->paramByName(QStringLiteral("PID")).setAsString(pidPattern);
        QueryFind->open();
    });
}

void TFormDialogFindPerson::AcceptRecord()
{
    // Before the first search, or when nothing matched, accepting does nothing: the dialog stays
    // open and PersonID keeps its value.
    if (!QueryFind->isActive() || QueryFind->recordCount() < 1)
        return;
    if (ExceptionReport::guarded(
            [&] { PersonID = QueryFind->fieldByName(QStringLiteral("PersonID"))->asInteger(); }))
        BtnCloseClick();
}
