/*
 * Builds the two printable result texts from scores and subject marks. nationResult picks one of
 * three layouts by which scores are present; line() then joins two subjects, each as its literal
 * and its score, with padding() evening out the width of the left score. bnetRemark fills a fixed
 * two-line pattern under a title. The functions keep no state and touch no database.
 */
#include "import_excel/NationalTestText.h"

#include "platform/text/NumberText.h"

#include <QStringList>
#include <QVector>
#include <cmath>

namespace NationalTestText
{

namespace
{

struct Subject {
    QString name;
    int blanks; // between the name and "คะแนนเต็ม"
    Score score;
};

QString literal(const Subject &subject)
{
    return subject.name + QString(subject.blanks, QLatin1Char(' ')) + QStringLiteral("คะแนนเต็ม 100 ได้ ");
}

QString line(const Subject &left, const std::optional<Subject> &right)
{
    const QString leftScore = scoreText(left.score);
    QString text = literal(left) + leftScore;
    if (right)
        text += padding(leftScore) + literal(*right) + scoreText(right->score);
    return text;
}

QString onetTitle(int curriculum)
{
    switch (curriculum) {
    case 1:
        return QStringLiteral("O-NET ระดับชั้นประถมศึกษาปีที่ 6");
    case 2:
        return QStringLiteral("O-NET ระดับชั้นมัธยมศึกษาปีที่ 3");
    case 3:
        return QStringLiteral("O-NET ระดับชั้นมัธยมศึกษาปีที่ 6");
    default:
        return {};
    }
}

QString orZeros(const QString &text)
{
    // Tests for empty, not blank: a cell of spaces is kept as typed.
    return text.isEmpty() ? QStringLiteral("00") : text;
}

} // namespace

QString scoreText(const Score &score)
{
    return NumberText::fixed(score.value_or(0), 2);
}

QString padding(const QString &scoreText)
{
    // The half is cut off: "85.00" has 5 characters, 7.5 becomes 7 and 4 blanks follow; "100.00"
    // has 6, giving 11 - 9 = 2. From 8 characters on the result would be negative, hence the floor
    // of 0 below.
    const int blanks = 11 - int(std::trunc(1.5 * scoreText.size()));
    return QString(qMax(0, blanks), QLatin1Char(' '));
}

std::optional<QString> nationResult(int curriculum, const ONetScores &s)
{
    if (!s.thai && !s.social && !s.eng && !s.math && !s.science && !s.health && !s.art && !s.job)
        return std::nullopt;
    const QString thai = QStringLiteral("ภาษาไทย"), math = QStringLiteral("คณิตศาสตร์");
    const QString science = QStringLiteral("วิทยาศาสตร์"), english = QStringLiteral("ภาษาอังกฤษ");
    const QString social = QStringLiteral("สังคมศึกษา ศาสนาและวัฒนธรรม");
    QStringList lines = {onetTitle(curriculum)};
    // The layout follows the two scores tested here, not the number of scores present: without
    // social studies an arts score is left unprinted, and a printed subject without a score shows
    // as 0.00.
    if (!s.social) {
        lines << line({thai, 15, s.thai}, Subject{science, 12, s.science})
              << line({math, 12, s.math}, Subject{english, 12, s.eng});
    } else if (!s.art) {
        lines << line({thai, 15, s.thai}, Subject{social, 4, s.social})
              << line({math, 12, s.math}, Subject{english, 29, s.eng}) << line({science, 12, s.science}, {});
    } else {
        lines << line({thai, 31, s.thai}, Subject{QStringLiteral("สุขศึกษาและพลศึกษา"), 10, s.health})
              << line({math, 28, s.math}, Subject{QStringLiteral("ศิลปะ"), 29, s.art})
              << line({science, 28, s.science}, Subject{QStringLiteral("การงานอาชีพและเทคโนโลยี"), 3, s.job})
              << line({social, 2, s.social}, Subject{english, 21, s.eng});
    }
    return lines.join(QLatin1Char('\n'));
}

QString bnetRemark(int curriculum, const QString &pali, const QString &buddhaHistory, const QString &dhamma,
                   const QString &discipline)
{
    // Any other curriculum leaves the title empty, and the remark then begins with a line break.
    QString title;
    if (curriculum == 2)
        title = QStringLiteral("B-NET ระดับชั้นมัธยมศึกษาปีที่ 3");
    else if (curriculum == 3)
        title = QStringLiteral("B-NET ระดับชั้นมัธยมศึกษาปีที่ 6");
    const QString first = QStringLiteral("ภาษาบาลี     ได้ ") + orZeros(pali) +
                          QStringLiteral("     ธรรม  ได้ ") + orZeros(dhamma);
    const QString second = QStringLiteral("พุทธประวัติ   ได้ ") + orZeros(buddhaHistory) +
                           QStringLiteral("     วินัย    ได้ ") + orZeros(discipline);
    return title + QLatin1Char('\n') + first + QLatin1Char('\n') + second + QLatin1Char('\n');
}

} // namespace NationalTestText
