// The floor of the start-up benchmark: a minimal Qt widget program, from its start to its first
// window on screen (a small dialog with a label and a button), then it ends at once.
#include "FirstPaint.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    auto* watch = new vx::app::FirstPaintWatch([](QWidget*) {
        std::printf("shown\n");
        std::fflush(stdout);
        std::_Exit(0);
    }, &app);
    app.installEventFilter(watch);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("User Login"), &dialog));
    layout->addWidget(new QPushButton(QStringLiteral("&Login"), &dialog));
    return dialog.exec();
}
