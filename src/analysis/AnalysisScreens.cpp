#include "analysis/AnalysisScreens.h"

void RegisterAnalysisScreens() {}
