/*
 * Opens a receipt's transaction: students are locked, their settling lines are checked against
 * dues read after the lock, and the reference is drawn last, so a refused amount throws before any
 * reference is taken.
 */
#include "receipts/ReceiptWrite.h"

#include "receipts/StudentLock.h"
#include "db/Sql.h"
#include "school/Posting.h"

#include <QMap>
#include <algorithm>
#include <tuple>

namespace vx::receipts {

void checkWithinOpen(const QList<Settling>& settling, const QList<OpenDue>& open)
{
    // Lines of one due are added up first: 300 and 250 against a balance of 500 are refused as
    // 550, though each alone would fit. A due absent from open counts as balance 0.
    QMap<std::tuple<ReceiptKind, qint64, int>, Money> settled;
    for (const Settling& s : settling)
        settled[{s.kind, s.refno, s.studyYearId}] += s.amount;
    for (auto it = settled.cbegin(); it != settled.cend(); ++it) {
        const auto& [kind, refno, year] = it.key();
        Money balance;
        for (const OpenDue& d : open)
            if (d.kind == kind && d.refno == refno && d.studyYearId == year)
                balance += d.balance;
        if (it.value() > balance)
            throw DbError(QString::fromLatin1(kAboveOpenBalance));
    }
}

QString startReceipt(QSqlDatabase db, const CollectionContext& context, const ReceiptStart& start)
{
    if (!start.students.isEmpty()) {
        if (start.payingStudents)
            lockPayingStudents(db, context, start.students);
        else
            lockStudents(db, start.students);
    }
    if (start.openDues) {
        QList<qint64> students;
        for (const Settling& s : start.settling)
            if (!students.contains(s.studentNo))
                students << s.studentNo;
        std::sort(students.begin(), students.end());
        // Checked student by student, since the key in checkWithinOpen carries no student number.
        for (qint64 student : students) {
            QList<Settling> own;
            for (const Settling& s : start.settling)
                if (s.studentNo == student)
                    own << s;
            checkWithinOpen(own, start.openDues(student));
        }
    }
    return start.drawReference ? school::drawReference(db, context) : QString();
}

} // namespace vx::receipts
