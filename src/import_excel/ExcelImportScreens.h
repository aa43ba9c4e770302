#pragma once

// Registers the screens of the import of students, teachers, transcripts and national-test results from Excel
// workbooks.
void RegisterExcelImportScreens();
