#pragma once
// Fixtures and helpers of the shell tests.
#include "db/AccessSettings.h"
#include "core/Globals.h"
#include "ui/Messages.h"
#include "core/Password.h"
#include "core/Program.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "school/FeesFilter.h"
#include "shell/MenuTable.h"
#include "shell/UserMenus.h"
#include "shell/WindowRegistry.h"
#include "shell/frmLogin.h"
#include "support/TestDb.h"

#include <QDate>
#include <QDialog>
#include <QThread>
#include <QStringList>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace vx::shelltest {

inline void resetProgramState()
{
    MessageService::instance().reset();
    shell::resetWindowRegistry();
    shell::setUserAuthenticated(false);
    gUserId.clear();
    gUserName.clear();
    gCanAdd = gCanEdit = gCanView = gCanDelete = gCanPrint = gCanDiscount = gCanLockDates = false;
    gStudyYearId.clear();
    gStudyYearName.clear();
    gYearFromDate = QDate();
    gYearToDate = QDate();
    school::gFeesBillsIdList.clear();
    gFeesIdList.clear();
    gOtherFeesIdList.clear();
    gAllowBusFees = gAllowHostelFees = gAllowActivityFees = gAllowTcFee = gAllowApplicationFee = false;
}

// The code the program ended with inside fn; -1 when fn returned.
inline int programEndCode(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const ProgramEnded& e) {
        return e.code;
    }
    return -1;
}

// A settings row with this value, whether it existed or not.
inline void setSetting(const QString& key, const QString& value)
{
    test::ensureSetting(key, value);
    SetAccessSetting(key, value);
}

struct UserRow {
    int id;
    QString name;
    QString password;
    QString active = QStringLiteral("Y");
    // EADD, EEDIT, EVIEW, EDELETE, RPRINT, Discount, DLOCK; an invalid value writes NULL
    QVariantList rights = {QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"),
                           QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y")};
};

// Replaces the user's row.
inline void putUser(const UserRow& u)
{
    runQuery(QStringLiteral("delete from usermaster where userid = ?"), {u.id});
    // Hashing is slow on purpose: each password is hashed once per run.
    static QHash<QString, QString> hashes;
    if (!hashes.contains(u.password))
        hashes.insert(u.password, hashPassword(u.password));
    QVariantList values{u.id, u.name, hashes.value(u.password), u.active};
    values += u.rights;
    runQuery(QStringLiteral("insert into usermaster (userid, username, password, Active, EADD, EEDIT, EVIEW, EDELETE, "
                            "RPRINT, Discount, DLOCK, Processby) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 999)"),
             values);
}

inline void putStudyYear(int id, const QString& name, const QDate& from, const QDate& to)
{
    runQuery(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate, NewJoin) "
                            "values (?, ?, ?, ?, ?)"),
             {id, name, from, to, from});
}

// The menu catalogue in menu order, written when the database has none yet.
inline void ensureMenuCatalogue()
{
    if (queryValue(gConn(), QStringLiteral("select 1 from MenuHead")).isValid())
        return;
    QString top;
    int dispNo = 1000;
    for (const shell::MenuItem& m : shell::menuTable()) {
        const bool catalogued = m.kind == shell::MenuKind::Head || m.nameText() == QLatin1String("mnuExit");
        if (!catalogued || m.level > 2)
            continue;
        if (m.level == 1)
            top = m.nameText();
        runQuery(QStringLiteral("insert into MenuHead (Menuid, MenuName, Headid, DispNo) values (?, ?, ?, ?)"),
                 {m.nameText(), m.captionText(), top, dispNo});
        dispNo += 100;
    }
}

// UserMenu rows of a user: "Parentmenuid/Menuid" in a stable order.
inline QStringList userMenuRows(int userId)
{
    QStringList rows;
    QSqlQuery q = runQuery(QStringLiteral("select Parentmenuid, Menuid from UserMenu where Userid = ? order by Menuid"),
                           {userId});
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
    return rows;
}

