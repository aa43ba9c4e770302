#pragma once

#include "core/ui/FrameHost.h"
#include "core/ui/ProgramPrompts.h"

#include <QPoint>
#include <QWidget>

class QLabel;
class QToolButton;
class QFrame;
class DataSource;
class TFrameMasterFrame;

// The base of the main window: a borderless window with its own caption bar,
// the host panel for one screen, the two record navigators and the find
// button, and the routing of find, keys and navigator actions to the screen.
class TFormMasterMain : public QWidget, public FrameHost
{
    Q_OBJECT

  public:
    explicit TFormMasterMain(QWidget *parent = nullptr);
    ~TFormMasterMain() override;

    // The smallest window the screens are laid out for: it fits a 1366 x 768
    // school screen with its task bar, and every screen shows all its labels
    // and editors whole at this size.
    static constexpr int MinimumWidth = 1024;
    static constexpr int MinimumHeight = 700;

    // The screen now shown in PanelMain: the start page or a menu frame.
    TFrameMasterFrame *CurrentMenu = nullptr;

    QFrame *PanelTop = nullptr;
    QWidget *PanelTopRight = nullptr;
    QLabel *LabelSystemName = nullptr;
    QLabel *LabelModuleName = nullptr;
    QToolButton *BtnMin = nullptr;
    QToolButton *BtnMax = nullptr;
    QToolButton *BtnClose = nullptr;
    QWidget *PanelMain = nullptr;
    QFrame *PanelBottom = nullptr;
    RecordNavigator *DBNavigator1 = nullptr;
    RecordNavigator *DBNavigator2 = nullptr;
    QToolButton *BtnFind = nullptr;

    // Runs the current screen's save check, frees what it hosts and frees it.
    // Callers that leave the screen on the user's behalf ask MayLeave first.
    void CloseCurrentFrame();
    // Whether the program may end now: the current screen does not refuse to
    // be left and no transfer runs; otherwise says why and returns false.
    bool MayClose() const;
    // Binds both navigators; null unbinds them and disables their buttons.
    void SetNavigatorDataSource(DataSource *source, const QList<NavigatorButton> &keptOff = {});
    DataSource *NavigatorDataSource() const;

    // The host of the start page and the menu frames.
    QWidget *WorkPanel() override { return PanelMain; }
    void BindNavigator(DataSource *source, const QList<NavigatorButton> &keptOff = {}) override
    {
        SetNavigatorDataSource(source, keptOff);
    }
    void ShowCaption(const QString &text) override;
    // The program's dialogs over this window, or the prompts given in their place.
    UserPrompts &Prompts() override { return m_givenPrompts ? *m_givenPrompts : m_prompts; }
    void SetPrompts(UserPrompts *prompts) { m_givenPrompts = prompts; }

    void BtnFindClick();
    void BtnMinClick();
    void BtnMaxClick();
    void BtnCloseClick();

  protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Where derived windows put their own caption-bar contents (the top buttons).
    QWidget *TopButtonArea() const { return m_topButtons; }

  private:
    void BuildLayout();
    QWidget *m_topButtons = nullptr;
    ProgramPrompts m_prompts{this};
    UserPrompts *m_givenPrompts = nullptr;
};
