#pragma once
// The grouped list report: the user ticks the columns of the report in lstView, narrows the
// rows by placement level and presses View; F5 on a grid column groups the list by it with
// sub-totals (F5 on a second column: two levels; the two latest keys are kept), Esc takes the
// last key back; Print, Excel and Exit as every report. A member takes its columns and its rows
// from its service and gives its heading (see docs/feereports.md).
#include "db/LevelFilter.h"
#include "db/LookupQueries.h"
#include "db/ReportColumns.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vx {

class Grid;
class LevelFilterBar;
class clsEventHandler;

// A sort key: the serial column, a field or a value column.
struct ReportKey {
    enum Kind { Serial, Field, Value, Leading } kind = Serial;
    int index = 0;
    bool operator==(const ReportKey&) const = default;
};

class GroupedReport : public QWidget {
    Q_OBJECT
public:
    QWidget* Frame1 = nullptr;
    LevelFilterBar* levels = nullptr;
    QListWidget* lstView = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

public slots:
    // Clears the keys and builds the plain list (or the member's second view).
    void cmdView_Click();
    void cmdPrint_Click();
    void cmdExcel_Click();
    void cmdExit_Click();

public:
    // The grid's keys: F5 (Qt::Key_F5) and Esc (Qt::Key_Escape).
    void gridKeyDown(int key);
    // Ticks the list items with these captions (and unticks the others).
    void tickFields(const QStringList& captions);
    // The captions of the keys in force, first key first.
    QStringList sortKeyCaptions() const;
    // Their grid columns in the last built list (-1 for a key not in it).
    QList<int> sortKeyColumns() const;
    // Builds the list of the ticked fields in the present keys; errors are shown.
    void QryGen();
    // Sets both keys by caption (a layout); a caption matching no shown field is skipped.
    void setSortKeys(const QStringList& captions);
    // The grid column showing the field of this alias in the last built list, else -1.
    int fieldColumn(const QString& alias) const;

public:
    struct Options {
        bool hasKeys = true;           // F5/Esc and their hint
        bool renumberTwoKeys = true;   // number the rows of a two-key view within each group
        bool runningNumbers = false;   // number every detail row on through the groups
        int fieldListWidth = 10860;    // twips
        bool refillOnFocus = false;    // level combos refilled each time they take the focus
        bool classAndSectionOnly = false; // only the class and section frames
        bool groupByMode = false;      // no SNo; GROUP BY only when a count or sum field is ticked
        bool spaceKey = false;         // Space on the grid goes to spaceKeyDown
        bool levelFrames = true;       // false: no level frames, the member's filters stand there
        bool aggregateTotals = false;  // count and sum fields summed in the totals; the plain list always ends with "Total"
        bool repeatedKeyIgnored = false; // F5 on a column that is already a key does nothing
        bool alwaysGrouped = false;    // GROUP BY the ticked fields also without a value column
    };

    // The report kind chosen (an index of addReportKinds' captions), -1 for none.
    int reportKind() const;
    // Chooses a kind as a click does (the field list is rebuilt); -1 chooses none.
    void chooseReportKind(int kind);
    QList<QRadioButton*> reportKindButtons() const { return m_kindButtons; }

protected:
    GroupedReport(QWidget* parent, const char* name, const char* title, const Options& options);

    // The member's columns as its service declares them: before finishLoad, and again when a
    // report kind changes them.
    void setColumns(const ReportColumns& columns);
    // Ends the load: captions, style, handler, ClearForm, SetSearchOption.
    void finishLoad();
    // "From Date" dtpFromDate and "To Date" dtpToDate, one above the other beside the field list.
    void addDateRange(QDateEdit*& from, QDateEdit*& to);
    // The birthday filter: check box chkDOB over "From Date" dtpFromDate and "To Date" DtpToDate,
    // right of a wide field list; checkWidth in twips.
    void addBirthdayRange(const char* caption, QCheckBox*& check, QDateEdit*& from, QDateEdit*& to,
                          int checkWidth = 2400);
    // "SMS Details" fraSMS at the top right: the text txtSMS and its "SEND" button cmdSMSSend.
    void addSmsFrame(QGroupBox*& frame, QLineEdit*& text, QPushButton*& send);
    // Report kinds as option buttons in Frame2 (twips), none chosen; choosing one by mouse or
    // Enter calls reportKindChosen and rebuilds the field list from the fields it sets.
    QGroupBox* addReportKinds(const QStringList& captions, int left, int top, int width, int height);
    virtual void reportKindChosen(int /*kind*/) {}
    // The first control of the window without level frames (the handler's start).
    void setFirstControl(QWidget* w) { m_firstControl = w; }

    // The member's rows as y, from its service: the level conditions (on the placement row e) go
    // after its " where 1 = 1"; their values come after the service's own values up to that point.
    virtual BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const = 0;
    virtual QString heading() const = 0;
    // A second view (7.103's fees detail ...): true when View should build it instead.
    virtual bool secondViewChosen() const { return false; }
    virtual void buildSecondView() {}
    // The member's part of ClearForm, after the list and combos are filled.
    virtual void clearMember() {}
    // Before each build, inside its error handling (a DbError leaves the grid as it was).
    virtual void beforeBuild() {}
    // The order of the class or section field (empty: by its name).
    virtual QString levelFieldOrder(int /*level*/) const { return {}; }
    // Keys the member always groups by, and its order after the keys (keyed) or of a list
    // without keys, over the ticked fields.
    virtual QStringList memberGroup() const { return {}; }
    virtual QStringList memberOrder(const QList<int>& /*ticked*/, bool /*keyed*/) const { return {}; }
    // The order of the list without keys (an ORDER BY list over y), empty for none.
    virtual QString listOrder(const QStringList& tickedAliases) const
    {
        Q_UNUSED(tickedAliases);
        return QString();
    }
    // Fields ticked along with others (the photo needs the student number).
    virtual void adjustTicks() {}
    // Columns always shown after SNo, before the ticked fields (the application list's status).
    virtual QList<ReportField> leadingColumns() const { return {}; }
    // Whether the present list offers a field; a ticked field not offered is left out.
    virtual bool fieldOffered(const ReportField& field) const
    {
        Q_UNUSED(field);
        return true;
    }
    // After a build that filled the grid.
    virtual void afterFill() {}
    // Space on the grid (Options::spaceKey).
    virtual void spaceKeyDown() {}
    // The field captions the list shows, in order: the member's, class and section, the trailing.
    QList<ReportField> shownFields() const;
    // The aliases of the fields the next list shows (the ticked ones, else the default).
    QStringList tickedAliases() const;

    // Writes money cells of these columns from row firstRow on with two decimals.
    static void showTwoDecimals(Grid* grid, const QList<int>& cols, int firstRow);

    clsEventHandler* handler = nullptr;

private:
    void ClearForm();
    void fillFieldList();
    BoundSql statement(const QList<int>& ticked, const QList<ReportKey>& keys) const;
    QList<int> tickedFields() const;
    int columnOf(const ReportKey& key, const QList<int>& ticked) const;
    QString keyCaption(const ReportKey& key) const;
    QString keyOrder(const ReportKey& key) const;

    Options m_options;
    ReportColumns m_columns;
    QList<ReportKey> m_keys;         // at most two, first key first
    QList<ReportKey> m_gridColumns;  // what each column of the last built list shows
    QList<QRadioButton*> m_kindButtons;
    QWidget* m_firstControl = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vx
