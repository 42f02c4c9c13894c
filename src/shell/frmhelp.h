#pragma once
// The administrator's query window: views or executes what the signed-in administrator types,
// directly on the main connection, without the statement log.
#include <QWidget>

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace vx {
class Grid;
}

namespace vx::shell {

class frmhelp : public QWidget {
    Q_OBJECT
public:
    explicit frmhelp(QWidget* parent = nullptr);

    // The window's factory: nullptr, after "Access Denied", unless user 999 signed in.
    static QWidget* create(QWidget* parent);

    QFrame* fraQueryExecute = nullptr;
    QPlainTextEdit* txtQuery = nullptr;
    Grid* msfQuery = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdExecute = nullptr;
    QPushButton* cmdExit = nullptr;

    void cmdView_Click();
    void cmdExecute_Click();
    void cmdExit_Click();
};

} // namespace vx::shell
