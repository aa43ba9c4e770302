#pragma once

#include "core/ui/Fmasterframe.h"
#include "core/ui/ModuleIds.h"
#include "platform/dataset/Query.h"
#include "ui_FSystemUser.h"

class DataSource;

// The users of the program (SysMUser), the teacher each user is, and each
// user's rights per screen (SysTUserPermit). The stored password is a hash
// and never shown: the password box shows a placeholder, and only a typed
// password replaces the stored one.
class TFrameSystemUser : public TFrameMasterFrame, public Ui::TFrameSystemUser
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::SystemUser;
    // What the password box shows instead of the stored password.
    static const QString PasswordPlaceholder;

    explicit TFrameSystemUser(QWidget *owner = nullptr);
    ~TFrameSystemUser() override;

    Query *QueryUser = nullptr;
    Query *QueryPermit = nullptr;  // the current user's rights
    Query *QueryBModule = nullptr; // the screens of this program
    Query *QueryBPermit = nullptr; // the permit levels
    Query *QueryBPerson = nullptr; // the teachers
    DataSource *DSUser = nullptr;
    DataSource *DSPermit = nullptr;
    DataSource *DSBModule = nullptr;
    DataSource *DSBPermit = nullptr;
    DataSource *DSBPerson = nullptr;
    // The record counters, shown over the gap of their bar titles.
    QLabel *LabeRecordCoun = nullptr;
    QLabel *LabePermitCoun = nullptr;

    void OpenFrame(int PermitID) override;
    void FindData() override;
    void LeaveFrame() override;

    void QueryUserAfterOpen(Query &dataSet);
    void QueryUserAfterInsert(Query &dataSet);
    void QueryUserBeforePost(Query &dataSet);
    void QueryUserAfterCancel(Query &dataSet);
    void QueryUserPostError(Query &dataSet, const DatabaseError &error, DataAction &action);
    void QueryPermitAfterOpen(Query &dataSet);
    void QueryPermitBeforePost(Query &dataSet);

    // Typing in the password box.
    void EditPasswordKeyPress();
    // Links the user to a teacher chosen in the find dialog.
    void BtnFindClick();
    // Gives rights to the selected users through the select-module dialog.
    void BtnDupClick();
};
