#include "grade_programs/GradeProgramScreens.h"

void RegisterGradeProgramScreens() {}
