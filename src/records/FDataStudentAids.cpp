// The student record's editing aids: the district and tambon lists that
// follow the chosen province and district, the copy buttons, the photo load,
// the colour of an invalid citizen id and the page buttons.

#include "records/FDataStudent.h"

#include "core/data/DataModule.h"
#include "core/ui/UserPrompts.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/AddressCascade.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/PictureField.h"
#include "platform/widgets/PictureFile.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

namespace
{

const QString BlankPID = QString(13, QLatin1Char(' '));

} // namespace

void TFrameDataStudent::BindAids()
{
    // Each address's lists follow its own province and district.
    AddressCascade::bind(DBERProvinceID, DBERDistrictID, DBERTambonID);
    AddressCascade::bind(DBEProvinceID, DBEDistrictID, DBETambonID);

    connect(BtnCopy, &QAbstractButton::clicked, this, [this] { BtnCopyClick(); });
    connect(BtnFCpy, &QAbstractButton::clicked, this, [this] { BtnFCpyClick(); });
    connect(BtnMCpy, &QAbstractButton::clicked, this, [this] { BtnMCpyClick(); });
    connect(DBIPicture, &DBImage::doubleClicked, this, [this] { DBIPictureDblClick(); });
    connect(DBEPID, &QLineEdit::textChanged, this, [this] { DBEPIDPropertiesChange(); });
    DBEPID->installEventFilter(this);
    connect(BtnTab1, &QAbstractButton::clicked, this, [this] { BtnTab1Click(); });
    connect(BtnTab2, &QAbstractButton::clicked, this, [this] { BtnTab2Click(); });
    DBEPIDPropertiesChange();
}

bool TFrameDataStudent::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBEPID && event->type() == QEvent::MouseButtonRelease)
        DBEPIDClick();
    return TFrameMasterFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------- copy buttons

void TFrameDataStudent::BtnCopyClick()
{
    static const char *const pairs[][2] = {
        {"HomeNo", "RHomeNo"},     {"GroupNo", "RGroupNo"},       {"Soi", "RSoi"},
        {"Road", "RRoad"},         {"ProvinceID", "RProvinceID"}, {"DistrictID", "RDistrictID"},
        {"TambonID", "RTambonID"}, {"PostCode", "RPostCode"},
    };
    ExceptionReport::guarded([&] {
        if (!QueryAddress->isEditing())
            QueryAddress->edit(); // a student without an address row starts one
        for (const auto &pair : pairs)
            QueryAddress->fieldByName(QLatin1String(pair[0]))
                ->setValue(QueryAddress->fieldByName(QLatin1String(pair[1]))->value());
    });
}

void TFrameDataStudent::CopyParentToGuardian(const QString &parent)
{
    ExceptionReport::guarded([&] {
        if (!QueryStudent->isEditing())
            QueryStudent->edit();
        for (const char *part : {"PrefixID", "FirstName", "LastName", "PID"})
            QueryStudent->fieldByName(QStringLiteral("Guardian") + QLatin1String(part))
                ->setValue(QueryStudent->fieldByName(parent + QLatin1String(part))->value());
    });
}

void TFrameDataStudent::BtnFCpyClick()
{
    CopyParentToGuardian(QStringLiteral("Father"));
}

void TFrameDataStudent::BtnMCpyClick()
{
    CopyParentToGuardian(QStringLiteral("Mother"));
}

// ---------------------------------------------------------------- photo

void TFrameDataStudent::DBIPictureDblClick()
{
    // A file of another kind, or one that does not decode, stores nothing:
    // the student's stored photo stays as it was.
    const auto postNewStudent = [this] {
        if (QueryPerson->state() == DataSetState::Insert)
            QueryPerson->post(); // the new student needs its PersonID first
    };
    PictureField::load(Prompts().OpenFile({PictureFile::dialogTitle(), PictureFile::dialogFilters()}),
                       PictureSide, *QueryPicture, QStringLiteral("Picture"), postNewStudent);
}

// ---------------------------------------------------------------- citizen id

void TFrameDataStudent::DBEPIDPropertiesChange()
{
    QPalette palette = DBEPID->palette();
    palette.setColor(QPalette::Base, TDM::IsValidPID(DBEPID->text())
                                         ? QApplication::palette(DBEPID).color(QPalette::Base)
                                         : Look::fromBgr(0x0000FF));
    DBEPID->setPalette(palette);
}

void TFrameDataStudent::DBEPIDClick()
{
    if (DBEPID->text() == BlankPID)
        DBEPID->setCursorPosition(0);
}

// ---------------------------------------------------------------- pages

void TFrameDataStudent::BtnTab1Click()
{
    PageControl1->setCurrentIndex(0);
    BtnTab1->setChecked(true);
}

void TFrameDataStudent::BtnTab2Click()
{
    PageControl1->setCurrentIndex(1);
    BtnTab2->setChecked(true);
}
