#pragma once

#include "core/ui/Fmasterframe.h"
#include "core/ui/ModuleIds.h"
#include "grade_programs/GradeExportChoices.h"

#include <QHash>
#include <QString>

class ProgressPanel;
class QCheckBox;
class QComboBox;
class ThaiDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTextEdit;
class QTimer;

// The grade export screen of the System menu: the user picks one of five targets and its
// options, starts the export with the button of the target's page and chooses the folder or file;
// a worker (TiGPAThread) writes it with the options taken at the start, and the screen follows its
// status, bar and log until it ends. Only targets the worker can write are offered.
class TFrameSystemExportToGPA : public TFrameMasterFrame
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::SystemExportGradeProgram;

    explicit TFrameSystemExportToGPA(QWidget *owner = nullptr);
    ~TFrameSystemExportToGPA() override;

    void OpenFrame(int PermitID) override;

    // The radio handlers: page, button caption and the top options of each target.
    void EditDepartmentClick();
    void EditGPAClick();
    void EditOBECClick();
    void EditOPECClick();
    void EditPP3Click();
    // The start of all three buttons: checks the options, asks for the output and starts the worker.
    void BtnGPAClick();

    // The checked target.
    GradeExportTarget target() const;
    // The options as they stand now, with the output given.
    GradeExportChoices choices(const QString &exportPath) const;
    // Why the options cannot start an export (a Thai sentence), or the empty text.
    QString refusal() const;

    QLabel *LabelStatus;
    QProgressBar *ProgressBarProcess;
    QTextEdit *RichLoad;
    QSpinBox *EditYear;
    QComboBox *EditClass;
    QComboBox *EditCourseID;
    QRadioButton *EditDepartment, *EditGPA, *EditOBEC, *EditOPEC, *EditPP3;
    QStackedWidget *PageControl;
    QPushButton *BtnDepartment, *BtnGPA, *BtnPP3;
    QRadioButton *Edit5Term, *Edit6Term;
    QLabel *LabelPermit, *LabelFlag;
    ThaiDateEdit *EditDate;
    QComboBox *EditFlag;
    QCheckBox *EditExportM6;
    QComboBox *EditClassEx;
    ThaiDateEdit *EditPP3Date;
    QComboBox *EditCurriculumID;
    QLabel *Label1, *Label4, *Label6;
    QTimer *Timer1;

    // The output of the last start: a folder or a file by target.
    QString ExportPath;
    // The worker's pause after each status text, in milliseconds.
    int PauseMs = 1000;

  private:
    void buildLayout();
    void fillLists();
    void setStartButtons(bool enabled);
    void setTopOptions(bool classOn, bool yearOn, bool courseOn);
    void setOptionsEnabled(bool enabled);
    void runEnded();
    QString askOutput();

    ProgressPanel *m_progress;
    int m_permit = 0;
    QHash<QWidget *, bool> m_lockedOptions; // each locked control's state before the run
};
