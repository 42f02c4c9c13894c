#include "shell/frmCancelForm.h"
#include "ui/Session.h"
#include "db/Connection.h"

#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "core/Globals.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "output/PrintEntry.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "ui/Styling.h"
#include "shell/FeesFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QPushButton>

namespace vx::shell {

namespace {

using ListRequest = frmCancelForm::ListRequest;

// A bill-book filter clause, placed before or after the cancel-state clause.
struct FeesFilterText {
    QString before;
    QString after;
};

const char* const kKindCaptions[] = {
    "Student Fees Collection", "Bus Fees Collection", "Hostel Fees Collection", "Others Fees Collection",
    "DayBook Entry",           "Application Entry",   "TC Entry",               "Activity Fees Collection",
    "Stock Issue",             "Advance Fees Collection",
};

// The working year as a bound value; a year that is not a number matches nothing.
QVariant workingYear()
{
    bool ok = false;
    const int id = gStudyYearId.trimmed().toInt(&ok);
    return ok ? QVariant(id) : QVariant(QMetaType::fromType<int>());
}

QString cancelState(bool cancelOnly, const QString& column)
{
    return cancelOnly ? QStringLiteral(" and coalesce(%1, '') = 'Y'").arg(column)
                      : QStringLiteral(" and coalesce(%1, '') <> 'Y'").arg(column);
}

// One receipt table in the fee shape: reference, receipt number, date, student, roll number,
// summed amount, the user and the date of the last write.
struct FeeShape {
    QString table;
    QString trannoCol;
    QString trannoCaption;
    QString dateCol;
    bool outerJoins = false; // receipts that may name no student, of any year
};

QString feeSelect(const FeeShape& f)
{
    QString sql = QStringLiteral("select s.TranRefno as \"TranRefno\", s.%1 as \"%2\", "
                                 "to_char(s.%3, 'DD/MM/YYYY') as \"Trandate\", e.StudentNo as \"StudentNo\", ")
                      .arg(f.trannoCol, f.trannoCaption, f.dateCol);
    sql += f.outerJoins ? QStringLiteral("coalesce(e.StudentName, s.OtherFeesDet) as \"StudentName\", ")
                        : QStringLiteral("e.StudentName as \"StudentName\", ");
    sql += QStringLiteral("e.RollNo as \"RollNo\", sum(s.FeesAmount) as \"FeesAmount\", "
                          "(select username from usermaster where userid = s.Userid) as \"UserName\", "
                          "to_char(s.LastUpdate, 'DD/MM/YYYY') as \"LastUpdate\" ");
    const QString join = f.outerJoins ? QStringLiteral("left outer join") : QStringLiteral("inner join");
    sql += QStringLiteral("from %1 as s "
                          "%2 StudentEduDet as e on s.StudentNo = e.StudentNo and s.Studyyearid = e.Studyyearid "
                          "%2 StudentDetail as sd on e.StudentNo = sd.StudentNo and e.Studyyearid = ? ")
               .arg(f.table, join);
    return sql;
}

QString feeGroupBy(const FeeShape& f)
{
    QString sql = QStringLiteral(" group by s.TranRefno, s.%1, s.%2, e.StudentNo, e.StudentName, e.RollNo, "
                                 "s.Userid, s.LastUpdate")
                      .arg(f.trannoCol, f.dateCol);
    if (f.outerJoins)
        sql += QStringLiteral(", s.OtherFeesDet");
    return sql;
}

// The date clause: the From date alone, or the range when ranged.
QString dateClause(const QString& column, bool ranged, const QDate& from, const QDate& to, QVariantList& values)
{
    values << from;
    if (!ranged)
        return QStringLiteral("where s.%1 = ?").arg(column);
    values << to;
    return QStringLiteral("where s.%1 between ? and ?").arg(column);
}

// A list of the fee shape: joins, date clause, filter and cancel state, grouped.
BoundSql feeList(const FeeShape& f, const FeesFilterText& filter, bool ranged, const ListRequest& r)
{
    BoundSql b;
    b.values << workingYear();
    b.sql = feeSelect(f) + dateClause(f.dateCol, ranged, r.from, r.to, b.values) + filter.before
            + cancelState(r.cancelOnly, QStringLiteral("s.Cancel")) + filter.after + feeGroupBy(f);
    return b;
}

} // namespace

frmCancelForm::frmCancelForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCancelForm"));
    setWindowTitle(QStringLiteral("Cancellation Module"));

