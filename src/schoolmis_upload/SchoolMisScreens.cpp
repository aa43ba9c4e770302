#include "schoolmis_upload/SchoolMisScreens.h"

void RegisterSchoolMisScreens() {}
