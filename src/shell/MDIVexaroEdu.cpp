#include "shell/MDIVexaroEdu.h"

#include "common/Connection.h"
#include "common/Globals.h"

#include <QLabel>
#include <QMdiArea>
#include <QVBoxLayout>

namespace vx::shell {

MDIVexaroEdu::MDIVexaroEdu(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIVexaroEdu"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    lblHeading = new QLabel(central);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MDIArea"));
    layout->addWidget(lblHeading);
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);
}

void MDIVexaroEdu::MDIForm_Load()
{
    ReadSettingsFile();
    OpenConnection();
    lblHeading->setText(gCompanyName.toUpper());
    setWindowTitle(gCompanyName);
}

} // namespace vx::shell
