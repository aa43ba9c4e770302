#pragma once

#include "platform/widgets/DBEdit.h"

// A DBEdit with an edit mask in the classic notation "mask;save;blank":
// '0' a required digit, '9' an optional digit, '#' an optional digit or sign,
// 'L'/'l' a required/optional letter, 'A'/'a' a required/optional letter or
// digit, 'C'/'c' a required/optional character, '>' and '<' upper and lower
// case, "<>" no case change, '\' the next character as it is; every other
// character is shown as it is. A second part "0" stores the text without
// those fixed characters; the third gives the blank character. By default
// the field stores the text as shown ("01/06" for the mask "##/##"). A text
// with no character typed counts as empty.
class DBMaskEdit : public DBEdit
{
    Q_OBJECT

  public:
    explicit DBMaskEdit(QWidget *parent = nullptr);

    QString editMask() const { return m_editMask; }
    void setEditMask(const QString &mask);

    // The Qt input mask for a mask in the classic notation.
    static QString toInputMask(const QString &mask);

  protected:
    QVariant valueFromText(const QString &text, bool &write) const override;

  private:
    // The characters typed into the editable places, blanks left out.
    QString typedText() const;

    QString m_editMask;
    bool m_saveLiterals = true;
    QChar m_blank = QLatin1Char('_');
    QList<bool> m_literal; // per position of the shown text
};
