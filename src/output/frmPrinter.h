#pragma once
// The print dialog of every grid report: the text route to a printer or file, the PDF route to
// the user's documents folder, the HTML route to the preview window. Every route ends in its
// output or a message saying why there is none; the dialog stays open.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace vx {

struct TextReportOptions;

class frmPrinter : public QDialog {
    Q_OBJECT
public:
    explicit frmPrinter(QWidget* parent = nullptr);

    QRadioButton* OptPrinter;
    QRadioButton* OptToFile;
    QLineEdit* txtfile;
    QPushButton* Cmdfile;
    QComboBox* ComboPrinter;
    QLineEdit* DefaultPath;
    QRadioButton* optDot;
    QRadioButton* optInj;
    QRadioButton* OptPDF;
    QGroupBox* frameOrientation;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QListWidget* lstGridCol;
    QCheckBox* chkcolSep;
    QLineEdit* txtSize;
    QLineEdit* txtFontSize;
    QCheckBox* chkReportTitle;
    QLineEdit* txtReportTitle;
    QCheckBox* chkCompanyname;
    QLineEdit* txtHead1;
    QLineEdit* txtHead1Font;
    QLineEdit* txtHead2;
    QLineEdit* txtHead2Font;
    QLineEdit* txtHead3;
    QLineEdit* txtHead3Font;
    QPushButton* cmdPrint;
    QPushButton* CmdClose;

    // The column choice and separator as the text report reads them.
    TextReportOptions textOptions() const;

public slots:
    void cmdPrint_Click();
    void CmdClose_Click();
    void Cmdfile_Click();
    void OptToFile_Click();
    void OptPrinter_Click();
    void lstGridCol_ItemCheck(QListWidgetItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    // The text report to the chosen printer or the chosen file.
    void printText();
    // The text report as a PDF in the user's documents folder.
    void printPdf();
    void printHtml();

    QString m_dialogFile; // the save dialog's file name
};

} // namespace vx