    cboModule = named(new QComboBox(this), "cboModule");
    DtpDate = makeDate(this, "DtpDate");
    dtpToDate = makeDate(this, "dtpToDate");
    chkCancelOnly = makeCheck(this, "chkCancelOnly", "Cancel Only");
    msfView = named(new Grid(this), "msfView");
    cmdView = makeButton(this, "cmdView", "&View");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* grid = new QGridLayout(this);
    auto* choice = new QHBoxLayout;
    choice->addWidget(makeLabel(this, "lblModule", "Module"));
    choice->addWidget(cboModule, 1);
    choice->addWidget(makeLabel(this, "lblDate", "Date"));
    choice->addWidget(DtpDate);
    choice->addWidget(makeLabel(this, "lblToDate", "To Date"));
    choice->addWidget(dtpToDate);
    choice->addWidget(chkCancelOnly);
    grid->addLayout(choice, 0, 0);
    grid->addWidget(msfView, 1, 0);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdView, cmdCancel, cmdPrint, cmdExcel, cmdExit})
        buttons->addWidget(b);
    grid->addLayout(buttons, 2, 0);
    grid->setRowStretch(1, 1);

    connect(cmdView, &QPushButton::clicked, this, &frmCancelForm::cmdView_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCancelForm::cmdCancel_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmCancelForm::cmdPrint_Click);
    connect(cmdExcel, &QPushButton::clicked, this, &frmCancelForm::cmdExcel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmCancelForm::cmdExit_Click);

    ApplyFormStyle(this);
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, DtpDate);
    ClearForm();
    resize(980, 560);
}

void frmCancelForm::ClearForm()
{
    const QDate today = QDate::currentDate();
    DtpDate->setDate(today);
    dtpToDate->setDate(today);
    cboModule->clear();
    for (const char* caption : kKindCaptions)
        cboModule->addItem(QString::fromLatin1(caption));
    cboModule->setCurrentIndex(-1);
}

frmCancelForm::ListRequest frmCancelForm::currentRequest() const
{
    ListRequest r;
    r.kind = cboModule->currentIndex();
    r.from = DtpDate->date();
    r.to = dtpToDate->date();
    r.cancelOnly = chkCancelOnly->isChecked();
    return r;
}

