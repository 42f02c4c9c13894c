#pragma once
// What a class timetable is built from: the timetable's classes, sections and subjects, the
// sections of each class, the weekly periods of a subject in a class, the subjects a staff
// member teaches, the staff allotments per class-section and the combined classes. Each save
// is one transaction; refusals are DbErrors with the window's texts.
#include "school/SessionContext.h"

#include <QList>
#include <QString>
#include <optional>

namespace vx::timetable {

inline const QString kTimetableNothingToSave = QStringLiteral("Nothing to save");

// The three name masters of the timetable.
enum class NameMaster { Class, Section, Subject };

struct NameMasterInput {
    QString idText;  // the id box: left at proposedId, or a typed id
    int proposedId = 0;
    QString name;    // trimmed
    bool active = true;
};

// The next id of the master (a proposal: a box left at it takes the id at save under a lock).
int proposeNameMasterId(NameMaster master);

// Saves a class, section or subject: a box left at its proposal adds it under the next id, a
// typed id (whole, above 0) replaces that row ("Please Enter Valid ID" otherwise). Refused: an
// empty name ("Please Enter Class Name", "... Section Name", "... Subject Name"), the name of
// another row of the master, ignoring letter case ("This Name is Already Exists"). Gives the id.
int saveNameMaster(const school::SessionContext& session, NameMaster master, const NameMasterInput& input);

// Every ticked class with every ticked section; pairs already there stay as they are.
void saveClassSections(const school::SessionContext& session, const QList<qint64>& classIds,
                       const QList<qint64>& sectionIds);

// Every ticked class with every ticked subject gets the same weekly periods; a pair saved again
// keeps its id.
void saveClassSubjects(const school::SessionContext& session, const QList<qint64>& classIds,
                       const QList<qint64>& subjectIds, int periods);

// Every ticked staff member teaches every ticked subject.
void saveStaffSubjects(const school::SessionContext& session, const QList<qint64>& staffIds,
                       const QList<qint64>& subjectIds);

// A staff member's periods in one class-section for one subject.
struct Allotment {
    int classSectionId = 0;
    int subjectId = 0;
    int periods = 0;        // rows without periods are not written
    bool classTeacher = false;
};

// The staff member's allotments with periods above 0, each replacing the pair's row under its id.
void saveAllotments(const school::SessionContext& session, int staffId, const QList<Allotment>& allotments);

// A new combined class under the next id with a member per ticked class, section and subject
// (the class itself is always written). Gives its id.
int saveCombinedClass(const school::SessionContext& session, const QString& name, const QList<qint64>& classIds,
                      const QList<qint64>& sectionIds, const QList<qint64>& subjectIds);
int proposeCombinedClassId();

// A staff member of the allotment tab: the periods planned over all his or her allotments.
struct StaffLoad {
    int staffId = 0;
    QString name;
    std::optional<int> planned; // none without allotments
};

// Staff neither cancelled nor inactive, by Staffid.
QList<StaffLoad> staffLoads();

// A class-section whose class has a subject the staff member teaches.
struct ClassSectionLine {
    QString subjectName;
    int classSectionId = 0;
    QString className;
    QString sectionName;
    int periods = 0;     // the subject's weekly periods in the class
    int planned = 0;     // allotted to any staff member in this class-section
    QString classStaff;  // this staff member's class-teacher flag as stored
    int subjectId = 0;
};

// By subject, class and section.
QList<ClassSectionLine> classSectionLines(int staffId);

// Whether the text typed into an allotment cell is taken: digits only (empty too), at most
// periods - planned.
bool allotmentFits(const QString& text, int periods, int planned);

} // namespace vx::timetable
