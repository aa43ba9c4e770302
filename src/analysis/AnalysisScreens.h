#pragma once

// Registers the screens of the charts, the pivot tables and the grid exports.
void RegisterAnalysisScreens();
