#pragma once

#include "core/ui/Fmasterframe.h"
#include "core/ui/ModuleIds.h"
#include "platform/dataset/Query.h"
#include "ui_FBasicSchool.h"

#include <QPointer>
#include <QString>
#include <functional>

class DataSource;
class QToolButton;

// The school's own record: the one row of ComMSchool with its codes, names,
// term dates, address, contacts, class-list options and emblem. The row can
// be edited and saved here but neither added nor removed, so the main
// window's insert and delete buttons stay off while the frame is shown.
// The program's own copies of these settings are read at start, so a saved
// change takes effect at the next start.
class TFrameBasicSchool : public TFrameMasterFrame, public Ui::TFrameBasicSchool
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::BasicSchool;
    // The emblem is stored at most this many pixels on its longer side.
    static constexpr int PictureSide = 300;

    explicit TFrameBasicSchool(QWidget *owner = nullptr);
    ~TFrameBasicSchool() override;

    Query *QuerySchool = nullptr;
    Query *QueryBProvince = nullptr;
    Query *QueryBDistrict = nullptr;
    Query *QueryBTambon = nullptr;
    Query *QueryBDirectorPost = nullptr;
    DataSource *DSSchool = nullptr;
    DataSource *DSBProvince = nullptr;
    DataSource *DSBDistrict = nullptr;
    DataSource *DSBTambon = nullptr;
    DataSource *DSBDirectorPost = nullptr;

    void OpenFrame(int PermitID) override;
    void LeaveFrame() override;

    void QuerySchoolBeforePost(Query &DataSet);
    void QuerySchoolPostError(Query &DataSet, const DatabaseError &E, DataAction &Action);
    void DBIPictureDblClick();

  private:
    void BindEditors();
    void BindEvents();
};
