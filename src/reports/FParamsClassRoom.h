#pragma once

#include "platform/dataset/DataSource.h"
#include "reports/FMasterParams.h"

#include "ui_FParamsClassRoom.h"

class Query;

// The panel of the class list: one academic year, class and room. The report
// reads EditYear's text and the keys of EditClass and EditRoom directly.
class TFrameParamsClassRoom : public TFrameMasterParams, public Ui::TFrameParamsClassRoom
{
    Q_OBJECT

  public:
    explicit TFrameParamsClassRoom(QWidget *owner = nullptr);

    // Read-only look-ups on the shared connection. QueryBTerm belongs to the
    // panel's set of look-ups but this panel has no term choice and never opens it.
    Query *QueryBClass = nullptr;
    Query *QueryBRoom = nullptr;
    Query *QueryBTerm = nullptr;
    DataSource *DSBClass = nullptr;
    DataSource *DSBRoom = nullptr;
    DataSource *DSBTerm = nullptr;

  protected:
    // Opens the look-ups that are closed, chooses the first class and room and
    // the current academic year, and puts the focus on the year.
    void FormShow() override;
};
