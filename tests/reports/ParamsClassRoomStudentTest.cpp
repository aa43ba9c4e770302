/*
 * Drives the parameter panel for year, term, class and room, together with its radio buttons for
 * report, paper and signer. Each test gets a panel that has already been shown once, and then
 * changes its controls and reads back the values and the report index.
 */
#include "reports/FParamsClassRoomStudent.h"

#include "support/DataModuleFixture.h"

namespace
{

struct ParamsClassRoomStudentTest : DataModuleFixture {
    std::unique_ptr<TFrameParamsClassRoomStudent> panel;

    void SetUp() override
    {
        DataModuleFixture::SetUp();
        // The year is set before the panel is shown, because ShowPanel resets the year field to
        // it.
        dm.AcademicYear = 2566;
        panel = std::make_unique<TFrameParamsClassRoomStudent>();
        panel->ShowPanel();
    }
};

TEST_F(ParamsClassRoomStudentTest, ShowingResetsTheChoicesToTheYearAndTheFirstRows)
{
    // Each choice is moved off its starting value, so a control that ShowPanel forgot would fail
    // the comparison below.
    panel->EditTerm->setKeyValue(2);
    panel->EditClass->setKeyValue(4);
    panel->EditRoom->setKeyValue(2);
    panel->EditYear->setValue(2500);
    panel->EditF2->click();
    panel->ShowPanel();
    EXPECT_EQ(panel->GetReportIndex(), 0);
    EXPECT_EQ(panel->EditYear->value(), 2566);
    EXPECT_EQ(QVariantList(
                  {panel->EditTerm->keyValue(), panel->EditClass->keyValue(), panel->EditRoom->keyValue()}),
              QVariantList({1, 0, 0}));
    EXPECT_EQ(panel->EditTerm->displayText(), QStringLiteral("ภาคเรียนที่ 1"));
    EXPECT_EQ(panel->EditClass->textForKey(4), QStringLiteral("ป.1"));
}

TEST_F(ParamsClassRoomStudentTest, TheReportChoiceSetsTheReportIndexAndTheOtherChoicesDoNot)
{
    EXPECT_TRUE(panel->EditF1->isChecked() && panel->EditProA4->isChecked() &&
                panel->EditTeacher->isChecked());
    // The paper and signer clicks come while the index is 1, so a handler that reset it would
    // show. F1 then takes it back to 0 and F2 to 1 again.
    const QList<std::pair<QRadioButton *, int>> clicks = {{panel->EditF2, 1},
                                                          {panel->EditProF4, 1},
                                                          {panel->EditLecturer, 1},
                                                          {panel->EditF1, 0},
                                                          {panel->EditF2, 1}};
    for (const auto &[button, index] : clicks) {
        button->click();
        EXPECT_EQ(panel->GetReportIndex(), index) << button->objectName().toStdString();
    }
    // The paper and the signer are groups of their own.
    EXPECT_TRUE(panel->EditF2->isChecked() && panel->EditProF4->isChecked() &&
                panel->EditLecturer->isChecked());
}

} // namespace
