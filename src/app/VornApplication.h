#pragma once

#include <QApplication>

// The application object. An exception that leaves an event handler is shown
// by the standard exception dialog instead of ending the program. Qt's own
// buttons and dialogs get their Thai texts here, once for the whole program.
class VornApplication : public QApplication
{
    Q_OBJECT

  public:
    VornApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
