/*
 * Turns a class's GPA distribution into rank texts held in two parallel lists, one entry per
 * group. calculate must run before a look-up can find anything, and rankOf then scans the lists
 * for the number.
 */
#include "grade_programs/PercentileRanks.h"

const QString PercentileRanks::NotRanked = QStringLiteral("0000");
const QString PercentileRanks::ZeroRank = QStringLiteral("00.00");

namespace
{

constexpr int RoundedDecimals = 11;
constexpr int KeptDecimals = 2;
constexpr int IntegerDigits = 2;

} // namespace

double PercentileRanks::gpaValue(const QString &gpa, bool *ok)
{
    bool converted = false;
    const double value = gpa.trimmed().toDouble(&converted);
    if (ok)
        *ok = converted;
    return converted ? value : 0.0;
}

QString PercentileRanks::rankText(double percent)
{
    // Rounding at eleven decimals first keeps a product that falls a hair under 37.5 from being
    // cut to 37.49.
    QString text = QString::number(percent, 'f', RoundedDecimals);
    text.chop(RoundedDecimals - KeptDecimals);
    const qsizetype integerDigits = text.indexOf(QLatin1Char('.'));
    if (integerDigits < IntegerDigits)
        text.prepend(QString(IntegerDigits - integerDigits, QLatin1Char('0')));
    return text;
}

void PercentileRanks::calculate(const QVector<GpaGroup> &distribution, int classSize)
{
    m_gpas.clear();
    m_ranks.clear();
    m_gpas.reserve(distribution.size());
    m_ranks.reserve(distribution.size());
    double below = 0.0;
    for (const GpaGroup &group : distribution) {
        m_gpas << gpaValue(group.gpa);
        // With 40 graduates, a lowest group of 3 gets 2.5 * 1.5 = 3.75, "03.75"; a next group of 5
        // gets 2.5 * (2.5 + 3), "13.75".
        if (classSize == 0)
            m_ranks << ZeroRank;
        else
            m_ranks << rankText(100.0 / classSize * (group.graduates * 0.5 + below));
        // Added after the rank, so a group counts itself only by half.
        below += group.graduates;
    }
}

QString PercentileRanks::rankOf(double gpa) const
{
    for (qsizetype i = 0; i < m_gpas.size(); ++i)
        if (m_gpas[i] == gpa)
            return m_ranks[i];
    return NotRanked;
}

QString PercentileRanks::rankOfText(const QString &gpa) const
{
    bool ok = false;
    const double value = gpaValue(gpa, &ok);
    return ok ? rankOf(value) : ZeroRank;
}
