#pragma once

#include <QString>

// How a transcript row's subject columns become the subject's codes and figures.
namespace TranscriptRules
{

// 1 basic ("ฐาน"), 9 activity ("กรรม"), otherwise 2 additional.
int subjectType(const QString &cell);
// The learning area named anywhere in the text, the first of Thai, mathematics, science, social
// studies, health, arts, work and foreign languages; 9 when none is named.
int learningArea(const QString &cell);

struct CreditsAndHours {
    double credits = 0;
    int hours = 0;
};
// Credits and full hours, either worked out from the other at 40 hours a credit.
CreditsAndHours creditsAndHours(const QString &creditsCell, const QString &hoursCell);

// The term: the last character of the cell as a digit, 0 when empty or not a digit.
int term(const QString &cell);

} // namespace TranscriptRules
