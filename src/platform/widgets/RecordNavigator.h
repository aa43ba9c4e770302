#pragma once

#include "platform/dataset/DataSource.h"
#include <QList>

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class DataSource;
class Query;
class QToolButton;

enum class NavigatorButton {
    First,
    Prior,
    Next,
    Last,
    Insert,
    Edit,
    Delete,
    Post,
    Cancel,
};

// A row of buttons that moves through and edits the query of a data source.
// Each button is enabled only when its action makes sense for the bound
// query's state, position and read-only flag; without a data source, or with
// a closed query, every button is disabled.
class RecordNavigator : public QWidget
{
    Q_OBJECT

  public:
    // Shows every button.
    explicit RecordNavigator(QWidget *parent = nullptr);
    // Shows the given buttons, in the given order.
    explicit RecordNavigator(const QList<NavigatorButton> &buttons, QWidget *parent = nullptr);
    ~RecordNavigator() override;

    static QList<NavigatorButton> allButtons();

    QList<NavigatorButton> buttons() const { return m_order; }
    // Null for a button this navigator does not show.
    QToolButton *button(NavigatorButton which) const;

    // Names the buttons prefix + "First", prefix + "Prior", ...
    void setButtonObjectNames(const QString &prefix);
    static QString buttonName(NavigatorButton which);

    void setHint(NavigatorButton which, const QString &hint);
    QString hint(NavigatorButton which) const;

    DataSource *dataSource() const { return m_source; }
    // Binds the navigator; the listed buttons stay off while this source is bound.
    void setDataSource(DataSource *source, const QList<NavigatorButton> &keptOff = {});

    // Runs after a click, before the button's action; throwing stops the action.
    std::function<void(NavigatorButton)> beforeAction;
    // Asked before a delete; false keeps the row. By default asks the user.
    std::function<bool()> confirmDelete;

    // Re-reads the bound query and enables the buttons accordingly.
    void updateButtons();

  signals:
    // After a button's action has run without error.
    void actionDone(NavigatorButton which);

  private:
    void buildButtons(const QList<NavigatorButton> &buttons);
    void buttonClicked(NavigatorButton which);
    void runAction(NavigatorButton which);
    bool askDelete();
    Query *boundQuery() const;
    void bindSignals();

    QList<NavigatorButton> m_order;
    QToolButton *m_buttons[9] = {};
    QPointer<DataSource> m_source;
    QList<NavigatorButton> m_keptOff;
};
