#pragma once
// A register of enrolments (bus users, hostel residents, activity participants): students join a
// master (an area and its bus, a room, an activity) for the working year and are relieved again.
// Every change is one transaction on the register's connection; a refusal is a DbError with its
// message and leaves nothing written. Reads and writes only: the screen over it is
// school/ComerEntryScreen.h.
//
// The relieve rule is the base's: an enrolment relieved on its own join date is deleted, any
// other is marked relieved with the date and the reason; the batch always marks. Both need the
// delete right ("Access Denied").
#include "db/LookupQueries.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace vx::school {

// One enrolment as a listed row names it: student, year, join date and the register's master
// ids (bus and area; room; activity).
struct EnrolmentKey {
    qint64 studentNo = 0;
    int studyYearId = 0;
    QDate joined;
    QList<qint64> masters;
    bool operator==(const EnrolmentKey&) const = default;
};

struct JoinRequest {
    qint64 studentNo = 0;
    QString master;    // the area, room or activity as picked or typed
    QString dependent; // the bus of the area (registers with a dependent pick)
    QDate joined;
    bool option = false; // single trip
};

// A list as the screen shows it. The statement is keyed: "#key" the student number, "#Year",
// "#Joined" (date), "#Master1", "#Master2" the key's parts, "#Name" the student's name and
// "#MasterName" the master's name as the relieve panel shows them. Its rows come ordered by
// the grouping columns.
struct EnrolmentListLayout {
    BoundSql sql;
    QList<int> groupCols; // none, one or two grouping columns
    int labelCol = 0;
    QList<int> hiddenCols;
    QList<QPair<int, QString>> captions; // caption row texts set after the fill (level captions)
    int rowHeight = 400;
    int fitWidth = 8000;
};

enum class RelieveOutcome { Deleted, Marked };

class EnrolmentRegister {
public:
    EnrolmentRegister(QSqlDatabase db, const SessionContext& context);
    virtual ~EnrolmentRegister();
    EnrolmentRegister(const EnrolmentRegister&) = delete;
    EnrolmentRegister& operator=(const EnrolmentRegister&) = delete;

    // The name in the student's placement of the working year (not withdrawn, with a master
    // row), or nothing.
    virtual std::optional<QString> studentName(qint64 studentNo) const;
    // The master look-up of a typed prefix (first column: the name to pick).
    virtual BoundSql masterSearchSql(const QString& prefix) const = 0;
    // The choices of the dependent pick for a master (the buses serving an area).
    virtual QStringList dependentChoices(const QString& master) const;
    // Free places of the master (and dependent), or nothing when the register keeps none.
    virtual std::optional<qint64> freePlaces(const QString& master, const QString& dependent) const;

    virtual void join(const JoinRequest& request) = 0;
    // The year's enrolments; alternateOrder is the screen's second order (F5).
    virtual EnrolmentListLayout listLayout(bool alternateOrder, const QString& nameFilter) const = 0;
    // The open enrolments for the batch relieve; its last column is the mark.
    virtual EnrolmentListLayout batchLayout(bool alternateOrder) const;

    RelieveOutcome relieve(const EnrolmentKey& key, const QDate& date, const QString& reason);
    // Every key marked relieved on date with the empty reason '', all or none.
    void relieveBatch(const QList<EnrolmentKey>& keys, const QDate& date);

    QSqlDatabase db() const { return m_db; }
    const SessionContext& context() const { return m_context; }
    // The reason column's length; a longer reason is refused ("Reason can hold at most N characters").
    virtual int reasonLength() const { return 40; }

protected:
    // Within the caller's transaction; the rows affected.
    virtual int deleteEnrolment(const EnrolmentKey& key) = 0;
    virtual int markRelieved(const EnrolmentKey& key, const QDate& date, const QString& reason) = 0;
    // One statement on the register's connection, in the statement log when it is on.
    int execute(const QString& sql, const QVariantList& values) const;

private:
    QSqlDatabase m_db;
    SessionContext m_context;
};

} // namespace vx::school
