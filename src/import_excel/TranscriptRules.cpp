/*
 * Turns the texts and readings of a transcript row into codes and figures by rules without state;
 * texts are matched by fragments, and the first fragment that fits decides.
 */
#include "import_excel/TranscriptRules.h"

#include <cmath>

namespace TranscriptRules
{

namespace
{

constexpr int HoursPerCredit = 40;

} // namespace

int subjectType(const QString &cell)
{
    if (cell.contains(QStringLiteral("ฐาน")))
        return 1;
    if (cell.contains(QStringLiteral("กรรม")))
        return 9;
    return 2;
}

int learningArea(const QString &cell)
{
    static const QString names[] = {QStringLiteral("ไทย"), QStringLiteral("คณ"), QStringLiteral("วิท"),
                                    QStringLiteral("สัง"),  QStringLiteral("สุข"), QStringLiteral("ศิล"),
                                    QStringLiteral("งาน"), QStringLiteral("ต่าง")};
    for (int i = 0; i < 8; ++i)
        if (cell.contains(names[i]))
            return i + 1;
    return 9;
}

CreditsAndHours creditsAndHours(const Intake::Reading<double> &credits, const Intake::Reading<qint64> &hours)
{
    const auto given = [](const auto &reading) { return reading.value.has_value() || reading.refused(); };
    CreditsAndHours result;
    result.credits = credits.value;
    result.hours = hours.value;
    // The steps build on each other. Empty credits with 60 hours become 0 here, the hours stay,
    // and the last step makes 60 / 40 = 1.5 of them. Credits of 1.5 with empty hours give 60. A
    // typed 0 beside non-zero hours is replaced in the same way.
    if (!given(credits) && !hours.refused())
        result.credits = 0.0;
    if (!given(hours) && result.credits)
        result.hours = qint64(std::trunc(*result.credits * HoursPerCredit));
    if (result.credits == 0.0 && result.hours && *result.hours != 0)
        result.credits = double(*result.hours) / HoursPerCredit;
    return result;
}

int term(const QString &cell)
{
    if (cell.isEmpty())
        return 0;
    const QChar last = cell.back();
    return last >= QLatin1Char('0') && last <= QLatin1Char('9') ? last.digitValue() : 0;
}

} // namespace TranscriptRules
