#pragma once

#include "platform/intake/ValueIntake.h"

#include <QString>
#include <optional>

// How a transcript row's subject columns become the subject's codes and figures.
namespace TranscriptRules
{

// 1 basic ("ฐาน"), 9 activity ("กรรม"), otherwise 2 additional.
int subjectType(const QString &cell);
// The learning area named anywhere in the text, the first of Thai, mathematics, science, social
// studies, health, arts, work and foreign languages; 9 when none is named.
int learningArea(const QString &cell);

struct CreditsAndHours {
    std::optional<double> credits; // none: not to be stored
    std::optional<qint64> hours;
};
// Credits and full hours as read; where a cell is empty, worked out from the other at 40 hours a
// credit (both empty: 0 and 0). A cell that could not be read gives none, and nothing is worked
// out from it.
CreditsAndHours creditsAndHours(const Intake::Reading<double> &credits, const Intake::Reading<qint64> &hours);

// The term: the last character of the cell as a digit, 0 when empty or not a digit.
int term(const QString &cell);

} // namespace TranscriptRules