BoundSql frmCancelForm::listStatement(const ListRequest& r)
{
    const bool ticked = r.cancelOnly;
    switch (r.kind) {
    case KindStudentFees: {
        // School-fee receipts by the tick's dates, then arrear receipts of the From date only.
        const FeeShape fees{QStringLiteral("StudentFeesCollection"), QStringLiteral("Tranno"),
                            QStringLiteral("Tranno"), QStringLiteral("TranDate")};
        const FeeShape arrears{QStringLiteral("FeesArrearCollection"), QStringLiteral("Tranno"),
                               QStringLiteral("Tranno"), QStringLiteral("TranDate")};
        BoundSql first = feeList(fees, {GetFeesFilter(QStringLiteral("s"), true), QString()}, ticked, r);
        const BoundSql second = feeList(arrears, {}, false, r);
        first.sql += QStringLiteral(" union all ") + second.sql;
        first.values += second.values;
        return first;
    }
    case KindBusFees:
        return feeList({QStringLiteral("BusFeesCollection"), QStringLiteral("BusTranno"), QStringLiteral("TranNo"),
                        QStringLiteral("BusTrandate")},
                       {}, ticked, r);
    case KindHostelFees:
        return feeList({QStringLiteral("HostelFeesCollection"), QStringLiteral("HostelTranno"),
                        QStringLiteral("TranNo"), QStringLiteral("HostelTrandate")},
                       {}, ticked, r);
    case KindOtherFees:
        return feeList({QStringLiteral("OtherFeesCollection"), QStringLiteral("Tranno"), QStringLiteral("TranNo"),
                        QStringLiteral("Trandate"), true},
                       {QString(), GetOtherFeesFilter(QStringLiteral("s"), true)}, ticked, r);
    case KindActivityFees: {
        // Always the From date, narrowed again by the tick's dates: a range never widens it.
        const FeeShape f{QStringLiteral("ActivityFeesCollection"), QStringLiteral("ActivityTranno"),
                         QStringLiteral("TranNo"), QStringLiteral("ActivityTrandate")};
        BoundSql b;
        b.values << workingYear() << r.from;
        QString narrow;
        if (ticked) {
            narrow = QStringLiteral(" and s.ActivityTrandate between ? and ?");
            b.values << r.from << r.to;
        } else {
            narrow = QStringLiteral(" and s.ActivityTrandate = ?");
            b.values << r.from;
        }
        b.sql = feeSelect(f) + QStringLiteral("where s.ActivityTrandate = ?") + narrow
                + cancelState(ticked, QStringLiteral("s.Cancel")) + feeGroupBy(f);
        return b;
    }
    case KindAdvanceFees:
        // Advance receipts carry no fee id, so no bill-book filter applies.
        return feeList({QStringLiteral("AdvanceFeesDetail"), QStringLiteral("Tranno"), QStringLiteral("Tranno"),
                        QStringLiteral("Trandate")},
                       {}, ticked, r);
    case KindDayBook: {
        // One row per voucher and account outside the cash group; always the range.
        BoundSql b;
        b.values << r.from << r.to;
        b.sql = QStringLiteral("select s.TranRefno as \"TranRefno\", s.Tranno as \"Tranno\", "
                               "to_char(s.Trandate, 'DD/MM/YYYY') as \"Trandate\", e.Acctid as \"Acctid\", "
                               "e.AcctName as \"AcctName\", sum(s.Amount) as \"Amount\" "
                               "from AccTran as s inner join AccountMaster as e on s.AcctID = e.Acctid "
                               "where s.Trandate between ? and ?")
                + cancelState(ticked, QStringLiteral("s.Cancel"))
                + QStringLiteral(" and s.TranMode = 'DB' "
                                 "and e.Acctid not in (select Acctid from AccountMaster where AcctGroupid in (1)) "
                                 "group by s.TranRefno, s.Tranno, s.Trandate, e.Acctid, e.AcctName");
        return b;
    }
    case KindApplication: {
        BoundSql b;
        b.values << r.from << workingYear();
        b.sql = QStringLiteral("select s.TranRefno as \"Tranrefno\", s.RecpNo as \"Tranno\", "
                               "to_char(s.DateOfJoin, 'DD/MM/YYYY') as \"Trandate\", "
                               "s.ApplicationNo as \"ApplicationNo\", s.StudentName as \"StudentName\", "
                               "s.ApplicationFee as \"ApplicationFee\" "
                               "from StudentApplication as s "
                               "where s.DateOfJoin = ? and s.Studyyearid = ?")
                + cancelState(ticked, QStringLiteral("s.Cancel"));
        return b;
    }
    case KindTc: {
        // A live certificate is one still relieved; ticked lists the others.
        BoundSql b;
        b.values << r.from << workingYear();
        b.sql = QStringLiteral("select s.Tranrefno as \"Tranrefno\", s.RecpNo as \"Tranno\", "
                               "to_char(s.DOR, 'DD/MM/YYYY') as \"Trandate\", s.StudentNo as \"StudentNo\", "
                               "(select StudentName from StudentDetail where StudentNo = s.StudentNo) as \"StudentName\", "
                               "s.TCFee as \"TCFee\", s.OtherFee as \"OtherFee\" "
                               "from StudentRelieve as s "
                               "where s.DOR = ? and s.StudyYearid = ?")
                + (ticked ? QStringLiteral(" and coalesce(s.Relieved, '') <> 'Y'")
                          : QStringLiteral(" and coalesce(s.Relieved, '') = 'Y'"));
        return b;
    }
    case KindStockIssue: {
        // Issues of the From date with a live line that were not part of a school-fee receipt
        // (those go with their receipt); the tick is not read.
        BoundSql b;
        b.values << r.from;
        b.sql = QStringLiteral(
            "select s.Tranrefno as \"Tranrefno\", s.IssueNo as \"IssueNo\", "
            "to_char(s.IssueDate, 'DD/MM/YYYY') as \"IssueDate\", "
            "(select StudentName from StudentDetail where StudentNo = s.StudentNo) as \"StudentName\", "
            "(select sum(Qty) from StockIssueDet where Tranrefno = s.Tranrefno) as \"IssuedQty\" "
            "from StockIssue as s "
            "where exists (select 1 from StockIssueDet as d where d.Tranrefno = s.Tranrefno "
            "and coalesce(d.Cancel, '') <> 'Y') "
            "and not exists (select 1 from StudentFeesCollection as f where f.TranRefno = s.Tranrefno "
            "and f.Studyyearid = s.StudyYearid) "
            "and s.IssueDate = ?");
        return b;
    }
    default:
        return {};
    }
}

void frmCancelForm::showList(const ListRequest& request)
{
    const BoundSql b = listStatement(request);
    if (b.sql.isEmpty())
        return;
    if (!FillGridFromSql(msfView, b.sql, b.values, 350, -1, 0, false))
        return;
    // Drop the fill's empty last row; the reference stays in the hidden first column.
    msfView->setRows(msfView->rows() - 1);
    msfView->setColWidth(0, 0);
    FitGridColumns(msfView, 14500);
}

void frmCancelForm::viewKind(int kind)
{
    ListRequest r = currentRequest();
    r.kind = kind;
    m_list = r;
    showList(m_list);
}

