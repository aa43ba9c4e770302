/*
 * Turns the layout and language choices into a report slot, next to the usual term, class, room
 * and year choices. Layout and language are separate button groups, so each click handler combines
 * the button just clicked with the state of the other group and writes ReportIndex anew. The order
 * in which the user clicks therefore does not matter. Construction creates the look-ups before
 * styling the controls; showing the panel opens them and resets the choices.
 */
#include "reports/FParamsStudentCheck.h"

#include "core/data/DataModule.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"
#include "reports/ParamsLook.h"
#include "reports/ParamsLookups.h"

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

void TFrameParamsStudentCheck::setUpLookups()
{
    QueryBRoom = ParamsLookups::newRoomLookup(this);
    QueryBTerm = ParamsLookups::newTermLookup(this);
    // This panel's class list also carries the hidden ClassName and ClassNameEng.
    QueryBClass =
        ParamsLookups::newClassLookup(this, {QStringLiteral("ClassName"), QStringLiteral("ClassNameEng")});
    DSBClass = ParamsLookups::bindClasses(this, EditClass, QueryBClass);
    DSBRoom = ParamsLookups::bindRooms(this, EditRoom, QueryBRoom);
    DSBTerm = ParamsLookups::bindTerms(this, EditTerm, QueryBTerm);
}

void TFrameParamsStudentCheck::setUpLook()
{
    // One row per group; the lecturer group has neither inner frame nor title, hence the null
    // tests in the loop.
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
        // The panel is its own outer frame here.
        Look::styleBox(g.panel, Look::back(), ParamsLook::outerPen());
        if (g.inner) {
            ParamsLook::styleInnerFrame(g.inner);
            // Moves the frame beneath its sibling widgets, which it could otherwise cover.
            g.inner->lower();
        }
        if (g.title) {
            ParamsLook::styleTitle(g.title);
            g.title->adjustSize();
        }
    }
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(11);
    // findChildren searches recursively, so labels and radio buttons nested inside the group
    // panels are reached too.
    for (QWidget *control : findChildren<QWidget *>()) {
        if (qobject_cast<QLabel *>(control) || qobject_cast<QRadioButton *>(control))
            control->setFont(small);
    }
}

void TFrameParamsStudentCheck::FormShow()
{
    // The year and focus are set outside the guarded block, so a look-up error reported there does
    // not prevent them.
    ExceptionReport::guarded([this] {
        for (Query *lookup : {QueryBTerm, QueryBClass, QueryBRoom}) {
            // Queries still open from an earlier showing are not opened again.
            if (!lookup->isActive())
                lookup->open();
        }
        ParamsLookups::chooseFirst(QueryBClass, EditClass);
        ParamsLookups::chooseFirst(QueryBRoom, EditRoom);
        ParamsLookups::chooseFirst(QueryBTerm, EditTerm);
    });
    EditYear->setValue(DM->AcademicYear);
    EditYear->setFocus();
}

void TFrameParamsStudentCheck::choosePortrait()
{
    // Both portrait buttons share these slots, so ReportIndex does not tell A4 from F4. Thai
    // unchecked counts as English and gives 2.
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
    // Landscape unchecked counts as portrait. For example, from landscape Thai (1), a click on
    // English gives 3, and a portrait button then gives 2.
    ReportIndex = EditLanF4->isChecked() ? 1 : 0;
}

void TFrameParamsStudentCheck::EditEngClick()
{
    ReportIndex = EditLanF4->isChecked() ? 3 : 2;
}
