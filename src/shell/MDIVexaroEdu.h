#pragma once
// The main window of VexaroEdu: a multiple-document window holding the task windows.
#include <QMainWindow>

class QLabel;
class QMdiArea;

namespace vx::shell {

class MDIVexaroEdu : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIVexaroEdu(QWidget* parent = nullptr);

    // Start-up: settings file, main connection.
    void MDIForm_Load();

    QMdiArea* mdiArea() const { return m_mdi; }
    QLabel* lblHeading = nullptr;

private:
    QMdiArea* m_mdi = nullptr;
};

} // namespace vx::shell
