#pragma once

#include <QString>
#include <optional>

// The printable texts of the national tests stored with a student's enrolment: the O-NET result
// (a title by curriculum, then the subjects' scores two to a line, aligned with blanks) and the
// B-NET remark.
namespace NationalTestText
{

using Score = std::optional<double>; // empty: no score

struct ONetScores {
    Score thai, math, science, social, health, art, job, eng;
};

// The score as "0.00", rounded half away from zero on its 15-digit form; "0.00" when empty.
QString scoreText(const Score &score);
// The blanks after a left score: 11 less one and a half per character, none below zero.
QString padding(const QString &scoreText);
// The O-NET text: four subjects without a social-studies score, five without an arts score,
// otherwise eight. Nothing when no subject has a score.
std::optional<QString> nationResult(int curriculum, const ONetScores &scores);
// The B-NET remark of the four subjects' texts as typed ("00" for an empty one).
QString bnetRemark(int curriculum, const QString &pali, const QString &buddhaHistory, const QString &dhamma,
                   const QString &discipline);

} // namespace NationalTestText
