#pragma once
// Named layouts of report windows (table DefaultRpt): the chosen columns and up to two
// groupings, stored under a name and brought back later. Each window keeps its rows under its
// own form name; names are unique over all windows. No widgets: refusals are DbErrors with the
// message to show.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace vx {

struct ReportLayout {
    struct Grouping {
        QString name;   // the grid header text of the grouping column; empty when not set
        int column = 0; // its grid column number
    };
    QString name;
    QStringList columns; // in list order, as the window names its items
    Grouping first;
    Grouping second;
};

class SavedReportLayouts {
public:
    // The layouts of formName ("AllTransaction") on db; writes are logged when logStatements is set.
    SavedReportLayouts(QSqlDatabase db, const QString& formName, bool logStatements = false);

    // The names saved under this form, oldest first.
    QStringList names() const;

    // Saves the layout under its name (trailing blanks dropped) in one transaction. An empty name
    // saves nothing and returns false. Refusals: "Already Entered" (a layout of the name in any
    // window, ignoring letter case and trailing blanks, also one saved at the same moment
    // elsewhere), "The layout is too long to save" (columns over 500 characters), "<caption> can
    // hold at most N characters" (name or grouping names).
    bool save(const ReportLayout& layout) const;

    // The layout of the name (any window), or none when it is gone.
    std::optional<ReportLayout> load(const QString& name) const;

    // Deletes this form's layout of the name; nothing when there is none. Layouts are shared by
    // every user: needs the delete right ("Access Denied", nothing removed).
    void remove(const QString& name) const;

private:
    QSqlDatabase m_db;
    QString m_form;
    bool m_log;
};

} // namespace vx
