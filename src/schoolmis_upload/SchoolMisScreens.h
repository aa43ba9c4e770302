#pragma once

// Registers the screens of the exchange of the school information system's files and the upload of persons.
void RegisterSchoolMisScreens();
