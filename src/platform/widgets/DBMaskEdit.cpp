/*
 * Translates a classic edit mask into a Qt input mask and turns the shown text back into the value
 * to store. parseMask does the translation and also records which shown positions are fixed
 * characters. setEditMask keeps that record, and typedText uses it to separate what the user typed
 * from what the mask supplied, which valueFromText needs to recognise an empty entry.
 */
#include "platform/widgets/DBMaskEdit.h"

namespace
{

struct ParsedMask {
    QString qtMask;      // without the blank part
    QList<bool> literal; // per shown position
    bool saveLiterals = true;
    QChar blank = QLatin1Char('_');
};

// These characters have a meaning in a Qt mask, so as fixed characters they need a backslash.
bool isQtMaskMeta(QChar c)
{
    return QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}").contains(c);
}

ParsedMask parseMask(const QString &mask)
{
    ParsedMask parsed;
    const QStringList parts = mask.split(QLatin1Char(';'));
    const QString body = parts.value(0);
    if (parts.size() > 1 && parts.at(1).trimmed() == QLatin1String("0"))
        parsed.saveLiterals = false;
    if (parts.size() > 2 && !parts.at(2).isEmpty())
        parsed.blank = parts.at(2).at(0);

    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        // Every placeholder or fixed character adds exactly one entry to literal. Case marks add
        // none, because they take up no position in the shown text.
        auto placeholder = [&](const char *qt) {
            parsed.qtMask += QLatin1String(qt);
            parsed.literal << false;
        };
        // The backslash takes no position of its own: the mask "D00" becomes "\D99" with the
        // entries true, false, false.
        auto literal = [&](QChar ch) {
            if (isQtMaskMeta(ch))
                parsed.qtMask += QLatin1Char('\\');
            parsed.qtMask += ch;
            parsed.literal << true;
        };
        switch (c.unicode()) {
        // The two notations use the digits the other way round: in Qt 9 is the required digit and
        // 0 the optional one.
        case '0':
            placeholder("9");
            break;
        case '9':
            placeholder("0");
            break;
        case '#':
            placeholder("#");
            break;
        case 'L':
            placeholder("A");
            break;
        case 'l':
            placeholder("a");
            break;
        case 'A':
            placeholder("N");
            break;
        case 'a':
            placeholder("n");
            break;
        case 'C':
            placeholder("X");
            break;
        case 'c':
            placeholder("x");
            break;
        case '!':
            break; // leading blanks: nothing to do in Qt
        case '>':
            // Either order of the pair becomes Qt's '!', which ends case conversion; the second
            // character is skipped.
            if (i + 1 < body.size() && body.at(i + 1) == QLatin1Char('<')) {
                parsed.qtMask += QLatin1Char('!');
                ++i;
            } else {
                parsed.qtMask += QLatin1Char('>');
            }
            break;
        case '<':
            if (i + 1 < body.size() && body.at(i + 1) == QLatin1Char('>')) {
                parsed.qtMask += QLatin1Char('!');
                ++i;
            } else {
                parsed.qtMask += QLatin1Char('<');
            }
            break;
        case '\\':
            if (i + 1 < body.size())
                literal(body.at(++i));
            break;
        default:
            literal(c);
            break;
        }
    }
    return parsed;
}

} // namespace

DBMaskEdit::DBMaskEdit(QWidget *parent) : DBEdit(parent) {}

QString DBMaskEdit::toInputMask(const QString &mask)
{
    const ParsedMask parsed = parseMask(mask);
    // An empty input mask turns masking off in the line edit, so no blank part may be added.
    if (parsed.qtMask.isEmpty())
        return {};
    return parsed.qtMask + QLatin1Char(';') + parsed.blank;
}

void DBMaskEdit::setEditMask(const QString &mask)
{
    m_editMask = mask;
    const ParsedMask parsed = parseMask(mask);
    m_saveLiterals = parsed.saveLiterals;
    m_blank = parsed.blank;
    m_literal = parsed.literal;
    setInputMask(toInputMask(mask));
    // Comes last, so the field's value is laid out under the new mask.
    reload();
}

QString DBMaskEdit::typedText() const
{
    // text() leaves out the blanks and would shift the positions against m_literal; displayText
    // keeps them.
    const QString shown = displayText();
    QString typed;
    for (int i = 0; i < shown.size(); ++i) {
        if (i < m_literal.size() && m_literal.at(i))
            continue;
        if (shown.at(i) != m_blank)
            typed += shown.at(i);
    }
    return typed;
}

QVariant DBMaskEdit::valueFromText(const QString &text, bool &write) const
{
    if (inputMask().isEmpty())
        return DBEdit::valueFromText(text, write);
    const QString typed = typedText();
    // For "##/##" an untouched editor shows "__/__" and would otherwise store the slash; typedText
    // gives "" for it.
    if (typed.trimmed().isEmpty())
        return DBEdit::valueFromText(QString(), write);
    // "01/06" is stored as it stands, or as "0106" when the mask's second part is 0.
    return DBEdit::valueFromText(m_saveLiterals ? text : typed, write);
}
