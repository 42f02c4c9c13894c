/*
 * Links the accounts windows' names to functions that create them. Each lambda captures nothing
 * and makes a new window under the parent it receives, so registering needs no window to exist.
 */
#include "accounts/AccountWindows.h"

#include "accounts/frmAccountGroup.h"
#include "accounts/frmAccountMaster.h"
#include "accounts/frmAccLedgerRpt.h"
#include "accounts/frmAccOpening.h"
#include "accounts/frmDayBookEntry.h"
#include "accounts/frmDayBookReport.h"
#include "accounts/frmStatementWindows.h"
#include "accounts/frmTrialBalanceRpt.h"
#include "shell/WindowRegistry.h"

namespace vx::accounts {

void registerWindows()
{
    using shell::registerWindow;
    // The strings are keys the compiler cannot check against the class names: renaming a class
    // leaves its key as it was, and a key must match what callers ask for, including the capital
    // in "FrmBalanceSheet". A new window needs its header above and a line here.
    registerWindow(QStringLiteral("frmAccountMaster"), [](QWidget* parent) { return new frmAccountMaster(parent); });
    registerWindow(QStringLiteral("frmAccountGroup"), [](QWidget* parent) { return new frmAccountGroup(parent); });
    registerWindow(QStringLiteral("frmAccOpening"), [](QWidget* parent) { return new frmAccOpening(parent); });
    registerWindow(QStringLiteral("frmAccLedgerRpt"), [](QWidget* parent) { return new frmAccLedgerRpt(parent); });
    registerWindow(QStringLiteral("frmDayBookEntry"), [](QWidget* parent) { return new frmDayBookEntry(parent); });
    registerWindow(QStringLiteral("frmDayBookReport"), [](QWidget* parent) { return new frmDayBookReport(parent); });
    registerWindow(QStringLiteral("frmPLSheetRpt"), [](QWidget* parent) { return new frmPLSheetRpt(parent); });
    registerWindow(QStringLiteral("FrmBalanceSheet"), [](QWidget* parent) { return new FrmBalanceSheet(parent); });
    registerWindow(QStringLiteral("frmTrialBalanceRpt"), [](QWidget* parent) { return new frmTrialBalanceRpt(parent); });
}

} // namespace vx::accounts
