#pragma once
// Placing students in another study year: the listing of a year's students, the promotion of
// the marked ones, the promotion of every student of mapped classes and the copy of bus
// enrolments into the next year. Each write is one transaction on the main connection. No widgets.
#include "db/LookupQueries.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <QSqlDatabase>

namespace vx::studentmaint {

inline const QString kNothingToSave = QStringLiteral("Nothing to save");

// The active students of a year, optionally of one class and one section (names resolved
// within their level), keyed by student number: captions SNo, Class, Section, StudentNo,
// StudentName, FeesPlan, ConcessName, Transfer (empty); ordered by class id, section id, number.
BoundSql promotionListSql(int studyYearId, const QString& className, const QString& sectionName);

struct SelectedPromotion {
    QString listedClass, listedSection;  // the list's filters: both must be chosen
    int sourceYearId = 0;                // the year the students were listed from
    std::optional<int> targetYearId;     // the chosen target year (its item data)
    QString changeClass, changeSection;  // empty: the student's own
    QList<qint64> marked;                // in grid order
};

struct PromotionResult {
    int moved = 0;
    QStringList skipped; // "<number> <name>" of students inactive in the target year
};

// "Select Class", "Select Section", "Please Select Valid Year", "Nothing to save" before
// anything is written; then every marked student still active in the source year is placed in
// the target year with his source year, semester and department entries, the chosen or his own
// class and section, his plan and concession category. A student inactive in the target year
// is left out and named.
PromotionResult promoteSelected(QSqlDatabase db, const SelectedPromotion& promotion, int userId, bool log);

struct ClassPair {
    QString fromClass, toClass;
};

// Every active student of each pair's from-class in the from-year goes to the pair's to-class
// of the to-year, keeping his section, plan, concession category and year, semester and
// department entries. All pairs' students are read before anything is written, so a student
// moves once; of two pairs with one from-class the later decides. "Please Select Valid Year"
// without both years, "Nothing to save" without a pair.
PromotionResult promoteAllClasses(QSqlDatabase db, std::optional<int> fromYearId, std::optional<int> toYearId,
                                  const QList<ClassPair>& pairs, int userId, bool log);

// Copies into the to-year, per student, his latest enrolment of the from-year that is not
// cancelled, when he is active in the from-year and has no enrolment of the to-year that is not
// cancelled; it starts on the to-year's first day. Two different years, else "Please Select
// Valid Year". Returns the enrolments added.
int copyBusEnrolments(QSqlDatabase db, std::optional<int> fromYearId, std::optional<int> toYearId, bool log);

// The id of an existing study year, else nullopt.
std::optional<int> existingYear(QSqlDatabase db, std::optional<int> studyYearId);

} // namespace vx::studentmaint