inline void grant(int userId, const QString& menuId, const QString& parentId, const QString& caption = QString())
{
    runQuery(QStringLiteral("insert into UserMenu (Userid, Menuid, MenuName, Parentmenuid) values (?, ?, ?, ?)"),
             {userId, menuId, caption.isNull() ? QVariant() : QVariant(caption), parentId});
}

// A window that counts how often it was created (loaded).
inline int& loadCount(const QString& name)
{
    static QHash<QString, int> counts;
    return counts[name];
}

inline void registerProbe(const QString& name)
{
    loadCount(name) = 0;
    shell::registerWindow(name, [name](QWidget* parent) {
        ++loadCount(name);
        auto* w = new QWidget(parent);
        w->setObjectName(name);
        return w;
    });
}

// Queues a handler for the next modal dialog, cast to its type.
template <typename Dialog, typename Fn>
void onDialog(Fn fn)
{
    MessageService::instance().queueDialog([fn](QDialog* d) {
        auto* typed = qobject_cast<Dialog*>(d);
        EXPECT_NE(typed, nullptr) << "unexpected dialog " << d->objectName().toStdString();
        if (!typed)
            return static_cast<int>(QDialog::Rejected);
        fn(typed);
        return d->result();
    });
}

// Another workstation: runs work in a transaction on a second connection and keeps it open
// until save, run here on the main connection, waits for one of its locks; then it commits.
// Gives the other side's error text, empty when it committed.
inline QString raceAnotherWorkstation(test::TestDatabase& tdb, const std::function<void(QSqlDatabase&)>& work,
                                      const std::function<void()>& save)
{
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<bool> otherDone{false};
    std::atomic<bool> saveWaited{false};
    std::atomic<int> otherPid{0};
    QString otherError;
    std::thread other([&] {
        const QString name = test::uniqueName(QStringLiteral("other"));
        {
            QSqlDatabase db = tdb.openSecondConnection(name);
            try {
                otherPid = queryValue(db, QStringLiteral("select pg_backend_pid()")).toInt();
                if (!db.transaction())
                    throw DbError::from(db);
                work(db);
                started = true;
                for (int i = 0; i < 500 && !release; ++i)
                    QThread::msleep(10);
                if (!db.commit())
                    throw DbError::from(db);
            } catch (const DbError& e) {
                otherError = e.message();
                started = true;
                db.rollback();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        otherDone = true;
    });
    while (!started)
        QThread::msleep(5);
    const int savePid = queryValue(gConn(), QStringLiteral("select pg_backend_pid()")).toInt();
    // Let the other side commit once save waits for one of its locks.
    std::thread watcher([&] {
        const QString name = test::uniqueName(QStringLiteral("watch"));
        {
            QSqlDatabase db = tdb.openSecondConnection(name);
            for (int i = 0; i < 500 && !otherDone && !saveWaited; ++i) {
                saveWaited = queryValue(db, QStringLiteral("select ? = any (pg_blocking_pids(?))"),
                                        {otherPid.load(), savePid}).toBool();
                if (!saveWaited)
                    QThread::msleep(10);
            }
            release = true;
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    save();
    watcher.join();
    other.join();
    EXPECT_TRUE(saveWaited || !otherError.isEmpty()) << "the save did not wait for the other workstation";
    return otherError;
}

// What another workstation's save of a new row does: the table lock, then the next id.
inline void insertNextUnderLock(QSqlDatabase& db, const QString& table, const QString& idColumn, const QString& insert)
{
    execQuery(db, QStringLiteral("lock table %1 in share row exclusive mode").arg(table));
    execQuery(db, insert, {GetMaxId(db, table, idColumn)});
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        tdb = std::make_unique<test::TestDatabase>(dbPrefix);
        ensureMenuCatalogue();
    }
    void TearDown() override
    {
        shell::resetWindowRegistry();
        tdb.reset();
        resetProgramState();
    }
    const QStringList& shown() const { return MessageService::instance().shown(); }

    std::unique_ptr<test::TestDatabase> tdb;
    // set before SetUp: the school database is named as a settings file with this prefix names
    // it (empty: a name of its own)
    QString dbPrefix;
};

} // namespace vx::shelltest
