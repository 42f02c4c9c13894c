#pragma once
// What services know of the session: passed in, never read from globals.
#include <QDate>

namespace vx::school {

struct SessionContext {
    int userId = 0;
    int studyYearId = 0;  // the working study year
    QDate yearFrom;       // its first day
    QDate yearTo;         // its last day
    bool logStatements = false; // statement log (NetSave) on
};

// The context of the signed-in session (gUserId, gStudyYearId, gYearFromDate, gYearToDate, gNetSave).
SessionContext sessionContext();

// The working study year's id (gStudyYearId); an empty one reads as 0. Windows only: services
// take the year from their context.
int workingYear();

} // namespace vx::school
