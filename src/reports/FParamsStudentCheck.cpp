#include "reports/FParamsStudentCheck.h"

#include "core/data/DataModule.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

namespace
{

// The colours of the groups ($BBGGRR as designed).
constexpr quint32 OuterPen = 4902399;
constexpr quint32 InnerPen = 16765348;
constexpr quint32 TitleColour = 4902399;

// Moves a look-up to its first row and shows that row's key in the combo
// (none when the list is empty).
void chooseFirst(Query *lookup, DBLookupCombo *combo, const QString &keyField)
{
    lookup->first();
    combo->setKeyValue(lookup->isEmpty() ? QVariant() : lookup->fieldByName(keyField)->value());
}

} // namespace

TFrameParamsStudentCheck::TFrameParamsStudentCheck(QWidget *owner) : TFrameMasterParams(owner)
{
    setupUi(this);
    setUpLookups();
    setUpLook();
    connect(EditProA4, &QRadioButton::clicked, this, &TFrameParamsStudentCheck::EditProA4Click);
    connect(EditProF4, &QRadioButton::clicked, this, &TFrameParamsStudentCheck::EditProF4Click);
    connect(EditLanF4, &QRadioButton::clicked, this, &TFrameParamsStudentCheck::EditLanF4Click);
    connect(EditThai, &QRadioButton::clicked, this, &TFrameParamsStudentCheck::EditThaiClick);
    connect(EditEng, &QRadioButton::clicked, this, &TFrameParamsStudentCheck::EditEngClick);
}

Query *TFrameParamsStudentCheck::makeLookup(const QStringList &sql)
{
    auto *query = new Query(DM->DBConnection.get(), this);
    query->setSql(sql);
    query->setReadOnly(true);
    return query;
}

void TFrameParamsStudentCheck::setUpLookups()
{
    QueryBRoom = makeLookup({QStringLiteral("SELECT RoomID, RoomName"), QStringLiteral("FROM RegBRoom"),
                             QStringLiteral("WHERE ActiveStatus = 1"), QStringLiteral("ORDER BY RoomID")});
    QueryBTerm = makeLookup({QStringLiteral("SELECT TermID, TermName"), QStringLiteral("FROM RegBTerm"),
                             QStringLiteral("WHERE ActiveStatus = 1"), QStringLiteral("ORDER BY TermID")});
    QueryBClass =
        makeLookup({QStringLiteral("SELECT ClassID, ClassSName, CurriculumID, ClassName, ClassNameEng"),
                    QStringLiteral("FROM RegBClass"), QStringLiteral("WHERE ActiveStatus = 1"),
                    QStringLiteral("ORDER BY ClassID")});
    DSBClass = new DataSource(QueryBClass, this);
    DSBRoom = new DataSource(QueryBRoom, this);
    DSBTerm = new DataSource(QueryBTerm, this);

    const struct {
        DBLookupCombo *combo;
        DataSource *source;
        const char *key;
        const char *shown;
    } combos[] = {{EditClass, DSBClass, "ClassID", "ClassSName"},
                  {EditRoom, DSBRoom, "RoomID", "RoomName"},
                  {EditTerm, DSBTerm, "TermID", "TermName"}};
    for (const auto &c : combos) {
        c.combo->setListSource(c.source);
        c.combo->setKeyField(QLatin1String(c.key));
        c.combo->setListFields({QLatin1String(c.shown)});
        c.combo->setImmediatePost(true);
    }
}

void TFrameParamsStudentCheck::setUpLook()
{
    const struct {
        QFrame *panel;
        QFrame *inner;
        QLabel *title;
    } groups[] = {{PanelClassRoom, ShapeClassRoom, LabelClassRoomTitle},
                  {PanelOrder, ShapeOrder, LabelOrderTitle},
                  {PanelLanguage, ShapeLanguage, LabelLanguageTitle},
                  {PanelLecturer, nullptr, nullptr}};
    Look::stylePanel(this, Look::back());
    for (const auto &g : groups) {
        Look::styleBox(g.panel, Look::back(), Look::fromBgr(OuterPen));
        if (g.inner) {
            Look::styleBox(g.inner, QColor(), Look::fromBgr(InnerPen));
            g.inner->lower();
        }
        if (g.title) {
            g.title->setStyleSheet(QStringLiteral("color: %1; background: %2;")
                                       .arg(Look::css(Look::fromBgr(TitleColour)), Look::css(Look::back())));
            g.title->adjustSize();
        }
    }
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(11);
    for (QWidget *control : findChildren<QWidget *>()) {
        if (qobject_cast<QLabel *>(control) || qobject_cast<QRadioButton *>(control))
            control->setFont(small);
    }
}

void TFrameParamsStudentCheck::FormShow()
{
    ExceptionReport::guarded([this] {
        for (Query *lookup : {QueryBTerm, QueryBClass, QueryBRoom}) {
            if (!lookup->isActive())
                lookup->open();
        }
        chooseFirst(QueryBClass, EditClass, QStringLiteral("ClassID"));
        chooseFirst(QueryBRoom, EditRoom, QStringLiteral("RoomID"));
        chooseFirst(QueryBTerm, EditTerm, QStringLiteral("TermID"));
    });
    EditYear->setValue(DM->AcademicYear);
    EditYear->setFocus();
}

void TFrameParamsStudentCheck::choosePortrait()
{
    ReportIndex = EditThai->isChecked() ? 0 : 2;
}

void TFrameParamsStudentCheck::EditProA4Click()
{
    choosePortrait();
}

void TFrameParamsStudentCheck::EditProF4Click()
{
    choosePortrait();
}

void TFrameParamsStudentCheck::EditLanF4Click()
{
    ReportIndex = EditThai->isChecked() ? 1 : 3;
}

void TFrameParamsStudentCheck::EditThaiClick()
{
    ReportIndex = EditLanF4->isChecked() ? 1 : 0;
}

void TFrameParamsStudentCheck::EditEngClick()
{
    ReportIndex = EditLanF4->isChecked() ? 3 : 2;
}
