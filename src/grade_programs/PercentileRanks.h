#pragma once

#include <QString>
#include <QVector>

// The percentile rank (PR) of each graduate's GPA within the class: the share of the class below
// the GPA plus half of those who share it, in percent of the class size, as a text of two or more
// integer digits and two decimals cut (not rounded): "05.12", "37.50", "100.00".
class PercentileRanks
{
  public:
    // One row of the class's GPA distribution: the GPA as the database gives it, and how many
    // graduates have it.
    struct GpaGroup {
        QString gpa;
        int graduates = 0;
    };

    // The rank of a GPA not in the table.
    static const QString NotRanked; // "0000"
    // The rank of a GPA text that is not a number, and of every GPA of a class of no graduates.
    static const QString ZeroRank; // "00.00"

    // Refills the table from the distribution, in ascending order of GPA, over a class of
    // classSize graduates. A class size of 0 ranks every GPA ZeroRank; the table
    // grows to the distribution's size.
    void calculate(const QVector<GpaGroup> &distribution, int classSize);

    // The rank of the first entry whose GPA equals the value exactly, or NotRanked.
    QString rankOf(double gpa) const;
    // The rank of a GPA read as text: ZeroRank when it is not a number, otherwise rankOf.
    QString rankOfText(const QString &gpa) const;

    int size() const { return int(m_gpas.size()); }

    // The GPA text as a number, the same conversion for the table and the look-up; 0.0 when it is
    // not a number.
    static double gpaValue(const QString &gpa, bool *ok = nullptr);
    // The rank text of a percentage: formatted to eleven decimals (rounded there), then cut to two.
    static QString rankText(double percent);

  private:
    QVector<double> m_gpas;
    QVector<QString> m_ranks;
};
