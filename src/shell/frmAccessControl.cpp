/*
 * Lists settings from the AccessControl table on one tab and edits one of them on the other. A
 * grid row only supplies a key: cmdEdit_Click reads the record again into the entry fields, and
 * cmdSave_Click writes it back through UpdateAccessSetting. Switching to the View tab reloads the
 * list, which is how a save refreshes it. The caption of cmdSave holds the mode: "Update" while a
 * loaded row is being edited, "Save" otherwise. Value text is checked against the chosen type
 * while typing and rewritten when the field loses focus.
 */
#include "shell/frmAccessControl.h"
#include "ui/Session.h"
#include "core/TypedNumber.h"

#include "ui/Controls.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "core/Globals.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "db/Sql.h"
#include "ui/Styling.h"
#include "shell/frmLogin.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx::shell {

namespace {
// Fixed length, so a masked cell does not show how long the value is.
const QString kMask = QStringLiteral("********");

// Builds an ILIKE pattern for texts that start with exactly what was typed: a typed % or _ is
// escaped and counts as an ordinary character. For example a_1% becomes a\_1\%%, where only the
// last % is a wildcard.
QString likePrefix(const QString& text)
{
    QString s = text;
    // Backslashes go first; done later, this would double the ones the next two replacements add.
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    s.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return s + QLatin1Char('%');
}
} // namespace

frmAccessControl::frmAccessControl(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAccessControl"));
    setWindowTitle(QStringLiteral("Access Controls"));


    sstCtrl = new QTabWidget(this);
    sstCtrl->setObjectName(QStringLiteral("sstCtrl"));
    auto* addPage = new QWidget(sstCtrl);
    auto* viewPage = new QWidget(sstCtrl);
    sstCtrl->addTab(addPage, QStringLiteral("&Add"));
    sstCtrl->addTab(viewPage, QStringLiteral("&View"));

    txtCID = makeEdit(addPage, "txtCID");
    txtCName = makeEdit(addPage, "txtCName");
    cmbCType = new QComboBox(addPage);
    cmbCType->setObjectName(QStringLiteral("cmbCType"));
    txtCtext = makeEdit(addPage, "txtCtext");
    // Accessid, AccessName, Value
    txtCID->setMaxLength(20);
    txtCName->setMaxLength(60);
    txtCtext->setMaxLength(100);
    DtpDate = makeDate(addPage, "DtpDate");
    DtpDate->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    DtpDate->setVisible(false);
    cmdSave = makeButton(addPage, "cmdSave", "&Save");
    cmdCancel = makeButton(addPage, "cmdCancel", "&Cancel");
    cmdExit = makeButton(addPage, "cmdExit", "E&xit");

    auto* form = new QGridLayout(addPage);
    form->addWidget(makeLabel(addPage, "lblCID", "ID"), 0, 0);
    form->addWidget(txtCID, 0, 1);
    form->addWidget(makeLabel(addPage, "lblCName", "Name"), 1, 0);
    form->addWidget(txtCName, 1, 1);
    form->addWidget(makeLabel(addPage, "lblCType", "Type"), 2, 0);
    form->addWidget(cmbCType, 2, 1);
    form->addWidget(makeLabel(addPage, "lblCtext", "Value"), 3, 0);
    form->addWidget(txtCtext, 3, 1);
    form->addWidget(DtpDate, 4, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdSave, cmdCancel, cmdExit})
        buttons->addWidget(b);
    form->addLayout(buttons, 5, 0, 1, 2);
    form->setRowStretch(6, 1);

    Frame3 = new QGroupBox(QStringLiteral("Control List of "), viewPage);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    txtSearch = makeEdit(Frame3, "txtSearch");
    fgView = new Grid(Frame3);
    fgView->setObjectName(QStringLiteral("fgView"));
    cmdEdit = makeButton(Frame3, "cmdEdit", "&Edit");
    auto* list = new QGridLayout(Frame3);
    list->addWidget(makeLabel(Frame3, "lblSearch", "Search"), 0, 0);
    list->addWidget(txtSearch, 0, 1);
    list->addWidget(cmdEdit, 0, 2);
    list->addWidget(fgView, 1, 0, 1, 3);
    auto* viewLayout = new QVBoxLayout(viewPage);
    viewLayout->addWidget(Frame3);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(sstCtrl);

    // Index 1 is the View page, added second. The signal comes only when the index really changes,
    // so code already on that page has to call ListSettings itself.
    connect(sstCtrl, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            ListSettings();
    });
    connect(txtSearch, &QLineEdit::textChanged, this, &frmAccessControl::txtSearch_Change);
    connect(cmdEdit, &QPushButton::clicked, this, &frmAccessControl::cmdEdit_Click);
    connect(fgView, &Grid::cellDoubleClicked, this, [this](int, int) { cmdEdit_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, &frmAccessControl::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAccessControl::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmAccessControl::cmdExit_Click);
    // textEdited fires for typing but not for setText, so filling the field from code skips the
    // number check.
    connect(txtCtext, &QLineEdit::textEdited, this, &frmAccessControl::txtCtext_Change);
    // A changed date is copied into txtCtext because that field, not the picker, is what
    // cmdSave_Click reads.
    connect(DtpDate, &QDateEdit::dateChanged, this,
            [this](const QDate& d) { txtCtext->setText(d.toString(QStringLiteral("dd-MM-yyyy"))); });
    txtCtext->installEventFilter(this);
    txtSearch->installEventFilter(this);
    fgView->view()->installEventFilter(this);

    ApplyFormStyle(this);
    // Also fills cmbCType, which has no items until this call.
    Form_Activate();
    resize(700, 480);
}

