#pragma once

#include "core/ui/Fmasterframe.h"
#include "core/ui/ModuleIds.h"
#include "platform/dataset/Query.h"
#include "ui_FDataClassRoom.h"

#include <optional>

class DataGridModel;
class DataSource;
class QProgressBar;

// Places students into a class and a room for one academic year
// (RegTClassRoom). The right list holds the members of the chosen year, class
// and room; the left list offers last year's members of the class below that
// have no placement in the chosen year yet. The screen also keeps the
// school-wide order-number switch, renumbers a room, finds a student's room
// and back-fills the placements of earlier years.
class TFrameDataClassRoom : public TFrameMasterFrame, public Ui::TFrameDataClassRoom
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::DataClassRoom;

    explicit TFrameDataClassRoom(QWidget *owner = nullptr);
    ~TFrameDataClassRoom() override;

    // The highest curriculum among the placed classes; read when the screen opens.
    int MaxCurriculumID = 0;

    Query *QueryClassRoom = nullptr;    // the members of the chosen room (right list)
    Query *QueryOldClassRoom = nullptr; // last year's members still to be placed (left list)
    Query *QueryBClass = nullptr;
    Query *QueryBRoom = nullptr;
    Query *QueryBPerson = nullptr; // students offered in the code column
    Query *QueryFind = nullptr;
    Query *QueryMaxCur = nullptr;
    DataSource *DSClassRoom = nullptr;
    DataSource *DSOldClassRoom = nullptr;
    DataSource *DSBClass = nullptr;
    DataSource *DSBRoom = nullptr;
    DataSource *DSBPerson = nullptr;
    DataGridModel *GridOldClassRoomDBTableView = nullptr;
    DataGridModel *GridClassRoomDBTableView = nullptr;
    // The record counters, shown over the gap of their bar titles.
    QLabel *LabeRecordCount = nullptr;
    QLabel *LabeStudentCount = nullptr;
    // The back-fill's progress; covers the left counter while shown.
    QProgressBar *ProgressBarProcess = nullptr;

    void OpenFrame(int PermitID) override;
    void FindData() override;
    void LeaveFrame() override;
    void FrameKeyDown(int &Key, Qt::KeyboardModifiers Shift) override;

    // Rebuilds the right list, then the left one.
    void RefreshClassRoom();
    // Rebuilds the left list.
    void RefreshOldClassRoom();
    // Shows or hides the order-number column and the renumber button together.
    void ShowOrderNumber(bool show);

    // The year typed so far; empty while the field is empty or not a number.
    std::optional<int> Year() const;
    int ClassValue() const;
    int RoomValue() const;

    void EditYearPropertiesChange();
    void EditOldRoomPropertiesCloseUp();
    void RBtnAllClick();
    void EditOrderNumberClick();
    void BtnAddClick();
    void BtnDelClick();
    void BtnAddAllClick();
    void BtnDelAllClick();
    void BtnOrderNumberClick();
    void BtnHistoryClick();

    void QueryClassRoomAfterOpen(Query &dataSet);
    void QueryOldClassRoomAfterOpen(Query &dataSet);
    void QueryClassRoomBeforePost(Query &dataSet);
    void QueryClassRoomPostError(Query &dataSet, const DatabaseError &error, DataAction &action);

  private:
    QString OrderByLine() const;
    void CloseLists();
    // Shows a failed batch write as a refused write of the class list.
    void ReportBatchError(const DatabaseError &error);
    void ReopenClassRoom();

    int m_permit = 0;
    bool m_switchAtOpen = false; // the stored order-number switch when the screen opened
};
