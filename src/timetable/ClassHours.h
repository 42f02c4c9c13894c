#pragma once
// The periods of the school day (TimeTableMaster): class periods, breaks and lunch.
#include "school/SessionContext.h"

#include <QList>
#include <QString>
#include <optional>
#include <QTime>

namespace vx::timetable {

struct ClassHourInput {
    QString idText;    // the id box: left at proposedId, or a typed id
    int proposedId = 0;
    QTime start;
    QTime end;
    QString period;    // trimmed; at most 10 characters
    QString type;      // "CLASS", "BREAK" or "LUNCH"
};

struct ClassHour {
    int id = 0;
    QString period;
    QTime start;
    QTime end;
    QString type; // "CLASS", "BREAK" or "LUNCH" (any other stored letter)
};

// Every period by time of day.
QList<ClassHour> classHours();
std::optional<ClassHour> classHour(int id);

// The next period id (a proposal: a box left at it takes the id at save under the lock).
int proposeClassHourId();

// Saves the period: a box left at its proposal adds it under the next id, a typed id (whole,
// above 0) replaces that row; otherwise "Please Enter Valid Time Table ID". The times are
// stored on one fixed date. Refused, nothing written: an empty name ("Please Enter Period"), a
// type other than the three ("Please Select Valid Type"), an end not after the start ("End Time
// must be after Start Time"), hours that overlap another period ("The period overlaps" and its
// heading; periods may touch).
void saveClassHour(const school::SessionContext& session, const ClassHourInput& input);

} // namespace vx::timetable