void frmCancelForm::StudentFeesCollection() { viewKind(KindStudentFees); }
void frmCancelForm::BusFeesCollection() { viewKind(KindBusFees); }
void frmCancelForm::HostelFeesCollection() { viewKind(KindHostelFees); }
void frmCancelForm::OtherFeesCollection() { viewKind(KindOtherFees); }
void frmCancelForm::DayBookEntry() { viewKind(KindDayBook); }
void frmCancelForm::ApplicationEntry() { viewKind(KindApplication); }
void frmCancelForm::TCEntry() { viewKind(KindTc); }
void frmCancelForm::ActivityFeesCollection() { viewKind(KindActivityFees); }
void frmCancelForm::StockIssue() { viewKind(KindStockIssue); }
void frmCancelForm::AdvanceFeesCollection() { viewKind(KindAdvanceFees); }

void frmCancelForm::cmdView_Click()
{
    switch (cboModule->currentIndex()) {
    case KindStudentFees: StudentFeesCollection(); break;
    case KindBusFees: BusFeesCollection(); break;
    case KindHostelFees: HostelFeesCollection(); break;
    case KindOtherFees: OtherFeesCollection(); break;
    case KindDayBook: DayBookEntry(); break;
    case KindApplication: ApplicationEntry(); break;
    case KindTc: TCEntry(); break;
    case KindActivityFees: ActivityFeesCollection(); break;
    case KindStockIssue: StockIssue(); break;
    case KindAdvanceFees: AdvanceFeesCollection(); break;
    default: break;
    }
}

QString frmCancelForm::currentReference() const
{
    const int row = msfView->row();
    if (row < msfView->fixedRows() || row >= msfView->rows() || msfView->cols() < 1)
        return QString();
    return msfView->textMatrix(row, 0).trimmed();
}

bool frmCancelForm::cmdCancel_Click()
{
    if (!gCanDelete) {
        msgInfo(QStringLiteral("Access Denied"));
        return false;
    }
    // The list on show decides what is cancelled, whatever the combo shows now.
    const ListRequest list = m_list;
    const QString ref = list.kind < 0 ? QString() : currentReference();
    bool cancelled = false;
    if (!ref.isEmpty() && msgAsk(QStringLiteral("Cancel is Transaction")) == QMessageBox::Yes) {
        qlonglong studentNo = 0;
        if (list.kind == KindTc && msfView->cols() > 3)
            studentNo = msfView->textMatrix(msfView->row(), 3).trimmed().toLongLong();
        cancelled = runSave([&] {
            // The issue's lines still live before this cancel, summed per pending row. The
            // lock makes a second cancel of the same issue wait and then find none live.
            QList<QPair<int, qlonglong>> giveBack;
            if (list.kind == KindStockIssue) {
                queryValue(gConn(),
                           QStringLiteral("select count(*) from (select 1 from StockIssueDet "
                                          "where Tranrefno = ? for update) as l"),
                           {ref});
                QSqlQuery q = execQuery(gConn(),
                                        QStringLiteral("select Stockpendid, sum(Qty) from StockIssueDet "
                                                       "where Tranrefno = ? and coalesce(Cancel, '') <> 'Y' "
                                                       "and Stockpendid is not null group by Stockpendid"),
                                        {ref});
                while (nextRow(q))
                    giveBack.append({q.value(0).toInt(), q.value(1).toLongLong()});
            }
            callProcedure(QStringLiteral("sp_CancelUpdate"), {{QStringLiteral("@Tranrefno"), ref}, GetUserIdParam()});
            if (list.kind == KindTc) {
                ExecuteSql(QStringLiteral("update StudentRelieve set Relieved = 'N' where Tranrefno = ?"), {ref});
                ExecuteSql(QStringLiteral("update StudentDetail set Active = 'Y' where StudentNo = ?"), {studentNo});
                ExecuteSql(QStringLiteral("update StudentEduDet set Active = 'Y' where StudentNo = ? and StudyYearid = ?"),
                           {studentNo, workingYear()});
            }
            for (const auto& [pendId, qty] : giveBack)
                ExecuteSql(QStringLiteral("update StockPendDet set Status = 'P', Qty = coalesce(Qty, 0) + ? "
                                          "where StockPendid = ?"),
                           {qty, pendId});
        });
        if (cancelled)
            msgInfo(QStringLiteral("Cancel Updated"));
    }
    showList(list);
    return cancelled;
}

void frmCancelForm::cmdPrint_Click()
{
    ShowPrintDialog(msfView);
}

void frmCancelForm::cmdExcel_Click() { ExportGridToExcel(msfView); }

void frmCancelForm::cmdExit_Click() { close(); }

} // namespace vx::shell