bool frmAccessControl::isAdministrator() const { return isAuthenticatedAdministrator(); }

// Activation comes again on each return from another window, so Form_Activate has to stand being
// run many times.
void frmAccessControl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QWidget::changeEvent(event);
}

// Focus-out is only observed and passed on, so the field still does its own handling; the two
// navigation keys are consumed by returning true.
bool frmAccessControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCtext && event->type() == QEvent::FocusOut)
        txtCtext_LostFocus();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Down leaves the search box for the list, Esc in the list goes back to it.
        if (watched == txtSearch && key == Qt::Key_Down) {
            fgView->setFocus();
            return true;
        }
        if (watched == fgView->view() && key == Qt::Key_Escape) {
            txtSearch->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Also puts the echo mode back, or a plain value typed after editing a secret one would show as
// dots. The caption of cmdSave and the read-only state of txtCID are left to the callers.
void frmAccessControl::resetEntry()
{
    txtCID->clear();
    txtCName->clear();
    txtCtext->clear();
    txtCtext->setEchoMode(QLineEdit::Normal);
    cmbCType->setCurrentText(QStringLiteral("Text"));
    DtpDate->setVisible(false);
    txtCtext->setVisible(true);
}

void frmAccessControl::Form_Activate()
{
    // Clearing first keeps repeated activations from adding the four types again.
    cmbCType->clear();
    cmbCType->addItems({QStringLiteral("Long"), QStringLiteral("Float"), QStringLiteral("Date"), QStringLiteral("Text")});
    cmbCType->setCurrentText(QStringLiteral("Text"));
    txtCID->setReadOnly(false);
    cmdSave->setText(QStringLiteral("Save"));
    txtCtext->setVisible(true);
    DtpDate->setVisible(false);
    {
        // Without the blocker, the date change would write today's date into txtCtext.
        const QSignalBlocker block(DtpDate);
        DtpDate->setDate(QDate::currentDate());
    }
    const QSignalBlocker block(sstCtrl);
    sstCtrl->setCurrentIndex(0);
}

// An empty prefix lists every row the user may see; users who are not administrators get only rows
// whose Permission is 'Y'. "where true" lets each condition be appended with "and", whether or not
// the other applies.
bool frmAccessControl::fillList(const QString& prefix, bool showEmptyMsg)
{
    QString sql = QStringLiteral("select Accessid as \"#key\", 0 as \"SNo\", Accessid as \"Accessid\", AccessName as \"AccessName\", "
                                 "AccessType as \"AccessType\", Value as \"Value\" from AccessControl where true");
    QVariantList values;
    if (!isAdministrator())
        sql += QStringLiteral(" and coalesce(Permission, '') = 'Y'");
    if (!prefix.isEmpty()) {
        sql += QStringLiteral(" and Accessid ilike ?");
        values << likePrefix(prefix);
    }
    sql += QStringLiteral(" order by Accessid");
    const bool found = FillGridFromSql(fgView, sql, values, 400, 0, 7000, showEmptyMsg);
    // Row 0 is the header. Column 4 is Value, counted from SNo as 0, because #key becomes the row
    // key. An empty secret stays empty, so it can be told from a masked one.
    for (int r = 1; r < fgView->rows(); ++r) {
        if (isSecretSetting(fgView->rowKey(r).toString()) && !fgView->textMatrix(r, 4).isEmpty())
            fgView->setTextMatrix(r, 4, kMask);
    }
    return found;
}

// Loads the list without the search text, and without a message when it is empty, since a mere tab
// change brings it here.
void frmAccessControl::ListSettings()
{
    DtpDate->setVisible(false);
    txtCtext->setVisible(true);
    fillList(QString(), false);
    // Keeps the current row but moves off the header: row 0 becomes 1, row 5 stays 5.
    if (fgView->rows() > 1)
        fgView->setRow(qMax(1, fgView->row()));
    txtSearch->setFocus();
}

void frmAccessControl::txtSearch_Change()
{
    if (txtSearch->text().isEmpty())
        return;
    Frame3->setTitle(QStringLiteral("Control List of Soft"));
    fillList(txtSearch->text(), true);
}

// Serves the button and a double click. The header, a row without a key and the tranrefno setting
// are passed over; if the query returns no row, the entry page keeps what it had.
void frmAccessControl::cmdEdit_Click()
{
    const int row = fgView->row();
    if (row < 1 || row >= fgView->rows())
        return;
    const QString key = fgView->rowKey(row).toString();
    if (key.isEmpty() || key.compare(QLatin1String("tranrefno"), Qt::CaseInsensitive) == 0)
        return;
    // Read again by key, since the grid holds only the mask for a secret value and may be older
    // than the database.
    QString sql = QStringLiteral("select Accessid, AccessName, AccessType, Value from AccessControl where Accessid = ?");
    if (!isAdministrator())
        sql += QStringLiteral(" and coalesce(Permission, 'Y') = 'Y'");
    QSqlQuery q = runQuery(sql, {key});
    if (!nextRow(q))
        return;
    txtCID->setText(q.value(0).toString());
    txtCName->setText(q.value(1).toString());
    // The real value is loaded behind password dots, so changing only the name does not save the
    // mask as the value.
    txtCtext->setEchoMode(isSecretSetting(key) ? QLineEdit::Password : QLineEdit::Normal);
    txtCtext->setText(q.value(3).toString());
    cmdSave->setText(QStringLiteral("Update"));
    // The save finds its row by this ID, so it must not change during an edit.
    txtCID->setReadOnly(true);
    {
        const QSignalBlocker block(sstCtrl);
        sstCtrl->setCurrentIndex(0);
    }
    txtCName->setFocus();
}

// A failed connection, an unknown key, a missing right or a database error returns false and keeps
// the entry for another try. An ID of two characters or fewer is not looked up: the fields are
// cleared and nothing is saved.
bool frmAccessControl::cmdSave_Click()
{
    const QString key = txtCID->text().trimmed();
    bool saved = false;
    try {
        if (!OpenConnection())
            return false;
        if (key.size() > 2) {
            // The right is checked here, not only by the list: a typed key counts as well.
            const QVariant permission =
                queryValue(gConn(), QStringLiteral("select coalesce(Permission, '') from AccessControl where Accessid = ?"),
                           {key});
            // coalesce turns a null Permission into empty text, so an invalid result is taken to
            // mean that no row has this ID.
            if (!permission.isValid()) {
                msgInfo(QStringLiteral("No such setting; nothing was saved"));
                return false;
            }
            if (!isAdministrator() && permission.toString() != QLatin1String("Y")) {
                msgInfo(QStringLiteral("Access Denied"));
                return false;
            }
            UpdateAccessSetting(key, txtCName->text(), txtCtext->text());
            saved = true;
            msgInfo(QStringLiteral("Updated"));
            txtCID->setReadOnly(false);
            cmdSave->setText(QStringLiteral("Save"));
            resetEntry();
            // The tab change runs ListSettings, so the saved row appears as it now stands.
            sstCtrl->setCurrentIndex(1);
            return true;
        }
    } catch (const DbError& e) {
        msgError(failureMessage(e));
        return false;
    }
    resetEntry();
    return saved;
}

void frmAccessControl::cmdCancel_Click()
{
    if (cmdSave->text() == QLatin1String("Update")) {
        resetEntry();
        cmdSave->setText(QStringLiteral("Save"));
        txtCID->setReadOnly(false);
        // With the View tab already current, setCurrentIndex would emit nothing, so the list is
        // reloaded directly.
        if (sstCtrl->currentIndex() == 1)
            ListSettings();
        else
            sstCtrl->setCurrentIndex(1);
        return;
    }
    txtCID->setReadOnly(false);
    resetEntry();
}

void frmAccessControl::cmdExit_Click() { close(); }

// Empties the whole field as soon as the typed text no longer reads as a number. Clearing it from
// code emits no textEdited, so this does not call itself again.
void frmAccessControl::txtCtext_Change()
{
    const QString type = cmbCType->currentText();
    if (type == QLatin1String("Date") || type == QLatin1String("Text"))
        return;
    const QString text = txtCtext->text().trimmed();
    if (!text.isEmpty() && !parseTypedNumber(text))
        txtCtext->clear();
}

void frmAccessControl::txtCtext_LostFocus()
{
    const QString type = cmbCType->currentText();
    if (type != QLatin1String("Long") && type != QLatin1String("Float"))
        return;
    const std::optional<TypedNumber> n = parseTypedNumber(txtCtext->text());
    if (!n)
        return;
    // The value is stored as text that callers read back as a number: no commas or blanks.
    if (type == QLatin1String("Float")) {
        txtCtext->setText(n->text());
        return;
    }
    // One character has no fraction to round. Longer text is rounded, 2.5 to 2 and 3.5 to 4, and
    // stays as typed when no whole number comes back.
    if (txtCtext->text().size() <= 1)
        return;
    // Halves go to the even neighbour.
    if (const std::optional<qint64> whole = n->roundedHalfEven())
        txtCtext->setText(QString::number(*whole));
}

} // namespace vx::shell
