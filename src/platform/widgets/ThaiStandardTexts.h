#pragma once

#include <QTranslator>

class QCoreApplication;

// Thai texts for what Qt itself draws: the standard buttons of message boxes
// and button boxes, the details button of a message box, and the file
// dialog. Qt ships no Thai catalogue, so the texts are kept here; installed
// once on the application, they serve every dialog. Texts not in the table
// stay as Qt gives them.
class ThaiStandardTexts : public QTranslator
{
    Q_OBJECT

  public:
    explicit ThaiStandardTexts(QObject *parent = nullptr);

    // Installs a translator owned by the application; dialogs made after this
    // show the Thai texts.
    static ThaiStandardTexts *install(QCoreApplication *application);

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
};
