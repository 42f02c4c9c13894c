#pragma once
// Grade bands (MarkGrade): a value takes the band with FromMark <= value <= ToMark within its
// domain; a value in no band has an empty grade. Bands reached by one look-up never overlap:
// single marks and subject totals look in every band, so no two bands share a value.
#include "core/Money.h"
#include "school/SessionContext.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vx::exams {

// The longest sub-group a band holds (MarkGrade.SubGroupName).
inline constexpr int kBandSubGroupLength = 10;

struct GradeBand {
    int id = 0;
    QString name;
    QString subGroup;
    bool final = false;
    Money from;
    Money to;
};

// Which bands a look-up reads: all of them (a mark, a subject total), those of one sub-group
// (a sub-group total) or the final ones (a subject group's total).
enum class GradeDomain { All, SubGroup, Final };

// The grade of a value within a domain; empty when no band holds it.
QString gradeOf(const QList<GradeBand>& bands, Money value, GradeDomain domain, const QString& subGroup = QString());

// The same as an SQL expression over a value expression (and, for SubGroup, a sub-group
// expression), both code text, never input.
QString gradeSql(const QString& valueExpr, GradeDomain domain, const QString& subGroupExpr = QString());

// Every band, by id.
QList<GradeBand> loadGradeBands();

// Throws "Grade bands overlap at <value>" when two stored bands share a value.
void checkBandsApart();
// Every band, by id, after the same check.
QList<GradeBand> loadGradeBandsApart();

// A band as typed in the window. idText is used when typedId is set (a whole number; empty is
// 0) and replaces that band; otherwise the band takes the next free id at save.
struct GradeBandInput {
    bool typedId = false;
    QString idText;
    QString name;
    QString subGroup;
    bool final = false;
    QString fromMark;
    QString toMark;
};

// Saves a band and returns its id. Refusals: " Enter Grade Name", "Invalid Grade ID",
// "Invalid Amount" (a bound that is not a plain number), "From Mark cannot be above To Mark",
// the text lengths, and "Grade bands overlap at <value>" (with any band: single marks and
// subject totals look in every band).
int saveGradeBand(const school::SessionContext& session, const GradeBandInput& band);

// The band of an id, for Edit.
std::optional<GradeBand> loadGradeBand(int id);

// The sub-groups of the subjects that a band can hold, by name.
QStringList bandSubGroups();

} // namespace vx::exams
